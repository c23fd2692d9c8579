// Adjustment entries and exits: each menu command's direction, the type list
// of its side, and the checks and layout settings of the print.
#include "inventory/documents/adjustments.h"

#include <gtest/gtest.h>

#include "core/menucommands.h"
#include "inventory_fixture.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::PrintPlan;

// Checks inventory adjustments at three points: the argument each menu command carries against the
// side it resolves to, the type list read from the database, and the plan that decides whether and
// how a document prints. The constructor seeds two entry types, one exit type and an entry type of
// another class, which the list test filters and sorts. Document rebuilds one 'PR' document per
// print case, so cases in the same test do not see each other's rows. No form is opened; the
// inventory functions are called directly.
class AdjustmentsTest : public CoreTest {
 protected:
  AdjustmentsTest() {
    // AE2 goes in before AE1 so that insertion order differs from description order. TR1 is an
    // entry too, but of class 'TR', so a list filtered by direction alone would wrongly show it.
    AddTypes(conn(), {{"AE2", "Sobrantes", "AJ", "E"},
                      {"AE1", "Donaciones", "AJ", "E"},
                      {"AS1", "Mermas", "AJ", "S"},
                      {"TR1", "Transferencia", "TR", "E"}});
  }
  // A document with one line under a type with the given print flags.
  void Document(const std::string& estado, const std::string& autorizada, const std::string& autorizar,
                const std::string& logo, const std::string& formato, const std::string& afectaCosto) {
    // Each call inserts the same keys again, so the previous case's rows go first: lines, then
    // headers, then the type. The types seeded by the constructor stay.
    Exec(conn(),
         "delete from transacciones_inv_detalle; delete from transacciones_inv;"
         "delete from tipos_documentos where tdo_codigo = 'PR';");
    db::Query q(&conn());
    q.SQL.SetText(R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_autorizar_imprimir, tdo_ind_logo, tdo_formato_impresion, tdo_afecta_costo)
 values ('01', 'PR', 'Impresion', 'AJ', 'E', :autorizar, :logo, :formato, :costo))sql");
    q.ParamByName("autorizar").SetAsString(autorizar);
    q.ParamByName("logo").SetAsString(logo);
    q.ParamByName("formato").SetAsString(formato);
    q.ParamByName("costo").SetAsString(afectaCosto);
    q.ExecSQL();
    q.SQL.SetText(R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_estado, tri_ind_autorizada)
 values ('01', '01', 'PR', 5, :estado, :autorizada))sql");
    // The same query object runs both inserts, so the type's parameters are dropped before the
    // header's are bound.
    q.ClearParams();
    q.ParamByName("estado").SetAsString(estado);
    q.ParamByName("autorizada").SetAsString(autorizada);
    q.ExecSQL();
    // PlanPrint reports a document without lines as not found, so this line is needed to reach the
    // state and authorisation checks.
    Exec(conn(),
         "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item)"
         " values ('01', '01', 'PR', 5, 1)");
  }
};

// The direction each menu command hands the form agrees with the types it
// hands: caption, split side and picker all follow it.
TEST_F(AdjustmentsTest, EachMenuCommandHandsItsDirection) {
  for (bool entry : {false, true}) {
    const core::MenuCommand* c =
        core::FindMenuCommand(entry ? "Entradasdeinventario1" : "Salidasdeproductos1");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->argument.tdoTipo, entry ? "aje" : "ajs");
    // The side is resolved from the string the command carries: 'aje' must give an entry with
    // types "E", 'ajs' an exit with types "S".
    const auto a = inventory::AdjustmentFor(c->argument.tdoTipo);
    EXPECT_EQ(a.entry, entry);
    EXPECT_EQ(a.rules.entry, entry) << "an entry type never gets the exit split";
    EXPECT_EQ(a.caption, entry ? "Entrada de productos" : "Salida de productos");
    EXPECT_EQ(a.types, c->argument.tiposDocumentos);
    EXPECT_EQ(a.types, (core::DocTypes{.tipo = "AJ", .entradaSalida = entry ? "E" : "S"}));
  }
}

TEST_F(AdjustmentsTest, TheTypeListHoldsOnlyAdjustmentsOfTheSideByDescription) {
  const auto entries = inventory::AdjustmentTypes(m(), true);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].code, "AE1");
  EXPECT_EQ(entries[0].caption, "Donaciones (AE1)");
  EXPECT_EQ(entries[1].code, "AE2");
  const auto exits = inventory::AdjustmentTypes(m(), false);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].caption, "Mermas (AS1)");
}

TEST_F(AdjustmentsTest, PrintRefusalsAndLayoutFollowTheDocumentAndItsType) {
  // Names show when the logo flag is "N". Format "C" gives 11 inches, "M" and a blank one 5.5. A
  // missing authorisation refuses only where the type asks for it: the second case prints
  // unauthorised, the third does not. For refused cases the layout values are never compared.
  struct Case {
    const char *estado, *autorizada, *autorizar, *logo, *formato, *costo;
    const char* message;  // empty: printed
    bool names;
    double height;
    bool costs;
  } cases[] = {
      {"P", "S", "N", "N", "C", "S", "", true, 11.0, true},
      {"A", "N", "N", "S", "M", "N", "", false, 5.5, false},
      {"P", "N", "S", "N", "C", "S", "transaccion no autorizada", true, 0, false},
      {"A", "S", "S", "N", "", "S", "", true, 5.5, true},
      {"R", "S", "N", "N", "C", "S", "transaccion anulada", true, 0, false},
  };
  for (const auto& c : cases) {
    Document(c.estado, c.autorizada, c.autorizar, c.logo, c.formato, c.costo);
    // The document was stored as number 5, so "005" also shows that leading zeros do not matter.
    const PrintPlan p = inventory::PlanPrint(m(), "PR", "005");
    const std::string label = std::string(c.estado) + c.autorizada + c.autorizar + c.logo + c.formato;
    EXPECT_EQ(p.message, c.message) << label;
    EXPECT_EQ(p.print, std::string(c.message).empty()) << label;
    if (!p.print) continue;
    EXPECT_EQ(p.showNames, c.names) << label;
    EXPECT_DOUBLE_EQ(p.heightInches, c.height) << label;
    EXPECT_EQ(p.showCosts, c.costs) << label;
  }
  // The loop's last document is still stored, so number 6 is missing while number 5 exists until
  // its line is deleted below.
  EXPECT_EQ(inventory::PlanPrint(m(), "PR", "6").message, "transaccion no encontrada");
  Exec(conn(), "delete from transacciones_inv_detalle");
  EXPECT_EQ(inventory::PlanPrint(m(), "PR", "5").message, "transaccion no encontrada")
      << "a document without lines cannot be printed";
  for (const auto& [tdo, numero] : {std::pair<const char*, const char*>{"", "5"}, {"PR", " "}}) {
    const PrintPlan p = inventory::PlanPrint(m(), tdo, numero);
    EXPECT_FALSE(p.print);
    EXPECT_EQ(p.message, "") << "nothing chosen stops without a message";
  }
}

}  // namespace
}  // namespace balemo::inventorytest
