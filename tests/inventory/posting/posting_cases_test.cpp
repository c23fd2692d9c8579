// The posting of each kind of inventory document, as a table of worked
// cases: the document and the stock it meets, whether it posts, the messages
// it collects and what the database holds afterwards.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "inventory/documents/documentsave.h"
#include "inventory/posting/posting_fixture.h"

namespace balemo::postingtest {
namespace {

using inventory::DecideDocument;
using inventory::Decision;

// Works through a table in which each case brings its own rows, one document to approve and the
// queries that must hold afterwards. The small functions below write those queries, Cases fills
// the table, and the test at the end runs every case on a database of its own: base rows, case
// rows, decision, outcome, checks. A check is one select giving one value, read as text and set
// against the expected text. Because no case sees the rows of another, the queries can leave out
// company and location and can count whole tables.
struct Check {
  std::string sql, expected;  // numbers compare as numbers, anything else as text
};

// A new case needs a name that explains a failure by itself, since it is the trace the test
// prints. The rows run as one script after the base rows, so a document must come before the
// updates that touch it. tdo and tri have to name a document that those rows insert.
struct Case {
  const char* name;
  std::string rows;
  std::string tdo;
  int tri;
  // A refused case should also check for leftovers. The purchase with a taken instalment key
  // expects no stock row, and the division without a source unit expects one document, so no
  // generated exit remains.
  bool posted;
  // Stays empty for a posted case, which the test verifies; for a refused one it holds the exact
  // text, including the blank and bar in front.
  std::string messages;  // the problems collected by the attempt (" |text" each)
  std::vector<Check> checks;
};

// Quantities are in base units, 12 to the box of A. From 24 units, one box out leaves 12, and the
// transfer of one box and 3 units leaves 9; with only 5 units one box is a shortage. A bonus
// counts in units even on a line in boxes: 24 + 120 + 2 = 146. The column can be any expression on
// the row, with the stock as default.
std::string StockOf(const std::string& alm, const std::string& art,
                    const std::string& col = "ara_existencia") {
  return "select " + col + " from articulos_almacen where alm_codigo = '" + alm + "' and art_codigo = '" +
         art + "'";
}
// Prices show the markup rules. Q has no markup of its own and takes the document's margin of 30:
// 100 * 1.1 * 1.3 = 143. P keeps its own 20 in the same purchase: 100 * 1.1 * 1.2 = 132. A
// suggested price wins over both, so A gets 150. With A on two lines, the first sets markup 25 and
// the second then computes 100 * 1.25 = 125, which replaces the 150.
std::string Articulo(const std::string& art, const std::string& col) {
  return "select " + col + " from articulos where art_codigo = '" + art + "'";
}
// "AS" is a posted and authorised document, "P-" one still pending whose indicator is null.
// Without coalesce the null would swallow the state as well.
std::string Estado(const std::string& tdo, int tri) {
  return "select tri_estado || coalesce(tri_ind_autorizada, '-') from transacciones_inv where tdo_codigo = "
         "'" +
         tdo + "' and tri_codigo = " + std::to_string(tri);
}
// Fixed to purchase CO 1, so instalment cases must use that number. Each part is rounded to cents
// and the last takes what is left: 1000 in three gives 333.33, 333.33 and 1000 - 666.66 = 333.34.
// The last can also be the smaller one: 11210 gives 3736.67 twice and then 3736.66. Tax is split
// in the same way, 152.54 into 50.85, 50.85 and 50.84. With C30 the due dates run 30, 60 and 90
// days from 1 March; with C0 even the twelfth falls on 1 March.
std::string Cxp(int item, const std::string& col) {
  return "select " + col +
         " from transacciones_cxp where tdo_codigo = 'CO' and cxp_codigo = 1 and cxp_item = " +
         std::to_string(item);
}
// Finds the document a posting creates by its type alone, which works because a case has a single
// document of that type. The source is named in its reference, as in TR-10 or DP-3, while its own
// number comes from the sequence of the destination: 1 for the first TE in location 02. In the
// revaluation the total is made of the new costs, 10 * 50 + 4 * 25 = 600.
std::string Generated(const std::string& tdo, const std::string& col) {
  return "select " + col + " from transacciones_inv where tdo_codigo = '" + tdo + "'";
}
// The lines of a plain transfer keep unit, quantity and cost, so 3 units at 9 total 27; those of a
// revaluation take the new cost and the destination article, so 10 units at 50 total 500 under
// A50. The exit of a division has one line with one unit at the average of 120, not at the last
// cost of 100.
std::string GeneratedLine(const std::string& tdo, int item, const std::string& col) {
  return "select " + col + " from transacciones_inv_detalle where tdo_codigo = '" + tdo +
         "' and dti_item = " + std::to_string(item);
}

// Full precision, so that a value cut to a column's scale shows.
std::string Num(double v) {
  // Seventeen significant digits bring a double back unchanged. The longest result, with sign,
  // point and exponent, stays well below 40 characters.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  return buf;
}

const double kAverage = (24.0 * 9 + 120 * 10) / 144;

// Without a where it reaches every document present at that point, so it goes after the Doc it is
// meant for. The box price of 120 then gives a last cost of 120 / 12 * 58.5 = 585 a unit.
const std::string kDollar = "update transacciones_inv set mon_codigo = 'USD', mon_tasa = 58.5;";

// Builds the table anew on each call, as the rows are strings put together from the fixture's
// helpers. Expected values that do not come out even are written as the calculation through Num,
// so the rule can be read from the case: 25 * 1.1 * 1.2 is the cost with both markups. Values kept
// in cents are written out instead, because there the rounding is what is being checked.
std::vector<Case> Cases() {
  // The usual starting stock: 24 units of A, which are two boxes, with average and last cost both
  // 9. The last two arguments are average first, then last cost; they differ in the row for P, 20
  // and 18, where a cost change moves the average to 25 and leaves the 18.
  const std::string box = StockRow("01", "A", 24, 9, 9);
  // Some cases depend on a setting or on rows besides the document. The copy of costs needs the
  // parameter set to 's': warehouse 01 averages (10 * 5 + 10 * 7) / 20 = 6, and 02 and 03 receive
  // that 6 and the last cost 7 as they are, not mixed with their own, while their stock stays and
  // their old costs go to the history. The order case counts boxes, not units: five received raise
  // 1 to 6 and 0 to 5 on both lines of A, and the line of B stays at 0.
  return {
      {"purchase of boxes: stock in base units, last cost, weighted average",
       box + Doc("CN", 1) + Line("CN", 1, 1, "A", "CAJA", 10, 120),
       "CN",
       1,
       true,
       "",
       {{StockOf("01", "A"), "144"},
        {StockOf("01", "A", "ara_ultimo_costo"), "10"},
        {StockOf("01", "A", "ara_costo_promedio"), Num(kAverage)},
        {Estado("CN", 1), "AS"},
        {"select count(*) from transacciones_inv_detalle where dti_estado = 'A'", "1"}}},
      {"foreign currency purchase: costs in local currency",
       box + Doc("CN", 1) + kDollar + Line("CN", 1, 1, "A", "CAJA", 10, 120),
       "CN",
       1,
       true,
       "",
       {{StockOf("01", "A", "ara_ultimo_costo"), "585"},
        {StockOf("01", "A", "ara_costo_promedio"), Num((24 * 9 + 120 * 10 * 58.5) / 144)}}},
      {"bonus adds stock and stays out of the average",
       box + Doc("CN", 1) + Line("CN", 1, 1, "A", "CAJA", 10, 120, "dti_cantidad_bonificada", "2"),
       "CN",
       1,
       true,
       "",
       {{StockOf("01", "A"), "146"}, {StockOf("01", "A", "ara_costo_promedio"), Num(kAverage)}}},
      {"first purchase into a warehouse creates the row at c x rate",
       Doc("CN", 1) + "update transacciones_inv set mon_tasa = 2;" + Line("CN", 1, 1, "B", "UND", 5, 7),
       "CN",
       1,
       true,
       "",
       {{StockOf("01", "B"), "5"},
        {StockOf("01", "B", "ara_costo_estandar"), "14"},
        {StockOf("01", "B", "ara_costo_promedio"), "14"},
        {StockOf("01", "B", "ara_ultimo_costo"), "14"},
        {StockOf("01", "B", "ara_entradas_transito"), "0"}}},
      {"entry at cost 0 raises stock and keeps the costs",
       box + Doc("AE", 1) + Line("AE", 1, 1, "A", "UND", 6, 0),
       "AE",
       1,
       true,
       "",
       {{StockOf("01", "A"), "30"},
        {StockOf("01", "A", "ara_costo_promedio"), "9"},
        {StockOf("01", "A", "ara_ultimo_costo"), "9"}}},
      {"cost change writes the average (letter P) and the price from both markups",
       StockRow("01", "P", 4, 20, 18) + Doc("CC", 1, "tri_ind_cambiocosto", "'S'") +
           Line("CC", 1, 1, "P", "CAJA", 0, 25) + Line("CC", 1, 2, "A", "UND", 0, 0) + box,
       "CC",
       1,
       true,
       "",
       {{StockOf("01", "P"), "4"},
        {StockOf("01", "P", "ara_costo_promedio"), "25"},
        {StockOf("01", "P", "ara_ultimo_costo"), "18"},
        {Articulo("P", "art_precio"), Num(25 * 1.1 * 1.2)},
        {StockOf("01", "A", "ara_costo_promedio"), "9"}}},
      {"exit short of two articles names both and moves nothing",
       StockRow("01", "A", 3, 9, 9) + Doc("AS", 1) + Line("AS", 1, 1, "A", "UND", 5, 9) +
           Line("AS", 1, 2, "B", "UND", 2, 1),
       "AS",
       1,
       false,
       " |No hay existencia para el o los siguientes articulos:A | B",
       {{StockOf("01", "A"), "3"},
        {"select count(*) from articulos_almacen where art_codigo = 'B'", "0"},
        {Estado("AS", 1), "P-"},
        {"select count(*) from proceso_ejecutado", "0"}}},
      {"one box out against 5 units is a shortage",
       StockRow("01", "A", 5, 9, 9) + Doc("AS", 1) + Line("AS", 1, 1, "A", "CAJA", 1, 108),
       "AS",
       1,
       false,
       " |No hay existencia para el o los siguientes articulos:A",
       {{StockOf("01", "A"), "5"}}},
      {"exit within stock moves base units out and keeps the costs",
       box + Doc("AS", 1) + Line("AS", 1, 1, "A", "CAJA", 1, 108),
       "AS",
       1,
       true,
       "",
       {{StockOf("01", "A"), "12"}, {StockOf("01", "A", "ara_costo_promedio"), "9"}}},
      {"purchase prices: suggested price, else cost with both markups",
       Doc("CN", 1, "tri_margen_venta", "30") +
           Line("CN", 1, 1, "A", "UND", 1, 100, "art_precio_sugerido, art_markup", "150, 25") +
           Line("CN", 1, 2, "Q", "UND", 1, 100) + Line("CN", 1, 3, "P", "UND", 1, 100),
       "CN",
       1,
       true,
       "",
       {{Articulo("A", "art_precio"), "150"},
        {Articulo("A", "art_markup"), "25"},
        {Articulo("Q", "art_precio"), Num(100 * 1.1 * 1.3)},
        {Articulo("Q", "art_markup"), "30"},
        {Articulo("P", "art_precio"), Num(100 * 1.1 * 1.2)}}},
      {"an article on two lines: the second price takes the markup the first set",
       Doc("CN", 1, "tri_margen_venta", "30") +
           Line("CN", 1, 1, "A", "UND", 1, 100, "art_precio_sugerido, art_markup", "150, 25") +
           Line("CN", 1, 2, "A", "UND", 1, 100),
       "CN",
       1,
       true,
       "",
       {{Articulo("A", "art_precio"), "125"}, {Articulo("A", "art_markup"), "25"}}},
      {"dollar purchase: the computed price uses the cost in local currency",
       Doc("CN", 1, "tri_margen_venta", "30") + kDollar + Line("CN", 1, 1, "Q", "UND", 1, 100),
       "CN",
       1,
       true,
       "",
       {{Articulo("Q", "art_precio"), Num(100 * 58.5 * 1.1 * 1.3)}}},
      {"bonus-only line into a row without stock keeps the average",
       StockRow("01", "A", 0, 8, 8) + Doc("CN", 1) +
           Line("CN", 1, 1, "A", "UND", 0, 5, "dti_cantidad_bonificada", "3"),
       "CN",
       1,
       true,
       "",
       {{StockOf("01", "A"), "3"}, {StockOf("01", "A", "ara_costo_promedio"), "8"}}},
      {"missing unit conversion refuses the document",
       box + Doc("CN", 1) + Line("CN", 1, 1, "A", "PAQ", 1, 10),
       "CN",
       1,
       false,
       " |Conversion no definida.",
       {{StockOf("01", "A"), "24"}}},
      {"new costs copied to the other warehouses with their history",
       "update parametros_inv set par_puerto_salida_label = 's';" + StockRow("01", "A", 10, 5, 5) +
           StockRow("02", "A", 1, 4, 3) + StockRow("03", "A", 0, 2, 2) + Doc("CN", 1) +
           Line("CN", 1, 1, "A", "UND", 10, 7),
       "CN",
       1,
       true,
       "",
       {{StockOf("01", "A", "ara_costo_promedio"), "6"},
        {StockOf("02", "A", "ara_costo_promedio"), "6"},
        {StockOf("03", "A", "ara_ultimo_costo"), "7"},
        {StockOf("02", "A"), "1"},
        {"select count(*) from articulo_almacen_afectado", "2"},
        {"select ara_ultimo_costo_anterior from articulo_almacen_afectado where alm_codigo = '02'", "3"},
        {"select alm_origen from articulo_almacen_afectado where alm_codigo = '02'", "01"},
        {"select ara_costo_promedio_anterior from articulo_almacen_afectado where alm_codigo = '03'", "2"}}},
      {"purchase in three instalments",
       Doc("CO", 1,
           "tri_costo_neto, tri_total_itbis, tri_cantidad_cuotas, cpa_codigo, tri_referencia, tri_ncf",
           "1000, 152.54, 3, 'C30', 'F-77', 'B0100000001'") +
           Line("CO", 1, 1, "A", "UND", 1, 1000),
       "CO",
       1,
       true,
       "",
       {{"select count(*) from transacciones_cxp", "3"},
        {Cxp(1, "pag_codigo"), "01"},
        {Cxp(3, "pag_codigo"), "03"},
        {Cxp(1, "cxp_fecha_vence"), "2026-03-31"},
        {Cxp(2, "cxp_fecha_vence"), "2026-04-30"},
        {Cxp(3, "cxp_fecha_vence"), "2026-05-30"},
        {Cxp(2, "cxp_monto_original"), "333.33"},
        {Cxp(3, "cxp_monto_original"), "333.34"},
        {Cxp(3, "cxp_balance"), "333.34"},
        {Cxp(1, "cxp_itbis"), "50.85"},
        {Cxp(3, "cxp_itbis"), "50.84"},
        {Cxp(1, "sup_codigo || cxp_estado || cxp_referencia || cxp_ncf"), "S1AF-77B0100000001"}}},
      {"instalments in cents add up to the purchase, the cents left over on the last",
       Doc("CO", 1, "tri_costo_neto, tri_total_itbis, tri_cantidad_cuotas, cpa_codigo",
           "11210, 1710.01, 3, 'C30'") +
           Line("CO", 1, 1, "A", "UND", 1, 11210),
       "CO",
       1,
       true,
       "",
       {{Cxp(1, "cxp_monto_original"), "3736.67"},
        {Cxp(2, "cxp_balance"), "3736.67"},
        {Cxp(3, "cxp_monto_original"), "3736.66"},
        {"select sum(cxp_monto_original) - 11210 from transacciones_cxp", "0"},
        {"select sum(cxp_balance) - 11210 from transacciones_cxp", "0"},
        {Cxp(2, "cxp_itbis"), "570"},
        {Cxp(3, "cxp_itbis"), "570.01"},
        {"select sum(cxp_itbis) - 1710.01 from transacciones_cxp", "0"}}},
      {"instalments whose tax parts are equal, none left over",
       Doc("CO", 1, "tri_costo_neto, tri_total_itbis, tri_cantidad_cuotas, cpa_codigo", "1200, 180, 4, 'C30'") +
           Line("CO", 1, 1, "A", "UND", 1, 1200),
       "CO",
       1,
       true,
       "",
       {{"select count(*) from transacciones_cxp", "4"},
        {"select count(*) from transacciones_cxp where cxp_itbis = 45 and cxp_monto_original = 300", "4"},
        {"select min(cxp_item) || '-' || max(cxp_item) from transacciones_cxp", "1-4"},
        {Cxp(4, "pag_codigo"), "04"},
        {Cxp(4, "cxp_fecha_vence"), "2026-06-29"}}},
      {"one instalment has no instalment code",
       Doc("CO", 1, "tri_costo_neto, cpa_codigo", "500, 'C30'") + Line("CO", 1, 1, "A", "UND", 1, 500),
       "CO",
       1,
       true,
       "",
       {{"select count(*) from transacciones_cxp", "1"},
        {Cxp(1, "coalesce(pag_codigo, '') || '|'"), "|"},
        {Cxp(1, "cxp_fecha_vence"), "2026-03-31"}}},
      {"the tenth of twelve instalments is 010",
       Doc("CO", 1, "tri_costo_neto, tri_cantidad_cuotas, cpa_codigo", "1200, 12, 'C0'") +
           Line("CO", 1, 1, "A", "UND", 1, 1200),
       "CO",
       1,
       true,
       "",
       {{Cxp(10, "pag_codigo"), "010"}, {Cxp(12, "cxp_fecha_vence"), "2026-03-01"}}},
      {"an instalment key already taken refuses the purchase",
       "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, sup_codigo)"
       " values ('01', '01', 'CO', 1, 1, 'S1');" +
           Doc("CO", 1, "tri_costo_neto", "10") + Line("CO", 1, 1, "A", "UND", 1, 10),
       "CO",
       1,
       false,
       " |TRS existe en CXP.",
       {{"select count(*) from transacciones_cxp", "1"}, {"select count(*) from articulos_almacen", "0"}}},
      {"a purchase raises every order line of the article by the boxes received",
       "insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
       "art_codigo,"
       " dti_cantidad, dti_cantidad_recibida) values ('01', '01', 'OC', 7, 1, 'A', 10, 1),"
       " ('01', '01', 'OC', 7, 2, 'A', 10, 0), ('01', '01', 'OC', 7, 3, 'B', 10, 0);" +
           Doc("CN", 1, "tdo_codigo_orden, ord_codigo", "'OC', 7") + Line("CN", 1, 1, "A", "CAJA", 5, 120),
       "CN",
       1,
       true,
       "",
       {{"select dti_cantidad_recibida from orden_compra_detalle where dti_item = 1", "6"},
        {"select dti_cantidad_recibida from orden_compra_detalle where dti_item = 2", "5"},
        {"select dti_cantidad_recibida from orden_compra_detalle where dti_item = 3", "0"}}},
      {"transfer exit TR-10 leaves a pending entry at the destination",
       box + Doc("TR", 10, "loc_destino, alm_destino, tdo_codigo_entrada", "'02', '05', 'TE'") +
           Line("TR", 10, 1, "A", "CAJA", 1, 108) +
           Line("TR", 10, 2, "A", "UND", 3, 9,
                "dti_monto_descuento, dti_monto_itbis, dti_costo_unitario_nuevo, art_precio_sugerido",
                "1.5, 2.25, 11, 14") +
           "insert into transacciones_inv_contable (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item,"
           " cat_codigo, tdc_debito, tdc_credito) values ('01', '01', 'TR', 10, 1, '1101', 135, 0);",
       "TR",
       10,
       true,
       "",
       {{StockOf("01", "A"), "9"},
        {"select count(*) from articulos_almacen where alm_codigo = '05'", "0"},
        {Generated("TE", "loc_codigo || '/' || alm_codigo || '/' || tri_codigo || '/' || tri_estado"),
         "02/05/1/P"},
        {Generated("TE", "tri_referencia"), "TR-10"},
        {Generated("TE", "tri_concepto"), "Enviada desde el almacén (01) Almacén Principal"},
        {Generated("TE", "mon_codigo"), "DOP"},
        {Generated("TE", "mon_tasa"), "1"},
        {GeneratedLine("TE", 1, "art_codigo || '/' || unm_codigo || '/' || alm_codigo || '/' || dti_estado"),
         "A/CAJA/05/P"},
        {GeneratedLine("TE", 2, "dti_cantidad"), "3"},
        {GeneratedLine("TE", 2, "dti_costo_unitario"), "9"},
        {GeneratedLine("TE", 2, "dti_costo_total"), "27"},
        {GeneratedLine("TE", 2, "dti_costo_neto"), "27"},
        {GeneratedLine("TE", 2, "dti_monto_descuento"), "1.5"},
        {GeneratedLine("TE", 2, "dti_monto_itbis"), "2.25"},
        {GeneratedLine("TE", 2, "dti_costo_unitario_nuevo"), "11"},
        {GeneratedLine("TE", 2, "art_precio_sugerido"), "14"},
        {GeneratedLine("TE", 1, "dti_costo_unitario_nuevo is null and dti_fecha is not null"), "1"},
        {"select tdc_debito + tdc_credito from transacciones_inv_contable where tdo_codigo = 'TE'", "0"},
        {"select tdo_secuencia from secuencia_documentos_loc where loc_codigo = '02' and tdo_codigo = 'TE'",
         "1"}}},
      {"a transfer without entry type is refused",
       box + Doc("TR", 10, "loc_destino, alm_destino", "'02', '05'") + Line("TR", 10, 1, "A", "UND", 1, 9),
       "TR",
       10,
       false,
       " |TDO para la entrada no es válido.",
       {{StockOf("01", "A"), "24"}, {"select count(*) from transacciones_inv", "1"}}},
      {"revaluation totals T = 600 and creates the destination article",
       box + StockRow("01", "B", 10, 20, 20) +
           Doc("TR", 4, "loc_destino, alm_destino, tdo_codigo_entrada, tri_tipo",
               "'02', '05', 'TE', 'REEVALUACION'") +
           Line("TR", 4, 1, "A", "UND", 10, 9,
                "dti_costo_unitario_nuevo, art_codigo_destino, dti_crear_articulo, art_precio_sugerido",
                "50, 'A50', 'S', 75") +
           Line("TR", 4, 2, "B", "UND", 4, 20, "dti_costo_unitario_nuevo, art_codigo_destino", "25, 'B'"),
       "TR",
       4,
       true,
       "",
       {{Generated("TE", "tri_costo_bruto"), "600"},
        {Generated("TE", "tri_costo_neto"), "600"},
        {Generated("TE", "tri_total_itbis"), "0"},
        {GeneratedLine("TE", 1, "art_codigo"), "A50"},
        {GeneratedLine("TE", 1, "dti_costo_total"), "500"},
        {GeneratedLine("TE", 2, "dti_costo_neto"), "100"},
        {Articulo("A50", "art_precio"), "75"},
        {Articulo("A50", "art_codigo_barra || '/' || art_descripcion || '/' || unm_codigo"),
         "A50/Tornillo/UND"},
        {StockOf("01", "A"), "14"}}},
      {"division DP-3 takes one unit of the source out at its average",
       StockRow("01", "X", 2, 120, 100) +
           Doc("DP", 3, "tri_tipo, art_codigo_origen, tdo_codigo_entrada", "'Division', 'X', 'SD'") +
           Line("DP", 3, 1, "A", "UND", 4, 30),
       "DP",
       3,
       true,
       "",
       {{StockOf("01", "X"), "1"},
        {StockOf("01", "A"), "4"},
        {Generated("SD", "tri_referencia || '/' || tri_estado || tri_ind_autorizada"), "DP-3/AS"},
        {Generated("SD", "tri_concepto"), "Salida por division en componentes"},
        {Generated("SD", "tri_costo_neto"), "120"},
        {GeneratedLine("SD", 1, "art_codigo || '/' || dti_estado"), "X/A"},
        {GeneratedLine("SD", 1, "dti_cantidad"), "1"},
        {GeneratedLine("SD", 1, "dti_costo_unitario"), "120"}}},
      {"division without a unit of the source is refused",
       Doc("DP", 3, "tri_tipo, art_codigo_origen, tdo_codigo_entrada", "'DIVISION', 'X', 'SD'") +
           Line("DP", 3, 1, "A", "UND", 4, 30),
       "DP",
       3,
       false,
       " |Cantidad mayor que la existencia.",
       {{"select count(*) from articulos_almacen", "0"}, {"select count(*) from transacciones_inv", "1"}}},
      {"a document without lines is refused",
       Doc("AE", 1),
       "AE",
       1,
       false,
       std::string(" |") + inventory::kNoLinesMessage,
       {{Estado("AE", 1), "P-"}, {"select count(*) from proceso_ejecutado", "0"}}},
  };
}

// True only if the whole text is a number. A date such as 2026-03-31 reads as 2026 and stops at
// the hyphen, so it is compared as text, as are "02/05/1/P" and an empty value. The target is
// written in either case and means something only when the result is true.
bool IsNumber(const std::string& s, double* v) {
  char* end = nullptr;
  *v = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == '\0';
}

TEST(PostingCases, EachKindOfDocumentPostsAsWorkedOut) {
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A database for each case keeps sequences and counts at their start. The order of these three
    // matters too: they are destroyed in reverse, so the scope ends before the module and the
    // module before the database it was made from.
    testkit::TestDatabase db;
    auto m = coretest::SignedInModule(db);
    core::MainModuleScope scope(*m);
    // The base rows go first because the case rows build on them; one case, for instance, updates
    // the parameters row rather than inserting it.
    Exec(db.conn(), kBaseRows);
    Exec(db.conn(), c.rows);
    // What the posting found travels in its outcome; the session's message
    // field is no posting's business.
    m->gsMensage = "sin tocar";
    // The decision is called directly, without a form, so the texts compared below are the raw
    // ones.
    const auto outcome = DecideDocument(*m, Key(c.tdo, c.tri), Decision::Aprobar);
    EXPECT_EQ(outcome.done, c.posted);
    EXPECT_EQ(m->gsMensage, "sin tocar");
    if (c.posted) {
      // Checks the table itself: a case marked as posted must not list problems.
      EXPECT_EQ(c.messages, "");
      EXPECT_EQ(outcome.messages, std::vector<std::string>{"Proceso terminado"});
    } else {
      // A refusal gives the heading, the problems, the closing line and the problems again, in
      // this order. The heading ends in a blank, which is part of the comparison.
      const std::vector<std::string> four{"transaccion no autorizada: ", c.messages, "Proceso cancelado",
                                          c.messages};
      EXPECT_EQ(outcome.messages, four);
    }
    for (const auto& check : c.checks) {
      SCOPED_TRACE(check.sql);
      const std::string got = testkit::Scalar(db.conn(), check.sql);
      double want = 0, have = 0;
      // The relative part allows for rounding in the last digits and the fixed part for an
      // expected 0, where a relative margin would vanish. For 8365.5, the dollar price, the margin
      // is about 0.000000009, so a difference of one cent still fails.
      if (IsNumber(check.expected, &want) && IsNumber(got, &have))
        EXPECT_NEAR(have, want, std::abs(want) * 1e-12 + 1e-9) << got;
      else
        EXPECT_EQ(got, check.expected);
    }
  }
}

}  // namespace
}  // namespace balemo::postingtest
