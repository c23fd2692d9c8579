/*
 * Lists pending physical counts for one warehouse, shows the lines of the current one and passes
 * the user's decision to DecideCount. The filter cascades: a new company reloads the locations,
 * and a new location reloads the warehouses. OpenList builds the list query, Current takes the key
 * from its row, and OpenLines, Pending and Decide work from that key. Toma() links display and
 * posting, since it selects the quantity column shown and is also passed to DecideCount.
 */
#include "inventory/posting/uautorizacioninventariofisico.h"

#include <optional>

#include "core/decide.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

const MonitorColumn kListColumns[] = {
    {"con_fecha", "Fecha", 90},
    {"tipo_inventario", "Tipo", 90},
    {"con_codigo", "Número de conteo", 120},
    {"con_sumar_existencia", "Sumar existencia", 110},
    {"alm_codigo", "Almacén", 80},
    {"alm_descripcion", "Descripción del almacén", 240},
};

const MonitorField kHeaderFields[] = {
    {"Fecha", "con_fecha"},       {"Tipo Conteo", "tipo_inventario"},
    {"No. Conteo", "con_codigo"}, {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},      {"Concepto", "con_observacion"},
    {"Almacén", "alm_codigo"},    {"", "alm_descripcion"},
    {"Toma", "con_toma"},
};

// dco_cantidad is the alias OpenLines gives to the quantity column of the chosen pass, so the two
// names must change together.
const MonitorColumn kLineColumns[] = {
    {"art_codigo", "Producto", 100},
    {"art_descripcion", "Descripción", 300},
    {"unm_codigo", "UNM", 60},
    {"dco_cantidad", "Cantidad", 100, MonitorMask::Format},
};

}  // namespace

Tfautorizacioninventariofisico& fautorizacioninventariofisico() {
  return ui::GetFormInstance<Tfautorizacioninventariofisico>();
}

Tfautorizacioninventariofisico::Tfautorizacioninventariofisico()
    : TMonitorForm("fautorizacioninventariofisico") {
  core::TUniMainModule& m = core::UniMainModule();
  // These are the two queries this class declares itself; they need the connection before
  // dbllocalidadChange or OpenList opens them.
  for (db::Query* q : {&qryalmacenes, &qrytransaccion}) q->SetConnection(&m.dbConnection);

  ui::Layout filtro;
  filtro.Row(dblcompania, 320)
      .Row(dbllocalidad, 320)
      .Row(dblalmacen, 320)
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140)
      .Row(editcon_codigo, 120)
      .Row(cbtoma, 60)
      .Row(UniSpeedButton1, 120);
  // Toma() derives the pass from the position in this list, so the items must stay consecutive and
  // start at 1.
  cbtoma.SetItems({"1", "2", "3"});

  // The text is fixed here once; dbllocalidadChange binds the three parameters and reopens the
  // query each time the location changes.
  qryalmacenes.SQL.Add("select alm_codigo, alm_descripcion from viewalmacen_localidad_usuario");
  qryalmacenes.SQL.Add(
      " where cia_codigo = :cia and loc_codigo = :loc and usr_codigo = :usr order by alm_codigo");
  dblalmacen.SetList(&qryalmacenes, "alm_codigo", "alm_descripcion");

  // The key names the same three fields that Current reads and OpenOfCurrent filters by.
  DescribeList(qrytransaccion, kListColumns, "cia_codigo;loc_codigo;con_codigo");
  // The filter already has "lblcon_codigo": the header's labels take their own prefix.
  DescribeDocument(kHeaderFields, kLineColumns, 170, "lbldato");

  OnCreate = ui::Bind(this, &Tfautorizacioninventariofisico::UniFormCreate);
  // disablecialoc on activation is paired with enablecialoc in OnClose; dropping either one would
  // leave the main module's state unbalanced after the form is used.
  OnActivate = [](ui::Control&) { core::UniMainModule().disablecialoc(); };
  OnClose = [this](ui::Control&, ui::CloseAction&) {
    core::UniMainModule().enablecialoc();
    for (db::Query* q : {&qrydetalle, &qrytransaccion}) q->Close();
  };
  dblcompania.OnChange = ui::Bind(this, &Tfautorizacioninventariofisico::dblcompaniaChange);
  dbllocalidad.OnChange = ui::Bind(this, &Tfautorizacioninventariofisico::dbllocalidadChange);
  UniSpeedButton1.OnClick = [this](ui::Control&) { buscar(); };
  // "Anular" sits where "Aprobar" is: a form shows one of them.
  OfferAt(btnaprobar, 0, "ok", "Aprobar", kCarryOnColour);
  OfferAt(btndeclinar, 0, "delete", "Anular", kStopColour);
}

