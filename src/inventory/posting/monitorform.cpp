/*
 * Turns the menu's word into a set of document types, lists the pending documents that match a
 * filter, and hands the chosen one to a decision. SetKind stores the types and flags of the mode
 * and presets the filter; OpenList later builds the query from the filter boxes and from
 * ListConditions, which reads those flags. The current row of qrytransaccion is the state the
 * steps share: CurrentKey takes the document's key from it for Pending and Decide, so both need
 * the list standing on a row. Column and header lists are built by free functions, so that other
 * document monitors can reuse them.
 */
#include "inventory/posting/monitorform.h"

#include "core/daterange.h"
#include "core/decide.h"
#include "core/keyedrows.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"

namespace balemo::inventory {

using core::detail::IsBlank;
using core::detail::Trim;
using core::detail::Upper;

// Compares the word exactly, case included, with the rows of kModes. For example "ajusteentrada"
// gives type AJ with direction E, the suffix for entries and both flags false; compras comes from
// the word itself, not from the table.
MonitorMode MonitorModeFor(const std::string& word) {
  struct Row {
    const char *word, *tipo, *entradaSalida;
    bool cambio;
    const char* suffix;
  };
  // Three rows share type AJ and are told apart by the other columns: direction E, direction S, or
  // no direction with the cost-change flag set. ListConditions needs that flag as well as the type
  // to keep them separate.
  static const Row kModes[] = {
      {"compra", "CO", "", false, " de compras"},
      {"transferencia", "TR", "", false, " de transferencias de inventario"},
      {"ajusteentrada", "AJ", "E", false, " de entradas de inventario"},
      {"ajustesalida", "AJ", "S", false, " de salidas de inventario"},
      {"ajustecosto", "AJ", "", true, " de cambio costos"},
  };
  for (const auto& r : kModes) {
    if (word != r.word) continue;
    MonitorMode m;
    m.tipos = {.tipo = r.tipo, .entradaSalida = r.entradaSalida};
    m.suffix = r.suffix;
    m.cambioCosto = r.cambio;
    m.compras = word == "compra";
    return m;
  }
  // Also the result for the empty word that UniFormCreate passes. The suffix is empty, so the
  // caption stays the bare process name.
  return {.tipos = {.tipo = "XX"}, .suffix = ""};
}

namespace {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

const MonitorColumn kListColumns[] = {
    {"tri_fecha", "Fecha", 90},
    {"tdo_codigo", "Tipo", 60},
    {"tri_codigo", "Número", 80},
    {"sup_codigo", "Suplidor", 90},
    {"sup_nombre", "Nombre del suplidor", 220},
    {"tri_costo_neto", "Monto", 110, MonitorMask::Format},
    {"loc_descripcion", "Localidad", 160},
};

// Must name the same columns in the same order as kKeyFields: Refrescar collects the values by
// this array and hands them to Locate beside that string.
const char* const kKey[] = {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"};
constexpr const char* kKeyFields = "cia_codigo;loc_codigo;tdo_codigo;tri_codigo";
// OpenList also adds these columns to the select list. That brings in cia_codigo and loc_codigo,
// which kListColumns does not show but CurrentKey reads from the row.
constexpr const char* kOrder = "tri_fecha,cia_codigo,div_codigo,loc_codigo,tdo_codigo,tri_codigo";

// Thirteen header rows in two columns leave the lines grid room for its rows.
constexpr int kHeaderRowsPerColumn = 7;

}  // namespace

std::span<const MonitorColumn> DocumentListColumns() { return kListColumns; }
const char* DocumentListKey() { return kKeyFields; }

std::vector<MonitorField> DocumentHeaderFields(const char* tipo, const char* numero,
                                               std::initializer_list<MonitorField> rest) {
  // An entry with an empty caption holds the name or description of the code just before it, so
  // the two have to stay next to each other.
  std::vector<MonitorField> fields{
      {"Fecha", "tri_fecha"}, {tipo, "tdo_codigo"},        {numero, "tri_codigo"}, {"Suplidor", "sup_codigo"},
      {"", "sup_nombre"},     {"Localidad", "loc_codigo"}, {"", "loc_descripcion"}};
  fields.insert(fields.end(), rest);
  return fields;
}

std::vector<MonitorField> PurchaseHeaderFields(const char* tipo, const char* numero, const char* monto,
                                               std::initializer_list<MonitorField> rest) {
  // The purchase rows go in as the `rest` of the common header, and the caller's own rows are
  // appended after them, which fixes the order: common, purchase, caller.
  std::vector<MonitorField> fields = DocumentHeaderFields(tipo, numero,
                                                          {{"Solicitado por", "usr_codigo_add"},
                                                           {monto, "tri_costo_neto", MonitorMask::Format},
                                                           {"Concepto", "tri_concepto"},
                                                           {"Almacén", "alm_codigo"},
                                                           {"", "alm_descripcion"}});
  fields.insert(fields.end(), rest);
  return fields;
}

// The mask is applied to the unit cost, subtotal, tax and total, while the quantity keeps the
// general format; a caller can therefore change how costs appear without touching quantities.
std::vector<MonitorColumn> DocumentLineColumns(MonitorMask costos) {
  return {{"art_codigo", "Producto", 90},
          {"art_descripcion", "Descripción", 220},
          {"unm_codigo", "UNM", 60},
          {"dti_cantidad", "Cantidad", 80, MonitorMask::Format},
          {"dti_costo_unitario", "Costo Unitario", 100, costos},
          {"dti_subtotal", "Subtotal", 100, costos},
          {"dti_monto_itbis", "ITBIS", 90, costos},
          {"dti_costo_neto", "Total", 100, costos}};
}

// Prepares the query and ties it to the box without opening it. The company and user are bound in
// Open, which has to run before the box has anything to list.
UserLocationPicker::UserLocationPicker(ui::Control* parent)
    : Captioned(parent, "dbllocalidad", "lbllocalidad", "Localidad"),
      qrylocalidades(&core::UniMainModule().dbConnection) {
  qrylocalidades.SQL.Add("select loc_codigo, loc_descripcion from viewlocalidad_usuario");
  qrylocalidades.SQL.Add(" where cia_codigo = :cia and usr_codigo = :usr order by upper(loc_descripcion)");
  SetList(&qrylocalidades, "loc_codigo", "loc_descripcion");
}

void UserLocationPicker::Open(const std::string& cia) {
  qrylocalidades.Close();
  qrylocalidades.ParamByName("cia").SetAsString(cia);
  qrylocalidades.ParamByName("usr").SetAsString(core::UniMainModule().gs_usuario);
  qrylocalidades.Open();
}

// The list text of qrytransaccion is not set here, because OpenList rebuilds it at each search;
// the division query has a fixed text and waits for PresetFilter to bind it.
TDocumentMonitorForm::TDocumentMonitorForm(std::string name) : TMonitorForm(std::move(name)) {
  core::TUniMainModule& m = core::UniMainModule();
  for (db::Query* q : {&qrydivisiones, &qrytransaccion}) q->SetConnection(&m.dbConnection);

  ui::Layout filtro;
  filtro.Row(dblcompania, 320)
      .Row(dbldivision, 320)
      .Row(dbllocalidad, 320)
      .Row(editsup_codigo, 120)
      .Beside(editsuplidor, 300)
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140)
      .Row(UniSpeedButton1, 120);
  editsuplidor.SetReadOnly(true);

