/*
 * Drives a form that lists documents, shows the selected one with its lines, and runs a decision
 * on it. A form first describes its list and document columns, which lets ShownColumns build the
 * select list, and then opens the rows through OpenRows. Moving to another row closes the line
 * query, and entering the document page fills the header and reopens the lines. A decision goes
 * from an offered button through StartDecision, which remembers the action, to the accept button,
 * which runs Decide and lists again.
 */
#include "core/monitorbase.h"

#include <algorithm>

#include "core/uunimainmodule.h"
#include "platform/db/conflicts.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::core {

TMonitorForm::TMonitorForm(std::string name, const MonitorNames& names)
    : Form(std::move(name)),
      UniPageControl1{this, names.pages},
      tsFiltro{&UniPageControl1, names.filter, "Filtro"},
      tspendientes{&UniPageControl1, names.pending, "Transacciones pendientes autorización"},
      tsDatos{&UniPageControl1, names.document, "Información de la transacción"},
      gridtransacciones{&tspendientes, names.list},
      griddetalle{&tsDatos, names.lines} {
  TUniMainModule& m = UniMainModule();
  for (db::Query* q : {&qrydetalle, &qryCambiarestado}) q->SetConnection(&m.dbConnection);
  SetClientSize(900, 560);
  UniPageControl1.SetAlign(ui::Align::Client);
  gridtransacciones.SetAlign(ui::Align::Client);
  pnlDatos.SetAlign(ui::Align::Top);
  griddetalle.SetAlign(ui::Align::Client);
  griddetalle.SetDataSource(&qrydetalle);
  griddetalle.SetPageSize(100);
  pnlProceso.SetAlign(ui::Align::Bottom);
  pnlProceso.SetHeight(44);
  frameproceso.SetAlign(ui::Align::Bottom);
  frameproceso.SetHeight(80);
  // The frame stays hidden until StartDecision swaps it with pnlProceso; CloseFrame swaps them
  // back.
  frameproceso.Hide();

  UniPageControl1.OnChange = ui::Bind(this, &TMonitorForm::UniPageControl1Change);
  frameproceso.btnAceptar.OnClick = ui::Bind(this, &TMonitorForm::frameprocesobtnAceptarClick);
  frameproceso.btnCancelar.OnClick = ui::Bind(this, &TMonitorForm::frameprocesobtnCancelarClick);
}

// The format text is read from the main module once, when the mask is made, and copied into the
// returned function, so a later change of gsFormat or gsFormatCosto does not reach columns already
// described.
std::function<std::string(const db::Value&)> TMonitorForm::Mask(MonitorMask mask) {
  // Dates read as they are typed, "dd/mm/yyyy", in every list.
  if (mask == MonitorMask::None)
    return [](const db::Value& v) {
      return v.Kind() == db::ValueKind::Date ? util::DateTimeToText(v.AsDateTime()) : v.AsString();
    };
  TUniMainModule& m = UniMainModule();
  const std::string text = mask == MonitorMask::Costo ? m.gsFormatCosto : m.gsFormat;
  return [text](const db::Value& v) {
    // A null shows as blank, so it can be told from a real zero.
    if (v.IsNull()) return std::string();
    return text.empty() ? util::FloatToText(v.AsFloat()) : util::FormatFloat(text, v.AsFloat());
  };
}

// Columns the kind leaves empty are skipped: with location "loc", number "num" and the other two
// empty, the key is "cia_codigo;loc;num".
std::string ListKey(const DocKind& kind) {
  std::string key = "cia_codigo";
  for (const std::string* column : {&kind.location, &kind.type, &kind.number, &kind.firstRow})
    if (!column->empty()) key += ";" + *column;
  return key;
}

