/*
 * Searches invoices and, for the "ventas" report, the returns that match the same choices. The
 * constructor does not call UniFrameCreate, which opens the place lists and sets the default
 * dates, currency and report, so it has to run before a search. buscar has Check store the choices
 * in filtro, then writes each statement through AddChoices and adds status and order itself.
 * AddChoices also handles credit notes and a printed group, neither of which buscar asks for.
 */
#include "sales/uframefiltrofac.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using util::IsBlank;
using util::Trim;

namespace {

void ShowDate(ui::DateEdit& e, const DateTime& d) { e.SetDate(d.Year(), d.Month(), d.Day()); }

}  // namespace

Tfframefiltrofac::Tfframefiltrofac(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  core::TUniMainModule& mm = m();
  for (db::Query* q : {&qryfacturas, &qrydevoluciones}) q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 860, 420);

  ui::Layout rows({.top = 8, .labelWidth = 110, .controlWidth = 300});
  rows.Row(*lugares.compania).Row(lugares.division).Row(lugares.localidad).Row(dbltipodocmto);
  cliente.Place(rows, 110, 260);
  vendedor.Place(rows, 110, 260).Row(editnumero, 140);
  rows.NextColumn()
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140)
      .Row(dbltipo, 260)
      .Row(dblgrupo, 260)
      .Row(cbtipo, 260)
      .Row(cbmoneda, 140)
      .Row(cbStatus, 160)
      .Row(cbItbis, 160)
      .Gap()
      .Row(UniButton1, 110)
      .Beside(UniButton2, 110);
  UniButton1.SetIcon("search");
  UniButton2.SetIcon("close");
  editnumero.SetNumeric(true);
  // Value casts the item index to Relacion, so the items must stay in the order of that enum. The
  // panel starts on customers that are not related.
  cbtipo.SetItems({"Clientes no relacionados", "Clientes relacionados", "Todos los clientes"});
  cbtipo.SetItemIndex(NoRelacionados);
  // The order matters here too: Value casts the index to Estado.
  cbStatus.SetItems({"Todas", "Pendientes", "Autorizadas", "Nulas"});
  cbItbis.Hide();
  lugares.SetEmptyText("Todas");
  cbmoneda.SetList(&mm.qrymonedas, "mon_codigo", "mon_simbolo");

  cliente.ListIn(fracliente);
  vendedor.ListIn(fravendedor);
  lugares.Follow({&cliente, &vendedor}, &listas);
  UniButton2.OnClick = ui::Bind(this, &Tfframefiltrofac::UniButton2Click);
}

// Resets aIguales and aReporte, so a caller that wants fixed equalities or another report must set
// them after this call.
void Tfframefiltrofac::UniFrameCreate() {
  core::TUniMainModule& mm = m();
  aIguales.clear();
  aReporte = "ventas";
  lugares.Open();
  // The currency list belongs to the main module and is shared, so it is opened only when it is
  // not active yet, and UniFrameDestroy leaves it open.
  if (!mm.qrymonedas.Active()) mm.qrymonedas.Open();
  cbmoneda.SetKeyValue(mm.gs_mon_codigo);
  const DateTime hoy = mm.ServerToday();
  ShowDate(dtpfin, hoy);
  ShowDate(dtpinicio, hoy);
}

void Tfframefiltrofac::UniFrameDestroy() {
  lugares.Close();
  for (db::Query* q : {&qryfacturas, &qrydevoluciones}) q->Close();
}

// The place lists are closed as well, so UniFrameCreate must run again before the panel is next
// used.
void Tfframefiltrofac::UniButton2Click() {
  UniFrameDestroy();
  Hide();
}

