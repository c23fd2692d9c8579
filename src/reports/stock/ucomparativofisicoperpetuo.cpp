/*
 * Compares the quantities counted in a physical inventory with the perpetual stock and prints both
 * sides with their values and the difference. A print first checks the panel in Choice, then adds
 * zero lines to the pending count for stocked articles it lacks, and only then builds and opens
 * the query, so those lines can appear in the report. CountChoice carries the warehouse, count
 * range and take through all steps. The take selects one of three quantity columns by name, which
 * the statement and the layout must spell alike. lrCostoPerpetuo passes the perpetual total from
 * the opened rows to the footer.
 */
#include "reports/stock/ucomparativofisicoperpetuo.h"

#include "core/stockledger.h"
#include "core/uunimainmodule.h"
#include "inventory/posting/physicalcount.h"
#include "platform/db/params.h"
#include "platform/db/transaction.h"
#include "platform/report/columns.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using db::Query;
using report::CalcFunc;

namespace {

// Take 2 gives dco_toma2. The result is placed in SQL text, so the number must already be within 1
// to 3, as Choice ensures.
std::string TomaColumn(int toma) { return "dco_toma" + std::to_string(toma); }

// The pending total counts of the range at the take, with lines of the
// warehouse: the highest count, its type, the highest item and date.
void FindCount(Query& q, const core::TUniMainModule& m, const CountChoice& c) {
  // An aggregate without group by returns one row even when nothing matches, with NULL in each
  // column. The caller therefore tests tipo, not the end of the query, to learn whether a count
  // was found.
  q.Close();
  q.SQL.SetText(
      R"sql(select max(con_codigo) con_codigo, max(con_tipo) tipo, max(dco_item) item, max(con_fecha) fecha
  from vwconteo_fisico_detalle
 where cia_codigo = :cia and loc_codigo = :loc and alm_codigo = :alm
   and con_codigo between :desde and :hasta
   and con_toma = :toma
   and con_tipo = 'G'
   and con_estado = 'P')sql");
  db::SetParams(q, {{"cia", m.gs_cia_codigo}, {"loc", m.gs_loc_codigo}, {"alm", c.alm},
                   {"desde", c.desde}, {"hasta", c.hasta}, {"toma", c.toma}});
  q.Open();
}

}  // namespace

