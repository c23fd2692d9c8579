/*
 * Supplies the shared comparative form with the grids and the yearly select for cash register
 * income. The petty-cash box acts inside YearSelect, so changing it asks for a rebuild, while the
 * branch picker is applied through ReadFilters when the data is read.
 */
#include "reports/statistics/ucomparativoingresos.h"

#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

const std::vector<ComparativeGrid> kIngresosGrids = {
    SharedGrid(Dimension::Compania, "INGRESOS", false),
    SharedGrid(Dimension::Sucursal, "INGRESOS", true),
    {.name = "ptCAJ", .title = "CAJA", .rowField = "caj_descripcion", .rowHeader = "CAJA", .check = "cbcaj",
     .checkCaption = "Cajas", .checked = false, .exportTitle = "INGRESOS POR CAJAS"},
    {.name = "ptFPA", .title = "FORMA DE PAGO", .rowField = "fpa_descripcion", .rowHeader = "FORMA DE PAGO",
     .order = ui::PivotOrder::Descending, .check = "cbfpa", .checkCaption = "Formas de pago", .checked = true,
     .exportTitle = "INGRESOS POR FORMAS DE PAGO"},
    SharedGrid(Dimension::TipoDocumento, "INGRESOS", false),
};

}  // namespace

Tfcomparativoingresos& fcomparativoingresos() { return ui::GetFormInstance<Tfcomparativoingresos>(); }

// Both dates open on the server date; no company is preset.
Tfcomparativoingresos::Tfcomparativoingresos()
    : TComparativeForm("fcomparativoingresos", "Comparativo de ingresos", "tbl_ingresos_", kIngresosGrids, false) {
  cbanoanterior.SetCaption("Incluir año anterior");
  PlaceFilters({{dblcompania, 240}, {dbldivision, 220}});
  // Placed from dbldivision's final bounds, so this has to follow PlaceFilters. The width follows
  // the caption: a text 120 wide gives a box 150 wide.
  cbcajachica.SetBounds(dbldivision.Left() + dbldivision.Width() + 20, dbldivision.Top(),
                        ui::CaptionWidth(cbcajachica.Caption()) + 30, 24);
  // The tick changes the where clause of YearSelect, so rows gathered under the earlier choice no
  // longer fit.
  cbcajachica.OnChange = [this](ui::Control&) { MarkRebuild(); };
}

std::string Tfcomparativoingresos::YearSelect(bool previous, const std::string& range) const {
  // A null status fails the <> test in SQL, which is what drops lines without one. Likewise, with
  // the box unticked, a cash box whose indicator is null is left out along with the petty-cash
  // ones.
  return FactSelect({.view = "bi_cuadre_caja_detalle",
                     .figures = YearFigures(previous, "trs_monto"),
                     .names = "cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,"
                              "fpa.fpa_descripcion,caj.caj_descripcion",
                     .further = "inner join bi_formas_pago fpa on f.fpa_codigo = fpa.fpa_codigo\n"
                                "inner join bi_caja caj on caj.caj_codigo = f.caj_codigo\n",
                     .where = std::string("\nand f.ccd_estado <> 'R'") +
                              (cbcajachica.Checked() ? "" : "\nand caj.caj_ind_cajachica = 'N'")},
                    range);
}

void Tfcomparativoingresos::ReadFilters(Statement& s) { s.Equals("div_codigo", dbldivision.KeyValue()); }

}  // namespace balemo::reports
