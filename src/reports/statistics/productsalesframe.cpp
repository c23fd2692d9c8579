/*
 * Provides the filter side of product sales reports: period, row limit and an extra panel of
 * company, division, warehouse, line, sub-line and article choices, together with the SQL lines
 * that apply them. UniFrameCreate prepares the pick lists and inicializar sets the starting
 * choices. Both btnrefresh and the panel's UniButton6 go through btnrefreshClick, which checks the
 * period before calling Refresh. The choices live in the controls themselves: Chosen, Top, Desde
 * and Hasta read them afresh at each call, and SalesLines turns a Filters value into the joins and
 * conditions of a statement. Grids and queries are registered through Shows, so that they can be
 * hidden or closed together.
 */
#include "reports/statistics/productsalesframe.h"

#include <utility>

#include "core/daterange.h"
#include "core/pickers.h"
#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/folding.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// Where the filter panel and its pickers stand in the frame.
constexpr int kPanelLeft = 147, kPanelTop = 60;

// The pick lists of the filter panel: the name beside a code is the one
// chosen from the list.
using core::PartyList;
constexpr PartyList kPickerLineas{"Lineas",     "lineas",     "lin_codigo", "lin_descripcion", "", "lin_estado",
                                  "lineas",     "lin_descripcion", "", PartyList::Abrir::Siempre};
constexpr PartyList kPickerSublineas{"SubLineas", "sublineas",       "sbl_codigo", "sbl_descripcion", "",
                                     "sbl_estado", "sublineas",      "sbl_descripcion", "",
                                     PartyList::Abrir::Siempre};
// Unlike the two lists above, this one names an extra column, the article's reference.
constexpr PartyList kPickerArticulos{"Produtos",   "articulos",       "art_codigo", "art_descripcion",
                                     "art_referencia Referencia", "art_estado", "articulos", "art_descripcion",
                                     "",           PartyList::Abrir::Siempre};

}  // namespace

