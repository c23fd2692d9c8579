/*
 * Prints one article's active stock movements over a period, in a section per warehouse with a
 * running balance. The article comes from a search panel, which leaves its code in the hint of the
 * read-only box for the query to use. While the PDF is being printed, callbacks run for each
 * warehouse section: the header one can look up an opening balance from the last closing, and the
 * footer one adds it to the movements and reads the current stock. Layout and callbacks find each
 * other's elements by name, so a renamed element must change in both.
 */
#include "reports/stock/ureportemovimientosporproductos.h"

#include "core/stockledger.h"
#include "core/uunimainmodule.h"
#include "platform/report/columns.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "reports/common/pageheader.h"
#include "reports/common/statement.h"

namespace balemo::reports {

using report::CalcFunc;

Tfreportemovimientosporproductos& freportemovimientosporproductos() {
  return ui::GetFormInstance<Tfreportemovimientosporproductos>();
}

Tfreportemovimientosporproductos::Tfreportemovimientosporproductos()
    : ReportForm("freportemovimientosporproductos"),
      qrytransacciones(&core::UniMainModule().dbConnection),
      qrycierre(&core::UniMainModule().dbConnection),
      rows_(qrytransacciones) {
  SetCaption("Reporte de movimientos por productos");
  SetClientSize(560, 430);
  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetAlign(ui::Align::Client);
  // Typing is barred because the text and the code in the hint have to be set together by the
  // search.
  editproducto.SetReadOnly(true);
  UniButton2.SetIcon("search");
  ui::Layout rows({.labelWidth = 100, .controlWidth = 300});
  rows.Row(lugares.division).Row(lugares.localidad);
  rows.Row(dtpinicio, 130).Row(dtpfin, 130);
  rows.Row(dblalmacen);
  rows.Row(editproducto, 300).Beside(UniButton2, 30);
  rows.Row(cbcierre);
  UniButton1.SetBounds(10, rows.Top() + 10, 150, 32);
  framearticulo.SetAlign(ui::Align::Client);
  framearticulo.SetCssClass("over");  // the search covers the filter it fills in
  framearticulo.SetList(
      {"Productos", "articulos", "art_codigo", "art_descripcion", "art_estado", "art_referencia"});

  OnCreate = ui::Bind(this, &Tfreportemovimientosporproductos::UniFormCreate);
  UniButton2.OnClick = ui::Bind(this, &Tfreportemovimientosporproductos::UniButton2Click);
  UniButton2.SetCssClass("opens-panel");
  // Replaces the frame's own handler with the form's, which calls the frame's first and then takes
  // over the article.
  framearticulo.unibutton2.OnClick =
      ui::Bind(this, &Tfreportemovimientosporproductos::framearticulounibutton2Click);
  UniButton1.OnClick = ui::Bind(this, &Tfreportemovimientosporproductos::UniButton1Click);
  // Besides the form's own queries, the list names those of the search, place and warehouse
  // helpers.
  CloseOnExit({&qrytransacciones, &qrycierre, &framearticulo.qryConsulta, &lugares.qrydivsusr,
               &lugares.qrylocsusr, &almacenes.qryalmacenes});
}

// Defined here, where core::StockLedger is a complete type, as deleting existencias_ requires.
Tfreportemovimientosporproductos::~Tfreportemovimientosporproductos() = default;

// Both dates start at the server's today, so an untouched filter covers a single day.
void Tfreportemovimientosporproductos::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  lugares.OpenNoneChosen();
  almacenes.Open();
  const DateTime hoy = m.ServerToday();
  ShowDate(dtpinicio, hoy);
  ShowDate(dtpfin, hoy);
}

// The frame's handler must run first, as the row is read from its query afterwards. An article 100
// called CAJA leaves "100" in the hint, for the query, and "100 | CAJA" in the box, for the user.
void Tfreportemovimientosporproductos::framearticulounibutton2Click() {
  editproducto.SetHint("");
  framearticulo.unibutton2Click();
  db::Query& q = framearticulo.qryConsulta;
  const std::string codigo = q.FieldByName("codigo").AsString();
  editproducto.SetHint(codigo);
  editproducto.SetText(codigo + " | " + q.FieldByName("descripcion").AsString());
}