// Merges lists separated by semicolons or commas into one comma list, keeping the first spelling
// of a name and ignoring case: {"cia_codigo;num", "Num, fecha"} gives "cia_codigo,num,fecha".
std::string SelectColumns(const std::vector<std::string>& lists) {
  std::vector<std::string> names;
  for (const std::string& list : lists) {
    size_t start = 0;
    while (start <= list.size()) {
      // With no separator left, find_first_of returns npos and min cuts it to the list's size;
      // start then becomes size + 1, which ends the loop after the last name.
      const size_t end = std::min(list.find_first_of(";,", start), list.size());
      const std::string name = util::Trim(std::string_view(list).substr(start, end - start));
      if (!name.empty() && std::none_of(names.begin(), names.end(), [&](const std::string& n) {
            return util::Lower(n) == util::Lower(name);
          }))
        names.push_back(name);
      start = end + 1;
    }
  }
  std::string text;
  for (const std::string& n : names) text += (text.empty() ? "" : ",") + n;
  return text;
}

// Keeps a pointer to the list, so the query must outlive its use by this form. Call it before
// OpenRows, ShownColumns or a visit to the document page, which use rows_ or list_ without
// checking them.
void TMonitorForm::DescribeList(db::Query& list, std::span<const MonitorColumn> columns,
                                const std::string& keys) {
  list_ = &list;
  rows_ = std::make_unique<db::RowWindow>(list);
  rows_->KeyFields = keys;
  gridtransacciones.SetDataSource(rows_.get());
  for (const auto& c : columns) {
    gridtransacciones.AddColumn(c.field, c.caption, c.width).Format = Mask(c.mask);
    shown_.emplace_back(c.field);
  }
  // Lines are always those of the document shown.
  list.AfterScroll = [this](db::Query&) { qrydetalle.Close(); };
}

void TMonitorForm::OpenRows(const std::string& order) {
  rows_->OrderFields = order;
  rows_->Open();
}

// Key columns come first, then those of the list and the header in the order described. Call it
// after both DescribeList and DescribeDocument, or the later one's columns are missing from the
// select.
std::string TMonitorForm::ShownColumns() const {
  std::vector<std::string> lists{rows_->KeyFields};
  lists.insert(lists.end(), shown_.begin(), shown_.end());
  return SelectColumns(lists);
}

// A field with an empty caption gets no label and sits beside the previous edit, without counting
// as a row. A rowsPerColumn of 0 keeps everything in one column.
void TMonitorForm::DescribeDocument(std::span<const MonitorField> header,
                                    std::span<const MonitorColumn> lines, int headerHeight,
                                    const char* labelPrefix, int rowsPerColumn) {
  pnlDatos.SetHeight(headerHeight);
  ui::Layout datos;
  int rows = 0;
  for (const auto& h : header) {
    auto edit = std::make_unique<ui::Edit>(&pnlDatos, std::string("dbedit") + h.field);
    edit->SetReadOnly(true);
    if (*h.caption) {
      // With rowsPerColumn 3, the fourth captioned field finds rows at 3 and starts a new column;
      // rows goes back to 1 because that field is already its first row.
      if (rowsPerColumn > 0 && rows++ == rowsPerColumn) {
        datos.NextColumn();
        rows = 1;
      }
      headerLabels_.push_back(
          std::make_unique<ui::Label>(&pnlDatos, labelPrefix + std::string(h.field), h.caption));
      datos.Row(*headerLabels_.back(), *edit, 200);
    } else {
      datos.Beside(*edit, 260);
    }
    headerFields_.emplace_back(h, std::move(edit));
    shown_.emplace_back(h.field);
  }
  for (const auto& c : lines) griddetalle.AddColumn(c.field, c.caption, c.width).Format = Mask(c.mask);
}

// A quiet call only reopens the list. Otherwise an empty result gives a message and leaves the
// page as it is, while rows bring the list page forward.
void TMonitorForm::ListAgain(bool quiet) {
  OpenList();
  if (quiet) return;
  if (!HasRow())
    ui::ShowMessage(Notice("no hay registros"));
  else
    UniPageControl1.SetActivePageIndex(1);
}

void TMonitorForm::SetDecision(DecisionMode decision) {
  decision_ = decision;
  ShowDecision();
}

void TMonitorForm::buscar() { ListAgain(false); }

// Lists quietly, then goes to the list page even when no row is left, since deciding the last
// pending document is no failed search.
void TMonitorForm::SearchAfterDecision() {
  ListAgain(true);
  UniPageControl1.SetActivePageIndex(1);
}