Tfframefiltrofac::Filtro Tfframefiltrofac::Value() const {
  Filtro f;
  if (!IsBlank(editnumero.Text())) {
    // Blanks around the number are dropped first: " 00123 " passes, while "-5" and "12 3" are
    // refused.
    if (Trim(editnumero.Text()).find_first_not_of("0123456789") != std::string::npos)
      ui::Refuse(editnumero, "El número de factura solo admite dígitos");
    f.numero = editnumero.DocumentNumber("No hay facturas con un número tan grande");
  }
  const auto desde = dtpinicio.AsDateTime(), hasta = dtpfin.AsDateTime();
  // The optionals are dereferenced just below, which relies on Refuse not returning.
  if (!desde) ui::Refuse(dtpinicio, "Indique la fecha desde");
  if (!hasta) ui::Refuse(dtpfin, "Indique la fecha hasta");
  f.desde = *desde;
  f.hasta = *hasta;
  f.lugar = lugares.Value();
  f.politica = lugares.policy();
  f.tipoDocumento = dbltipodocmto.KeyValue();
  f.cliente = cliente.Value();
  f.vendedor = vendedor.Value();
  f.tipoCliente = dbltipo.KeyValue();
  f.grupo = dblgrupo.KeyValue();
  f.moneda = cbmoneda.KeyValue();
  // An index outside the list, such as -1 for no choice, counts as all customers.
  if (cbtipo.ItemIndex() >= NoRelacionados && cbtipo.ItemIndex() <= TodosLosClientes)
    f.relacion = static_cast<Relacion>(cbtipo.ItemIndex());
  else
    f.relacion = TodosLosClientes;
  // Here an index out of range leaves f.estado at the value Filtro starts with.
  if (cbStatus.ItemIndex() >= Todas && cbStatus.ItemIndex() <= Nulas)
    f.estado = static_cast<Estado>(cbStatus.ItemIndex());
  f.itbis = cbItbis.Checked();
  f.iguales = aIguales;
  // The words that go with the codes. Group, customer type and relation stay empty when they do
  // not narrow the search, so the text of an empty choice is not taken for a real one.
  f.textos = {.vendedor = vendedor.Name(),
              .grupo = IsBlank(f.grupo) ? std::string() : dblgrupo.Text(),
              .tipoCliente = IsBlank(f.tipoCliente) ? std::string() : dbltipo.Text(),
              .relacion = f.relacion == TodosLosClientes ? std::string() : cbtipo.Text(),
              .desde = dtpinicio.Text(),
              .hasta = dtpfin.Text()};
  return f;
}

// filtro is assigned only after Value has returned, so a refused box leaves the last accepted
// choices in place. The reference is to the member itself and shows the new choices after the next
// Check.
const Tfframefiltrofac::Filtro& Tfframefiltrofac::Check() { return filtro = Value(); }

// The caller must already have written the "where" with :dfecha and :hfecha: both are bound at the
// end, though no line here adds them. Status and order are left to the caller.
void Tfframefiltrofac::AddChoices(db::Query& q, const Filtro& f, Documentos documentos, const Grupo& grupo) {
  const bool devoluciones = documentos == Documentos::Devoluciones;
  const bool notas = documentos == Documentos::NotasCredito;
  core::AddScope(q, f.politica, f.lugar);
  // Codes typed or chosen are bound, never spliced into the statement.
  std::vector<std::pair<const char*, std::string>> texts;
  // Column and parameter are named apart because they can differ: a type chosen for returns gives
  // "and tdo_codigo_referencia = :tdo_codigo". A blank value adds nothing, so callers need not
  // test for one.
  auto choice = [&](const std::string& value, const char* column, const char* param) {
    if (IsBlank(value)) return;
    q.SQL.Add(std::string("and ") + column + " = :" + param);
    texts.emplace_back(param, Trim(value));
  };
  // A printed group keeps to its company within the places chosen.
  if (grupo.cia != f.lugar.cia) choice(grupo.cia, "cia_codigo", "grupo_cia");
  if (notas) {
    // A credit note counts for its own salesperson whoever its customer is:
    // no customer, type, number, relation or currency choice applies.
    choice(IsBlank(grupo.ven) ? f.vendedor : grupo.ven, "ven_codigo_cxc", "ven_codigo");
  } else {
    // A return is found through the invoice it refers to, so its type and number are compared with
    // the reference columns while the parameters keep the same names.
    choice(f.tipoDocumento, devoluciones ? "tdo_codigo_referencia" : "tdo_codigo", "tdo_codigo");
    choice(f.cliente, "clt_codigo", "clt_codigo");
    // The filter's salesperson comes first, and the group's is used only when the filter has none;
    // the credit note branch asks the group first.
    choice(IsBlank(f.vendedor) ? grupo.ven : f.vendedor, "ven_codigo", "ven_codigo");
    if (f.numero)
      q.SQL.Add(devoluciones ? "and fac_codigo_referencia = :fac_codigo" : "and fac_codigo = :fac_codigo");
    choice(f.tipoCliente, "tcl_codigo", "tcl_codigo");
    choice(f.grupo, "cgr_codigo", "cgr_codigo");
    if (f.relacion == NoRelacionados) q.SQL.Add("and coalesce(cgr_indicador_relacionado,'N') = 'N'");
    if (f.relacion == Relacionados) q.SQL.Add("and coalesce(cgr_indicador_relacionado,'N') = 'S'");
    choice(f.moneda, "mon_codigo", "mon_codigo");
    // A column name cannot be a bound parameter, so it goes through CheckIdentifier and into the
    // text, while its value is bound. Two pairs give :igual0 and :igual1, and the binding loop
    // below must count the same way.
    for (size_t i = 0; i < f.iguales.size(); ++i)
      q.SQL.Add("and " + core::detail::CheckIdentifier(f.iguales[i].first) + " = :igual" + std::to_string(i));
  }

  for (const auto& [param, value] : texts) q.ParamByName(param).SetAsString(value);
  // Repeats the conditions under which the text was written: a credit note statement has no :igual
  // or :fac_codigo to bind.
  if (!notas)
    for (size_t i = 0; i < f.iguales.size(); ++i)
      q.ParamByName("igual" + std::to_string(i)).SetAsString(f.iguales[i].second);
  if (f.numero && !notas) q.ParamByName("fac_codigo").SetAsInteger(*f.numero);
  q.ParamByName("dfecha").SetAsDateTime(f.desde);
  q.ParamByName("hfecha").SetAsDateTime(f.hasta);
}