// Gives the highest pending total count in the range a line for each stocked article it lacks, and
// returns how many lines were added. The result is 0 when no such count is found, when the claim
// fails or when nothing is lacking. Other pending counts in the range get no lines in that call.
int CompletePendingCount(core::TUniMainModule& m, const CountChoice& c) {
  db::Connection& conn = m.dbConnection;
  Query q(&conn);
  FindCount(q, m, c);
  if (util::Trim(q.FieldByName("tipo").AsString()) != "G") return 0;
  // Fixed before the transaction starts: the claim, the search for absent articles and the inserts
  // all refer to this count.
  const int64_t con = q.FieldByName("con_codigo").AsInteger();

  db::Transaction tx(conn);
  // Approved, annulled or turned into another kind of count meanwhile: it
  // gets no line. While this transaction holds the claim, an approval or a
  // second completion of the count waits for it.
  if (!core::Transition(conn, inventory::kCounts, {m.gs_cia_codigo, m.gs_loc_codigo, "", con}, 'P', 'P', {},
                        {{"con_tipo", "G", "S"}, {"con_toma", c.toma, 1}}))
    return 0;
  // Read again under the claim: lines another session added count.
  FindCount(q, m, c);
  // Numbering goes on from the highest item found: with 40 as the highest, the first added line
  // becomes 41.
  int64_t item = q.FieldByName("item").AsInteger();
  const DateTime fecha = q.FieldByName("fecha").AsDateTime().DatePart();

  // A column name cannot be bound as a parameter, so it is joined into the text below; it comes
  // from the cost rules and not from typed input.
  const std::string costo =
      core::CostColumnName(core::CostColumnFor(core::CostReading::PhysicalCount, m.gs_tipo_costo));
  Query stock(&conn);
  // Selects rows with stock above or below zero whose article code is not yet in this count at
  // this take. The order by also settles the item numbers, which follow inventory type and then
  // article code.
  stock.SQL.SetText(
      R"sql(select ara.alm_codigo, ara.tpi_codigo, ara.art_codigo, ara.ara_existencia, ara.)sql" + costo +
      R"sql( costo
  from articulos_almacen ara
 inner join articulos art
         on ara.cia_codigo = art.cia_codigo and ara.tpi_codigo = art.tpi_codigo and ara.art_codigo = art.art_codigo
 where ara.art_codigo not in (
       select art_codigo
         from vwconteo_fisico_detalle
        where cia_codigo = :cia
          and loc_codigo = :loc
          and con_codigo = :con
          and con_toma = :toma)
   and ara.ara_existencia <> 0
   and ara.alm_codigo = :alm
   and ara.cia_codigo = :cia
 order by ara.tpi_codigo, ara.art_codigo)sql");
  stock.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  stock.ParamByName("loc").SetAsString(m.gs_loc_codigo);
  stock.ParamByName("con").SetAsInteger(con);
  stock.ParamByName("toma").SetAsInteger(c.toma);
  stock.ParamByName("alm").SetAsString(c.alm);
  stock.Open();

  // The three takes start at zero, so an added line means not counted yet, while the stock and
  // cost of this moment are kept with it. The report can then show the article as uncounted
  // against that stock.
  Query ins(&conn);
  ins.SQL.SetText(R"sql(insert into conteo_fisico_detalle (
  cia_codigo,loc_codigo,con_codigo,dco_item,dco_fecha,alm_codigo,tpi_codigo,art_codigo,
  dco_toma1,dco_toma2,dco_toma3,dco_estado,ara_existencia,ara_costo,ara_costo_total)
values (:cia, :loc, :con, :item, :fecha, :alm, :tpi, :art, 0, 0, 0, 'P', :existencia, :costo, 0))sql");
  int added = 0;
  // One statement serves all rows, so each parameter is set again before every execution.
  for (; !stock.Eof(); stock.Next()) {
    ins.ParamByName("cia").SetAsString(m.gs_cia_codigo);
    ins.ParamByName("loc").SetAsString(m.gs_loc_codigo);
    ins.ParamByName("con").SetAsInteger(con);
    ins.ParamByName("item").SetAsInteger(++item);
    ins.ParamByName("fecha").SetAsDateTime(fecha);
    ins.ParamByName("alm").SetAsString(stock.FieldByName("alm_codigo").AsString());
    ins.ParamByName("tpi").SetAsString(stock.FieldByName("tpi_codigo").AsString());
    ins.ParamByName("art").SetAsString(stock.FieldByName("art_codigo").AsString());
    ins.ParamByName("existencia").SetAsFloat(stock.FieldByName("ara_existencia").AsFloat());
    ins.ParamByName("costo").SetAsFloat(stock.FieldByName("costo").AsFloat());
    ins.ExecSQL();
    ++added;
  }
  // All lines are committed together; an exception on the way skips this call, so a count is not
  // left committed with part of its lines.
  tx.Commit();
  return added;
}

Tfcomparativofisicoperpetuo& fcomparativofisicoperpetuo() {
  return ui::GetFormInstance<Tfcomparativofisicoperpetuo>();
}

