/*
 * Builds the filter panel, result grid and buttons from a DocumentSearch, then turns the chosen
 * filters into one query over the member's view. The constructor lays everything out once and
 * leaves the frame hidden. Each search rebuilds the SQL from the controls, collecting conditions
 * and their values side by side so that the values can be bound once the text is complete. The
 * grid and the host share results_, so the row selected in the grid is the one the host reads.
 */
#include "inventory/documents/documentsearchframe.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "inventory/documents/documentfilters.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using core::UniMainModule;

namespace {

constexpr int kWidth = 900, kGridHeight = 300;
// Room for a few rows under the grid's header, whatever the host's size.
constexpr int kMinGridHeight = 150;
// The filter panel's title bar and the space below its last row.
constexpr int kPanelMargin = 44;
// The status letter each choice of cbStatus keeps; "Todas" keeps none.
constexpr const char* kStatusLetter[] = {"", "P", "A", "R"};

}  // namespace

// The copy of the search is shallow: its view, column names and captions stay pointers, and buscar
// reads some of them again at every search. The strings a member passes must therefore outlive the
// frame.
DocumentSearchFrame::DocumentSearchFrame(ui::Control* parent, std::string instanceName,
                                         const DocumentSearch& search)
    : DocumentFilterFrame(parent, std::move(instanceName)),
      results_(&UniMainModule().dbConnection),
      search_(search) {
  core::TUniMainModule& m = UniMainModule();
  SetColor("#ffffff");
  pnlfiltro.SetCollapsible(true);
  ui::Layout rows({.labelWidth = 100, .controlWidth = 300});
  rows.Row(dblcompania).Row(dbldivision).Row(dbllocalidad);
  if (search_.supplier) rows.Row(editsuplidor);
  rows.Row(dtpinicio, 140).Row(dtpfin, 140);
  if (search_.statusColumn) rows.Row(cbStatus, 160);
  rows.Gap().Row(UniButton1, 120, 32);
  // The panel holds the rows the member uses; the grid and the buttons follow it.
  const int filterHeight = rows.Top() + kPanelMargin;
  SetBounds(0, 0, kWidth, filterHeight + kGridHeight + 50);
  pnlfiltro.SetBounds(0, 0, kWidth, filterHeight);
  UniButton1.SetIcon("search");
  editsuplidor.ShowField(search_.supplier);
  cbStatus.ShowField(search_.statusColumn != nullptr);
  dbltipodocmto.ShowField(false);
  cbStatus.SetItems({"Todas", "Pendientes", "Actualizadas", "Anuladas"});
  // Set even where the status choice is hidden; buscar ignores it when statusColumn is null.
  cbStatus.SetItemIndex(Pendientes);

  dblcompania.Open();
  ListOf(dbllocalidad, m.qrylocalidadesusuario, "loc_codigo", "loc_descripcion");

  frasuplidor.SetBounds(rows.Right() + 20, 0, 480, filterHeight - 30);
  // The supplier list beside the filters ends with the panel, above the results.
  frasuplidor.FitHeight(filterHeight - 30);

  UniDBGrid1.SetBounds(0, filterHeight + 6, kWidth, kGridHeight);
  UniDBGrid1.SetDataSource(&results_);
  UniDBGrid1.SetPageSize(100);
  for (const SearchColumn& c : search_.columns) UniDBGrid1.AddColumn(c.field, c.title, c.width);
  UniDBGrid1.SetColumnFormat(search_.dateColumn, core::detail::MaskFormatter("dd/mm/yyyy"));
  const int barTop = filterHeight + kGridHeight + 12;
  UniButton2.SetCaption(search_.aceptar);
  UniButton2.SetIcon("ok");
  UniButton2.SetBounds(kWidth - 216, barTop, 110, 32);
  UniButton3.SetCaption(search_.cancelar);
  // Looks at the caption's first character, so an empty caption gives the back arrow; the pointer
  // itself must not be null.
  UniButton3.SetIcon(*search_.cancelar ? "close" : "back");
  UniButton3.SetBounds(kWidth - 100, barTop, 100, 32);

  UniButton1.OnClick = [this](ui::Control&) { UniButton1Click(); };
  UniButton2.OnClick = [this](ui::Control&) { UniButton2Click(); };
  UniButton3.OnClick = [this](ui::Control&) { UniButton3Click(); };
  StartFilter(search_.diasAtras);
  frasuplidor.SetVisible(search_.supplier);
  Hide();
}