void Tfautorizacioninventariofisico::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  ShowDecision();
  dblcompania.Open(m.gs_cia_codigo);
  // Called directly so that the location and warehouse lists are loaded for the initial company,
  // without relying on a change event.
  dblcompaniaChange();
  const DateTime hoy = DateTime::Now();
  for (ui::DateEdit* d : {&dtpinicio, &dtpfin}) d->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  cbtoma.SetItemIndex(0);
  UniPageControl1.SetActivePageIndex(0);
}

// The authorisation approves, the annulment declines.
void Tfautorizacioninventariofisico::ShowDecision() {
  SetCaption(ModeWord() + " de inventario físico");
  // Annul is the one mode tested for; any other mode shows "Aprobar".
  const bool anulacion = Mode() == core::DecisionMode::Annul;
  btnaprobar.SetVisible(!anulacion);
  btndeclinar.SetVisible(anulacion);
}

void Tfautorizacioninventariofisico::dblcompaniaChange() {
  dbllocalidad.Open(dblcompania.KeyValue());
  // A location of the previous company must not survive the change, so the choice is cleared and
  // the warehouses are reloaded through dbllocalidadChange.
  dbllocalidad.SetKeyValue("");
  dbllocalidadChange();
}

void Tfautorizacioninventariofisico::dbllocalidadChange() {
  qryalmacenes.Close();
  qryalmacenes.ParamByName("cia").SetAsString(dblcompania.KeyValue());
  qryalmacenes.ParamByName("loc").SetAsString(dbllocalidad.KeyValue());
  qryalmacenes.ParamByName("usr").SetAsString(core::UniMainModule().gs_usuario);
  qryalmacenes.Open();
  // The old warehouse may not belong to the new location; clearing it makes OpenList ask for one
  // again.
  dblalmacen.SetKeyValue("");
}

int Tfautorizacioninventariofisico::Toma() const {
  // The index counts from zero: no selection and index 0 both give pass 1, and index 2 gives pass
  // 3.
  return cbtoma.ItemIndex() < 0 ? 1 : cbtoma.ItemIndex() + 1;
}

