/*
 * Drives the header and line entry of an invoice. The constructor lays out controls and binds
 * events; UniFrameCreate then reads defaults and fills the lists for the session's location.
 * Choices cascade: location decides cash box, warehouses, document types and receipt classes, and
 * type decides payment conditions. Change handlers clear what depended on the old value, and exit
 * handlers load the new lists. Customer, type and article leave flags and margins in members,
 * which the quantity and price checks read later. Several queries belong to the shared main
 * module, so their rows must be read before another call reuses them.
 */
#include "sales/uframefacturacion.h"

#include <vector>

#include "core/keyedrows.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using util::IsBlank;
using util::Lower;
using util::Trim;

namespace {

// A list of exactly one row chooses it on its own.
bool PickSingle(db::Query& q, ui::DBLookupComboBox& l, const char* key) {
  // A closed, empty or longer list answers false and leaves the box untouched, which tells the
  // caller to try its configured default.
  if (!q.Active() || q.RecordCount() != 1) return false;
  q.First();
  l.SetKeyValue(q.FieldByName(key).AsString());
  return true;
}

// A closed or empty query gives an empty string instead of a field read on no row.
std::string Column(db::Query& q, const char* field) {
  return q.Active() && !q.IsEmpty() ? q.FieldByName(field).AsString() : std::string();
}

// Accepts "S", "s" and "S " alike; a blank flag counts as no.
bool IsS(const std::string& flag) { return Lower(Trim(flag)) == "s"; }

// Identity numbers come typed with dashes; the register keeps them without.
std::string WithoutDashes(const std::string& text) {
  std::string out;
  for (char c : text)
    if (c != '-') out.push_back(c);
  return out;
}

}  // namespace

