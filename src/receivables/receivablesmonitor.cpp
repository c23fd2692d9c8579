/*
 * Gives the receivables monitors their common search, document, notes and history steps, steered
 * by the ReceivablesScreen handed to the constructor. A search builds one select from the source's
 * view, columns and conditions; the current row then supplies the key for the document's lines and
 * the pending check, and the customer for the notes and the inquiry. Those later steps therefore
 * need an open list standing on a row. Several of the free functions also serve the live list
 * frame, so changing the order or the period affects both.
 */
#include "receivables/receivablesmonitor.h"

#include "core/daterange.h"
#include "core/decide.h"
#include "core/menucommands.h"
#include "core/scope.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

void ShowDate(ui::DateEdit& e, const DateTime& d) { e.SetDate(d.Year(), d.Month(), d.Day()); }

}  // namespace

// The date always leads. The credit requests, which state an order, give
// "clt_fecha_ingreso,cia_codigo,div_codigo,loc_codigo,clt_codigo"; a source without one gets the
// default columns, ending in its kind's number column.
std::string ListOrder(const ReceivablesSource& source) {
  return std::string(source.date) + "," +
         (source.order ? std::string(source.order)
                       : "cia_codigo,div_codigo,loc_codigo,tdo_codigo," + source.kind.number);
}

void ShowServerToday(ui::DateEdit& desde, ui::DateEdit& hasta) {
  // The server is asked once, so both pickers get the same day even around midnight.
  const DateTime hoy = core::UniMainModule().ServerToday();
  ShowDate(desde, hoy);
  ShowDate(hasta, hoy);
}

std::vector<core::MonitorColumn> CustomerDocumentList(const ReceivablesSource& source, const char* amount,
                                                      std::initializer_list<core::MonitorColumn> more) {
  std::vector<core::MonitorColumn> columns{{source.date, "Fecha", 90},
                                           {"tdo_codigo", "Tipo", 60},
                                           {source.kind.number.c_str(), "Número", 80},
                                           {"clt_codigo", "Cliente", 80},
                                           {"clt_nombre_completo", "Nombre del cliente", 240},
                                           {amount, "Monto", 110, core::MonitorMask::Format}};
  // The location stays last whatever a member adds: two entries in `more` make nine columns, with
  // the location ninth.
  columns.insert(columns.end(), more);
  columns.push_back({"loc_descripcion", "Localidad", 160});
  return columns;
}

void AddPendingCondition(db::Query& q, const core::DocKind& kind, const core::DocAction& action) {
  q.SQL.Add(core::TakesCondition(q, kind, action));
}

void BindPeriod(db::Query& q, ui::DateEdit& desde, ui::DateEdit& hasta) {
  // Clearing binds null instead of keeping the date of an earlier search. In SQL a "between" with
  // a null bound selects no rows, so a blank picker does not mean an open-ended period.
  for (auto [name, edit] : {std::pair{"dfecha", &desde}, {"hfecha", &hasta}}) {
    if (const auto d = edit->AsDateTime())
      q.ParamByName(name).SetAsDateTime(*d);
    else
      q.ParamByName(name).Clear();
  }
}

// The screen is kept by reference and read again by later searches, so it must outlive the form.
TReceivablesMonitorForm::TReceivablesMonitorForm(std::string name, const ReceivablesScreen& screen)
    : TMonitorForm(std::move(name), {.pending = "tsscrpendientes", .document = "tsscr"}),
      qrytransacciones_cxc(&m().dbConnection),
      screen_(screen) {
  tspendientes.SetCaption(screen_.pendingCaption);
  tsDatos.SetCaption(screen_.documentCaption);
  ui::Layout rows({.top = 8, .labelWidth = 110, .controlWidth = 300});
  rows.Row(*lugares.compania)
      .Row(lugares.division)
      .Row(lugares.localidad)
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140);
  buscados.Place(rows);
  rows.Gap().Row(UniSpeedButton1, 110);
  UniSpeedButton1.SetIcon("search");
  lugares.SetEmptyText("Todas");
  DescribeList(qrytransacciones_cxc, screen_.list, core::ListKey(screen_.source->kind));
  DescribeDocument(screen_.header, screen_.lines, 230, "lbl", screen_.headerRowsPerColumn);
  // The text of the lines query is set once; OpenLines only binds another key and opens it.
  qrydetalle.SQL.SetText(screen_.source->lines);
  PlaceAt(btnhistorico, 1);

  framenotas.SetAlign(ui::Align::Top);
  framenotas.Show();
  gridnotas.SetAlign(ui::Align::Client);
  gridnotas.SetDataSource(&framenotas.qrynota_cliente);
  gridnotas.AddColumn("ncl_fecha", "Fecha", 90);
  gridnotas.AddColumn("ncl_codigo", "Número", 80);
  gridnotas.AddColumn("ncl_fecha_relacion", "Compromiso", 90);
  gridnotas.AddColumn("ncl_comentario", "Comentario", 400);

  OnCreate = ui::Bind(this, &TReceivablesMonitorForm::UniFormCreate);
  UniPageControl1.OnChange = ui::Bind(this, &TReceivablesMonitorForm::PageChange);
  UniSpeedButton1.OnClick = ui::Bind(this, &TReceivablesMonitorForm::UniSpeedButton1Click);
  btnhistorico.OnClick = ui::Bind(this, &TReceivablesMonitorForm::btnhistoricoClick);
}