// A count belongs to one warehouse: company, location and warehouse are required.
void Tfautorizacioninventariofisico::OpenList() {
  if (IsBlank(dblcompania.KeyValue())) ui::Refuse(dblcompania, "compania no valida");
  if (IsBlank(dbllocalidad.KeyValue())) ui::Refuse(dbllocalidad, "localidad no valida");
  if (IsBlank(dblalmacen.KeyValue())) ui::Refuse(dblalmacen, "almacen no valida");
  // Left without a value when the number is blank, which means counts of any number; it is parsed
  // before the query is touched.
  std::optional<int64_t> numero;
  if (!IsBlank(editcon_codigo.Text())) {
    numero =
        editcon_codigo.DocumentNumber(core::UniMainModule().mensajesistema("numero de conteo no valido"));
  }
  qrytransaccion.Close();
  qrytransaccion.SQL.Clear();
  qrytransaccion.ClearParams();
  qrytransaccion.SQL.Add("select * from vwconteo_fisico");
  qrytransaccion.SQL.Add("where con_fecha between :dfecha and :hfecha");
  qrytransaccion.SQL.Add("and con_estado = 'P'");
  qrytransaccion.SQL.Add("and alm_codigo = :alm and loc_codigo = :loc and cia_codigo = :cia");
  // The condition and its parameter depend on the same test, so :con is bound only when the SQL
  // text contains it.
  if (numero) qrytransaccion.SQL.Add("and con_codigo = :con");
  // Stands in for a date left empty; DatePart drops the time, so the fallback is today at midnight
  // and not the current moment.
  const DateTime hoy = DateTime::Now().DatePart();
  qrytransaccion.ParamByName("dfecha").SetAsDateTime(dtpinicio.AsDateTime().value_or(hoy));
  qrytransaccion.ParamByName("hfecha").SetAsDateTime(dtpfin.AsDateTime().value_or(hoy));
  qrytransaccion.ParamByName("alm").SetAsString(dblalmacen.KeyValue());
  qrytransaccion.ParamByName("loc").SetAsString(dbllocalidad.KeyValue());
  qrytransaccion.ParamByName("cia").SetAsString(dblcompania.KeyValue());
  if (numero) qrytransaccion.ParamByName("con").SetAsInteger(*numero);
  OpenRows("con_fecha,con_codigo");
}

// The third part of the key stays blank because a count is identified here by company, location
// and number alone. The fields come from the list's current row, so callers need one, as Decide
// checks with HasRow.
core::DocKey Tfautorizacioninventariofisico::Current() {
  return {qrytransaccion.FieldByName("cia_codigo").AsString(),
          qrytransaccion.FieldByName("loc_codigo").AsString(), "",
          qrytransaccion.FieldByName("con_codigo").AsInteger()};
}

void Tfautorizacioninventariofisico::OpenOfCurrent(db::Query& q, const std::string& select,
                                                   const std::string& order) {
  // The key is copied out of the list first, then q is rebuilt from nothing, so no text of an
  // earlier use remains. The select must end where a "where" can follow, and an empty order adds
  // no line.
  const core::DocKey k = Current();
  q.Close();
  q.SQL.Clear();
  q.SQL.Add(select);
  q.SQL.Add("where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con");
  if (!order.empty()) q.SQL.Add(order);
  q.ParamByName("cia").SetAsString(k.cia);
  q.ParamByName("loc").SetAsString(k.loc);
  q.ParamByName("con").SetAsInteger(k.numero);
  q.Open();
}

bool Tfautorizacioninventariofisico::Pending(db::Query&, const core::DocAction& action) {
  // The row may have been listed some time ago, so the check goes through the connection with the
  // count's key instead of relying on the con_estado fetched with the list.
  return core::Holds(core::UniMainModule().dbConnection, kCounts, core::KeyOf(kCounts, Current()), action);
}

// The lines of the count with the quantities of the pass "Aceptar" posts.
void Tfautorizacioninventariofisico::OpenLines(db::Query&) {
  // A column name cannot be bound as a parameter, so it is picked from this fixed array. Toma()
  // stays within 1 to 3, which keeps the index in bounds: pass 2 takes index 1 and selects
  // dco_toma2 as dco_cantidad.
  const char* columns[] = {"dco_toma1", "dco_toma2", "dco_toma3"};
  OpenOfCurrent(
      qrydetalle,
      std::string("select *, ") + columns[Toma() - 1] + " dco_cantidad from vwconteo_fisico_detalle",
      "order by dco_item");
}

core::Outcome Tfautorizacioninventariofisico::Decide(const core::DocAction& action) {
  // An empty list gives a default Outcome, before Current would read fields of a row that is not
  // there.
  if (!HasRow()) return {};
  // Approval depends on the exact name "Aprobar"; any other action name is carried out as an
  // annulment, so renaming the action means changing this comparison too.
  return DecideCount(core::UniMainModule(), Current(),
                     action.name == "Aprobar" ? Decision::Aprobar : Decision::Anular, Toma());
}

}  // namespace balemo::inventory
