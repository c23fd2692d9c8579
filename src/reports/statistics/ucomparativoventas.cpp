#include "reports/statistics/ucomparativoventas.h"

#include "core/uunimainmodule.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

const std::vector<ComparativeGrid> kVentasGrids = {
    {.name = "ptCIA", .title = "COMPANIA", .rowField = "cia_descripcion", .rowHeader = "COMPAÑIA",
     .check = "cbcia", .checkCaption = "Compañías", .checked = false, .exportTitle = "VENTAS POR COMPAÑIAS"},
    {.name = "ptLOC", .title = "SUCURSAL", .rowField = "div_descripcion", .rowHeader = "SUCURSAL",
     .check = "cbsuc", .checkCaption = "Sucursales", .checked = true, .exportTitle = "VENTAS POR SUCURSALES"},
    {.name = "ptVEN", .title = "VENDEDOR", .rowField = "ven_nombre", .rowHeader = "VENDEDOR", .check = "cbven",
     .checkCaption = "Vendedores", .checked = true, .exportTitle = "VENTAS POR VENDEDORES",
     .columnSubtotals = true},
    {.name = "ptCV", .title = "TIPO DE VENTA", .rowField = "fac_condicion_venta", .rowHeader = "TIPO DE VENTA",
     .order = ui::PivotOrder::Descending, .check = "cbcon", .checkCaption = "Condiciones", .checked = false,
     .exportTitle = "VENTAS POR CONDICIONES DE VENTAS"},
    {.name = "ptTDO", .title = "TIPO DE DOCUMENTO", .rowField = "tdo_descripcion", .rowHeader = "TIPO DOCUMENTO",
     .order = ui::PivotOrder::Descending, .check = "cbtdo", .checkCaption = "Documentos", .checked = false,
     .exportTitle = "VENTAS POR TIPOS DE DOCUMENTOS"},
};

}  // namespace

Tfcomparativoventas& fcomparativoventas() { return ui::GetFormInstance<Tfcomparativoventas>(); }

Tfcomparativoventas::Tfcomparativoventas()
    : Tfcomparativoventas("fcomparativoventas", "Comparativo de ventas", "tbl_ventas_", kVentasGrids, false) {
  PlaceFilters({{cbtipoventa, 110}, {dblcompania, 220}, {dbldivision, 200}, {dblvendedor, 220}});
}

Tfcomparativoventas::Tfcomparativoventas(std::string name, std::string caption, std::string_view prefix,
                                         std::vector<ComparativeGrid> grids, bool more)
    : TComparativeForm(std::move(name), std::move(caption), prefix, std::move(grids), true, more) {
  qryvendedor.SetConnection(&core::UniMainModule().dbConnection);
  cbtipoventa.SetItems({"Todas", "CREDITO", "CONTADO"});
  cbtipoventa.SetItemIndex(0);
  dblvendedor.SetList(&qryvendedor, "ven_codigo", "ven_nombre");
  dbldivision.OnChange = ui::Bind(this, &Tfcomparativoventas::dbldivisionChange);
}

void Tfcomparativoventas::UniFormCreate() {
  dblcompania.SetKeyValue(core::UniMainModule().gs_cia_codigo);
  TComparativeForm::UniFormCreate();
  openvendedor();
}

void Tfcomparativoventas::dblcompaniaChange() {
  opendivisiones();
  openvendedor();
}

void Tfcomparativoventas::dbldivisionChange() { openvendedor(); }

void Tfcomparativoventas::openvendedor() {
  dblvendedor.SetKeyValue("");
  Statement s(qryvendedor);
  s.Line("select * from bi_vendedores where 1=1");
  s.Equals("cia_codigo", dblcompania.KeyValue());
  s.Equals("div_codigo", dbldivision.KeyValue());
  s.Line("order by ven_nombre");
  s.Open();
}

std::string Tfcomparativoventas::YearSelect(bool previous, const std::string& range) const {
  return std::string("select f.*,l.div_codigo,\n") + kCalendarColumns +
         (previous ? "c.semestreenletra,0 ano_actual,f.fac_neto ano_anterior,f.fac_neto*-1 diferencia,\n"
                   : "c.semestreenletra,f.fac_neto ano_actual,0.00 ano_anterior,f.fac_neto diferencia,\n") +
         R"sql(cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,v.ven_nombre,tdo.tdo_descripcion
from bi_facturas_devoluciones f inner join calendario c on c.fecha = f.fecha
inner join bi_vendedores v on f.ven_codigo = v.ven_codigo
inner join bi_localidades l on f.loc_codigo = l.loc_codigo
inner join bi_divisiones d on l.div_codigo = d.div_codigo
inner join companias cia on f.cia_codigo = cia.cia_codigo
inner join bi_tipos_documentos tdo on f.tdo_codigo = tdo.tdo_codigo
where f.fecha between )sql" +
         range + R"sql(
and f.fac_estado = 'A'
and l.loc_indicador_estadisticas = 'S')sql";
}

void Tfcomparativoventas::ReadFilters(Statement& s) {
  if (cbtipoventa.ItemIndex() > 0) s.Equals("fac_condicion_venta", cbtipoventa.Text());
  s.Equals("div_codigo", dbldivision.KeyValue());
}

// No ordering: the grids order their own rows and columns, and a sorted
// sub-select would make the database sort the whole table for each grid.
void Tfcomparativoventas::ReadTail(Statement& s) {
  s.Equals("ven_codigo", dblvendedor.KeyValue());
}

}  // namespace balemo::reports
