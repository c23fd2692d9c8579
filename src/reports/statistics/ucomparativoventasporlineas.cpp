/*
 * Breaks the sales comparative down by product line and sub-line, reading invoice lines in place
 * of whole invoices. The company picker feeds the line list, and company and line together feed
 * the sub-line list. YearSelect has two forms, one of plain joins and one that resolves the
 * distinct codes first; both must yield the same figures, dimension columns and counted sales.
 * ReadTail then applies the pickers to those columns, and DataFields shows amounts beside
 * quantities.
 */
#include "reports/statistics/ucomparativoventasporlineas.h"

#include "core/uunimainmodule.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// DataFields looks for the names ptLIN and ptsbl, so renaming either grid here changes its amount
// header there.
const std::vector<ComparativeGrid> kLineasGrids = {
    {.name = "ptLIN", .title = "LINEAS DE PRODUCTOS", .rowField = "lin_descripcion", .rowHeader = "LINEA",
     .check = "cblin", .checkCaption = "Lineas", .checked = false, .exportTitle = "VENTAS POR LINEAS DE PRODUCTOS"},
    SharedGrid(Dimension::Sucursal, "VENTAS", true),
    SharedGrid(Dimension::Vendedor, "VENTAS", true),
    {.name = "ptsbl", .title = "SUBLINEAS", .rowField = "descripcion_linea_sublinea", .rowHeader = "SUBLINEA",
     .check = "cbsbl", .checkCaption = "SubLineas", .checked = false, .exportTitle = "VENTAS POR SUBLINEAS"},
};

}  // namespace

Tfcomparativoventasporlineas& fcomparativoventasporlineas() {
  return ui::GetFormInstance<Tfcomparativoventasporlineas>();
}

Tfcomparativoventasporlineas::Tfcomparativoventasporlineas()
    : Tfcomparativoventas("fcomparativoventasporlineas", "Comparativo de ventas por lineas", "tbl_ventas_lineas_",
                          kLineasGrids, true) {
  core::TUniMainModule& m = core::UniMainModule();
  qrylineas.SetConnection(&m.dbConnection);
  qrysublineas.SetConnection(&m.dbConnection);
  dbllinea.SetList(&qrylineas, "lin_codigo", "lin_descripcion");
  dblsublinea.SetList(&qrysublineas, "sbl_codigo", "descripcion_linea_sublinea");
  PlaceFilters({{dblcompania, 220}, {dbllinea, 200}, {dblsublinea, 220}});
  PlaceMore({{cbtipoventa, 110}, {dblvendedor, 200}, {dbldivision, 180}, {cbIntervalo, 140}});
  dbllinea.OnChange = ui::Bind(this, &Tfcomparativoventasporlineas::dbllineaChange);
  // The order matters: openLineas blanks the chosen line, and openSubLineas then reads that blank.
  // The other way round, the sub-lines would be narrowed by a line picked under the earlier
  // company.
  FollowCompany([this] {
    openLineas();
    openSubLineas();
  });
}

void Tfcomparativoventasporlineas::dbllineaChange() { openSubLineas(); }

// Without a company each line code is listed once.
void Tfcomparativoventasporlineas::openLineas() {
  dbllinea.SetKeyValue("");
  Statement s(qrylineas);
  // When companies describe the same code differently, max keeps the description that sorts last:
  // a code named ACEITES in one and FILTROS in another is listed as FILTROS.
  s.Line("select lin_codigo,max(lin_descripcion) lin_descripcion from bi_lineas where 1=1");
  s.Equals("cia_codigo", dblcompania.KeyValue());
  s.Line("group by lin_codigo");
  s.Line("order by lin_descripcion");
  s.Open();
}

void Tfcomparativoventasporlineas::openSubLineas() {
  // The earlier sub-line may not belong to the new line or company, and ReadTail would go on
  // filtering by it.
  dblsublinea.SetKeyValue("");
  Statement s(qrysublineas);
  s.Line("select lin_codigo,sbl_codigo,descripcion_linea_sublinea from bi_sublineas where 1=1");
  s.Equals("cia_codigo", dblcompania.KeyValue());
  s.Equals("lin_codigo", dbllinea.KeyValue());
  s.Line("group by lin_codigo,sbl_codigo,descripcion_linea_sublinea");
  s.Line("order by descripcion_linea_sublinea");
  s.Open();
}

namespace {

// What a year's line carries after its calendar columns: its figures, then
// what its company, branch, division, salesperson and article name.
std::string Figures(bool previous) {
  // Both years fill the same aliases, and the previous one enters the differences negated, so a
  // plain sum gives the change. A line of 100 this year and one of 80 last year add up to 100, 80
  // and a difference of 20. Each text ends in a comma because the dimension columns follow it.
  return previous ? "c.semestreenletra,0 ano_actual,0 cantidad_ano_actual,\n"
                    "f.dfa_neto ano_anterior,f.dfa_cantidad cantidad_ano_anterior,"
                    "f.dfa_neto*-1 diferencia,f.dfa_cantidad*-1 diferencia_cantidad,\n"
                  : "c.semestreenletra,f.dfa_neto ano_actual,f.dfa_cantidad cantidad_ano_actual,\n"
                    "0.00 ano_anterior,0.00 cantidad_ano_anterior,"
                    "f.dfa_neto diferencia,f.dfa_cantidad diferencia_cantidad,\n";
}

// The first entry of each pair is a table alias that both forms of YearSelect have to join.
// Keeping the list in one place gives both the same columns in the same order.
constexpr const char* kDimensions[][2] = {{"cia", "cia_descripcion"},
                                          {"l", "loc_descripcion"},
                                          {"d", "div_descripcion"},
                                          {"v", "ven_nombre"},
                                          {"art", "lin_codigo"},
                                          {"art", "sbl_codigo"},
                                          {"art", "mar_codigo"},
                                          {"art", "art_descripcion"},
                                          {"art", "art_referencia"},
                                          {"art", "lin_descripcion"},
                                          {"art", "sbl_descripcion"},
                                          {"art", "mar_descripcion"},
                                          {"art", "descripcion_linea_sublinea"}};

// The dimension columns, each from its own table or, given one, all from it.
std::string Dimensions(const char* from = nullptr) {
  // With no argument the list starts cia.cia_descripcion,l.loc_descripcion; with "k" it starts
  // k.cia_descripcion,k.loc_descripcion.
  std::string out;
  for (const auto& d : kDimensions)
    out += std::string(out.empty() ? "" : ",") + (from ? from : d[0]) + "." + d[1];
  return out;
}

// The codes a line meets its dimensions by.
constexpr const char* kCodes[] = {"cia_codigo", "loc_codigo", "ven_codigo", "art_codigo"};

}  // namespace