// Builds and wires the controls but opens no list and sets no date; that waits for inicializar.
// costAlias is the SQL alias of the table holding the cost and tax rate columns, and a statement
// that uses lFieldCosto must declare that same alias.
ProductSalesFrame::ProductSalesFrame(ui::Control* parent, std::string instanceName, std::string costAlias)
    : Frame(parent, std::move(instanceName)), costAlias_(std::move(costAlias)) {
  core::TUniMainModule& mm = core::UniMainModule();
  for (db::Query* q : {&qrydivisiones, &qryalmacenes}) q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 1000, 560);

  UniPanel2.SetAlign(ui::Align::Left);
  // The side panel is 145 wide, so pnlmas, starting at 147, opens just to its right.
  UniPanel2.SetWidth(kPanelLeft - 2);
  UniPanel3.SetAlign(ui::Align::Client);

  pnlmas.SetBounds(kPanelLeft, kPanelTop, 480, 250);
  pnlmas.SetBorder(true);
  const struct {
    ui::Label& label;
    ui::DBLookupComboBox& combo;
  } combos[] = {
      {dblcompania.label, dblcompania}, {dbldivision.label, dbldivision}, {dblalmacen.label, dblalmacen}};
  // y runs through both loops: the combos stand at 10, 42 and 74, the code rows at 106, 138 and
  // 170, and it ends at 202. The buttons then span 208 to 238 within the panel's height of 250, so
  // one more row needs a taller panel.
  int y = 10;
  for (const auto& c : combos) {
    c.label.SetBounds(10, y + 3, 120, 22);
    c.combo.SetBounds(130, y, 330, 26);
    y += 32;
  }
  for (core::CodeAndName* e : {&linea, &sublinea, &articulo}) {
    e->codigo.label.SetBounds(10, y + 3, 120, 22);
    e->codigo.SetBounds(130, y, 90, 26);
    e->nombre.SetBounds(224, y, 200, 26);
    e->boton.SetBounds(430, y, 30, 26);
    e->boton.SetCssClass("opens-panel");
    y += 32;
  }
  // The line and sub-line come only from their lists.
  for (core::CodeAndName* e : {&linea, &sublinea}) {
    // Chosen still reads the text of a read-only code, so the value filled in from the list takes
    // effect as a filter.
    e->codigo.SetReadOnly(true);
    e->nombre.SetEnabled(false);
  }
  UniButton6.SetBounds(250, y + 6, 100, 30);
  UniButton7.SetBounds(360, y + 6, 100, 30);
  pnlmas.Hide();
  for (core::Tfframeconsultageneral* f : {&framelineas, &framesublinea, &framearticulo}) {
    f->SetBounds(kPanelLeft, kPanelTop, 520, 420);
    f->SetCssClass("over");  // a search shown over the panel it fills in
  }

  // The first column is the key that Chosen returns, the second the text that FilterLines prints.
  // Both names must stay among the columns selected in dblcompaniaChange.
  dbldivision.SetList(&qrydivisiones, "div_codigo", "descripcion");
  dblalmacen.SetList(&qryalmacenes, "alm_codigo", "alm_descripcion");

  edittop.SetNumeric(true);
  edittop.SetText("10");
  btnrefresh.SetIcon("refresh");
  btnmas.SetIcon("filter");

  btnrefresh.OnClick = ui::Bind(this, &ProductSalesFrame::btnrefreshClick);
  btnmas.OnClick = ui::Bind(this, &ProductSalesFrame::btnmasClick);
  btnmas.SetCssClass("opens-panel");
  dblcompania.OnChange = ui::Bind(this, &ProductSalesFrame::dblcompaniaChange);
  linea.boton.OnClick = ui::Bind(this, &ProductSalesFrame::UniButton3Click);
  sublinea.boton.OnClick = ui::Bind(this, &ProductSalesFrame::UniButton4Click);
  articulo.boton.OnClick = ui::Bind(this, &ProductSalesFrame::UniButton5Click);
  // A choice in a pick list fills its code and name.
  for (auto [frame, row] :
       {std::pair{&framelineas, &linea}, {&framesublinea, &sublinea}, {&framearticulo, &articulo}})
    frame->unibutton2.OnClick = [frame = frame, row = row](ui::Control&) { frame->Choose(row->codigo, row->nombre); };
  UniButton6.OnClick = ui::Bind(this, &ProductSalesFrame::UniButton6Click);
  UniButton7.OnClick = ui::Bind(this, &ProductSalesFrame::UniButton7Click);
}

// Stacks the controls downwards from top: the dates at top and top + 52, the row limit at top +
// 104, the icon buttons at top + 158. The last button ends at top + 262, which is the room a
// caller must leave.
void ProductSalesFrame::PlaceSidePanel(int top) {
  int y = top;
  for (auto [label, date] : {std::pair{&dtpfecha.label, &dtpfecha}, {&dtpfechafin.label, &dtpfechafin}}) {
    label->SetBounds(8, y, 128, 20);
    date->SetBounds(8, y + 20, 128, 26);
    y += 52;
  }
  edittop.label.SetBounds(8, y, 128, 20);
  edittop.SetBounds(8, y + 20, 60, 26);
  y += 54;
  btnrefresh.SetBounds(8, y, 40, 30);
  btnmas.SetBounds(56, y, 40, 30);
  UniButton2.SetBounds(8, y + 38, 128, 30);
  UniButton1.SetBounds(8, y + 74, 128, 30);
}

void ProductSalesFrame::UniFrameCreate() {
  core::OfferList(framelineas, kPickerLineas);
  core::OfferList(framesublinea, kPickerSublineas);
  core::OfferList(framearticulo, kPickerArticulos);
  inicializar();
}