// Only builds and binds; the frame's own queries get their SQL or connection here but are opened
// later, once UniFrameCreate knows the company's settings.
Tframefacturacion::Tframefacturacion(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = m();
  // These four belong to the frame. Salesmen, currencies and warehouses come from the main
  // module's queries.
  for (db::Query* q : {&qrylocalidadesusuario, &qrytiposdocumentos, &qrycondicion, &qrytipocf})
    q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 1000, 640);

  pnlencabezado.SetAlign(ui::Align::Top);
  pnlencabezado.SetHeight(250);
  ui::Layout h({.top = 8, .labelWidth = 100, .controlWidth = 260});
  h.Row(dbllocalidad)
      .Row(dbltipo)
      .Row(editfac_codigo, 120)
      .Beside(btnbuscarfactura, 32)
      .Row(editfac_fecha, 140)
      .Row(dbltipocf)
      .Row(editfac_ncf, 200);
  h.NextColumn()
      .Row(lblcliente, editclt_codigo, 110)
      .Beside(UniButton1, 32)
      .Beside(editcliente, 260)
      .Beside(btnclientenuevo, 32)
      .Row(editclt_rnc, 160)
      .Beside(UniButton5, 32)
      .Row(dblcpa)
      .Row(dblvendedor)
      .Row(editcaj_codigo, 80)
      .Beside(UniButton2, 32)
      .Beside(editcaja, 200)
      .Row(dblmoneda, 100)
      .Beside(editmon_tasa.label, 40)
      .Beside(editmon_tasa, 100);

  pnlbotones.SetAlign(ui::Align::Top);
  pnlbotones.SetHeight(44);
  ui::Layout b({.top = 6});
  b.NewRow(32)
      .Beside(btnguardar, 100)
      .Beside(btnimprimir, 100)
      .Beside(btnnueva, 120)
      .Beside(btndesglose, 100)
      .Beside(btnanticipo, 100)
      .Beside(btnotras, 160);

  pnllinea.SetAlign(ui::Align::Top);
  pnllinea.SetHeight(80);
  ui::Layout l({.top = 6, .labelGap = 4});
  // Warehouse and article lead the row, and the boxes of linea follow in their own order with the
  // widths they declare, so a field added there is placed without a change here.
  std::vector<ui::Layout::Field> fila{{dblalmacen, 180}, {editart_codigo, 110}};
  for (std::size_t i = 0; i < linea.size(); ++i) fila.emplace_back(linea.box(i), linea.field(i).width);
  l.Fields(fila);
  l.NewRow()
      .Beside(btnbuscararticulo, 32)
      .Beside(editart_descripcion, 420)
      .Beside(btnok, 60)
      .Beside(btnborrarlinea, 32);

  sgdetalle.SetAlign(ui::Align::Client);
  sgdetalle.SetColCount(9);
  sgdetalle.SetRowCount(1);
  sgdetalle.SetColumnTitles(
      {"Artículo", "Descripción", "Cantidad", "Unidad", "Precio", "% Desc.", "ITBIS", "Total", "Almacén"});

  pnltotales.SetAlign(ui::Align::Bottom);
  pnltotales.SetHeight(70);
  ui::Layout t({.top = 6, .labelGap = 4});
  totales.PlaceAcross(t);
  totales.ForEach([](ui::Edit& e) {
    e.SetReadOnly(true);
    e.SetNumeric(true);
    e.SetText("0.00");
  });
  for (ui::Edit* e :
       std::initializer_list<ui::Edit*>{&editcaj_codigo, &editcaja, &editart_descripcion, &linea["edititbis"],
                                        &linea["editdti_total"], &linea["dblunm"]})
    e->SetReadOnly(true);
  editmon_tasa.SetEnabled(false);
  for (const char* tecleado : {"editdti_cantidad", "editprecio", "editpdescto"})
    linea[tecleado].SetNumeric(true);

  btnbuscarfactura.SetIcon("search");
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("search");
  UniButton5.SetIcon("search");
  btnbuscararticulo.SetIcon("search");
  btnborrarlinea.SetIcon("delete");
  btnclientenuevo.SetIcon("add");
  // Storing, printing and line entry belong to the sales program.
  for (ui::Button* btn : {&btnguardar, &btnimprimir, &btnnueva, &btndesglose, &btnanticipo, &btnok, &btnotras,
                          &btnbuscararticulo, &btnborrarlinea, &btnbuscarfactura, &btnclientenuevo})
    btn->SetEnabled(false);
  // Hidden until dbltipoExit meets a document type that affects promissory notes.
  btndesglose.Hide();

  // In each list the first column is the key stored in the box and the second the text shown.
  dbllocalidad.SetList(&qrylocalidadesusuario, "loc_codigo", "descripcion_codigo");
  dbltipo.SetList(&qrytiposdocumentos, "tdo_codigo", "tdo_descripcion_codigo");
  dbltipocf.SetList(&qrytipocf, "ncf_codigo", "ncf_descripcion");
  dblcpa.SetList(&qrycondicion, "cpa_codigo", "cpa_descripcion");
  dblvendedor.SetList(&mm.qryvendedoresdivision, "ven_codigo", "ven_nombre");
  dblmoneda.SetList(&mm.qrymonedas, "mon_codigo", "mon_simbolo");
  dblalmacen.SetList(&mm.qryalmaceneslocalidadesusuario, "alm_codigo", "codigo_descripcion");

  // The view is narrowed to the user, so only locations granted to that user in the session's
  // company and division are offered.
  qrylocalidadesusuario.SQL.SetText(R"sql(
select *,
concat(loc_codigo,' | ',loc_descripcion) descripcion_codigo
from viewlocalidad_usuario
where usr_codigo = :usr_codigo
and cia_codigo = :cia_codigo
and div_codigo = :div_codigo
order by div_codigo,upper(loc_descripcion))sql");
  // A type is offered only when it has a number sequence at the location and at least one payment
  // condition. Without the second test a type could be chosen that leaves the condition list
  // empty.
  qrytiposdocumentos.SQL.SetText(R"sql(
select t.*,concat(t.tdo_descripcion,' (',t.tdo_codigo,')') tdo_descripcion_codigo
from tipos_documentos t
where t.cia_codigo = :cia_codigo
and t.tdo_tipo = 'FT'
and t.tdo_debito_credito = 'D'
and t.tdo_estado = 'A'
and exists (select 1 from secuencia_documentos_loc s
            where s.cia_codigo = t.cia_codigo and s.loc_codigo = :loc_codigo and s.tdo_codigo = t.tdo_codigo)
and exists (select 1 from condiciones_pago c
            where c.cia_codigo = t.cia_codigo and c.tdo_codigo = t.tdo_codigo)
order by t.tdo_descripcion)sql");
  // The two key columns are bound in opencpa, which runs once a document type is known.
  core::SelectByKey(qrycondicion, "condiciones_pago", "cia_codigo;tdo_codigo", "cpa_descripcion");

  framecaja.lbltitulo.SetCaption("Caja");
  framecaja.SetAlign(ui::Align::Right);
  framecliente.Hide();

  // Change clears what belonged to the old location and exit loads the new lists, so the type and
  // receipt queries are not rerun for each value passed while browsing.
  dbllocalidad.OnChange = ui::Bind(this, &Tframefacturacion::dbllocalidadChange);
  dbllocalidad.OnExit = ui::Bind(this, &Tframefacturacion::dbllocalidadExit);
  dbltipo.OnChange = ui::Bind(this, &Tframefacturacion::dbltipoChange);
  dbltipo.OnExit = ui::Bind(this, &Tframefacturacion::dbltipoExit);
  dblmoneda.OnChange = ui::Bind(this, &Tframefacturacion::dblmonedaChange);
  editclt_codigo.OnExit = ui::Bind(this, &Tframefacturacion::editclt_codigoExit);
  editart_codigo.OnExit = ui::Bind(this, &Tframefacturacion::editart_codigoExit);
  linea["editdti_cantidad"].OnExit = ui::Bind(this, &Tframefacturacion::editdti_cantidadExit);
  linea["editprecio"].OnExit = ui::Bind(this, &Tframefacturacion::editprecioExit);
  // Price and discount share one handler, because a change in either alters the net price to be
  // tested.
  linea["editpdescto"].OnExit = ui::Bind(this, &Tframefacturacion::editprecioExit);
  UniButton1.OnClick = ui::Bind(this, &Tframefacturacion::UniButton1Click);
  UniButton2.OnClick = ui::Bind(this, &Tframefacturacion::UniButton2Click);
  UniButton5.OnClick = ui::Bind(this, &Tframefacturacion::UniButton5Click);
  // The embedded frame's button is routed here; the handler calls the frame's own click first and
  // then copies the chosen row.
  framecaja.unibutton2.OnClick = ui::Bind(this, &Tframefacturacion::framecajaunibutton2Click);
  framecliente.btnaceptar.OnClick = ui::Bind(this, &Tframefacturacion::frameclientebtnaceptarClick);
  // Copies the handler assigned just above, so it must come after that line; a double click then
  // accepts the row like the button.
  framecliente.UniDBGrid1.OnDblClick = framecliente.btnaceptar.OnClick;
}