void TMonitorForm::UniPageControl1Change() {
  if (UniPageControl1.ActivePage() != &tsDatos) return;
  const bool rows = HasRow();
  for (auto& [h, edit] : headerFields_) {
    if (!rows) {
      // With no row, the edits are cleared so that the previous document's values do not linger.
      edit->SetText("");
      continue;
    }
    const db::Value v = list_->FieldByName(h.field).AsValue();
    edit->SetText(h.mask == MonitorMask::None ? util::FormatValue(v) : Mask(h.mask)(v));
  }
  qrydetalle.Close();
  if (rows) OpenLines(*list_);
  DocumentShown(rows);
}

// Offering a button again replaces its entry and its click handler, so offers_ holds one entry per
// button. The action and colour are kept as pointers and must stay valid as long as the button can
// be clicked.
void TMonitorForm::Offer(ui::Button& button, std::string_view action, const char* colour) {
  const Offered offered{&button, &Action(action), colour};
  button.OnClick = [this, offered](ui::Control&) { StartDecision(*offered.action, offered.colour); };
  for (Offered& o : offers_) {
    if (o.button == &button) {
      o = offered;
      return;
    }
  }
  offers_.push_back(offered);
}

// Places count from 0 and are 130 apart: place 0 starts at 10, place 2 at 270, leaving a gap of 10
// between buttons 120 wide.
void TMonitorForm::PlaceAt(ui::Button& button, int place) { button.SetBounds(10 + 130 * place, 6, 120, 32); }

void TMonitorForm::OfferAt(ui::Button& button, int place, const char* icon, std::string_view action,
                           const char* colour) {
  PlaceAt(button, place);
  button.SetIcon(icon);
  Offer(button, action, colour);
}

// The row's state is checked at the click, before the frame opens; HasRow goes first because
// Pending reads the current row.
void TMonitorForm::StartDecision(const DocAction& action, const std::string& colour) {
  if (!HasRow() || !Pending(*list_, action)) {
    ui::ShowMessage(Notice("revise estado de la trs"));
    ui::Abort();
  }
  pnlProceso.Hide();
  if (!colour.empty()) frameproceso.SetColor(colour);
  frameproceso.Show();
  chosen_ = &action;
}

void TMonitorForm::CloseFrame() {
  frameproceso.Hide();
  chosen_ = nullptr;
  pnlProceso.Show();
}

// The frame closes before the messages show, whether or not the decision was done, so chosen_ is
// cleared and a new attempt starts again from a button.
void TMonitorForm::AfterDecision(const core::Outcome& outcome) {
  CloseFrame();
  ui::ShowMessages(outcome.messages);
}

namespace {

// A decision undone by a deadlock or a serialization failure (or, on SQLite,
// a database kept busy) is run again, up to this many runs in all.
constexpr int kDecisionRuns = 4;
constexpr const char* kConflicto =
    "proceso cancelado: otros usuarios están actualizando los mismos registros; intente de nuevo.";

}  // namespace

void TMonitorForm::frameprocesobtnAceptarClick() {
  // Nothing chosen: the frame closes and nothing is decided.
  const DocAction* action = chosen_;
  db::Connection& conn = UniMainModule().dbConnection;
  core::Outcome outcome;
  for (int run = 1; action; ++run) {
    // The count is taken before each run, so only a conflict raised during this run makes it
    // differ afterwards.
    const uint64_t conflicts = db::ConflictsOnThisThread();
    // One click can call this up to four times, so a Decide must leave nothing behind outside the
    // transaction that is undone.
    outcome = Decide(*action);
    // Only a decision whose own transaction met the conflict and was undone
    // whole can run again.
    if (outcome.done || db::ConflictsOnThisThread() == conflicts || conn.InTransaction()) break;
    // Conflicts in runs 1 to 3 loop round again; one in run 4 replaces the outcome with the single
    // kConflicto message.
    if (run == kDecisionRuns) {
      outcome = {false, {kConflicto}};
      break;
    }
  }
  AfterDecision(outcome);
  // A decision not done leaves the list and the selected row as they were, so the user can try
  // again.
  if (!outcome.done) return;
  qrydetalle.Close();
  SearchAfterDecision();
}

void TMonitorForm::frameprocesobtnCancelarClick() { CloseFrame(); }

}  // namespace balemo::core