// Puts the frame in its starting state and can be run again to return to it. lFieldCosto becomes
// the cost with tax as an SQL expression: a cost of 100 with a rate of 18 gives 100*(1+(18/100)),
// that is 118.
void ProductSalesFrame::inicializar() {
  core::TUniMainModule& mm = core::UniMainModule();
  // Over the article's own rate: one without a rate has no cost with tax.
  lFieldCosto = costAlias_ + "." + mm.gsFieldCosto + "*(1+(" + costAlias_ + ".porciento_itbis_articulo/100))";
  pnlmas.SetLeft(kPanelLeft);
  pnlmas.SetTop(kPanelTop);
  for (core::Tfframeconsultageneral* f : {&framelineas, &framesublinea, &framearticulo}) {
    f->SetLeft(kPanelLeft);
    f->SetTop(kPanelTop);
  }
  OpenCompanyLists();
  // Must follow OpenCompanyLists, which ends in dblcompaniaChange and so clears the division; set
  // earlier, the session's division would be lost.
  dbldivision.SetKeyValue(mm.gs_div_codigo);
  const DateTime hoy = mm.ServerToday();
  ShowDate(dtpfecha, DateTime::FromYMD(hoy.Year(), hoy.Month(), 1));
  ShowDate(dtpfechafin, hoy.AddDays(-1));
  // Closes the registered queries, so rows fetched under earlier filters do not stay beside the
  // reset choices. Before Shows has been called there are none to close.
  for (db::Query* q : queries_) q->Close();
}

// Keeps plain pointers and takes no ownership, so the grids and queries must live as long as the
// frame uses them. A second call replaces the earlier lists.
void ProductSalesFrame::Shows(std::initializer_list<ui::DBGrid*> grids, std::initializer_list<db::Query*> queries) {
  grids_.assign(grids);
  queries_.assign(queries);
}

void ProductSalesFrame::ShowGrids(bool shown) {
  for (ui::DBGrid* g : grids_) g->SetVisible(shown);
}

// The user's companies with the session company chosen, and its divisions
// and warehouses.
void ProductSalesFrame::OpenCompanyLists() {
  core::TUniMainModule& mm = core::UniMainModule();
  dblcompania.Open(mm.gs_cia_codigo);
  dblcompaniaChange();
}

void ProductSalesFrame::btnrefreshClick() {
  // A reversed period would only list nothing sold, or every article unsold.
  core::CheckDateRange(dtpfecha, dtpfechafin);
  Refresh();
}

// The grids stay hidden while the panel is open. UniButton6 and UniButton7 each bring them back,
// and any new way of closing the panel must do so too.
void ProductSalesFrame::btnmasClick() {
  ShowGrids(false);
  pnlmas.Show();
  dblcompania.SetFocus();
  // Reopens the lists only when the companies are closed, because OpenCompanyLists also resets the
  // company and clears every choice below it.
  if (!dblcompania.qrycompanias().Active()) OpenCompanyLists();
}

// Division, warehouse, line, sub-line and article codes belong to a company, so a change of
// company drops them all. The clearing comes before the test for an empty company: with none
// chosen, both lists stay closed and no old code remains as a filter.
void ProductSalesFrame::dblcompaniaChange() {
  qrydivisiones.Close();
  qryalmacenes.Close();
  dbldivision.SetKeyValue("");
  dblalmacen.SetKeyValue("");
  for (core::CodeAndName* e : {&linea, &sublinea, &articulo}) {
    e->codigo.Clear();
    e->nombre.Clear();
  }
  const std::string cia = util::Trim(dblcompania.KeyValue());
  if (cia.empty()) return;
  Statement d(qrydivisiones);
  d.Line("select div_codigo, descripcion from divisiones where cia_codigo = :cia_codigo order by div_codigo");
  d.query().ParamByName("cia_codigo").SetAsString(cia);
  d.Open();
  Statement a(qryalmacenes);
  a.Line("select alm_codigo, alm_descripcion from almacenes where cia_codigo = :cia_codigo order by alm_codigo");
  a.query().ParamByName("cia_codigo").SetAsString(cia);
  a.Open();
}

// A sub-line is looked up within its line, so the old one is dropped as soon as the line search
// opens, even if no new line is then chosen.
void ProductSalesFrame::UniButton3Click() {
  sublinea.codigo.Clear();
  sublinea.nombre.Clear();
  framelineas.Show();
  framelineas.OpenConsulta(dblcompania.KeyValue());
}

void ProductSalesFrame::UniButton4Click() {
  framesublinea.Show();
  // Without a line the condition meets no sub-line.
  framesublinea.aIgualCampo = "lin_codigo";
  framesublinea.aIgualValor = linea.codigo.Text();
  framesublinea.OpenConsulta(dblcompania.KeyValue());
}