void Tframefacturacion::ShowServerDate() {
  // The date comes from the server, so a wrong clock on the workstation does not reach the
  // invoice.
  const DateTime hoy = m().ServerToday();
  editfac_fecha.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

// Order matters: the type and condition defaults and ancfcl must be set before the lists are
// opened at the end, since those calls read them.
void Tframefacturacion::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  const core::ParametrosFac fac = core::LeerParametrosFac(mm.dbConnection, mm.gs_cia_codigo);
  aTdoDefault = fac.par_tdo_codigo;
  aCpaDefault = fac.par_cpa_codigo;

  // qryUtility is shared and opencaja replaces its statement further down, so the one value needed
  // is copied out at once.
  mm.qryUtility.Close();
  mm.qryUtility.SQL.SetText("select * from companias where cia_codigo = :cia_codigo");
  mm.qryUtility.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  mm.qryUtility.Open();
  ancfcl = Lower(Trim(Column(mm.qryUtility, "cia_ncf_cialoc")));

  // Receipt classes are kept per location only where the company says so.
  qrytipocf.Close();
  // The text is built at run time because the location condition and its parameter exist only in
  // the per-location variant; opentipocf makes the same test before binding loc_codigo.
  qrytipocf.SQL.Clear();
  qrytipocf.SQL.Add("select cf.* from comprobantes_fiscales cf");
  qrytipocf.SQL.Add("where cf.cia_codigo = :cia_codigo");
  qrytipocf.SQL.Add("and cf.ncf_codigo in (select cl.ncf_codigo");
  if (ancfcl == "l") {
    qrytipocf.SQL.Add("from clases_documentos_localidad cl");
    qrytipocf.SQL.Add("where cl.cia_codigo = cf.cia_codigo");
    qrytipocf.SQL.Add("and cl.loc_codigo = :loc_codigo");
  } else {
    qrytipocf.SQL.Add("from clases_documentos cl");
    qrytipocf.SQL.Add("where cl.cia_codigo = cf.cia_codigo");
  }
  // Both variants close the subquery here, limiting the classes to those assigned to invoices.
  qrytipocf.SQL.Add("and cl.cld_codigo = 'FT')");
  qrytipocf.SQL.Add("order by cf.ncf_descripcion");

  // Closed and reopened because its rows depend on the session's company and division. The
  // currencies take no parameters and stay open if they already are.
  mm.qryvendedoresdivision.Close();
  mm.qryvendedoresdivision.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  mm.qryvendedoresdivision.ParamByName("div_codigo").SetAsString(mm.gs_div_codigo);
  mm.qryvendedoresdivision.Open();

  if (!mm.qrymonedas.Active()) mm.qrymonedas.Open();
  dblmoneda.SetKeyValue(mm.gs_mon_codigo);
  // The session's own currency is preselected, so its rate against itself is 1; dblmonedaChange
  // works out the others.
  editmon_tasa.SetText("1.00");
  ShowServerDate();

  qrylocalidadesusuario.Close();
  qrylocalidadesusuario.ParamByName("usr_codigo").SetAsString(mm.gs_usuario);
  qrylocalidadesusuario.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  qrylocalidadesusuario.ParamByName("div_codigo").SetAsString(mm.gs_div_codigo);
  qrylocalidadesusuario.Open();
  // The session's location is loaded outright with the four calls below, so the user need not
  // enter and leave the box first. opentipodocs also opens the payment conditions when it settles
  // on a type.
  dbllocalidad.SetKeyValue(mm.gs_loc_codigo);
  opencaja(mm.gs_loc_codigo);
  opentipodocs(mm.gs_loc_codigo);
  opentipocf(mm.gs_loc_codigo);
  openalmacenes(mm.gs_loc_codigo, true);

  // Tells the general lookup which table and columns to read. The third column is the shift, which
  // framecajaunibutton2Click later reads from the result.
  framecaja.aTabla = "caja";
  framecaja.aCampoCodigo = "caj_codigo";
  framecaja.aCampoDescripcion = "caj_descripcion";
  framecaja.aCampo3 = "caj_turno";
  framecaja.aCampoEstado = "caj_estado";
  // Leaves a margin of 3 on each side: a frame of 1000 by 640 gives the customer search 994 by
  // 634.
  framecliente.SetBounds(3, 3, Width() - 6, Height() - 6);
}

