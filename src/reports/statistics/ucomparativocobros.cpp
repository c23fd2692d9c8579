#include "reports/statistics/ucomparativocobros.h"

#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

const std::vector<ComparativeGrid> kCobrosGrids = {
    {.name = "ptCIA", .title = "COMPANIA", .rowField = "cia_descripcion", .rowHeader = "COMPAÑIA",
     .check = "cbcia", .checkCaption = "Compañías", .checked = true, .exportTitle = "COBROS POR COMPAÑIAS"},
    {.name = "ptLOC", .title = "SUCURSAL", .rowField = "div_descripcion", .rowHeader = "SUCURSAL",
     .check = "cbsuc", .checkCaption = "Sucursales", .checked = true, .exportTitle = "COBROS POR SUCURSALES"},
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
  return std::string("select f.*,l.div_codigo,\n") + kCalendarColumns +
         (previous ? "0 total_actual,0 cargo_actual,\n"
                     "c.semestreenletra,0 ano_actual,f.dcc_monto ano_anterior,f.dcc_monto*-1 diferencia,\n"
                   : "f.dcc_total total_actual,f.dcc_cargo cargo_actual,\n"
                     "c.semestreenletra,f.dcc_monto ano_actual,0.00 ano_anterior,f.dcc_monto diferencia,\n") +
         R"sql(cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,v.cob_nombre,
clt.cgr_codigo,clt.cgr_descripcion
from bi_transacciones_cxc_detalle f
inner join bi_clientes clt on clt.clt_codigo = f.clt_codigo
inner join calendario c on c.fecha = f.fecha
inner join bi_cobradores v on f.cob_codigo_cxc = v.cob_codigo
inner join bi_localidades l on f.loc_codigo = l.loc_codigo
inner join bi_divisiones d on l.div_codigo = d.div_codigo
inner join companias cia on f.cia_codigo = cia.cia_codigo
where f.fecha between )sql" +
         range + "\nand f.cxc_estado = 'A' and f.tdo_tipo = 'RI'";
}

void Tfcomparativocobros::ReadFilters(Statement& s) {
  s.Equals("cob_codigo_cxc", dblcobrador.KeyValue());
  s.Equals("cgr_codigo", dblgrupo.KeyValue());
  s.Equals("div_codigo", dbldivision.KeyValue());
}

void Tfcomparativocobros::DataFields(ui::PivotGrid& g, const ComparativeGrid&, const std::string& year,
                                     const std::string& previousYear, bool anterior) {
  g.KeepDataFields(0);
  g.AddDataField("total_actual", "TOTAL " + year);
  g.AddDataField("cargo_actual", "MORA " + year);
  g.AddDataField("ano_actual", "SUBTOTAL " + year);
  if (!anterior) return;
  g.AddDataField("ano_anterior", "SUBTOTAL " + previousYear);
  g.AddDataField("diferencia", "DIFERENCIA");
}

}  // namespace balemo::reports
