/*
 * Turns the plain structs and arguments of the accounting tests into rows, all through the sales
 * kit's Insert. The writers do not call each other or check that a related row exists, so a test
 * must write the accounts its ledger lines name if it needs them. The only state kept between
 * calls is the number counter of the ledger lines.
 */
#include "testkit/accountingkit.h"

#include <atomic>

#include "testkit/saleskit.h"

namespace balemo::testkit::accounting {

using sales::Insert;

void WriteStatement(db::Connection& c, long long rc, const std::string& nombre, const std::string& tipo,
                    const std::vector<StatementLine>& lines) {
  Insert(c, "reporte_contable", {{"rc_codigo", db::Value(rc)}, {"rc_nombre", db::Value(nombre)}, {"tipo", db::Value(tipo)}});
  // The order number comes from the caller, not from the position in the vector. An empty vector
  // leaves a statement without lines.
  for (const StatementLine& l : lines)
    Insert(c, "reporte_contable_detalle",
           {{"rc_codigo", db::Value(rc)},
            {"rcd_orden", db::Value(l.orden)},
            {"rcd_descripcion", db::Value(l.descripcion)},
            {"rcd_formula", db::Value(l.formula)},
            {"rcd_indicador_negrita", db::Value(l.negrita)}});
}

void WriteAccount(db::Connection& c, const std::string& cia, const std::string& cat, const std::string& clase) {
  Insert(c, "catalogo_cuentas",
         {{"cia_codigo", db::Value(cia)},
          {"cat_codigo", db::Value(cat)},
          {"cat_descripcion", db::Value("Cuenta " + cat)},
          {"cat_tipo", db::Value(std::string("D"))},
          {"cat_clase", db::Value(clase)}});
}

void WriteLedgerLine(db::Connection& c, const LedgerLine& l) {
  // One counter serves all five tables and all threads of the process, so no two lines share a
  // document number. The number depends on what ran before, so tests should not expect a
  // particular one.
  static std::atomic<long long> next{1};
  const long long numero = next++;
  struct Shape {
    const char *table, *numero, *item, *fecha, *debito, *credito, *estado;
  };
  // Indexed by the value of Source, so the rows must stay in the order of that enum: Source::Cash
  // is 4 and picks desembolsos_caja_dcontable. A new source without a row here would read past the
  // end.
  static const Shape kShapes[] = {
      {"transacciones_inv_contable", "tri_codigo", "tdc_item", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
      {"transacciones_cxc_contable", "cxc_codigo", "tdc_item", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
      {"facturas_detalle_contable", "fac_codigo", "tdc_item", "tdc_fecha", "tdc_debito", "tdc_credito", "tdc_estado"},
      {"devolucion_compra_detalle_cont", "tri_codigo", "tdc_item", "tdc_fecha", "tdc_debito", "tdc_credito",
       "tdc_estado"},
      {"desembolsos_caja_dcontable", "dec_codigo", "dcd_item", "dec_fecha", "dec_debito", "dec_credito", "dec_estado"},
  };
  const Shape& s = kShapes[static_cast<int>(l.source)];
  Insert(c, s.table,
         {{"cia_codigo", db::Value(l.cia)},
          {"loc_codigo", db::Value(l.loc)},
          {"tdo_codigo", db::Value(std::string("CT"))},
          {s.numero, db::Value(numero)},
          {s.item, db::Value(1LL)},
          {"cat_codigo", db::Value(l.cat)},
          {s.fecha, sales::Date(l.fecha)},
          {s.debito, db::Value(l.debito)},
          {s.credito, db::Value(l.credito)},
          {s.estado, db::Value(l.estado)}});
}

}  // namespace balemo::testkit::accounting