void Tframefacturacion::UniFrameDestroy() {
  // Closes only the frame's own queries; the main module's are shared with other forms and stay as
  // they are.
  for (db::Query* q : {&qrylocalidadesusuario, &qrytiposdocumentos, &qrycondicion, &qrytipocf}) q->Close();
}

void Tframefacturacion::opencaja(const std::string& aLocalidad) {
  core::TUniMainModule& mm = m();
  mm.qryUtility.Close();
  // A null petty-cash flag is read as 'N', so a box that was never marked still counts as a sales
  // box.
  mm.qryUtility.SQL.SetText(R"sql(
select * from caja where cia_codigo = :cia_codigo
and loc_codigo = :loc_codigo
and caj_estado = 'A'
and coalesce(caj_ind_cajachica,'N') <> 'S')sql");
  mm.qryUtility.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  mm.qryUtility.ParamByName("loc_codigo").SetAsString(aLocalidad);
  mm.qryUtility.Open();
  // Only a single candidate is filled in. With several, the choice is left to the search button.
  if (mm.qryUtility.RecordCount() != 1) return;
  editcaj_codigo.SetText(mm.qryUtility.FieldByName("caj_codigo").AsString());
  editcaja.SetText(mm.qryUtility.FieldByName("caj_descripcion").AsString());
  // The shift has no box of its own and travels as the hint of the code box, here and in
  // framecajaunibutton2Click.
  editcaj_codigo.SetHint(mm.qryUtility.FieldByName("caj_turno").AsString());
}