void TReceivablesMonitorForm::UniFormCreate() {
  lugares.Open();
  ShowServerToday(dtpinicio, dtpfin);
  UniPageControl1.SetActivePageIndex(0);
}

// Reads four fields of the current row, so the list has to select them. The default order already
// brings them in; a source with its own order may omit one, as the credit requests' order omits
// tdo_codigo, and then it must come from the other columns read.
core::DocKey TReceivablesMonitorForm::Current() {
  db::Query& row = List();
  return {row.FieldByName("cia_codigo").AsString(), row.FieldByName("loc_codigo").AsString(),
          row.FieldByName("tdo_codigo").AsString(), row.FieldByName(screen_.source->kind.number).AsInteger()};
}

void TReceivablesMonitorForm::OpenList() {
  // Checked before the list is closed, so a refused period leaves the previous rows on show.
  core::CheckDateRange(dtpinicio, dtpfin);
  db::Query& q = qrytransacciones_cxc;
  q.Close();
  const ReceivablesSource& source = *screen_.source;
  // Besides what it shows, the list reads its order and the customer the
  // notes tab and "Histórico" take.
  std::vector<std::string> columns{ShownColumns(), ListOrder(source), source.customer, "clt_nombre_completo"};
  columns.insert(columns.end(), screen_.read.begin(), screen_.read.end());
  q.SQL.SetText("select " + core::SelectColumns(columns) + "\nfrom " + source.view + "\nwhere " +
                source.date + " between :dfecha and :hfecha");
  for (const char* line : screen_.condition) q.SQL.Add(line);
  if (screen_.listed) AddPendingCondition(q, source.kind, source.kind.Action(screen_.listed));
  ListConditions(q);
  // Each filled box adds one condition. Typing "Ana" under "Nombre(s)" adds "and clt_nombres like
  // :clt_nombres" with the escape clause, and the text travels only as the parameter's value. The
  // parameter is named after its column, so a member's ListConditions must not use these names for
  // something else.
  for (std::size_t i = 0; i < buscados.size(); ++i) {
    const std::string typed = buscados.box(i).Text();
    if (util::IsBlank(typed)) continue;
    const std::string column = buscados.field(i).column;
    q.SQL.Add("and " + column + " like :" + column + db::kLikeEscape);
    q.ParamByName(column).SetAsString(db::LikeContains(typed));
  }
  core::AddScope(q, lugares.policy(), lugares.Value(), {.alm = ""});
  BindPeriod(q, dtpinicio, dtpfin);
  // Uses the same order string whose columns were put in the select above.
  OpenRows(ListOrder(source));
}

void TReceivablesMonitorForm::OpenLines(db::Query& row) {
  core::Bind(qrydetalle, Current(), screen_.source->kind.number.c_str());
  qrydetalle.Open();
}

// Asks the database by key instead of reading `row`, whose values date from the last search and
// may be behind what another session has done.
bool TReceivablesMonitorForm::Pending(db::Query& row, const core::DocAction& action) {
  const core::DocKind& kind = screen_.source->kind;
  return core::Holds(m().dbConnection, kind, core::KeyOf(kind, Current()), action);
}

std::string TReceivablesMonitorForm::Notice(const std::string& code) { return m().mensajesistema(code); }

// Only the notes tab is handled here; the others go on to the base class, which loads the
// document.
void TReceivablesMonitorForm::PageChange() {
  if (UniPageControl1.ActivePage() == &tsNotas)
    OpenNotes();
  else
    UniPageControl1Change();
}

void TReceivablesMonitorForm::OpenNotes() {
  if (!HasRow()) {
    // Without a row, the notes of the customer seen before are closed first, so they do not stay
    // on show under no selection; Abort then ends the handler.
    framenotas.qrynota_cliente.Close();
    ui::Abort();
  }
  core::TUniMainModule& mm = m();
  db::Query& row = List();
  const std::string cia = row.FieldByName("cia_codigo").AsString();
  // Both lookups and the frame's fields take the company of the row, not of the session, and are
  // ready before OpenNota runs.
  mm.Openquery(mm.qrystatusnota, "", cia);
  mm.Openquery(mm.qryacciones, "", cia);
  framenotas.aCompania = cia;
  framenotas.aLocalidad = row.FieldByName("loc_codigo").AsString();
  framenotas.editcliente.SetText(row.FieldByName(screen_.source->customer).AsString());
  framenotas.editnombrecliente.SetText(row.FieldByName("clt_nombre_completo").AsString());
  framenotas.OpenNota();
}

void TReceivablesMonitorForm::btnhistoricoClick() {
  if (!HasRow()) ui::Abort();
  const core::FormOpener open = core::FindMenuTarget("fconsultacuentasporcobrar");
  if (!open) ui::Refuse("la consulta de cuentas por cobrar no está disponible");
  // The customer reaches the inquiry through this session field, so it is set before the form is
  // opened, and only once the form has been found: a refusal leaves the old value. The column
  // depends on the source, codigo_cliente for the credit requests and clt_codigo by default.
  m().gs_clt_codigo = List().FieldByName(screen_.source->customer).AsString();
  open().Show();
}

}  // namespace balemo::receivables