// Todas falls to the default, which leaves out 'R' and 'N' instead of accepting every state. A
// null state matches none of the four lines. The column goes straight into the text, so pass a
// fixed name.
std::string Tfframefiltrofac::EstadoLine(Estado estado, const std::string& column) {
  switch (estado) {
    case Pendientes:
      return "and " + column + " = 'P'";
    case Autorizadas:
      return "and " + column + " = 'A'";
    case Nulas:
      return "and " + column + " in ('R','N')";
    default:
      return "and " + column + " not in ('R','N')";
  }
}

void Tfframefiltrofac::buscar() {
  // What the user typed is checked before the lists shown are replaced.
  const Filtro& f = Check();
  const Estado estado = f.estado;
  // Each list is read again from its view, over the dates and choices typed.
  auto leer = [&f](db::Query& q, const std::string& vista, const std::string& fecha, Documentos documentos) {
    // The query is left closed: status and order must still be added before OpenOrdered.
    q.Close();
    q.SQL.Clear();
    q.ClearParams();
    q.SQL.Add("select * from " + vista);
    q.SQL.Add("where " + fecha + " between :dfecha and :hfecha");
    AddChoices(q, f, documentos);
  };
  leer(qryfacturas, "viewfacturas", "fac_fecha", Documentos::Facturas);
  // Annulled and null invoices show only when asked for.
  qryfacturas.SQL.Add(EstadoLine(estado, "fac_estado"));
  // "ventas" sorts by cia_codigo,loc_codigo,tdo_codigo,fac_fecha,fac_codigo; "por vendedores" has
  // ven_codigo in place of loc_codigo, and another report has neither.
  std::string orden = "cia_codigo,";
  if (aReporte == "ventas") orden += "loc_codigo,";
  if (aReporte == "por vendedores") orden += "ven_codigo,";
  orden += "tdo_codigo,fac_fecha,fac_codigo";
  qryfacturas.SQL.Add("order by " + orden);
  db::OpenOrdered(qryfacturas, ventana, orden);

  // Any other report ends here and does not touch qrydevoluciones.
  if (aReporte != "ventas") return;
  leer(qrydevoluciones, "viewdevoluciones_ventas", "dev_fecha", Documentos::Devoluciones);
  // EstadoLine is not used for returns: with Todas no condition is added, so those in state 'R' or
  // 'N' are listed too.
  if (estado == Pendientes)
    qrydevoluciones.SQL.Add("and dev_estado = 'P'");
  else if (estado == Autorizadas)
    qrydevoluciones.SQL.Add("and dev_estado = 'A'");
  else if (estado == Nulas)
    qrydevoluciones.SQL.Add("and dev_estado in ('R','N')");
  // Follows the invoice order of this report, with the return's own date and number at the end.
  const std::string ordenDevoluciones = "cia_codigo,loc_codigo,tdo_codigo,dev_fecha,dev_codigo";
  qrydevoluciones.SQL.Add("order by " + ordenDevoluciones);
  db::OpenOrdered(qrydevoluciones, ventana, ordenDevoluciones);
}

}  // namespace balemo::sales