void Tframefacturacion::openalmacenes(const std::string& aLocalidad, bool aFacturables) {
  core::TUniMainModule& mm = m();
  db::Query& q = mm.qryalmaceneslocalidadesusuario;
  q.Close();
  q.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(aLocalidad);
  q.ParamByName("usr_codigo").SetAsString(mm.gs_usuario);
  q.Open();
  // Only warehouses that may invoice count towards the single automatic pick.
  int facturables = 0;
  std::string unico;
  // With aFacturables set, a warehouse counts only if its flag is exactly "S". Three warehouses
  // with one flagged give a count of 1 and that one is picked; with two flagged, or none, the
  // session's default warehouse is used.
  for (q.First(); !q.Eof(); q.Next()) {
    if (aFacturables && q.FieldByName("alm_ind_facturable").AsString() != "S") continue;
    ++facturables;
    unico = q.FieldByName("alm_codigo").AsString();
  }
  // The loop leaves the cursor past the last row, so it is put back for the lookup list.
  q.First();
  dblalmacen.SetKeyValue(facturables == 1 ? unico : mm.gsAlmDefault);
}

void Tframefacturacion::opentipodocs(const std::string& aLocalidad) {
  core::TUniMainModule& mm = m();
  qrytiposdocumentos.Close();
  qrytiposdocumentos.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  qrytiposdocumentos.ParamByName("loc_codigo").SetAsString(aLocalidad);
  qrytiposdocumentos.Open();
  // A lone type wins over the configured default, which is tried only when the list did not
  // decide.
  if (!PickSingle(qrytiposdocumentos, dbltipo, "tdo_codigo") && !IsBlank(aTdoDefault))
    dbltipo.SetKeyValue(aTdoDefault);
  // Conditions belong to a type, so they are opened only once one is set.
  if (!IsBlank(dbltipo.KeyValue())) opencpa(dbltipo.KeyValue());
}

void Tframefacturacion::opencpa(const std::string& aTipo) {
  qrycondicion.Close();
  qrycondicion.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qrycondicion.ParamByName("tdo_codigo").SetAsString(aTipo);
  qrycondicion.Open();
  // Same order as for types: the single row first, then the company's default condition, and
  // otherwise the box stays as it was.
  if (!PickSingle(qrycondicion, dblcpa, "cpa_codigo") && !IsBlank(aCpaDefault))
    dblcpa.SetKeyValue(aCpaDefault);
}

void Tframefacturacion::opentipocf(const std::string& aLocalidad) {
  qrytipocf.Close();
  qrytipocf.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  // The parameter exists only in the per-location statement that UniFrameCreate builds when ancfcl
  // is "l".
  if (ancfcl == "l") qrytipocf.ParamByName("loc_codigo").SetAsString(aLocalidad);
  qrytipocf.Open();
  PickSingle(qrytipocf, dbltipocf, "ncf_codigo");
}

void Tframefacturacion::dbllocalidadChange() {
  // Type, condition and receipt class all depend on the location, so their keys go before the
  // queries behind them are closed. Number and receipt number are cleared too, as they belonged to
  // the earlier choice.
  for (ui::DBLookupComboBox* l : {&dbltipo, &dblcpa, &dbltipocf}) l->SetKeyValue("");
  ShowServerDate();
  editfac_codigo.Clear();
  editfac_ncf.Clear();
  for (db::Query* q : {&qrytiposdocumentos, &qrycondicion, &qrytipocf}) q->Close();
  // Cash box and warehouses are reloaded at once, while the lists closed above wait for
  // dbllocalidadExit.
  opencaja(dbllocalidad.KeyValue());
  openalmacenes(dbllocalidad.KeyValue(), true);
}

void Tframefacturacion::dbllocalidadExit() {
  // Receipt classes come first and types second; opentipodocs goes on to the payment conditions if
  // a type results.
  opentipocf(dbllocalidad.KeyValue());
  opentipodocs(dbllocalidad.KeyValue());
}

