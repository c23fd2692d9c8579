/*
 * Turns the shared collector form into a comparative of receipts by supplying its grids, yearly
 * select, filters and figures. YearSelect gives one year's rows, ReadFilters narrows them by the
 * pickers, and DataFields chooses the figures a grid shows. Column aliases tie these together, so
 * a name changed in one place has to change in the others.
 */
#include "reports/statistics/ucomparativocobros.h"

#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// The row fields cgr_descripcion and cob_nombre are among the names YearSelect returns.
const std::vector<ComparativeGrid> kCobrosGrids = {
    SharedGrid(Dimension::Compania, "COBROS", true),
    SharedGrid(Dimension::Sucursal, "COBROS", true),
    {.name = "ptGRU", .title = "GRUPO", .rowField = "cgr_descripcion", .rowHeader = "GRUPO", .check = "cbgru",
     .checkCaption = "Grupos", .checked = true, .exportTitle = "COBROS POR GRUPOS"},
    // The file keeps its name as it always was.
    {.name = "ptCOB", .title = "COBRADOR", .rowField = "cob_nombre", .rowHeader = "COBRADOR", .check = "cbcob",
     .checkCaption = "Cobradores", .checked = true, .exportTitle = "COBROS POR COBRADORES",
     .fileName = "COBROS POR CORADORES"},
};

}  // namespace

Tfcomparativocobros& fcomparativocobros() { return ui::GetFormInstance<Tfcomparativocobros>(); }

Tfcomparativocobros::Tfcomparativocobros()
    : TCollectorComparativeForm("fcomparativocobros", "Comparativo de cobros", "tbl_cobros_", kCobrosGrids, true) {
  CloseOnExit({&qrydivision, &qrydatos, &qrycobrador, &qrygrupo});
  PlaceFilters({{dblcompania, 220}, {dbldivision, 200}, {dblcobrador, 200}, {dblgrupo, 200}});
}

void Tfcomparativocobros::opendivisiones() {
  // A branch left from the earlier company would still reach ReadFilters, so the key is blanked
  // before the list reopens.
  dbldivision.SetKeyValue("");
  Statement s(qrydivision);
  s.Line("select * from bi_divisiones where 1=1");
  if (dblcompania.KeyValue().empty()) s.Line("and 1=0");
  s.Equals("cia_codigo", dblcompania.KeyValue());
  s.Line("order by div_descripcion");
  s.Open();
}

// Posted receipts only; the previous year carries only the applied amount.
std::string Tfcomparativocobros::YearSelect(bool previous, const std::string& range) const {
  // Both joins are inner, so a receipt without a matching customer or collector drops out
  // altogether, not just from the GRUPO or COBRADOR grid. The zeros give the previous year the
  // same column aliases as the current one.
  return FactSelect({.view = "bi_transacciones_cxc_detalle",
                     .figures = (previous ? "0 total_actual,0 cargo_actual,\n"
                                          : "f.dcc_total total_actual,f.dcc_cargo cargo_actual,\n") +
                                YearFigures(previous, "dcc_monto"),
                     .names = "cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,v.cob_nombre,"
                              "clt.cgr_codigo,clt.cgr_descripcion",
                     .dimensions = "inner join bi_clientes clt on clt.clt_codigo = f.clt_codigo\n"
                                   "inner join bi_cobradores v on f.cob_codigo_cxc = v.cob_codigo\n",
                     .where = "\nand f.cxc_estado = 'A' and f.tdo_tipo = 'RI'"},
                    range);
}

void Tfcomparativocobros::ReadFilters(Statement& s) {
  s.Equals("cob_codigo_cxc", dblcobrador.KeyValue());
  s.Equals("cgr_codigo", dblgrupo.KeyValue());
  s.Equals("div_codigo", dbldivision.KeyValue());
}

void Tfcomparativocobros::DataFields(ui::PivotGrid& g, const ComparativeGrid&, const std::string& year,
                                     const std::string& previousYear, bool anterior) {
  // No field the grid had before is kept. For 2024 with the previous year it gets TOTAL 2024, MORA
  // 2024, SUBTOTAL 2024, SUBTOTAL 2023 and DIFERENCIA; without it, the first three.
  g.KeepDataFields(0);
  g.AddDataField("total_actual", "TOTAL " + year);
  g.AddDataField("cargo_actual", "MORA " + year);
  g.AddDataField("ano_actual", "SUBTOTAL " + year);
  if (!anterior) return;
  g.AddDataField("ano_anterior", "SUBTOTAL " + previousYear);
  g.AddDataField("diferencia", "DIFERENCIA");
}

}  // namespace balemo::reports