// The sort begins with company, article and warehouse because the report groups by article and
// then warehouse; another order would split a section in pieces. Both dates belong to the period,
// as "between" includes its ends.
void Tfreportemovimientosporproductos::PrepareStatement() {
  // Each movement gets three figures. An entry ('E') of 10 gives 10 in, 0 out and a balance of 10;
  // an exit ('S') of 4 gives 0 in, 4 out and a balance of -4, so adding up the balances yields the
  // net movement.
  Statement s(qrytransacciones);
  s.Line("select tri.*,")
      .Line("case tri.tdo_entrada_salida when 'E' then tri.dti_cantidad else 0 end dti_entrada,")
      .Line("case tri.tdo_entrada_salida when 'S' then tri.dti_cantidad else 0 end dti_salida,")
      .Line(
          "case tri.tdo_entrada_salida when 'E' then tri.dti_cantidad else tri.dti_cantidad*-1 end "
          "dti_balance")
      .Line("from vwtransacciones_inv_detalle tri")
      .Line("where tri.tri_fecha between :dfecha and :hfecha")
      .Date("dfecha", dtpinicio.AsDateTime().value_or(DateTime()))
      .Date("hfecha", dtpfin.AsDateTime().value_or(DateTime()))
      .Scope(ScopePolicy::SessionCompany,
             {.div = lugares.division.KeyValue(),
              .loc = lugares.localidad.KeyValue(),
              .alm = dblalmacen.KeyValue()},
             {.cia = "tri.cia_codigo",
              .div = "tri.div_codigo",
              .loc = "tri.loc_codigo",
              .alm = "tri.alm_codigo"})
      .Equals("tri.art_codigo", editproducto.Hint())
      .Line("and tri.tri_estado = 'A'")
      // One section per warehouse, even without one chosen; within it by
      // date, a day's entries before its exits.
      .Line("order by tri.cia_codigo,tri.art_codigo,tri.alm_codigo,tri.tri_fecha,tri.tdo_entrada_salida,")
      .Line("tri.div_codigo,tri.loc_codigo,tri.tdo_codigo,tri.tri_codigo");
}

void Tfreportemovimientosporproductos::UniButton1Click() {
  core::TUniMainModule& m = core::UniMainModule();
  // The article is required before anything is read; the text box stands for the choice here, the
  // hint for the code.
  if (util::IsBlank(editproducto.Text())) ui::Refuse(m.mensajesistema("seleccione un producto"));
  PrepareStatement();
  qrytransacciones.Open();
  StopWhenEmpty(qrytransacciones);
  repMovimientos = std::make_unique<report::Report>();
  Layout(*repMovimientos);
  repMovimientos->SetData(&rows_);
  // Has to exist before imprimirPDF, because SectionFooter reads through it while the pages are
  // made.
  existencias_ = std::make_unique<core::StockLedger>(m.dbConnection, m.gs_cia_codigo);
  m.imprimirPDF(*repMovimientos, false);
}