// rows_ is built on qrybuscar, the query that PrepareStatement fills and the report prints from.
Tfcomparativofisicoperpetuo::Tfcomparativofisicoperpetuo()
    : ReportForm("fcomparativofisicoperpetuo"),
      qrybuscar(&core::UniMainModule().dbConnection),
      rows_(qrybuscar) {
  SetCaption("Reporte comparativo físico y perpetuo");
  SetClientSize(600, 430);
  pnlfiltro.SetAlign(ui::Align::Client);
  editalmacen.SetReadOnly(true);
  UniButton2.SetIcon("search");
  for (ui::Edit* e : {&editdesde, &edithasta, &edittoma}) e->SetNumeric(true);
  // A starting range of 0 to 0 makes the user name the counts wanted. The take stays blank, which
  // Choice reads as 1.
  editdesde.SetText("0");
  edithasta.SetText("0");
  cborden.SetItems({"Codigo", "Descripcion"});
  cborden.SetItemIndex(0);
  chkconteo.SetChecked(true);
  cbitbis.SetChecked(true);
  ui::Layout rows({.labelWidth = 110, .controlWidth = 300});
  rows.Row(editalm_codigo, 80).Beside(editalmacen, 220).Beside(UniButton2, 30);
  rows.Row(editdesde, 100).Row(edithasta, 100).Row(edittoma, 60);
  rows.Row(dtpfecha, 130).Beside(cbfecha, 160);
  rows.Row(cborden, 160);
  rows.Row(chkconteo).Row(chknoconteo).Row(cbdiferencia).Row(cbitbis);
  UniButton1.SetBounds(10, rows.Top() + 10, 150, 32);
  framealmacen.SetAlign(ui::Align::Client);
  framealmacen.SetCssClass("over");  // the warehouse search covers the filter it fills in
  framealmacen.SetList({"", "almacenes", "alm_codigo", "alm_descripcion"});

  UniButton2.OnClick = ui::Bind(this, &Tfcomparativofisicoperpetuo::UniButton2Click);
  UniButton2.SetCssClass("opens-panel");
  framealmacen.unibutton2.OnClick = ui::Bind(this, &Tfcomparativofisicoperpetuo::framealmacenunibutton2Click);
  editalm_codigo.OnExit = ui::Bind(this, &Tfcomparativofisicoperpetuo::editalm_codigoExit);
  UniButton1.OnClick = ui::Bind(this, &Tfcomparativofisicoperpetuo::UniButton1Click);
  CloseOnExit({&qrybuscar, &framealmacen.qryConsulta});
}

// The search runs on the first opening only; while its query stays active, later openings show the
// rows already loaded.
void Tfcomparativofisicoperpetuo::UniButton2Click() {
  framealmacen.Show();
  if (!framealmacen.qryConsulta.Active()) framealmacen.OpenConsulta();
}

// The name is cleared before anything else, so a blank code does not keep the name of the
// warehouse entered before.
void Tfcomparativofisicoperpetuo::editalm_codigoExit() {
  editalmacen.Clear();
  if (util::IsBlank(editalm_codigo.Text())) return;
  editalmacen.SetText(
      core::UniMainModule().buscarSTR("almacenes", "alm_codigo", editalm_codigo.Text(), "alm_descripcion"));
}

// Reads and checks the panel, and also changes it: it may untick chknoconteo and fill in the take.
// It has to run before PrepareStatement, which reads the tick boxes directly.
CountChoice Tfcomparativofisicoperpetuo::Choice() {
  core::TUniMainModule& m = core::UniMainModule();
  // At most one of the HAVING conditions applies.
  if (chkconteo.Checked() || cbdiferencia.Checked()) chknoconteo.SetChecked(false);
  if (util::IsBlank(editalm_codigo.Text())) ui::Refuse(m.mensajesistema("digite un almacen"));
  if (util::IsBlank(edittoma.Text())) edittoma.SetText("1");
  // A count keeps three takes: another number names no column.
  const auto toma = edittoma.TypedWholeNumber();
  // The lines below dereference toma, so they rely on Refuse not returning.
  if (!toma || *toma < 1 || *toma > 3) ui::Refuse(edittoma, m.mensajesistema("numero de toma no valido"));
  const int64_t desde = editdesde.DocumentNumber(m.mensajesistema("numero de conteo no valido")),
                hasta = edithasta.DocumentNumber(m.mensajesistema("numero de conteo no valido"));
  return {.alm = util::Trim(editalm_codigo.Text()),
          .desde = desde,
          .hasta = hasta,
          .toma = static_cast<int>(*toma)};
}

// A failure to complete the count is shown but not passed on, so the caller goes on to report the
// lines that exist.
void Tfcomparativofisicoperpetuo::revisaperpetuo(const CountChoice& c) {
  core::TUniMainModule& m = core::UniMainModule();
  try {
    CompletePendingCount(m, c);
  } catch (const std::exception& e) {
    ui::ShowMessage(m.mensajesistema("proceso cancelado: ") + ui::FailureText(e));
  }
}

