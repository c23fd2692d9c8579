#include "receivables/reports/uestadisticadecartera.h"

#include "reports/common/statement.h"

namespace balemo::receivables {

namespace {

using reports::ComparativeGrid;

const std::vector<ComparativeGrid> kCarteraGrids = {
    {.name = "ptCIA", .title = "COMPANIA", .rowField = "cia_descripcion", .rowHeader = "COMPAÑIA",
     .check = "cbcia", .checkCaption = "Compañías", .checked = true, .exportTitle = "CARTERA POR COMPAÑIAS"},
    {.name = "ptLOC", .title = "SUCURSAL", .rowField = "div_descripcion", .rowHeader = "SUCURSAL",
     .check = "cbsuc", .checkCaption = "Sucursales", .checked = true, .exportTitle = "CARTERA POR SUCURSALES"},
    {.name = "ptGRU", .title = "GRUPO", .rowField = "cgr_descripcion", .rowHeader = "GRUPO", .check = "cbgru",
     .checkCaption = "Grupos", .checked = true, .exportTitle = "CARTERA POR GRUPOS", .columnSubtotals = true},
    // The file keeps its name as it always was.
    {.name = "ptCOB", .title = "COBRADOR", .rowField = "cob_nombre", .rowHeader = "COBRADOR",
     .order = ui::PivotOrder::Descending, .check = "cbcob", .checkCaption = "Cobradores", .checked = true,
     .exportTitle = "CARTERA POR COBRADORES", .fileName = "CARTERA POR CORADORES"},
    {.name = "ptTDO", .title = "TIPO DE DOCUMENTO", .rowField = "tdo_descripcion", .rowHeader = "TIPO DE DOCUMENTO",
     .order = ui::PivotOrder::Descending, .check = "cbtdo", .checkCaption = "Tipo docmto", .checked = true,
     .exportTitle = "CARTERA POR TIPOS DE DOCUMENTOS"},
    {.name = "ptEDAD", .title = "EDAD DE LA CARTERA", .rowField = "edad", .rowHeader = "EDAD", .check = "cbedad",
     .checkCaption = "Edad", .checked = true, .exportTitle = "CARTERA POR VENCIMIENTO"},
};

}  // namespace

Tfestadisticadecartera& festadisticadecartera() { return ui::GetFormInstance<Tfestadisticadecartera>(); }

Tfestadisticadecartera::Tfestadisticadecartera()
    : TCollectorComparativeForm("festadisticadecartera", "Cartera de crédito", "tbl_cartera_", kCarteraGrids,
                                false) {
  CloseOnExit({&qrycobrador, &qrygrupo});

  // The day of the statistic, shown only; no range, interval or previous year.
  dtpinicio.label.SetCaption("Fecha");
  dtpinicio.SetEnabled(false);
  dtpinicio.SetReadOnly(true);
  dtpfin.ShowField(false);
  cbanoanterior.SetVisible(false);
  cbIntervalo.ShowField(false);
  ui::Layout rows({.labelHeight = 18, .labelGap = 2, .rowHeight = 26});
  rows.Fields(
      {{dtpinicio, 110}, {dblcompania, 220}, {dbldivision, 200}, {dblcobrador, 200}, {dblgrupo, 200}});
  rows.Beside(UniButton1, 40, 28);
  rows.Beside(UniButton2, 70, 28);
  pnlfiltro.SetHeight(rows.Top() + 4);

  for (const ComparativeGrid& desc : Grids()) {
    ui::PivotGrid& g = Grid(desc.name);
    g.Columns().levels = {{.field = "edad", .header = "EDAD", .orderField = ""}};
    g.DataFields()[0].header = "TOTAL";
  }
}

// Every balance of every company and location; one left out when its date,
// location, branch, company or customer has no row to join. The group and
// the collector's name are the customer's; customers nobody collects from
// are a row of their own, named so.
std::string Tfestadisticadecartera::YearSelect(bool, const std::string&) const {
  return std::string("select f.*,l.div_codigo,\n") + kCalendarColumns +
         R"sql(c.semestreenletra,f.cxc_balance ano_actual,
cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,
clt.cgr_codigo,coalesce(nullif(clt.cob_nombre, ''), 'Sin cobrador') cob_nombre,clt.cgr_descripcion
from bi_cartera f inner join calendario c on c.fecha = f.fecha
inner join bi_localidades l on f.loc_codigo = l.loc_codigo
inner join bi_divisiones d on l.div_codigo = d.div_codigo
inner join companias cia on f.cia_codigo = cia.cia_codigo
inner join bi_clientes clt on clt.clt_codigo = f.clt_codigo)sql";
}

void Tfestadisticadecartera::WorkTableSelect(db::Query& q) { q.SQL.Add(YearSelect(false, "")); }

// The collector chosen is the document's own, while the grid groups by the
// customer's collector.
void Tfestadisticadecartera::ReadFilters(reports::Statement& s) {
  s.Equals("div_codigo", dbldivision.KeyValue());
  s.Equals("cgr_codigo", dblgrupo.KeyValue());
  s.Equals("cob_codigo", dblcobrador.KeyValue());
}

}  // namespace balemo::receivables
