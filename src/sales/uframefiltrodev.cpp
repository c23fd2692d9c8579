/*
 * Lists the sales returns that match the choices on the panel. The constructor places the
 * inherited controls beside its own, ties the customer and salesperson pickers to the place and
 * opens the place lists. buscar takes its choices from Value, writes the statement into
 * qrydevoluciones, binds the parameters and opens it. Conditions and bindings test the same fields
 * in separate steps, so one must not be changed without the other.
 */
#include "sales/uframefiltrodev.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::sales {

using core::UniMainModule;
using util::IsBlank;

namespace {

// The session company's active return types.
constexpr core::CompanyListOf kTiposDevolucion{R"sql(
select *,concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo
from tipos_documentos where cia_codigo = :cia_codigo
and tdo_tipo = 'DV'
and tdo_estado = 'A'
order by tdo_descripcion)sql",
                                               "tdo_codigo", "tdo_descripcion_codigo"};

}  // namespace

Tfframefiltrodev::Tfframefiltrodev(ui::Control* parent, std::string instanceName)
    : Tfframefiltrodocumentos(parent, std::move(instanceName), kTiposDevolucion, "") {
  core::TUniMainModule& m = UniMainModule();
  qrydevoluciones.SetConnection(&m.dbConnection);
  SetBounds(0, 0, 1000, 480);
  pnlfiltro.SetBounds(0, 0, 1000, 420);
  ui::Layout rows({.labelWidth = 120, .controlWidth = 320});
  rows.Row(dbltipodocmto).Row(lugares.division).Row(lugares.localidad);
  cliente.Place(rows, 110, 260, 34);
  vendedor.Place(rows, 110, 260, 34).Row(dtpinicio, 140).Row(dtpfin, 140).Row(cbStatus, 160);
  numeros.Place(rows);
  OfferStatus(cbStatus);
  UniPanel1.SetBounds(0, 420, 1000, 56);
  UniButton1.SetBounds(10, 10, 110, 32);
  UniButton2.SetBounds(130, 10, 110, 32);
  cliente.ListIn(fracliente);
  vendedor.ListIn(fravendedor);
  lugares.Follow({&cliente, &vendedor}, &listas);
  lugares.Open();
  // One reading of the server's day serves both boxes, so the two ends of the period start equal
  // even if the day turns meanwhile.
  const DateTime hoy = m.ServerToday();
  for (ui::DateEdit* d : {&dtpinicio, &dtpfin}) d->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

Tfframefiltrodev::Filtro Tfframefiltrodev::Value() const {
  Filtro f;
  // Numbers first: a refused one leaves the list as it was.
  auto numero = [this](const char* box) -> std::optional<int64_t> {
    // The key must match a name given to numeros in its declaration.
    const ui::Captioned<ui::Edit>& e = numeros[box];
    // An empty optional, not 0, stands for a blank box, so buscar tests for presence and not for a
    // value.
    if (IsBlank(e.Text())) return std::nullopt;
    return e.DigitsNumber(e.label.Caption());
  };
  f.devolucion = numero("editnumero");
  f.factura = numero("editfactura");
  f.lugar = lugares.Value();
  f.politica = lugares.policy();
  f.tipoDocumento = dbltipodocmto.KeyValue();
  f.cliente = cliente.Value();
  f.vendedor = vendedor.Value();
  f.estado = StatusOf(cbStatus);
  f.desde = dtpinicio.AsDateTime();
  f.hasta = dtpfin.AsDateTime();
  return f;
}

void Tfframefiltrodev::buscar() {
  const Filtro f = Value();
  db::Query& q = qrydevoluciones;
  q.Close();
  q.SQL.Clear();
  // The optional parameters differ from one search to the next, so the old ones go together with
  // the old text.
  q.ClearParams();
  q.SQL.Add("select * from viewdevoluciones_ventas");
  // A condition that is always true lets each later one begin with "and", whichever of them are
  // present.
  q.SQL.Add("where 1 = 1");
  // Without a choice the list keeps to the user's own divisions and locations.
  core::AddScope(q, f.politica, f.lugar);
  std::vector<std::pair<const char*, std::string>> texts;
  // Adds the condition now and keeps the value until the text is complete. The column doubles as
  // the parameter name: a chosen customer gives "and clt_codigo = :clt_codigo". Keeping the bare
  // pointer works because the columns passed are string literals.
  auto choice = [&](const std::string& value, const char* column) {
    if (IsBlank(value)) return;
    q.SQL.Add(std::string("and ") + column + " = :" + column);
    texts.emplace_back(column, value);
  };
  choice(f.tipoDocumento, "tdo_codigo");
  choice(f.cliente, "clt_codigo");
  choice(f.vendedor, "ven_codigo");
  if (f.devolucion) q.SQL.Add("and dev_codigo = :dev_codigo");
  if (f.factura) q.SQL.Add("and fac_codigo_referencia = :fac_codigo_referencia");
  switch (f.estado) {
    case Pendientes:
      q.SQL.Add("and dev_estado = 'P'");
      break;
    case Autorizados:
      q.SQL.Add("and dev_estado = 'A'");
      break;
    case Nulos:
      q.SQL.Add("and dev_estado in ('R','N')");
      break;
    default:
      break;
  }
  q.SQL.Add("and dev_fecha between :dfecha and :hfecha");
  // One string feeds both "order by" and OpenOrdered, which keeps the two from drifting apart.
  // dev_codigo comes last to settle ties within a date and type.
  const std::string orden = "dev_fecha,tdo_codigo,dev_codigo";
  q.SQL.Add("order by " + orden);
  for (const auto& [param, value] : texts) q.ParamByName(param).SetAsString(value);
  if (f.devolucion) q.ParamByName("dev_codigo").SetAsInteger(*f.devolucion);
  if (f.factura) q.ParamByName("fac_codigo_referencia").SetAsInteger(*f.factura);
  // d points to an optional, so *d tests it and **d is the date. BETWEEN is not true in SQL
  // against a null bound, which is how an empty date yields no rows.
  for (const auto& [name, d] : {std::pair{"dfecha", &f.desde}, {"hfecha", &f.hasta}}) {
    if (*d)
      q.ParamByName(name).SetAsDateTime(**d);
    else
      q.ParamByName(name).Clear();
  }
  db::OpenOrdered(q, ventana, orden);
}

}  // namespace balemo::sales