void ProductSalesFrame::UniButton5Click() {
  framearticulo.Show();
  framearticulo.OpenConsulta(dblcompania.KeyValue());
}

// Applies the choices: the grids are shown again first, then the same path as btnrefresh runs,
// period check included.
void ProductSalesFrame::UniButton6Click() {
  pnlmas.Hide();
  ShowGrids(true);
  btnrefreshClick();
}

// Closes the panel without refreshing. The choices are not put back, so whatever was changed in
// the panel counts at the next refresh.
void ProductSalesFrame::UniButton7Click() {
  pnlmas.Hide();
  ShowGrids(true);
}

// An empty member means no filter on that field. Codes are trimmed, so a box holding only spaces
// counts as empty.
ProductSalesFrame::Filters ProductSalesFrame::Chosen() const {
  using util::Trim;
  return {.cia = Trim(dblcompania.KeyValue()),
          .div = Trim(dbldivision.KeyValue()),
          .alm = Trim(dblalmacen.KeyValue()),
          .lin = Trim(linea.codigo.Text()),
          .sbl = Trim(sublinea.codigo.Text()),
          .art = Trim(articulo.codigo.Text()),
          .descripcion = Trim(articulo.nombre.Text())};
}

// A blank box is filled with 10, so the user sees the limit that was applied. Text that is no
// whole number, and numbers below 1 such as 0 or -3, are refused with the same message.
int64_t ProductSalesFrame::Top() {
  if (util::IsBlank(edittop.Text())) edittop.SetText("10");
  const std::string refusal = "El Top debe ser un número entero mayor que cero";
  const int64_t top = edittop.WholeNumber(refusal);
  if (top < 1) ui::Refuse(edittop, refusal);
  return top;
}

// An empty date box yields a default DateTime here rather than an error; btnrefreshClick checks
// the period before Refresh runs.
DateTime ProductSalesFrame::Desde() const { return dtpfecha.AsDateTime().value_or(DateTime()); }
DateTime ProductSalesFrame::Hasta() const { return dtpfechafin.AsDateTime().value_or(DateTime()); }

// Heading lines for output: the given first line, then company, division and warehouse where
// chosen, and the period in every case. With only a company chosen that makes three lines.
std::vector<std::string> ProductSalesFrame::FilterLines(std::string first) const {
  std::vector<std::string> lines{std::move(first)};
  const Filters f = Chosen();
  if (!f.cia.empty()) lines.push_back("COMPAÑIA: " + dblcompania.Text());
  if (!f.div.empty()) lines.push_back("DIVISION/SUCURSAL: " + dbldivision.Text());
  if (!f.alm.empty()) lines.push_back("ALMACEN: " + dblalmacen.Text());
  lines.push_back("Desde el " + dtpfecha.Text() + " hasta el " + dtpfechafin.Text());
  return lines;
}

// The three article columns come first and the caller's figures follow in their given order. The
// figures are copied, so the span need only last for the call.
std::vector<ReportColumn> ProductSalesFrame::ArticleColumns(const char* description,
                                                            std::span<const ReportColumn> figures) {
  std::vector<ReportColumn> columns{
      {"art_codigo", "Código", 110}, {"art_descripcion", description, 300}, {"art_referencia", "Referencia", 120}};
  columns.insert(columns.end(), figures.begin(), figures.end());
  return columns;
}