void Tframefacturacion::dbltipoChange() {
  // Closing the receipt classes also serves as a signal: dbltipoExit reopens them when it finds
  // the query inactive.
  for (db::Query* q : {&qrycondicion, &qrytipocf}) q->Close();
  ShowServerDate();
  editfac_codigo.Clear();
  editfac_ncf.Clear();
}

void Tframefacturacion::dbltipoExit() {
  // Without a type or its rows there are no flags to read, so the earlier ones stay in force.
  if (IsBlank(dbltipo.KeyValue()) || !qrytiposdocumentos.Active() || qrytiposdocumentos.IsEmpty()) return;
  db::Query& t = qrytiposdocumentos;
  // The flags are read from the query's current row, which has to be the type chosen in the box.
  btndesglose.SetVisible(IsS(t.FieldByName("tdo_afecta_pagares").AsString()));
  // Kept for later: the credit flag selects the margin in editart_codigoExit, and the stock flag
  // is one of the conditions in editdti_cantidadExit.
  bFTCredito = IsS(t.FieldByName("tdo_afecta_cxc").AsString());
  bTdoExistencia = IsS(t.FieldByName("tdo_afecta_existencia").AsString());
  // A credit invoice takes the customer's registered name and identity.
  editcliente.SetReadOnly(bFTCredito);
  editclt_rnc.SetReadOnly(bFTCredito);
  const std::string ncfTipo = t.FieldByName("ncf_codigo").AsString();
  opencpa(dbltipo.KeyValue());
  // Reopened when no class is chosen or dbltipoChange closed the list; a single class is then
  // picked by opentipocf.
  if (IsBlank(dbltipocf.KeyValue()) || !qrytipocf.Active()) opentipocf(dbllocalidad.KeyValue());
  // Still blank means the list did not hold exactly one class, so the class recorded on the
  // document type is used if it has one.
  if (IsBlank(dbltipocf.KeyValue())) {
    atipocfdefault = ncfTipo;
    if (!IsBlank(atipocfdefault)) dbltipocf.SetKeyValue(atipocfdefault);
  }
}

void Tframefacturacion::dblmonedaChange() {
  core::TUniMainModule& mm = m();
  // The rate is taken against the session's currency on the invoice date, not on the current day,
  // and written in the session's number format.
  const double tasa = mm.b_moneda_tasa(dblmoneda.KeyValue(), mm.gs_mon_codigo, editfac_fecha.Text());
  editmon_tasa.SetText(util::FormatFloat(mm.gsFormat, tasa));
}

void Tframefacturacion::UniButton2Click() {
  // A box whose petty-cash flag is unset is a sales box.
  framecaja.aNarrowing = {{.column = "loc_codigo", .values = {dbllocalidad.KeyValue()}},
                          {.column = "caj_ind_cajachica", .values = {"N"}, .orNull = true}};
  // The narrowing is set before the query opens, and anew on each click, since the location may
  // have changed since the last search.
  framecaja.Show();
  framecaja.OpenConsulta();
}

void Tframefacturacion::framecajaunibutton2Click() {
  // The frame's own handler runs first and the result is read from its query afterwards. When
  // there is no row, the cash box already shown is kept.
  framecaja.unibutton2Click();
  db::Query& q = framecaja.qryConsulta;
  if (!q.Active() || q.IsEmpty()) return;
  editcaj_codigo.SetText(q.FieldByName("codigo").AsString());
  editcaja.SetText(q.FieldByName("descripcion").AsString());
  editcaj_codigo.SetHint(q.FieldByName("caj_turno").AsString());
}

void Tframefacturacion::editclt_codigoExit() {
  core::TUniMainModule& mm = m();
  // Cleared before anything is looked up, so a blank or unknown code cannot leave the previous
  // customer's name standing.
  editcliente.Clear();
  if (IsBlank(editclt_codigo.Text())) return;
  // The call returns the name and also leaves the customer's row in qrycliente. Whether the
  // customer exists is judged by that row, so one registered with an empty name is not mistaken
  // for missing.
  const std::string nombre = mm.b_cliente(Trim(editclt_codigo.Text()));
  if (mm.qrycliente.IsEmpty()) ui::Refuse(editclt_codigo, mm.mensajesistema("cliente no encontrado"));
  editcliente.SetText(nombre);
  const std::string rnc = mm.qrycliente.FieldByName("clt_rnc").AsString();
  // The tax number is preferred and the identity card is used only when it is blank.
  editclt_rnc.SetText(IsBlank(rnc) ? mm.qrycliente.FieldByName("clt_cedula").AsString() : rnc);
  // Read in editart_codigoExit, where it takes precedence over the credit flag.
  bCltPorMayor = mm.qrycliente.FieldByName("clt_precio_pormayor").AsString() == "S";
}