// Runs before each warehouse header prints. Without the closing option it leaves at once, and
// Layout has hidden the elements it would fill.
void Tfreportemovimientosporproductos::SectionHeader(report::PrintContext& c) {
  if (!cbcierre.Checked()) return;
  core::TUniMainModule& m = core::UniMainModule();
  // The stock row of the session's inventory type, the one whose stock of
  // now closes the section.
  qrycierre.Close();
  // Takes the newest closing strictly before the start date. For a period from 15/03 with closings
  // on 28/02 and 15/03 it picks 28/02: the movements of the 15th are in the section already, and a
  // closing of that day could count them twice.
  qrycierre.SQL.SetText(R"sql(select ara_existencia, fecha_cierre from articulos_almacen_historico
 where cia_codigo = :cia and alm_codigo = :alm and tpi_codigo = :tpi and art_codigo = :art
   and fecha_cierre < :fecha
 order by fecha_cierre desc
 limit 1)sql");
  qrycierre.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  // Warehouse and article come from the row being printed, company and inventory type from the
  // session.
  qrycierre.ParamByName("alm").SetAsString(c.AsString("alm_codigo"));
  qrycierre.ParamByName("tpi").SetAsString(m.gs_tpi_codigo);
  qrycierre.ParamByName("art").SetAsString(c.AsString("art_codigo"));
  qrycierre.ParamByName("fecha").SetAsDateTime(dtpinicio.AsDateTime().value_or(DateTime()));
  qrycierre.Open();
  // With no earlier closing the section opens at zero, labelled with the start date instead of a
  // closing date.
  double balance = 0;
  std::string al = dtpinicio.Text();
  if (!qrycierre.IsEmpty()) {
    balance = qrycierre.FieldByName("ara_existencia").AsFloat();
    al = util::FormatDateTime("dd/mm/yyyy", qrycierre.FieldByName("fecha_cierre").AsDateTime());
  }
  // SectionFooter reads this value back from the same element, so it must be set even when it is
  // zero.
  c["vBalanceInicial"].SetValue(balance);
  c["lblBalanceInicial"].text = "Balance al " + al;
}

// Runs before each warehouse footer prints, after the section's lines have been added up.
void Tfreportemovimientosporproductos::SectionFooter(report::PrintContext& c) {
  core::TUniMainModule& m = core::UniMainModule();
  // Opening balance plus net movement: 20 at the closing, 10 in and 4 out give 6 + 20 = 26.
  if (cbcierre.Checked()) c["vdiferencia"].SetValue(c.Total("dbcbalance") + c["vBalanceInicial"].Number());
  // This is the stock of now, not of the period's end, so later movements make it differ from the
  // sum above. An article without a stock row in the warehouse prints as zero.
  const auto row = existencias_->Read({c.AsString("alm_codigo"), m.gs_tpi_codigo, c.AsString("art_codigo")});
  c["vexistencia2"].SetValue(row ? row->existencia : 0.0);
}