// On a server a year's million lines would meet each dimension case-blind,
// line by line, folding both codes at every match tried. The lines are read
// once; their few distinct codes, as stored, meet the dimensions as every
// line would; and each line takes its codes' dimensions by their bytes,
// hashed with no folding. Codes that differ in case meet the same rows.
std::string Tfcomparativoventasporlineas::YearSelect(bool previous, const std::string& range) const {
  const db::Connection& conn = core::UniMainModule().dbConnection;
  if (!db::GroupsByStoredCodesFirst(conn))
    return FactSelect({.view = "bi_facturas_detalle_devoluciones",
                       .figures = Figures(previous),
                       .names = Dimensions(),
                       .dimensions = kSalespersonJoin,
                       .further = "inner join bi_articulos art on art.cia_codigo = f.cia_codigo and\n"
                                  "art.art_codigo = f.art_codigo\n",
                       .where = kCountedSales},
                      range);
  std::string distinct, meet;
  // Each code adds one column to the distinct list and one condition to the final join. Both go
  // through StoredKey, so a line is compared with k in the same form its code was gathered in.
  for (const char* code : kCodes) {
    distinct += std::string(distinct.empty() ? "" : ",") + db::StoredKey(conn, code) + " " + code;
    meet += std::string(meet.empty() ? "" : " and ") + "k." + code + " = " +
            db::StoredKey(conn, "f." + std::string(code));
  }
  auto code = [&conn](const char* c) { return db::StoredCode(conn, std::string("u.") + c); };
  // f is used twice, for the distinct codes and for the final join, and materializing it avoids a
  // second read of the view. The range goes straight after "between", so it has to hold both ends
  // joined by "and". The location test sits in k: a line from another location finds no row there
  // and the inner join drops it. That split is why kCountedSales is written out here in two parts.
  // k also brings div_codigo, which the division filter needs.
  return "(with f as materialized (\nselect * from bi_facturas_detalle_devoluciones\nwhere fecha between " +
         range + " and fac_estado = 'A'),\nk as materialized (\nselect u.*,l.div_codigo," + Dimensions() +
         "\nfrom (select distinct " + distinct +
         " from f) u\ninner join bi_vendedores v on v.ven_codigo = " + code("ven_codigo") +
         "\ninner join bi_localidades l on l.loc_codigo = " + code("loc_codigo") +
         "\ninner join bi_divisiones d on l.div_codigo = d.div_codigo\ninner join companias cia on "
         "cia.cia_codigo = " +
         code("cia_codigo") + "\ninner join bi_articulos art on art.cia_codigo = " + code("cia_codigo") +
         " and art.art_codigo = " + code("art_codigo") +
         "\nwhere l.loc_indicador_estadisticas = 'S')\nselect f.*,k.div_codigo,\n" + kCalendarColumns +
         Figures(previous) + Dimensions("k") +
         "\nfrom f inner join calendario c on c.fecha = f.fecha\ninner join k on " + meet + ")";
}

// The sub-line filter compares the sub-line code alone. No ordering: the
// grids order their own rows and columns.
void Tfcomparativoventasporlineas::ReadTail(Statement& s) {
  // This replaces the base's ReadTail without calling it, so the salesperson filter has to be
  // repeated.
  s.Equals("ven_codigo", dblvendedor.KeyValue());
  s.Equals("lin_codigo", dbllinea.KeyValue());
  s.Equals("sbl_codigo", dblsublinea.KeyValue());
}

void Tfcomparativoventasporlineas::DataFields(ui::PivotGrid& g, const ComparativeGrid& desc,
                                              const std::string& year, const std::string& previousYear,
                                              bool anterior) {
  const bool lineas = std::string_view(desc.name) == "ptLIN" || std::string_view(desc.name) == "ptsbl";
  // The first field stays and only its header changes, to TOTAL 2024 in the line and sub-line
  // grids and to 2024 in the others. With the previous year the grid ends with six fields, without
  // it with two.
  g.KeepDataFields(1);
  g.DataFields()[0].header = lineas ? "TOTAL " + year : year;
  g.AddDataField("cantidad_ano_actual", "CANT. " + year);
  if (!anterior) return;
  g.AddDataField("ano_anterior", "TOTAL " + previousYear);
  g.AddDataField("cantidad_ano_anterior", "CANT. " + previousYear);
  g.AddDataField("diferencia", "DIF. MONTO");
  g.AddDataField("diferencia_cantidad", "DIF. CANT.");
}

}  // namespace balemo::reports