// Takes the height from the grid alone and moves the buttons up by the same amount. The frame
// never grows, and the grid keeps at least kMinGridHeight. From a 300-high grid, a host 100 too
// short leaves 200, while one 200 too short gets only 150 off and the frame stays 50 taller than
// asked.
void DocumentSearchFrame::FitHeight(int height) {
  const int shorter = std::min(Height() - height, UniDBGrid1.Height() - kMinGridHeight);
  if (shorter <= 0) return;
  SetHeight(Height() - shorter);
  UniDBGrid1.SetHeight(UniDBGrid1.Height() - shorter);
  for (ui::Button* b : {&UniButton2, &UniButton3}) b->SetTop(b->Top() - shorter);
}

void DocumentSearchFrame::buscar() {
  core::TUniMainModule& m = UniMainModule();
  const DateTime desde = FechaOrRefuse(dtpinicio), hasta = FechaOrRefuse(dtpfin);
  results_.Close();
  results_.ClearParams();
  std::string sql = std::string("select * from ") + search_.view + "\nwhere " + search_.dateColumn +
                    " between :dfecha and :hfecha";
  std::vector<std::pair<std::string, std::string>> values;
  // The column name doubles as the parameter name, so a column must be a plain identifier and be
  // narrowed once per search. A blank value adds neither a condition nor a parameter.
  auto narrow = [&](const std::string& column, const std::string& value) {
    if (util::IsBlank(value)) return;
    sql += "\nand " + column + " = :" + column;
    values.emplace_back(column, value);
  };
  narrow("div_codigo", dbldivision.KeyValue());
  narrow("loc_codigo", dbllocalidad.KeyValue());
  // Clearing the supplier's name leaves the last code in the hint: the text decides.
  if (search_.supplier && !util::IsBlank(editsuplidor.Text())) narrow("sup_codigo", editsuplidor.Hint());
  // Index 2 gives the letter 'A'. "Todas" and an index of -1 both fail the lower bound and
  // restrict nothing.
  const int status = cbStatus.ItemIndex();
  if (search_.statusColumn && status > Todas && status <= Anuladas)
    narrow(search_.statusColumn, kStatusLetter[status]);
  // Without a chosen company the subquery still limits the rows to companies listed for the user.
  if (util::IsBlank(dblcompania.KeyValue())) {
    sql += "\nand cia_codigo in (select cia_codigo from viewcompania_usuario where usr_codigo = :usr_codigo)";
    values.emplace_back("usr_codigo", m.gs_usuario);
  } else {
    narrow("cia_codigo", dblcompania.KeyValue());
  }
  sql += std::string("\norder by ") + search_.dateColumn +
         " desc,cia_codigo,div_codigo,loc_codigo,tdo_codigo," + search_.numberColumn;
  results_.SQL.SetText(sql);
  for (const auto& [name, value] : values) results_.ParamByName(name).SetAsString(value);
  results_.ParamByName("dfecha").SetAsDateTime(desde.DatePart());
  results_.ParamByName("hfecha").SetAsDateTime(hasta.DatePart());
  results_.Open();
  // An empty result returns before the panel collapses, leaving the filters open to be changed.
  if (results_.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  pnlfiltro.SetCollapsed(true);
}

// The result query stays open, so the host can still read the chosen row after the frame is
// hidden.
void DocumentSearchFrame::UniButton2Click() { Hide(); }

void DocumentSearchFrame::UniButton3Click() { Hide(); }

}  // namespace balemo::inventory