void Tframefacturacion::UniButton1Click() { framecliente.Show(); }

void Tframefacturacion::frameclientebtnaceptarClick() {
  framecliente.btnaceptarClick();
  db::Query& q = framecliente.qryclientes;
  if (!q.Active() || q.IsEmpty()) return;
  // Setting the text does not pass through the box's exit, so the handler is called directly to
  // load name, identity and wholesale flag as if the code had been typed.
  editclt_codigo.SetText(q.FieldByName("clt_codigo").AsString());
  editclt_codigoExit();
}

void Tframefacturacion::UniButton5Click() {
  core::TUniMainModule& mm = m();
  if (IsBlank(editclt_rnc.Text())) return;
  // "123-45678-9" becomes "123456789", nine characters, and passes the length test below. Only
  // dashes are dropped; other characters remain and count.
  const std::string id = WithoutDashes(Trim(editclt_rnc.Text()));
  // An RNC has 9 digits, a cédula 11.
  if (id.size() != 9 && id.size() != 11) {
    editclt_rnc.Clear();
    ui::Refuse(editclt_rnc, mm.mensajesistema("identificion no valida"));
  }
  // The lookup answers whether the number is registered and leaves its row in qryrncdgii, from
  // which the name is taken next.
  if (!mm.GetRNCDGII(id)) {
    editclt_rnc.Clear();
    ui::Refuse(editclt_rnc, mm.mensajesistema("identificacion no existe"));
  }
  editcliente.SetText(mm.qryrncdgii.FieldByName("descripcion").AsString());
  // Comes after the name is filled in, so the warning about the taxpayer's status appears beside
  // the name it concerns.
  mm.WarnTaxpayerStatus();
}

// Run before an article is read, because warehouse, type and customer all enter into its minimum
// price. The checks go one at a time and put the focus on the first box that fails. A name typed
// without a code passes the third check and is stopped by the fourth.
void Tframefacturacion::CheckLineHeader() {
  core::TUniMainModule& mm = m();
  if (IsBlank(dbllocalidad.KeyValue()))
    ui::Refuse(dbllocalidad, mm.mensajesistema("seleccione una localidad"));
  if (IsBlank(dbltipo.KeyValue())) ui::Refuse(dbltipo, mm.mensajesistema("seleccione un tipo de factura"));
  if (IsBlank(editcliente.Text())) ui::Refuse(editcliente, mm.mensajesistema("digite un cliente"));
  if (IsBlank(editclt_codigo.Text())) ui::Refuse(editclt_codigo, mm.mensajesistema("digite un cliente"));
  if (IsBlank(dblalmacen.KeyValue())) ui::Refuse(dblalmacen, mm.mensajesistema("seleccione un almacen"));
}