// Dates and the closing option are read from the filter while building, so the report has to be
// laid out anew for each print.
void Tfreportemovimientosporproductos::Layout(report::Report& r) {
  using report::Align;
  constexpr double kPageWidth = 215.9 - 2 * 6.35;
  constexpr const char* kCantidad = "#,0.00";
  // The callbacks check the same box again while printing; both happen in one click and so agree.
  const bool cierre = cbcierre.Checked();
  r.name = "MOVIMIENTOS DE PRODUCTOS";
  r.page = report::PageSetup::Letter();
  r.page.SetMargins(6.35);
  // The company name is given as a field of the rows, not as a text, so no row has to be read
  // here.
  const double top = AddPageHeader(
      r, {.titulo = "MOVIMIENTOS DE PRODUCTOS", .campoCompania = "cia_descripcion", .hora = true},
      kPageWidth);
  auto& ph = r.pageHeader;
  ph.AddLabel("Fecha", 0, top, 14, 5).Bold();
  ph.AddLabel("Desde el " + dtpinicio.Text() + " hasta el " + dtpfin.Text(), 14, top, 120, 5)
      .Name("lblfecha");
  const auto cantidad = [&](const char* field, const char* title) {
    return report::Column{
        .field = field, .title = title, .width = 28, .mask = kCantidad, .align = Align::Right};
  };
  // The balance runs over the warehouse's lines, a sum in each line.
  report::Columns list({{.field = "tdo_codigo", .title = "Tipo", .width = 12},
                        {.field = "tdo_descripcion", .title = "Tipo de documento"},
                        {.field = "tri_codigo", .title = "Numero", .width = 16, .mask = "#####"},
                        {.field = "tri_fecha", .title = "Fecha", .width = 18, .mask = "dd/mm/yyyy"},
                        cantidad("dti_entrada", "Entradas"),
                        cantidad("dti_salida", "Salidas"),
                        cantidad("dti_balance", "Balance")},
                       kPageWidth);
  list.fontSize = 7.5;
  // Leaves room for the period line, which is 5 mm high and starts at `top`.
  const double titles = top + 6;
  list.AddTitles(ph, titles);
  ph.AddLine(0, titles + 6, kPageWidth);

  // The article group is added first to be the outer one, in step with the query's sort.
  auto& articulo = r.AddGroup("art_codigo");
  articulo.keepTogether = true;
  AddGroupHeading(articulo.header, "Artículo:", 18,
                  {{"art_codigo", 25}, {"art_descripcion", 90}, {"art_referencia", 0}}, 1, kPageWidth);

  auto& almacen = r.AddGroup("alm_codigo");
  almacen.name = "almacen";
  auto& ah = almacen.header;
  list.AddField(ah, "tdo_codigo", "alm_descripcion", 1).Bold().Wrap().width =
      list.Span("tdo_codigo", "tdo_descripcion");
  // Empty until SectionHeader writes the closing date into it; that method looks up this label and
  // the value beside it by these names.
  auto& lblBalance = list.AddLabelAcross(ah, "tri_codigo", "dti_salida", "", 1).Name("lblBalanceInicial");
  lblBalance.align = Align::Right;
  auto& vBalance = list.AddVariable(ah, "dti_balance", "vBalanceInicial", 1);
  // Both are hidden together without the closing option, as no opening balance is looked up then.
  lblBalance.visible = vBalance.visible = cierre;
  ah.beforePrint = [this](report::PrintContext& c) { SectionHeader(c); };

  // The balance column is left out here because the next line fills it with a sum that restarts at
  // each warehouse: movements of 10, -4 and 3 print 10, 6 and 9.
  list.AddValues(r.detail, 0, 5, {"dti_balance"});
  list.AddTotal(r.detail, "dti_balance", 0, &almacen);

  auto& f = almacen.footer;
  const double entradas = list.Left("dti_entrada");
  f.AddLine(entradas, 0, kPageWidth - entradas);
  list.AddLabelAcross(f, "tdo_codigo", "tri_codigo", "", 1).Name("lbltotal_almacen").Bold();
  // The date column only lends its place; the field counted is the article code, under a
  // whole-number mask.
  list.AddTotal(f, "tri_fecha", 1, &almacen, report::CalcFunc::Count).Mask("#,##0").field = "art_codigo";
  list.AddLabel(f, "dti_entrada", "Articulo(s)", 1).AlignTo(Align::Left);
  // The footer's rows lie 5 mm apart, at 1, 6, 11 and 16; the one at 11 shows only with the
  // closing option and otherwise stays blank.
  list.AddLabelBefore(f, "dti_entrada", "Entradas-Salidas del movimiento:", 6).Bold();
  list.AddTotal(f, "dti_entrada", 6, &almacen).Bold();
  list.AddTotal(f, "dti_salida", 6, &almacen).Bold();
  // SectionFooter asks for this total by the name dbcbalance to work out the balance with the
  // opening stock.
  list.AddTotal(f, "dti_balance", 6, &almacen).Name("dbcbalance").Bold();
  auto& lblMasBI = list.AddLabelBefore(f, "dti_entrada", "Mas B.I.", 11).Name("lblMasBI").Bold();
  auto& vdiferencia = list.AddVariable(f, "dti_balance", "vdiferencia", 11).Bold();
  lblMasBI.visible = vdiferencia.visible = cierre;
  list.AddLabelBefore(f, "dti_entrada", "Existencia Actual:", 16).Bold();
  list.AddVariable(f, "dti_balance", "vexistencia2", 16).Bold();
  // Captures the form, so the form must outlive any printing of this report.
  f.beforePrint = [this](report::PrintContext& c) {
    c["lbltotal_almacen"].text = "Total " + c.AsString("alm_descripcion");
    SectionFooter(c);
  };
}

}  // namespace balemo::reports