// Builds the statement in two levels. The inner select settles stock and costs for each count
// line; the outer one makes one row per company, warehouse and article, summing the counted
// quantity but taking the highest perpetual stock, since several lines of an article can each
// repeat it. Lines counting 5 and 7 against a recorded stock of 10 give 12 counted, 10 perpetual
// and a difference of 2.
void Tfcomparativofisicoperpetuo::PrepareStatement(const CountChoice& c) {
  core::TUniMainModule& m = core::UniMainModule();
  // The factor is written without an alias because it is applied in the outer select, where the
  // tax rate arrives through dco.*.
  const std::string toma = TomaColumn(c.toma);
  // Costs and values with the article's sales tax when asked; quantities never.
  const std::string f = cbitbis.Checked() ? "(1+(art_porciento_itbis/100))" : "1";
  // The perpetual side is the stock the line recorded when it was saved. A
  // line written without it (by another program) takes the stock rows of the
  // count's date: the closing of that date when there is one, else today's.
  const std::string costo =
      core::CostColumnName(core::CostColumnFor(core::CostReading::Session, m.gs_tipo_costo));
  // Both values must be zero or NULL. A line with stock 0 but a recorded perpetual cost is taken
  // as a real zero and keeps it.
  const std::string sinExistencia =
      "coalesce(dco.ara_existencia,0) = 0 and coalesce(dco.ara_costo_actual,0) = 0";
  // Both stock tables are left joined, so a row absent from either gives NULL and the next source
  // is tried, ending at 0.
  const std::string costoStock = "coalesce(cie." + costo + ",ara." + costo + ",0)";
  // The cost falls back on its own: a line that recorded a stock of 8 but no perpetual cost keeps
  // the 8 and takes only the cost from the stock tables.
  const std::string costoPerpetuo =
      "case when coalesce(dco.ara_costo_actual,0) = 0 then " + costoStock + " else dco.ara_costo_actual end";
  Statement s(qrybuscar);
  s.Line("select cia_codigo,alm_codigo,art_codigo,max(con_codigo) con_codigo,")
      .Line("sum(" + toma + ") " + toma + ",")
      .Line("max(cia_descripcion) cia_descripcion,max(loc_descripcion) loc_descripcion,")
      .Line("max(con_observacion) con_observacion,max(con_toma) con_toma,max(con_fecha) con_fecha,")
      .Line("max(alm_descripcion) alm_descripcion,max(art_descripcion) art_descripcion,")
      .Line("max(art_referencia) art_referencia,")
      .Line("max(existencia_perpetua*costo_perpetuo*" + f + ") ara_costo_actual,")
      .Line("max(costo_perpetuo*" + f + ") ara_costo,")
      .Line("max(existencia_perpetua) ara_existencia,")
      .Line("max(costo_contado*" + f + ") dco_costo,")
      .Line("sum(" + toma + "*(costo_contado*" + f + ")) dco_costo_total")
      .Line("from (select dco.*,")
      .Line("case when " + sinExistencia + " then coalesce(cie.ara_existencia,ara.ara_existencia,0)")
      .Line("else dco.ara_existencia end existencia_perpetua,")
      .Line(costoPerpetuo + " costo_perpetuo,")
      .Line("case when coalesce(dco.ara_costo,0) = 0 and " + sinExistencia + " then " + costoStock)
      .Line("else dco.ara_costo end costo_contado")
      .Line("from vwconteo_fisico_detalle dco")
      .Line("left join articulos_almacen_historico cie on cie.cia_codigo = dco.cia_codigo")
      .Line("  and cie.alm_codigo = dco.alm_codigo and cie.fecha_cierre = dco.con_fecha")
      .Line("  and cie.tpi_codigo = dco.tpi_codigo and cie.art_codigo = dco.art_codigo")
      .Line("left join articulos_almacen ara on ara.cia_codigo = dco.cia_codigo")
      .Line("  and ara.alm_codigo = dco.alm_codigo and ara.tpi_codigo = dco.tpi_codigo")
      .Line("  and ara.art_codigo = dco.art_codigo) dco")
      .Line("where 1=1")
      .Equals("cia_codigo", m.gs_cia_codigo)
      .Equals("loc_codigo", m.gs_loc_codigo)
      .Line("and con_codigo between :desde and :hasta")
      .Line("and con_toma = :toma");
  // These parameters are set once the lines naming them are part of the statement.
  qrybuscar.ParamByName("desde").SetAsInteger(c.desde);
  qrybuscar.ParamByName("hasta").SetAsInteger(c.hasta);
  qrybuscar.ParamByName("toma").SetAsInteger(c.toma);
  // Ticking the date without entering one binds NULL. An equality with NULL holds for no row, so
  // the report finds nothing instead of ignoring the tick.
  if (cbfecha.Checked()) {
    s.Line("and con_fecha = :con_fecha");
    if (const auto d = dtpfecha.AsDateTime())
      s.Date("con_fecha", *d);
    else
      qrybuscar.ParamByName("con_fecha").Clear();
  }
  s.Equals("alm_codigo", c.alm);
  // Works on single lines before grouping, so the zero lines added by CompletePendingCount drop
  // out here. With this tick on, an article nobody counted is not listed as a difference either.
  if (chkconteo.Checked()) s.Line("and " + toma + " > 0");
  s.Line("group by cia_codigo,alm_codigo,art_codigo");
  // Compares after grouping, so two lines of 4 and 6 against a stock of 10 are no difference.
  if (cbdiferencia.Checked()) s.Line("having sum(" + toma + ")-max(existencia_perpetua) <> 0");
  // Choice unticks this box whenever the difference box is on, which keeps a second having clause
  // out of the statement.
  if (chknoconteo.Checked()) s.Line("having sum(" + toma + ") = 0 and max(existencia_perpetua) > 0");
  // The warehouse leads in both orders because the layout groups on it, and a group needs its rows
  // together.
  s.Line(cborden.ItemIndex() == 1 ? "order by alm_codigo,max(art_descripcion)"
                                  : "order by alm_codigo,art_codigo");
}