void Tframefacturacion::editart_codigoExit() {
  core::TUniMainModule& mm = m();
  // Comes before the blank test, so leaving an empty article box also asks for the missing header
  // data.
  CheckLineHeader();
  if (IsBlank(editart_codigo.Text())) return;
  const std::string descripcion = mm.b_articulo(Trim(editart_codigo.Text()));
  // An empty description is taken as no such article, and the old description is cleared before
  // the refusal.
  if (IsBlank(descripcion)) {
    editart_descripcion.Clear();
    ui::Refuse(editart_codigo, mm.mensajesistema("producto no encontrado"));
  }
  db::Query& a = mm.qryArticulo;
  editart_descripcion.SetText(descripcion + " " + a.FieldByName("art_referencia").AsString());
  ui::Edit& editprecio = linea["editprecio"];
  // Only an explicit "N" locks the price; a blank flag leaves it open to change.
  editprecio.SetReadOnly(a.FieldByName("art_modificar_precio").AsString() == "N");
  const std::string precio = util::FormatFloat(mm.gsFormat, a.FieldByName("art_precio").AsFloat());
  editprecio.SetText(precio);
  // The hint keeps the article's listed price in view after the user types another.
  editprecio.SetHint(precio);
  linea["dblunm"].SetText(a.FieldByName("unm_codigo").AsString());
  bArtCtrlExistencia = a.FieldByName("art_controla_existencia").AsString() == "S";
  rArtMargenCosto = a.FieldByName("art_markup_costo").AsFloat();
  // Wholesale customers have their own floor; credit sales theirs.
  if (bCltPorMayor)
    rArtMargenMinimo = a.FieldByName("art_margen_minimo_pormayor").AsFloat();
  else if (bFTCredito)
    rArtMargenMinimo = a.FieldByName("art_markup_credito").AsFloat();
  else
    rArtMargenMinimo = a.FieldByName("art_margen_minimo_venta").AsFloat();
  rArtDesctoMaximo = a.FieldByName("art_descuento_maximo").AsFloat();
  // Called for the row it leaves in qryarticulo_almacen, not for its answer, which is ignored
  // here. It must therefore run before the cost is read.
  mm.hayExistencia(dblalmacen.KeyValue(), Trim(editart_codigo.Text()), linea["editdti_cantidad"].Number());
  // gsFieldCosto names the cost column the session works with. An article without a row in the
  // warehouse has cost 0, and its minimum price is then 0 as well.
  rArtCosto =
      mm.qryarticulo_almacen.IsEmpty() ? 0 : mm.qryarticulo_almacen.FieldByName(mm.gsFieldCosto).AsFloat();
  // The two margins compound and are not added: cost 100 with 10% and 20% gives 100 * 1.10 * 1.20
  // = 132, not 130.
  rArtPrecioMinimo = rArtCosto * (1 + rArtMargenCosto / 100) * (1 + rArtMargenMinimo / 100);
}

void Tframefacturacion::editdti_cantidadExit() {
  core::TUniMainModule& mm = m();
  // The point-of-sale stock control is read here, not taken from whatever
  // an earlier posting left in the session.
  const bool controlPos =
      core::LeerParametrosFac(mm.dbConnection, mm.gs_cia_codigo).par_controlar_existencia_pos == "S";
  // Stock is enforced only when the company, the document type and the article all ask for it; any
  // one of them off lets every quantity through.
  if (!controlPos || !bTdoExistencia || !bArtCtrlExistencia) return;
  ui::Edit& editdti_cantidad = linea["editdti_cantidad"];
  // Tested against the chosen warehouse alone. The quantity is cleared on refusal, so the rejected
  // figure does not remain in the line.
  if (mm.hayExistencia(dblalmacen.KeyValue(), Trim(editart_codigo.Text()), editdti_cantidad.Number())) return;
  editdti_cantidad.Clear();
  ui::Refuse(editdti_cantidad, mm.mensajesistema("cantidad mayor que existencia"));
}

void Tframefacturacion::editprecioExit() {
  core::TUniMainModule& mm = m();
  ui::Edit& editprecio = linea["editprecio"];
  ui::Edit& editpdescto = linea["editpdescto"];
  const double precio = editprecio.Number();
  const double descuento = editpdescto.Number();
  // The discount is tested first, against the article's own limit; one equal to the limit is
  // accepted.
  if (descuento > rArtDesctoMaximo) {
    editpdescto.Clear();
    ui::Refuse(editpdescto, mm.mensajesistema("descuento no valido"));
  }
  // Compares the price after discount with the minimum from editart_codigoExit. With a minimum of
  // 132 and a price of 150, a 10% discount gives 135 and passes, while 15% gives 127.50 and is
  // refused. A net price equal to the minimum passes. The price box is the one cleared, even when
  // the discount caused the refusal.
  if (rArtPrecioMinimo > precio - precio * descuento / 100) {
    editprecio.Clear();
    ui::Refuse(editprecio, mm.mensajesistema("precio no valido"));
  }
}

}  // namespace balemo::sales
