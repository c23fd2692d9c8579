/*
 * Runs a receivables enquiry: the filter boxes become one filter value, a search turns that into a
 * list of customers read a window of rows at a time, and the row picked fills the receivables
 * frame, the notes and a summary. A search prepares its statement into partes_ before the list
 * opens, because the window and count callbacks read from there. Moving to a row then shows its
 * customer, except while a search is opening, when opening_ holds that back. mostrado_ remembers
 * the row already shown, so a click loads only what is not yet on screen. A customer handed over
 * by the main module is searched for and shown without a click.
 */
#include "receivables/credit/uconsultacuentasporcobrar.h"

#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "receivables/receivablesmonitor.h"

namespace balemo::receivables {

namespace {

core::TUniMainModule& mm() { return core::UniMainModule(); }

// A query that was never opened counts as having no row, so callers can test this before they read
// a field.
bool HasRow(db::Query& q) { return q.Active() && !q.IsEmpty(); }

// The mask is read from the main module at each call, unlike the grid's balance column, which
// keeps the copy taken when the form was built.
void Amount(ui::Edit& e, double v) { e.SetText(util::FormatFloat(mm().gsFormat, v)); }
void Count(ui::Edit& e, double v) { e.SetText(util::FormatFloat("#,0", v)); }

}  // namespace

Tfconsultacuentasporcobrar& fconsultacuentasporcobrar() {
  return ui::GetFormInstance<Tfconsultacuentasporcobrar>();
}

Tfconsultacuentasporcobrar::Tfconsultacuentasporcobrar()
    : Form("fconsultacuentasporcobrar"),
      qrybalancecompania(&mm().dbConnection),
      qryresumen(&mm().dbConnection) {
  SetCaption("Consulta de cuentas por cobrar");
  SetClientSize(1240, 860);

  pnlfiltro.SetBounds(0, 0, 1240, 250);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetCollapsible(true);
  ui::Layout rows({.top = 8, .labelWidth = 110, .controlWidth = 260});
  rows.Row(*lugares.compania)
      .Row(lugares.division)
      .Row(lugares.localidad)
      .Row(editcodigocliente, 90)
      .Beside(btncliente, 32)
      .Beside(editcliente, 260)
      .Row(editcedula, 160)
      .Row(dblcobrador)
      .NextColumn();
  documento.Place(rows);
  rows.Row(dtpdesde, 140).Row(dtphasta, 140);
  dias.Place(rows);
  rows.NextColumn()
      .Row(dblgrupo, 200)
      .Row(chksinpago, 200)
      .Row(chkseguimiento, 200)
      .Row(chkbalancecero, 200)
      .Row(chkfiltrarfecha, 200)
      .Gap()
      .Row(btnbuscar, 120);
  editcodigocliente.SetEmptyText("Código");
  editcliente.SetReadOnly(true);
  btnbuscar.SetIcon("search");
  // The first search therefore runs in follow-up mode, unless the user unticks it or a customer is
  // handed over, in which case UniFormActivate unticks it.
  chkseguimiento.SetChecked(true);
  frameclientes.SetBounds(0, 0, 860, 240);
  frameclientes.SetCssClass("over");  // the customer search covers the filter it fills in
  frameclientes.Hide();
  lugares.SetEmptyText("Todas");
  lugares.OpenNoneChosen();
  dblcobrador.SetList(&mm().qrycobradores, "cob_codigo", "cob_nombre");
  dblcobrador.SetEmptyText("Todos");
  dblgrupo.SetList(&mm().qrygruposclientes, "cgr_codigo", "cgr_descripcion");
  dblgrupo.SetEmptyText("Todos");

  gridclientes.SetBounds(0, 254, 800, 300);
  // Company and customer code together identify a row: the list can span several companies, and
  // the same code under two of them must stay two rows.
  listaclientes.OrderFields = "cia_codigo;clt_codigo";
  listaclientes.KeyFields = "cia_codigo;clt_codigo";
  listaclientes.TotalFields = {"cxc_balance"};
  // The first window goes out at once: the customers are read in key order
  // up to the window's last, and the list is counted when the grid asks.
  listaclientes.CountLater = true;
  // The parts are read through this at each call, not copied, so the callback serves whichever
  // search filled partes_ last.
  listaclientes.Window = [this] { return partes_.Ventana(listaclientes.Seek("cxc")); };
  listaclientes.CountFrom = [this] { return partes_.Cuenta(); };
  // Users who search alike (the default search above all) share one count
  // until the receivables change.
  listaclientes.ShareCount = true;
  // The grid reads the window, while the current row is still taken from qrybalancecompania, the
  // query beneath it.
  gridclientes.SetDataSource(&listaclientes);
  gridclientes.SetPageSize(1000);
  // One entry has to name the tuple type, which the bare braces after it then take on.
  for (auto [field, title, width] : {std::tuple{"ccl_codigo", "Clasificación", 90},
                                     {"clt_codigo", "Código", 80},
                                     {"nombre_cliente", "Nombre del cliente", 220},
                                     {"clt_telefono", "Teléfono", 100},
                                     {"cxc_balance", "Balance", 110},
                                     {"cxc_fecha_ultimo_pago", "Fecha Ult. Pago", 100},
                                     {"cia_descripcion", "Compañía", 160},
                                     {"cob_nombre", "Cobrador", 140},
                                     {"cgr_descripcion", "Grupo", 120}})
    gridclientes.AddColumn(field, title, width);
  // Captured by value because this local ends with the constructor while the formatter lives on
  // with the grid. A null balance shows as blank, not as zero.
  const std::string mascara = mm().gsFormat;
  gridclientes.SetColumnFormat("cxc_balance", [mascara](const db::Value& v) {
    return v.IsNull() ? std::string() : util::FormatFloat(mascara, v.AsFloat());
  });

  pnlnotas.SetBounds(804, 254, 436, 600);
  pnlnotas.SetCaption("Notas de clientes");
  gridnotas.SetBounds(4, 4, 428, 200);
  // The grid shares the query of the notes frame, so this form has no notes query of its own to
  // open.
  gridnotas.SetDataSource(&framenotas.qrynota_cliente);
  gridnotas.AddColumn("ncl_fecha", "Fecha", 90);
  gridnotas.AddColumn("ncl_comentario", "Descripción de la nota", 220);
  gridnotas.AddColumn("ncl_fecha_relacion", "Fecha compromiso", 110);
  btnvernota.SetBounds(4, 208, 110, 30);
  ui::Layout filas(
      {.left = 4, .top = 244, .labelWidth = 170, .controlWidth = 140, .rowHeight = 24, .rowGap = 4});
  filas.Line(lblresumen, 300, 22);
  resumen.Place(filas);
  resumen.ForEach([](ui::Edit& e) { e.SetReadOnly(true); });
  lblresumen.SetFontBold(true);

  // Spans 254 to 674 from the top, so when shown it lies over the customer list, which ends at
  // 554, and over the upper part of the receivables frame, which starts at 558.
  framenotas.SetBounds(0, 254, 800, 420);
  framenotas.Hide();
  framecuentasporcobrar.SetBounds(0, 558, 800, 300);
  framecuentasporcobrar.Show();

  OnCreate = ui::Bind(this, &Tfconsultacuentasporcobrar::UniFormCreate);
  OnActivate = ui::Bind(this, &Tfconsultacuentasporcobrar::UniFormActivate);
  OnClose = [](ui::Control&, ui::CloseAction& action) { action = ui::CloseAction::Free; };
  editcodigocliente.OnExit = ui::Bind(this, &Tfconsultacuentasporcobrar::editcodigoclienteExit);
  btncliente.OnClick = ui::Bind(this, &Tfconsultacuentasporcobrar::btnclienteClick);
  btncliente.SetCssClass("opens-panel");
  frameclientes.btnaceptar.OnClick =
      ui::Bind(this, &Tfconsultacuentasporcobrar::frameclientesbtnaceptarClick);
  // Copies the accept button's handler, so it has to come after that handler is set; a double
  // click then does just what the button does.
  frameclientes.UniDBGrid1.OnDblClick = frameclientes.btnaceptar.OnClick;
  chksinpago.OnChange = ui::Bind(this, &Tfconsultacuentasporcobrar::chksinpagoChange);
  btnbuscar.OnClick = ui::Bind(this, &Tfconsultacuentasporcobrar::btnbuscarClick);
  btnvernota.OnClick = ui::Bind(this, &Tfconsultacuentasporcobrar::btnvernotaClick);
  framenotas.UniBitBtn4.OnClick = ui::Bind(this, &Tfconsultacuentasporcobrar::framenotasCerrarClick);
  qrybalancecompania.AfterScroll = [this](db::Query&) {
    if (!opening_) MostrarCliente();
  };
  // A click on the row already current moves nothing: it shows the customer
  // when no other click or hand-over has yet.
  gridclientes.OnClick = [this](ui::Control&) {
    // After a search mostrado_ is 0, so a click on row 1 finds 1 against 0 and loads the customer;
    // a second click finds 1 against 1 and does nothing.
    if (HasRow(qrybalancecompania) && qrybalancecompania.RecNo() != mostrado_) MostrarCliente();
  };
}

// The constructor only points the two combos at the main module's collector and group queries;
// this is where those are opened.
void Tfconsultacuentasporcobrar::UniFormCreate() {
  ShowServerToday(dtpdesde, dtphasta);
  mm().Openquery(mm().qrycobradores);
  mm().Openquery(mm().qrygruposclientes);
}

void Tfconsultacuentasporcobrar::UniFormActivate() {
  core::TUniMainModule& m = mm();
  // An invoice number handed over without a customer only fills its box: the search below needs a
  // customer code.
  if (m.gi_trs_numero > 0) documento["editfactura"].SetText(std::to_string(m.gi_trs_numero));
  if (util::IsBlank(m.gs_clt_codigo)) return;
  editcodigocliente.SetText(m.gs_clt_codigo);
  editcliente.SetText(m.buscarSTR("clientes", "clt_codigo", m.gs_clt_codigo, "clt_nombres"));
  // A customer asked for by code should not be dropped for having nothing due. Follow-up mode
  // would also make Filtro untick "Balance cero", so one is cleared and the other set before the
  // search.
  chkseguimiento.SetChecked(false);
  chkbalancecero.SetChecked(true);
  buscar();
}

void Tfconsultacuentasporcobrar::editcodigoclienteExit() {
  editcliente.SetText(mm().buscarSTR("clientes", "clt_codigo", editcodigocliente.Text(), "clt_nombres"));
}

void Tfconsultacuentasporcobrar::btnclienteClick() { frameclientes.Show(); }

void Tfconsultacuentasporcobrar::frameclientesbtnaceptarClick() {
  db::Query& q = frameclientes.qryclientes;
  // With no customer row to take, the filter keeps what it had and the search panel just closes.
  if (HasRow(q)) {
    editcodigocliente.SetText(q.FieldByName("clt_codigo").AsString());
    editcliente.SetText(q.FieldByName("clt_nombres").AsString() + " " +
                        q.FieldByName("clt_apellidos").AsString());
  }
  frameclientes.Hide();
}

void Tfconsultacuentasporcobrar::chksinpagoChange() {
  if (chksinpago.Checked()) chkseguimiento.SetChecked(false);
}

void Tfconsultacuentasporcobrar::btnvernotaClick() {
  pnlnotas.Hide();
  framenotas.Show();
}

void Tfconsultacuentasporcobrar::framenotasCerrarClick() {
  framenotas.Hide();
  pnlnotas.Show();
}

// Reads the boxes and also corrects them, so that the screen shows the search really made.
// "Clientes sin pago" wins over follow-up mode: with both ticked the mode is SinPago and the
// follow-up box is cleared. The corrections come before filtrarPorFecha and balanceCero are read,
// so those two take the corrected state.
FiltroClientes Tfconsultacuentasporcobrar::Filtro() {
  FiltroClientes f;
  if (chksinpago.Checked()) {
    chkseguimiento.SetChecked(false);
    chkfiltrarfecha.SetChecked(false);
    f.modo = ModoLista::SinPago;
  } else if (chkseguimiento.Checked()) {
    chkbalancecero.SetChecked(false);
    f.modo = ModoLista::Seguimiento;
  } else {
    f.modo = ModoLista::Normal;
  }
  const core::ScopeChoice lugar = lugares.Value();
  f.cia = lugar.cia;
  f.div = lugar.div;
  f.loc = lugar.loc;
  f.cob = dblcobrador.KeyValue();
  f.cgr = dblgrupo.KeyValue();
  f.clt = util::Trim(editcodigocliente.Text());
  f.cedula = util::Trim(editcedula.Text());
  f.factura = Factura();
  f.cuota = util::Trim(documento["editcuota"].Text());
  f.desde = dtpdesde.AsDateTime();
  f.hasta = dtphasta.AsDateTime();
  f.filtrarPorFecha = chkfiltrarfecha.Checked();
  f.balanceCero = chkbalancecero.Checked();
  // The day comes from the server, the same source the summary uses for its own reckoning.
  f.hoy = mm().ServerToday();
  return f;
}

// A blank box gives no value at all, which means no filter by invoice and is distinct from any
// number.
std::optional<long long> Tfconsultacuentasporcobrar::Factura() const {
  const ui::Edit& factura = documento["editfactura"];
  if (util::IsBlank(factura.Text())) return std::nullopt;
  return factura.DigitsNumber("No. factura");
}

void Tfconsultacuentasporcobrar::buscar() {
  core::TUniMainModule& m = mm();
  // "Buscar" comes back however the search ends, a refusal or an error too.
  struct Again {
    ui::Button& b;
    ~Again() { b.SetEnabled(true); }
  } again{btnbuscar};
  btnbuscar.SetEnabled(false);
  // Runs before the list is touched, so an invoice number refused here leaves the previous list
  // and its statement as they were.
  const FiltroClientes f = Filtro();
  db::Query& q = qrybalancecompania;
  // Fills partes_ and hands back the smallest balance to count, which the frame binds in its own
  // lists. It has to come before Open, whose window callback reads partes_.
  framecuentasporcobrar.aBalance = PrepararListaClientes(q, f, &partes_);
  // Opening the list moves the query's cursor, and AfterScroll would otherwise load a whole
  // customer nobody has picked.
  opening_ = true;
  try {
    listaclientes.Open();
  } catch (...) {
    // Left set after a failed open, the flag would stop later row moves from showing their
    // customer.
    opening_ = false;
    throw;
  }
  opening_ = false;
  // Row numbers of the previous list mean nothing in the new one.
  mostrado_ = 0;
  if (q.IsEmpty()) {
    // Ends the hand-over, so the next activation does not repeat a search that found nothing.
    m.gs_clt_codigo.clear();
    m.gi_trs_numero = 0;
    ui::ShowMessage(m.mensajesistema("no hay registros") + PorQueVacio(f));
  }
  pnlfiltro.SetCollapsed(true);
  framecuentasporcobrar.UniPageControl1.SetActivePageIndex(0);
  // Only a handed-over customer is shown at once; after an ordinary search the user picks a row
  // first.
  if (!util::IsBlank(m.gs_clt_codigo) && !q.IsEmpty()) MostrarCliente();
}

// Repeats the search in normal mode with a query, parts and window of its own, so the list on
// screen and partes_ stay untouched. It answers with an empty text when follow-up mode was off or
// when the wider search finds nobody either, and the caller then shows the plain message.
std::string Tfconsultacuentasporcobrar::PorQueVacio(const FiltroClientes& f) {
  if (f.modo != ModoLista::Seguimiento) return "";
  // Follow-up mode, ticked at start, leaves out balances not yet due and the
  // customers someone dealt with lately: say so when the same filter without
  // it finds customers.
  FiltroClientes todos = f;
  todos.modo = ModoLista::Normal;
  db::Query q(&mm().dbConnection);
  PartesLista partes;
  PrepararListaClientes(q, todos, &partes);
  db::RowWindow lista(q);
  lista.KeyFields = listaclientes.KeyFields;
  lista.Window = [&] { return partes.Ventana(lista.Seek("cxc")); };
  lista.CountLater = true;  // whether it finds any is enough
  lista.Open();
  if (q.IsEmpty()) return "";
  return ". \"Modo seguimiento\" deja fuera los saldos que vencen después de \"Hasta fecha\" y los clientes "
         "con un "
         "recibo en los últimos 15 días o un compromiso pendiente; desmárquelo para verlos";
}

// Copies the row's keys first, then loads the frame, the notes and the summary from them. The
// frame's company must be set before Balanceporlocalidad, which takes it from the field and not
// from an argument.
void Tfconsultacuentasporcobrar::MostrarCliente() {
  db::Query& row = qrybalancecompania;
  if (!HasRow(row)) return;
  core::TUniMainModule& m = mm();
  const std::string cia = row.FieldByName("cia_codigo").AsString();
  const std::string clt = row.FieldByName("clt_codigo").AsString();
  const std::string nombre = row.FieldByName("nombre_cliente").AsString();
  mostrado_ = row.RecNo();
  Tfframecuentasporcobrar& cxc = framecuentasporcobrar;
  cxc.aCompania = cia;
  cxc.aCodigo_cliente = clt;
  cxc.aNombre_cliente = nombre;
  // Balanceporlocalidad fills only the first tab, so that is the one brought forward; the others
  // load when the user turns to them.
  cxc.UniPageControl1.SetActivePageIndex(0);
  cxc.Balanceporlocalidad(clt);
  // The notes of the customer's own company, written there too.
  m.Openquery(m.qrystatusnota, "", cia);
  m.Openquery(m.qryacciones, "", cia);
  framenotas.aCompania = cia;
  framenotas.aLocalidad = row.FieldByName("loc_codigo").AsString();
  framenotas.editcliente.SetText(clt);
  framenotas.editnombrecliente.SetText(nombre);
  framenotas.OpenNota();
  getresumen(cia, clt);
}

void Tfconsultacuentasporcobrar::getresumen(const std::string& cia, const std::string& clt) {
  core::TUniMainModule& m = mm();
  // This local hides the form's member of the same name, the table of day boxes in the filter.
  const int dias = m.getDiasPromedioPago(clt);
  Count(resumen["editdiasatraso"], dias);
  // Zero days gives nothing to classify by, and a class already in the list row is left alone.
  if (dias != 0 && util::IsBlank(qrybalancecompania.FieldByName("ccl_codigo").AsString())) {
    try {
      db::Transaction tx(m.dbConnection);
      // Read again inside: a customer classified since the list was read keeps its class.
      db::Query actual(&m.dbConnection);
      actual.SQL.SetText("select ccl_codigo from clientes where cia_codigo = :cia and clt_codigo = :clt");
      actual.ParamByName("cia").SetAsString(m.gs_cia_codigo);
      actual.ParamByName("clt").SetAsString(clt);
      actual.Open();
      if (actual.IsEmpty() || util::IsBlank(actual.FieldByName("ccl_codigo").AsString()))
        m.getClaseCliente(clt);
      tx.Commit();
    } catch (const ui::EAbort&) {
      // An abort ends the whole summary, whereas any other failure to classify is only reported
      // and the totals below are still worked out.
      throw;
    } catch (const std::exception& e) {
      ui::ShowMessage(m.mensajesistema("Error actualizando lo dias promedio de atraso: ") +
                      ui::FailureText(e));
    }
  }

  // Company and customer come from the row, while the remaining limits are read from the boxes as
  // they stand now, so the totals can cover a single invoice or instalment of the customer.
  FiltroResumen f{.cia = cia,
                  .clt = clt,
                  .cedula = util::Trim(editcedula.Text()),
                  .div = lugares.division.KeyValue(),
                  .loc = lugares.localidad.KeyValue(),
                  .factura = Factura(),
                  .cuota = util::Trim(documento["editcuota"].Text())};
  PrepararResumen(qryresumen, f);
  qryresumen.Open();
  // The charges of the row's company, as its instalments are.
  const ParametrosMora parametros = LeerParametrosMora(m.dbConnection, cia);
  // The flag goes through a local and is written back afterwards, so the module keeps its old
  // value if the summing throws.
  bool relacionado = m.gbCltRelacionado;
  const Resumen r = SumarResumen(qryresumen, m.ServerToday(), parametros, relacionado);
  m.gbCltRelacionado = relacionado;
  Amount(resumen["editmontonovencido"], r.noVencido);
  Amount(resumen["editmontovencido"], r.vencido);
  Amount(resumen["editbalancesinmora"], r.BalanceSinMora());
  Amount(resumen["editbalanceactual"], r.BalanceActual());
  Amount(resumen["editmora"], r.mora);
  Amount(resumen["editmontoapagar"], r.MontoAPagar());
  Count(resumen["editcuotasnovencidas"], r.cuotasNoVencidas);
  Count(resumen["editcuotasvencidas"], r.cuotasVencidas);
  Count(resumen["editcuotaspendientes"], r.CuotasPendientes());
}

}  // namespace balemo::receivables
