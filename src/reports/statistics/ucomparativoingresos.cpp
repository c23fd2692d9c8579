#include "reports/statistics/ucomparativoingresos.h"

#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

const std::vector<ComparativeGrid> kIngresosGrids = {
    {.name = "ptCIA", .title = "COMPANIA", .rowField = "cia_descripcion", .rowHeader = "COMPAÑIA",
     .check = "cbcia", .checkCaption = "Compañías", .checked = false, .exportTitle = "INGRESOS POR COMPAÑIAS"},
    {.name = "ptLOC", .title = "SUCURSAL", .rowField = "div_descripcion", .rowHeader = "SUCURSAL",
     .check = "cbsuc", .checkCaption = "Sucursales", .checked = true, .exportTitle = "INGRESOS POR SUCURSALES"},
    {.name = "ptCAJ", .title = "CAJA", .rowField = "caj_descripcion", .rowHeader = "CAJA", .check = "cbcaj",
     .checkCaption = "Cajas", .checked = false, .exportTitle = "INGRESOS POR CAJAS"},
    {.name = "ptFPA", .title = "FORMA DE PAGO", .rowField = "fpa_descripcion", .rowHeader = "FORMA DE PAGO",
     .order = ui::PivotOrder::Descending, .check = "cbfpa", .checkCaption = "Formas de pago", .checked = true,
     .exportTitle = "INGRESOS POR FORMAS DE PAGO"},
    {.name = "ptTDO", .title = "TIPO DE DOCUMENTO", .rowField = "tdo_descripcion", .rowHeader = "TIPO DOCUMENTO",
     .order = ui::PivotOrder::Descending, .check = "cbtdo", .checkCaption = "Documentos", .checked = false,
     .exportTitle = "INGRESOS POR TIPOS DE DOCUMENTOS"},
};

}  // namespace

Tfcomparativoingresos& fcomparativoingresos() { return ui::GetFormInstance<Tfcomparativoingresos>(); }

// Both dates open on the server date; no company is preset.
Tfcomparativoingresos::Tfcomparativoingresos()
    : TComparativeForm("fcomparativoingresos", "Comparativo de ingresos", "tbl_ingresos_", kIngresosGrids, false) {
  cbanoanterior.SetCaption("Incluir año anterior");
  PlaceFilters({{dblcompania, 240}, {dbldivision, 220}});
  cbcajachica.SetBounds(dbldivision.Left() + dbldivision.Width() + 20, dbldivision.Top(),
                        ui::CaptionWidth(cbcajachica.Caption()) + 30, 24);
  cbcajachica.OnChange = [this](ui::Control&) { MarkRebuild(); };
}

std::string Tfcomparativoingresos::YearSelect(bool previous, const std::string& range) const {
  return std::string("select f.*,l.div_codigo,\n") + kCalendarColumns +
         (previous ? "c.semestreenletra,0 ano_actual,f.trs_monto ano_anterior,f.trs_monto*-1 diferencia,\n"
                   : "c.semestreenletra,f.trs_monto ano_actual,0.00 ano_anterior,f.trs_monto diferencia,\n") +
         R"sql(cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,
fpa.fpa_descripcion,caj.caj_descripcion
from bi_cuadre_caja_detalle f inner join calendario c on c.fecha = f.fecha
inner join bi_localidades l on f.loc_codigo = l.loc_codigo
inner join bi_divisiones d on l.div_codigo = d.div_codigo
inner join companias cia on f.cia_codigo = cia.cia_codigo
inner join bi_formas_pago fpa on f.fpa_codigo = fpa.fpa_codigo
inner join bi_caja caj on caj.caj_codigo = f.caj_codigo
where f.fecha between )sql" +
         range + "\nand f.ccd_estado <> 'R'" +
         (cbcajachica.Checked() ? "" : "\nand caj.caj_ind_cajachica = 'N'");
}

void Tfcomparativoingresos::ReadFilters(Statement& s) { s.Equals("div_codigo", dbldivision.KeyValue()); }

}  // namespace balemo::reports
