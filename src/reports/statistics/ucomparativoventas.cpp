/*
 * Compares net sales between years on the shared comparative form, and serves as the base for
 * another sales comparative. The protected constructor wires the sale type and salesperson pickers
 * for both, while the public one adds this form's own layout. The salesperson list reopens
 * whenever the company or the division changes. The sale type and division are filtered in
 * ReadFilters, the salesperson in ReadTail.
 */
#include "reports/statistics/ucomparativoventas.h"

#include "core/uunimainmodule.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

const std::vector<ComparativeGrid> kVentasGrids = {
    SharedGrid(Dimension::Compania, "VENTAS", false),
    SharedGrid(Dimension::Sucursal, "VENTAS", true),
    SharedGrid(Dimension::Vendedor, "VENTAS", true),
    {.name = "ptCV", .title = "TIPO DE VENTA", .rowField = "fac_condicion_venta", .rowHeader = "TIPO DE VENTA",
     .order = ui::PivotOrder::Descending, .check = "cbcon", .checkCaption = "Condiciones", .checked = false,
     .exportTitle = "VENTAS POR CONDICIONES DE VENTAS"},
    SharedGrid(Dimension::TipoDocumento, "VENTAS", false),
};

}  // namespace

Tfcomparativoventas& fcomparativoventas() { return ui::GetFormInstance<Tfcomparativoventas>(); }

Tfcomparativoventas::Tfcomparativoventas()
    : Tfcomparativoventas("fcomparativoventas", "Comparativo de ventas", "tbl_ventas_", kVentasGrids, false) {
  // Laid out here and not in the constructor it delegates to, so a derived form can arrange the
  // same controls its own way.
  PlaceFilters({{cbtipoventa, 110}, {dblcompania, 220}, {dbldivision, 200}, {dblvendedor, 220}});
}

// The base is built before the pickers, whose initialisers call its MoreParent(); that is why the
// base receives the flag more first.
Tfcomparativoventas::Tfcomparativoventas(std::string name, std::string caption, std::string_view prefix,
                                         std::vector<ComparativeGrid> grids, bool more)
    : TComparativeForm(std::move(name), std::move(caption), prefix, std::move(grids), true, more) {
  qryvendedor.SetConnection(&core::UniMainModule().dbConnection);
  cbtipoventa.SetItems({"Todas", "CREDITO", "CONTADO"});
  cbtipoventa.SetItemIndex(0);
  dblvendedor.SetList(&qryvendedor, "ven_codigo", "ven_nombre");
  dbldivision.OnChange = ui::Bind(this, &Tfcomparativoventas::dbldivisionChange);
  FollowCompany([this] { openvendedor(); });
}

void Tfcomparativoventas::UniFormCreate() {
  // Set before the base's own creation step, so that step already finds the session's company
  // chosen.
  dblcompania.SetKeyValue(core::UniMainModule().gs_cia_codigo);
  TComparativeForm::UniFormCreate();
}

void Tfcomparativoventas::dbldivisionChange() { openvendedor(); }

void Tfcomparativoventas::openvendedor() {
  OpenDimension(dblvendedor, qryvendedor, "bi_vendedores",
                {.cia = dblcompania.KeyValue(), .div = dbldivision.KeyValue()}, "ven_nombre");
}

// These two fragments rely on the aliases of the select they are put into: f for the sales fact, l
// for its location. The join introduces v, which the select's names then use.
const char* const Tfcomparativoventas::kSalespersonJoin =
    "inner join bi_vendedores v on f.ven_codigo = v.ven_codigo\n";
const char* const Tfcomparativoventas::kCountedSales =
    "\nand f.fac_estado = 'A'\nand l.loc_indicador_estadisticas = 'S'";

std::string Tfcomparativoventas::YearSelect(bool previous, const std::string& range) const {
  return FactSelect({.view = "bi_facturas_devoluciones",
                     .figures = YearFigures(previous, "fac_neto"),
                     .names = "cia.cia_descripcion,l.loc_descripcion,d.div_descripcion,v.ven_nombre,"
                              "tdo.tdo_descripcion",
                     .dimensions = kSalespersonJoin,
                     .further = "inner join bi_tipos_documentos tdo on f.tdo_codigo = tdo.tdo_codigo\n",
                     .where = kCountedSales},
                    range);
}

void Tfcomparativoventas::ReadFilters(Statement& s) {
  // The first item, "Todas", and no selection both add no filter. Item 1 compares
  // fac_condicion_venta with the text CREDITO, so the captions double as the values searched for.
  if (cbtipoventa.ItemIndex() > 0) s.Equals("fac_condicion_venta", cbtipoventa.Text());
  s.Equals("div_codigo", dbldivision.KeyValue());
}

// No ordering: the grids order their own rows and columns, and a sorted
// sub-select would make the database sort the whole table for each grid.
void Tfcomparativoventas::ReadTail(Statement& s) {
  s.Equals("ven_codigo", dblvendedor.KeyValue());
}

}  // namespace balemo::reports