// The tables rather than vwfacturas_detalle: an aggregate keeps every join
// of the view for every line, and the customer's group is reached from the
// invoice here, once per invoice instead of once per line.
void ProductSalesFrame::SalesLines(Statement& s, const Filters& f, SalesRule rule, const std::string& extraJoins) {
  // Must hold whenever a condition further down names art, or the statement would refer to a table
  // it never joined. Given article code A1 and a description, with no line or sub-line, it is
  // false: the code is matched on ft and the description is ignored.
  const bool porArticulo = !f.lin.empty() || !f.sbl.empty() ||
                           (rule.descriptionSearch && f.art.empty() && !util::IsBlank(f.descripcion));
  const db::Connection& conn = core::UniMainModule().dbConnection;
  if (rule.invoicePerLine) {
    // Each line finds its invoice along the invoices' index on their folded
    // codes.
    s.Line("from facturas_detalle ft")
        .Line(db::JoinEach(conn, "facturas", "fac",
                           db::FoldedEquals(conn, "fac.cia_codigo", "ft.cia_codigo") + " and " +
                               db::FoldedEquals(conn, "fac.loc_codigo", "ft.loc_codigo") + " and " +
                               db::FoldedEquals(conn, "fac.tdo_codigo", "ft.tdo_codigo") +
                               " and fac.fac_codigo = ft.fac_codigo"));
  } else {
    // Both branches declare the aliases fac and ft, so the conditions and extraJoins can use
    // either one whichever table is read first.
    s.Line("from facturas fac");
  }
  s.Line("inner join localidades loc on loc.cia_codigo = fac.cia_codigo and loc.loc_codigo = fac.loc_codigo");
  // The aliases clt and cgr exist in the outer statement only in this form. With groupPerInvoice
  // they are confined to the subquery, so a select list or extraJoins that names them needs that
  // rule off.
  if (!rule.groupPerInvoice)
    s.Line("left join clientes clt on clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .Line("left join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo and cgr.cgr_codigo = clt.cgr_codigo");
  if (!rule.invoicePerLine) {
    // The lines meet the period's invoices hashed on the number, each code
    // matched by its bytes before it is compared case-blind: along the
    // case-blind key, each line's codes would be folded at every comparison,
    // and the location's codes again at every line.
    s.Line("inner join facturas_detalle ft on ft.fac_codigo = fac.fac_codigo")
        .Line("and " + db::CodesMatch(conn, "ft.cia_codigo", "fac.cia_codigo") + " and " +
              db::CodesMatch(conn, "ft.loc_codigo", "fac.loc_codigo"))
        .Line("and " + db::CodesMatch(conn, "ft.tdo_codigo", "fac.tdo_codigo"));
  }
  // A left join keeps sales lines whose article is missing from articulos; their art columns are
  // then null. The join is left out when neither the caller nor a filter needs it.
  if (rule.withArticle || porArticulo)
    s.Line("left join articulos art on art.cia_codigo = ft.cia_codigo and art.tpi_codigo = ft.tpi_codigo")
        .Line("and art.art_codigo = ft.art_codigo");
  // Placed after the joins above so that it can refer to their aliases, and before the where that
  // closes the from clause.
  if (!extraJoins.empty()) s.Line(extraJoins);
  s.Line("where loc.loc_indicador_estadisticas = 'S'");
  // Customers of a related group (one whose flag is not 'N', empty
  // included) are left out; customers without a group count.
  if (rule.groupPerInvoice)
    s.Line("and not exists (select 1 from clientes clt")
        .Line("inner join clientes_grupos cgr on cgr.cia_codigo = clt.cia_codigo")
        .Line("and cgr.cgr_codigo = clt.cgr_codigo")
        .Line("where clt.cia_codigo = fac.cia_codigo and clt.clt_codigo = fac.clt_codigo")
        .Line("and (cgr.cgr_indicador_relacionado is null or cgr.cgr_indicador_relacionado <> 'N'))");
  else
    s.Line("and (cgr.cgr_codigo is null or cgr.cgr_indicador_relacionado = 'N')");
  // A pending invoice is no sale yet, for either list.
  s.Line("and fac.fac_estado = 'A'");
  // Both ends of the period are included. The two date parameters are not bound here, so the
  // caller must set them before opening the statement. The warehouse is matched on the invoice
  // line and the division on the location.
  s.Line("and fac.fac_fecha between :dfecha and :hfecha")
      .Scope(ScopePolicy::UserCompanies, {.cia = f.cia, .div = f.div, .alm = f.alm},
             {.cia = "fac.cia_codigo", .div = "loc.div_codigo", .loc = "", .alm = "ft.alm_codigo"})
      .Equals("art.lin_codigo", f.lin)
      .Equals("art.sbl_codigo", f.sbl);
  // A description is a search only when no code is given.
  if (!f.art.empty())
    s.Equals("ft.art_codigo", f.art);
  else if (rule.descriptionSearch)
    s.Contains("art.art_descripcion", f.descripcion);
}

}  // namespace balemo::reports