  // The view holds a row per location, so grouping by division keeps the box free of repeats: a
  // division with three locations gives one row, and max picks one description for it.
  qrydivisiones.SQL.Add("select div_codigo, max(div_descripcion) div_descripcion from viewlocalidad_usuario");
  qrydivisiones.SQL.Add(
      " where cia_codigo = :cia and usr_codigo = :usr group by div_codigo order by div_codigo");
  dbldivision.SetList(&qrydivisiones, "div_codigo", "div_descripcion");

  UniSpeedButton1.OnClick = [this](ui::Control&) { buscar(); };
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
}

// Opens the lists before setting the keys, so that the session's company and division are chosen
// from filled boxes. It does not search; the list is read when OpenList runs.
void TDocumentMonitorForm::PresetFilter() {
  core::TUniMainModule& m = core::UniMainModule();
  dblcompania.Open();
  qrydivisiones.Close();
  qrydivisiones.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  qrydivisiones.ParamByName("usr").SetAsString(m.gs_usuario);
  qrydivisiones.Open();
  dbllocalidad.Open(m.gs_cia_codigo);
  dblcompania.SetKeyValue(m.gs_cia_codigo);
  dbldivision.SetKeyValue(m.gs_div_codigo);
  // Borrows qryCambiarestado to ask the server for its date. The value is copied into hoy before
  // the query is closed again, and both boxes get it, so the preset period is a single day.
  qryCambiarestado.Close();
  qryCambiarestado.SQL.SetText("select getdate() hoy");
  qryCambiarestado.Open();
  const DateTime hoy = qryCambiarestado.Fields(0).AsDateTime();
  qryCambiarestado.Close();
  for (ui::DateEdit* d : {&dtpinicio, &dtpfin}) d->SetText(util::FormatDateTime("dd/MM/yyyy", hoy));
  UniPageControl1.SetActivePageIndex(0);
}

// Builds the text first and binds afterwards. Each optional clause and its binding test the same
// box, so a parameter is bound exactly when the text contains it; change both tests together. With
// a division and no supplier, for instance, div_codigo is added and bound while sup_codigo is left
// out twice.
void TDocumentMonitorForm::OpenList() {
  core::TUniMainModule& m = core::UniMainModule();
  core::CheckDateRange(dtpinicio, dtpfin);
  qrytransaccion.Close();
  qrytransaccion.SQL.Clear();
  qrytransaccion.ClearParams();
  qrytransaccion.SQL.Add("select " + core::SelectColumns({ShownColumns(), kOrder}) + " from " + View());
  qrytransaccion.SQL.Add("where tri_fecha between :dfecha and :hfecha");
  qrytransaccion.SQL.Add("and tri_estado = 'P'");
  if (!IsBlank(dbldivision.KeyValue())) qrytransaccion.SQL.Add("and div_codigo = :div_codigo");
  if (!IsBlank(dbllocalidad.KeyValue())) qrytransaccion.SQL.Add("and loc_codigo = :loc_codigo");
  if (!IsBlank(editsup_codigo.Text())) qrytransaccion.SQL.Add("and sup_codigo = :sup_codigo");
  // Without a chosen company the search covers the session's companies. That list goes into the
  // text as it stands, so it has to bring its own parentheses; the fallback keeps the clause
  // complete when the session has none.
  if (IsBlank(dblcompania.KeyValue()))
    qrytransaccion.SQL.Add("and cia_codigo in " + (IsBlank(m.gsciasusr) ? std::string("('')") : m.gsciasusr));
  else
    qrytransaccion.SQL.Add("and cia_codigo = :cia_codigo");
  // The member adds its clauses and binds its own values here, so its parameter names must differ
  // from those of the filter.
  ListConditions(qrytransaccion);
  // The boxes give optional dates. Each one is tested before it is dereferenced, and an empty one
  // clears its parameter instead.
  const auto desde = dtpinicio.AsDateTime(), hasta = dtpfin.AsDateTime();
  if (desde)
    qrytransaccion.ParamByName("dfecha").SetAsDateTime(*desde);
  else
    qrytransaccion.ParamByName("dfecha").Clear();
  if (hasta)
    qrytransaccion.ParamByName("hfecha").SetAsDateTime(*hasta);
  else
    qrytransaccion.ParamByName("hfecha").Clear();
  if (!IsBlank(dbldivision.KeyValue()))
    qrytransaccion.ParamByName("div_codigo").SetAsString(dbldivision.KeyValue());
  if (!IsBlank(dbllocalidad.KeyValue()))
    qrytransaccion.ParamByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
  if (!IsBlank(editsup_codigo.Text()))
    qrytransaccion.ParamByName("sup_codigo").SetAsString(Trim(editsup_codigo.Text()));
  if (!IsBlank(dblcompania.KeyValue()))
    qrytransaccion.ParamByName("cia_codigo").SetAsString(dblcompania.KeyValue());
  OpenRows(kOrder);
}

// Copies the key values before ListAgain, because the search closes the query they are read from.
// Without a current row there is nothing to copy, and the search runs without a Locate.
void TDocumentMonitorForm::Refrescar() {
  std::vector<db::Value> key;
  const bool had = HasRow();
  if (had)
    for (const char* f : kKey) key.push_back(qrytransaccion.FieldByName(f).AsValue());
  ListAgain(true);
  if (had) Rows().Locate(kKeyFields, key);
}

// Ignores the list row's own data and asks the database about the document by key, since another
// session may have changed its status after the list was read.
bool TDocumentMonitorForm::Pending(db::Query&, const core::DocAction& action) {
  return core::Holds(core::UniMainModule().dbConnection, Kind(), core::KeyOf(Kind(), CurrentKey()), action);
}

// Binds the parameters under the names of the key columns, the same four that
// TInventoryMonitorForm gives SelectByKey when it builds qrydetalle.
void TDocumentMonitorForm::OpenLines(db::Query& row) {
  qrydetalle.ParamByName("cia_codigo").SetAsString(row.FieldByName("cia_codigo").AsString());
  qrydetalle.ParamByName("loc_codigo").SetAsString(row.FieldByName("loc_codigo").AsString());
  qrydetalle.ParamByName("tdo_codigo").SetAsString(row.FieldByName("tdo_codigo").AsString());
  qrydetalle.ParamByName("tri_codigo").SetAsInteger(row.FieldByName("tri_codigo").AsInteger());
  qrydetalle.Open();
}

core::DocKey TDocumentMonitorForm::CurrentKey() {
  return {qrytransaccion.FieldByName("cia_codigo").AsString(),
          qrytransaccion.FieldByName("loc_codigo").AsString(),
          qrytransaccion.FieldByName("tdo_codigo").AsString(),
          qrytransaccion.FieldByName("tri_codigo").AsInteger()};
}

void TDocumentMonitorForm::UniFormClose() {
  for (db::Query* q : {&qrydetalle, &qrytransaccion, &qryCambiarestado}) q->Close();
}

TInventoryMonitorForm::TInventoryMonitorForm(std::string name, std::string proceso, Decision decision)
    : TDocumentMonitorForm(std::move(name)), proceso_(std::move(proceso)), decision_(decision) {
  // Read from the member, because the parameter has already been moved from. SetKind later
  // replaces this caption with the process name plus the mode's suffix.
  SetCaption(proceso_);
  DescribeList(qrytransaccion, DocumentListColumns(), kKeyFields);
  DescribeDocument(DocumentHeaderFields("Tipo Trs.", "No. Trs",
                                        {{"Almacén", "alm_codigo"},
                                         {"", "alm_descripcion"},
                                         {"Solicitado por", "usr_codigo_add"},
                                         {"Monto", "tri_costo_neto", MonitorMask::Format},
                                         {"Concepto", "tri_concepto"},
                                         {"Referencia", "tri_referencia"},
                                         {"NCF", "tri_ncf"},
                                         {"", "tri_tipo"},
                                         {"Cuotas", "tri_cantidad_cuotas"},
                                         {"Monto Cuota", "tri_monto_cuota", MonitorMask::Format}}),
                   DocumentLineColumns(MonitorMask::Costo), 230, "lbl", kHeaderRowsPerColumn);
  // gridmas is fed by qrydetalle, the query OpenLines fills for the document, so showing it needs
  // no further read.
  gridmas.SetAlign(ui::Align::Right);
  gridmas.SetWidth(260);
  gridmas.SetDataSource(&qrydetalle);
  gridmas.AddColumn("dti_costo_unitario_nuevo", "Nuevo costo", 120).Format = Mask(MonitorMask::Costo);
  gridmas.AddColumn("art_precio_sugerido", "Precio de venta", 120).Format = Mask(MonitorMask::Format);
  gridmas.Hide();
  btnmas.SetBounds(140, 6, 110, 32);

  core::SelectByKey(qrydetalle, "vwtransacciones_inv_detalle", "cia_codigo;loc_codigo;tdo_codigo;tri_codigo",
                    "dti_item");

  OnCreate = ui::Bind(this, &TInventoryMonitorForm::UniFormCreate);
  btnmas.OnClick = ui::Bind(this, &TInventoryMonitorForm::btnmasClick);
}

void TInventoryMonitorForm::UniFormCreate() { SetKind(""); }

// Sets every mode field anew, so nothing of the previous kind remains. aAllAlm goes back to false
// first and can become true in the purchases mode alone, when the company's parameter reads S in
// either case.
void TInventoryMonitorForm::SetKind(const std::string& word) {
  core::TUniMainModule& m = core::UniMainModule();
  const MonitorMode mode = MonitorModeFor(word);
  aTipos = mode.tipos;
  aCambioCosto = mode.cambioCosto;
  aAllAlm = false;
  if (mode.compras) {
    aAllAlm = Upper(core::LeerParametrosInv(m.dbConnection, m.gs_cia_codigo).par_puerto_salida_label) == "S";
  }
  SetCaption(proceso_ + mode.suffix);
  PresetFilter();
}

// A cost change is an adjustment marked as one: the other adjustment modes leave it out.
void TInventoryMonitorForm::ListConditions(db::Query& list) const {
  // The clause goes into the text before its values are bound, since the parameters come with it.
  // In the mark's test below, coalesce makes a document without a mark count as N, so it stays in
  // the ordinary modes.
  const core::DocTypesClause tipos = core::WhereDocTypes(aTipos, core::UniMainModule().gs_cia_codigo);
  list.SQL.Add(tipos.sql);
  for (const auto& [name, value] : tipos.params) list.ParamByName(name).SetAsString(value);
  list.SQL.Add(aCambioCosto ? "and coalesce(tri_ind_cambiocosto,'N') = 'S'"
                            : "and coalesce(tri_ind_cambiocosto,'N') = 'N'");
}

// Hides the extra grid and resets the caption for the newly shown document, which keeps the toggle
// in btnmasClick in step. `rows` is tested first, so tri_tipo is not read when the list is empty.
void TInventoryMonitorForm::DocumentShown(bool rows) {
  gridmas.Hide();
  btnmas.SetCaption("Mas...");
  btnmas.SetVisible(rows && qrytransaccion.FieldByName("tri_tipo").AsString() == "REEVALUACION");
}

// The button's caption is the toggle's state, so the text compared here must match the one
// DocumentShown sets, letter by letter.
void TInventoryMonitorForm::btnmasClick() {
  const bool mostrar = btnmas.Caption() == "Mas...";
  gridmas.SetVisible(mostrar);
  btnmas.SetCaption(mostrar ? "Menos..." : "Mas...");
}

// The action passed in is not used: the decision was fixed when the monitor was constructed.
core::Outcome TInventoryMonitorForm::Decide(const core::DocAction&) {
  return DecideDocument(core::UniMainModule(), CurrentKey(), decision_);
}

}  // namespace balemo::inventory