// The order of calls matters: the count is completed before the query opens, an empty result stops
// the print, and the perpetual total is ready before the report runs.
void Tfcomparativofisicoperpetuo::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  const CountChoice c = Choice();
  revisaperpetuo(c);
  PrepareStatement(c);
  qrybuscar.Open();
  StopWhenEmpty(qrybuscar);
  // Reset first, since the member keeps the total of the previous print. The loop adds every row,
  // which equals the warehouse's total because Choice requires exactly one warehouse.
  lrCostoPerpetuo = 0;
  for (qrybuscar.First(); !qrybuscar.Eof(); qrybuscar.Next())
    lrCostoPerpetuo += qrybuscar.FieldByName("ara_costo_actual").AsFloat();
  // Back to the first row, because Layout reads the location's name from the current one.
  qrybuscar.First();
  ppReport1 = std::make_unique<report::Report>();
  Layout(*ppReport1, c);
  ppReport1->SetData(&rows_);
  m.imprimirPDF(*ppReport1, false);
}

// Fills an empty report from the choice and the open query. Text set here is fixed for the print,
// while the difference and the perpetual total are set by callbacks as the bands print.
void Tfcomparativofisicoperpetuo::Layout(report::Report& r, const CountChoice& c) {
  using report::Align;
  // Millimetres: the 279.4 long side of a letter page less two margins of 6.35 leaves 266.7. A
  // change of SetMargins below must be made here too.
  constexpr double kPageWidth = 279.4 - 2 * 6.35;
  constexpr const char* kMonto = "#,###,##0.00";
  constexpr const char* kTotal = "###,###,##0.00";
  const std::string toma = TomaColumn(c.toma);
  r.name = "Comparacion Fisico y Perpetuo";
  r.page = report::PageSetup::LetterLandscape();
  r.page.SetMargins(6.35);
  // Returns the height at which the count's own lines start; the second of them is placed 5 lower.
  const double top = AddPageHeader(r,
                                   {.titulo = "Comparacion Fisico y Perpetuo",
                                    .filtro = qrybuscar.FieldByName("loc_descripcion").AsString(),
                                    .campoCompania = "cia_descripcion",
                                    .hora = true},
                                   kPageWidth);
  // The count's lines above the list: each caption followed by its value.
  auto& ph = r.pageHeader;
  AddLineOf(
      ph,
      {{.text = "Conteo:", .width = 18, .bold = true},
       {.text = std::to_string(c.desde) + "-" + std::to_string(c.hasta), .width = 30, .name = "lblconteo"},
       {.field = "con_observacion"}},
      top, kPageWidth);
  AddLineOf(ph,
            {{.text = "No. Toma:", .width = 18, .bold = true},
             {.field = "con_toma", .width = 16},
             {.text = "Fecha:", .width = 12, .bold = true},
             {.field = "con_fecha", .width = 24, .mask = "dd/mm/yyyy"},
             {.text = "Almacen:", .width = 18, .bold = true},
             {.field = "alm_codigo", .width = 24},
             {.text = cbitbis.Checked() ? "ITBIS incluido" : "ITBIS <<NO>> incluido",
              .bold = true,
              .name = "lblitbis"}},
            top + 5, kPageWidth);

  // The article, then the counted side, the perpetual side and the difference.
  const auto amount = [&](std::string field, const char* title, const char* name, double width = 23) {
    // The field and the name are separate because the counted quantity's field changes with the
    // take, while headings and totals find its column under the fixed name dbtcantidad.
    return report::Column{.field = std::move(field),
                          .title = title,
                          .width = width,
                          .mask = kMonto,
                          .align = Align::Right,
                          .name = name};
  };
  // The stated widths add up to 219, which leaves 47.7 of the page for the description, the one
  // column without a width. The difference has no field, as it is worked out while printing.
  const report::Columns list({{.field = "art_codigo", .title = "Articulo", .width = 22},
                              {.field = "art_descripcion", .title = "Descripcion"},
                              {.field = "art_referencia", .title = "Referencia", .width = 28},
                              amount(toma, "Cantidad", "dbtcantidad"),
                              amount("dco_costo", "Costo", "dco_costo"),
                              amount("dco_costo_total", "Total", "dco_costo_total", 27),
                              amount("ara_existencia", "Cantidad", "ara_existencia"),
                              amount("ara_costo", "Costo", "ara_costo"),
                              amount("ara_costo_actual", "Total", "ara_costo_actual", 27),
                              amount("", "Diferencia", "lblDiferencia")},
                             kPageWidth);
  auto& almacen = r.AddGroup("alm_codigo");
  almacen.keepTogether = true;
  auto& h = almacen.header;
  // Each heading spans from the first to the last column named, so reordering the list must keep
  // the three columns of each side next to each other.
  list.AddLabelAcross(h, "dbtcantidad", "dco_costo_total", "Inventario Físico", 1).Bold().Center();
  list.AddLabelAcross(h, "ara_existencia", "ara_costo_actual", "Inventario Perpetuo", 1).Bold().Center();
  list.AddTitles(h, 6);
  h.AddLine(0, 12, kPageWidth);
  // Each article's lines of the range are one row: its group prints nothing.
  auto& articulo = r.AddGroup("art_codigo");
  articulo.keepTogether = true;

  auto& d = r.detail;
  list.AddValues(d, 0);
  // Starts empty; the callback below finds the label by this name and fills it for each row.
  list.AddLabel(d, "lblDiferencia", "", 0).Name("lblDiferencia");
  // Above the stock is positive, a shortage negative.
  d.beforePrint = [toma](report::PrintContext& c) {
    // A count of 12 against a stock of 10 prints 2.00, and 5 against 8 prints -3.00. The callback
    // holds its own copy of toma because it runs after Layout has returned.
    c["lblDiferencia"].text = util::FormatFloat("#,0.00", c.Number(toma) - c.Number("ara_existencia"));
  };

  auto& f = almacen.footer;
  const double fisico = list.Left("dbtcantidad");
  f.AddLine(fisico, 0, kPageWidth - fisico);
  list.AddLabelAcross(f, "art_codigo", "art_descripcion", "Total de articulos en el conteo:", 1).Bold();
  // The query yields one row per article, so counting rows within the warehouse group counts its
  // articles.
  f.AddCalc(CalcFunc::Count, "art_codigo", list.Left("art_referencia"), 1, list.Width("art_referencia"), 5,
            &almacen)
      .Mask("#,###,##0")
      .Right()
      .Bold();
  list.AddTotal(f, "dco_costo_total", 1, &almacen).Mask(kTotal).Bold();
  // The perpetual total is a variable filled from lrCostoPerpetuo, unlike the counted total beside
  // it, which the report adds up itself.
  list.AddVariable(f, "ara_costo_actual", "vcostoperpetuo", 1).Mask(kTotal).Bold();
  // The callback captures the form and reads the member at print time, so the form must still
  // exist while the report is printed.
  f.beforePrint = [this](report::PrintContext& c) { c["vcostoperpetuo"].SetValue(lrCostoPerpetuo); };
}

}  // namespace balemo::reports
