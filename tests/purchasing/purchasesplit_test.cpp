// The accounting breakdown of purchases and purchase returns: the rows of
// each side, the missing accounts, the rate, and what a save writes.
#include "purchasing/purchasesplit.h"

#include <numeric>

#include "inventory/posting/posting_fixture.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

namespace balemo::postingtest {
namespace {

using purchasing::BuildSplit;
using purchasing::SplitAccounts;
using purchasing::SplitGroup;
using purchasing::SplitRefused;
using purchasing::SplitRow;
using purchasing::SplitSide;

// Writes rows in the order they were built, so a comparison checks their order as well as their
// accounts and amounts. Amounts are cut to two decimals, so smaller differences do not show, and
// snprintf limits a row to the buffer's 95 characters.
std::string Text(const std::vector<SplitRow>& rows) {
  std::string out;
  char buf[96];
  for (const auto& r : rows) {
    std::snprintf(buf, sizeof buf, "%s D%.2f C%.2f; ", r.cuenta.c_str(), r.debito, r.credito);
    out += buf;
  }
  return out;
}

// In order: the ITBIS, discount, inventory and supplier accounts, then whether inventory is
// periodic. The order matters because the tests fill this struct by position.
const SplitAccounts kCuentas{"ITB", "DSC", "INV", "SUP", false};

TEST(PurchaseSplit, EachSideAndInventoryMethodWritesItsRows) {
  // 1,000 gross, 100 off, 162 ITBIS: net 1,062.
  const SplitGroup grupo{"", 1000, 100, 162, 1062};
  // With periodic inventory the discount gets no row of its own. It comes off the inventory debit
  // instead, 1000 - 100 = 900, and the entry still balances: 900 + 162 = 1062.
  SplitAccounts periodico = kCuentas;
  periodico.periodico = true;
  struct Case {
    const char* name;
    SplitSide side;
    SplitAccounts cuentas;
    // A group's first field is its own inventory account. When it is empty the group falls back to
    // the inventory account in cuentas, which is why most cases show INV and the one with "SBL"
    // shows SBL.
    SplitGroup grupo;
    // The rate multiplies each amount. At 58.5 the debits are 58500 + 9477 = 67977 and the credits
    // 5850 + 62127 = 67977.
    double tasa;
    const char* rows;
  } cases[] = {
      {"perpetual purchase", SplitSide::Compra, kCuentas, grupo, 1,
       "INV D1000.00 C0.00; ITB D162.00 C0.00; DSC D0.00 C100.00; SUP D0.00 C1062.00; "},
      {"periodic purchase: net of the discount", SplitSide::Compra, periodico, grupo, 1,
       "INV D900.00 C0.00; ITB D162.00 C0.00; SUP D0.00 C1062.00; "},
      {"neither ITBIS nor discount",
       SplitSide::Compra,
       kCuentas,
       {"SBL", 500, 0, 0, 500},
       1,
       "SBL D500.00 C0.00; SUP D0.00 C500.00; "},
      {"foreign currency", SplitSide::Compra, kCuentas, grupo, 58.5,
       "INV D58500.00 C0.00; ITB D9477.00 C0.00; DSC D0.00 C5850.00; SUP D0.00 C62127.00; "},
      {"a return is the mirror", SplitSide::Devolucion, kCuentas, grupo, 1,
       "INV D0.00 C1000.00; ITB D0.00 C162.00; DSC D100.00 C0.00; SUP D1062.00 C0.00; "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const SplitGroup grupos[] = {c.grupo};
    EXPECT_EQ(Text(BuildSplit(c.side, c.cuentas, grupos, c.tasa)), c.rows);
  }
}

TEST(PurchaseSplit, RoundedRowsStillBalance) {
  // Each row rounds on its own at this rate; the supplier's row absorbs it.
  const SplitGroup grupos[] = {
      {"A", 10.005, 0, 1.8009, 11.8059}, {"B", 20.004, 0, 3.6007, 23.6047}, {"C", 0.333, 0, 0.06, 0.393}};
  // Rounded parts need not add up to the rounded whole: the net of 35.8036 at 3.3333 is 119.34,
  // while the inventory amounts of 33.35, 66.68 and 1.11 with ITBIS of 18.21 make 119.35. The
  // return is checked too, since there the supplier stands on the debit side.
  for (auto side : {SplitSide::Compra, SplitSide::Devolucion}) {
    const auto rows = BuildSplit(side, kCuentas, grupos, 3.3333);
    const double debitos = std::accumulate(rows.begin(), rows.end(), 0.0,
                                           [](double s, const SplitRow& r) { return s + r.debito; });
    const double creditos = std::accumulate(rows.begin(), rows.end(), 0.0,
                                            [](double s, const SplitRow& r) { return s + r.credito; });
    EXPECT_NEAR(debitos, creditos, 1e-9);
    // Three inventory rows, one for ITBIS and one for the supplier. The discount is zero in the
    // three groups, so it writes no row.
    EXPECT_EQ(rows.size(), 5u);
  }
}

TEST(PurchaseSplit, AMissingAccountRefusesWithItsOwnMessage) {
  // The group has no account of its own and carries both a discount and ITBIS, so each of the four
  // accounts is needed. Blanking one of them is then enough to refuse.
  const SplitGroup grupo{"", 100, 10, 18, 108};
  struct Case {
    SplitAccounts cuentas;
    std::vector<SplitGroup> grupos;
    const char* message;
  } cases[] = {
      {kCuentas, {}, "No se puede generar el desglose contable."},
      {{"ITB", "DSC", "", "SUP", false}, {grupo}, "Cuenta de inventario no valida."},
      {{"", "DSC", "INV", "SUP", false}, {grupo}, "Cuenta de Itbis no valida."},
      {{"ITB", "", "INV", "SUP", false}, {grupo}, "Cuenta de Descuento no valida."},
      {{"ITB", "DSC", "INV", "", false}, {grupo}, "Cuenta de Suplidor o Tipo Doc. valida."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      BuildSplit(SplitSide::Compra, c.cuentas, c.grupos, 1);
      // Reached only when no exception came, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << "built";
    } catch (const SplitRefused& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  // Periodic inventory needs no discount account.
  const SplitGroup grupos[] = {grupo};
  EXPECT_NO_THROW(BuildSplit(SplitSide::Compra, {"ITB", "", "INV", "SUP", true}, grupos, 1));
}

// Adds accounts, sub-lines and purchase CO 7 to the posting fixture, so that WriteSplit runs
// against real tables.
class PurchaseSplitDbTest : public PostingTest {
 protected:
  // A and B belong to a sub-line with account 1-FER. P belongs to one whose account is null, so
  // its amount has to fall back to the company's 1-INV. The document type gets account 2-CO, which
  // is used once the type no longer affects payables.
  PurchaseSplitDbTest() {
    Exec(conn(), R"sql(
insert into parametros_con (cia_codigo, cat_inventario, cat_itbis_pagado, cat_descuento_compras,
  inventario_periodico) values ('01', '1-INV', '1-ITB', '4-DSC', 'N');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion, cat_inventario) values
 ('01', 'L1', 'S1', 'Ferreteria', '1-FER'), ('01', 'L1', 'S2', 'Sin cuenta', null);
update articulos set lin_codigo = 'L1', sbl_codigo = 'S1' where art_codigo in ('A', 'B');
update articulos set lin_codigo = 'L1', sbl_codigo = 'S2' where art_codigo = 'P';
update tipos_documentos set cat_codigo = '2-CO' where tdo_codigo = 'CO';
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, cat_codigo) values ('01', 'S1', 'Ferreteria', '2-S1');
)sql");
    // Lines of two accounts, one article of a sub-line without one and one
    // article that is not in the catalogue at all.
    Exec(conn(), Doc("CO", 7) + Line("CO", 7, 1, "A", "UND", 10, 10) + Line("CO", 7, 2, "B", "UND", 5, 10) +
                     Line("CO", 7, 3, "P", "UND", 2, 25) + Line("CO", 7, 4, "ZZ", "UND", 1, 30) +
                     "update transacciones_inv_detalle set dti_monto_itbis = dti_costo_total * 0.18, "
                     "dti_costo_neto = dti_costo_total * 1.18 where tdo_codigo = 'CO';");
  }
  // The stored breakdown as one text in item order, so that a test can tell whether a refused
  // rewrite changed anything.
  std::string Rows() {
    db::Query q(&conn());
    q.SQL.SetText(
        "select cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable order by tdc_item");
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += q.Fields(0).AsString() + ":" + std::to_string(q.Fields(1).AsFloat()) + ":" +
             std::to_string(q.Fields(2).AsFloat()) + " ";
    return out;
  }
};

TEST_F(PurchaseSplitDbTest, EveryLineCountsAndTheEntryBalances) {
  db::Transaction tx(conn());
  purchasing::WriteSplit(conn(), SplitSide::Compra, Key("CO", 7), 1);
  tx.Commit();
  // 1-FER: 150 gross; the company's account: 50 + 30 gross; ITBIS 18 % of 230.
  EXPECT_EQ(N("select count(*) from transacciones_inv_contable"), 4);
  EXPECT_EQ(N("select tdc_debito from transacciones_inv_contable where cat_codigo = '1-FER'"), 150);
  EXPECT_EQ(N("select tdc_debito from transacciones_inv_contable where cat_codigo = '1-INV'"), 80);
  EXPECT_EQ(N("select tdc_debito from transacciones_inv_contable where cat_codigo = '1-ITB'"), 41.4);
  // The supplier is owed gross plus ITBIS: 230 + 41.40 = 271.40.
  EXPECT_EQ(N("select tdc_credito from transacciones_inv_contable where cat_codigo = '2-S1'"), 271.4);
  // Joins three checks in one text: the reference is type and number, "CO-7", the status is 'P'
  // and the highest item is 4. With four rows in the table that means items numbered from 1
  // without gaps.
  EXPECT_EQ(
      Q("select min(tdc_referencia) || min(tdc_estado) || max(tdc_item) from transacciones_inv_contable"),
      "CO-7P4");
  EXPECT_EQ(N("select sum(tdc_debito) - sum(tdc_credito) from transacciones_inv_contable"), 0);

  // Saved again with one account less: its rows are rewritten, the rest deleted.
  Exec(conn(), "delete from transacciones_inv_detalle where art_codigo in ('P', 'ZZ')");
  // P and ZZ were the two lines on 1-INV, so that account drops out and three rows remain. A
  // highest item of 3 shows that the old fourth row is gone and not left to unbalance the entry.
  purchasing::WriteSplit(conn(), SplitSide::Compra, Key("CO", 7), 1);
  EXPECT_EQ(N("select count(*) from transacciones_inv_contable"), 3);
  EXPECT_EQ(N("select max(tdc_item) from transacciones_inv_contable"), 3);

  // A type that does not affect payables credits its own account.
  Exec(conn(), "update tipos_documentos set tdo_afecta_cxp = 'N' where tdo_codigo = 'CO'");
  purchasing::WriteSplit(conn(), SplitSide::Compra, Key("CO", 7), 1);
  // Item 3 is the credit row, written last. It held the supplier's account 2-S1 before the type
  // was changed.
  EXPECT_EQ(Q("select cat_codigo from transacciones_inv_contable where tdc_item = 3"), "2-CO");
}

TEST_F(PurchaseSplitDbTest, ARefusedBreakdownLeavesTheEarlierOneInItsTransaction) {
  purchasing::WriteSplit(conn(), SplitSide::Compra, Key("CO", 7), 1);
  const std::string before = Rows();
  Exec(conn(), "update parametros_con set cat_itbis_pagado = null");
  {
    // The transaction leaves its scope without a commit, so whatever the refused call had changed
    // is rolled back. The earlier breakdown must then read exactly as before.
    db::Transaction tx(conn());
    EXPECT_THROW(purchasing::WriteSplit(conn(), SplitSide::Compra, Key("CO", 7), 1), SplitRefused);
  }
  EXPECT_EQ(Rows(), before);
  // A document without lines has nothing to break down.
  Exec(conn(), Doc("CO", 8));
  // A header alone is refused with an exception instead of leaving an empty breakdown.
  EXPECT_THROW(purchasing::WriteSplit(conn(), SplitSide::Compra, Key("CO", 8), 1), SplitRefused);
}

// Without the company's accounting parameters there are no accounts to
// break the purchase or the return down into: the breakdown says so, rather
// than naming the first account it misses.
TEST_F(PurchaseSplitDbTest, ACompanyWithoutAccountingParametersHasNoBreakdown) {
  Exec(conn(), "delete from parametros_con");
  for (SplitSide side : {SplitSide::Compra, SplitSide::Devolucion}) {
    // A return is read from its own tables, so it needs its own document. The purchase side uses
    // the one the constructor stored.
    if (side == SplitSide::Devolucion)
      Exec(conn(),
           "insert into devolucion_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, sup_codigo) "
           "values ('01', '01', 'CO', 7, 'S1');"
           "insert into devolucion_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
           "tpi_codigo, art_codigo, dti_costo_total, dti_monto_itbis, dti_costo_neto) "
           "values ('01', '01', 'CO', 7, 1, '1', 'A', 100, 18, 118)");
    try {
      purchasing::WriteSplit(conn(), side, Key("CO", 7), 1);
      ADD_FAILURE() << "written";
    } catch (const SplitRefused& e) {
      EXPECT_STREQ(e.what(), "No se puede generar el desglose contable.");
    }
  }
  // Each side writes to its own table, so both are checked for being empty.
  EXPECT_EQ(N("select count(*) from transacciones_inv_contable"), 0);
  EXPECT_EQ(N("select count(*) from devolucion_compra_detalle_cont"), 0);
}

}  // namespace
}  // namespace balemo::postingtest
