// The supplier invoice and fiscal receipt checks of purchases: the stored
// form of a typed NCF, when a location and a supplier ask for one, the
// duplicates, an informal supplier's NCF, and two sessions saving the same
// supplier invoice.
#include "purchasing/supplierinvoice.h"

#include <algorithm>

#include "inventory/posting/posting_fixture.h"
#include "platform/db/transaction.h"
#include "platform/ui/session.h"
#include "testkit/race.h"

namespace balemo::postingtest {
namespace {

using purchasing::SupplierInvoice;

// The refusal text of a call, or "" when it went through.
template <class F>
std::string Refusal(F&& f) {
  // Only a refusal is turned into text. Any other exception passes through and fails the test, so
  // a database error cannot pass for an expected refusal.
  try {
    f();
  } catch (const ui::ERefusal& r) {
    return r.text;
  }
  return "";
}

// The stored form of a typed NCF is the core's check (tests/core/ncf_test.cpp).
TEST(SupplierNcf, TheSequenceIsTheFirstElevenCharacters) {
  // The cut is by position and does not look for the letter: with eight zeros in front, three
  // characters of the receipt are left, "B01".
  EXPECT_EQ(purchasing::NcfCodigo("B010000000000000123"), "B0100000000");
  EXPECT_EQ(purchasing::NcfCodigo("00000000B0100000001"), "00000000B01");
}

TEST(SupplierNcf, TheLocationAndTheSupplierSayWhetherOneIsNeeded) {
  // The location is asked before the supplier. Where it is not fiscal, a typed NCF is refused
  // whatever the supplier requires and a blank one goes through. Where it is fiscal, a blank is
  // refused only if the supplier requires one.
  struct Case {
    const char* ncf;
    bool fiscal, requiere;
    const char* refusal;
  } cases[] = {
      {"", true, true, "digite un NCF"},
      {"", true, false, ""},
      {"B0100000001", true, true, ""},
      {"B0100000001", false, false, "NCF no requerido"},
      {"B0100000001", false, true, "NCF no requerido"},
      {"", false, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ncf) + (c.fiscal ? " fiscal" : " adm") + (c.requiere ? " requiere" : ""));
    EXPECT_EQ(Refusal([&] { purchasing::CheckNcfRequirement(c.ncf, c.fiscal, c.requiere); }), c.refusal);
  }
}

class SupplierInvoiceTest : public PostingTest {
 protected:
  // One document in each table that the duplicate check reads, placed in different locations so
  // that the cases can tell whether location matters.
  SupplierInvoiceTest() {
    // Purchase CO-1 of S1 in location 01 and a payables invoice of S1 in 02.
    Exec(conn(),
         "insert into suplidores (cia_codigo, sup_codigo, sup_nombre) values ('01', 'S1', 'Ferreteria');" +
             Doc("CO", 1, "tri_referencia, tri_ncf", "'F-100', 'B010000000000000007'") +
             "insert into transacciones_cxp (cia_codigo, loc_codigo, tdo_codigo, cxp_codigo, cxp_item, "
             "sup_codigo, cxp_referencia, cxp_ncf, cxp_estado) values "
             "('01', '02', 'FP', 3, 1, 'S1', 'F-300', 'B010000000000000009', 'A');");
  }
  // The company is fixed at 01. The number is that of the document being saved, with 0 for one
  // that has none yet.
  bool Exists(const std::string& sup, const std::string& loc, const std::string& tdo, int64_t numero,
              const std::string& ref, const std::string& ncf) {
    return purchasing::SupplierInvoiceExists(conn(), SupplierInvoice{"01", sup, loc, tdo, numero, ref, ncf});
  }
};

TEST_F(SupplierInvoiceTest, AnInvoiceOrNcfIsADuplicateOnlyForTheSameSupplierAndAnotherDocument) {
  // Invoice or NCF is enough for a match, in either table and whatever the location, as long as
  // the supplier is the same. A document is kept from matching itself by location, type and number
  // together, which is why CO-1 of location 02 still collides with CO-1 of location 01. Blanks
  // match nothing.
  struct Case {
    const char *name, *sup, *loc, *tdo;
    int numero;
    const char *ref, *ncf;
    bool exists;
  } cases[] = {
      {"same invoice, new purchase elsewhere", "S1", "02", "CO", 0, "F-100", "", true},
      {"same NCF, other invoice", "S1", "01", "CO", 0, "F-999", "B010000000000000007", true},
      {"another supplier", "S2", "01", "CO", 0, "F-100", "B010000000000000007", false},
      {"the purchase itself saved again", "S1", "01", "CO", 1, "F-100", "B010000000000000007", false},
      {"same number in another location is not itself", "S1", "02", "CO", 1, "F-100", "", true},
      {"a payables invoice", "S1", "01", "CO", 0, "F-300", "", true},
      {"a payables NCF", "S1", "01", "CO", 0, "", "B010000000000000009", true},
      {"blank invoice and NCF", "S1", "01", "CO", 0, "", "  ", false},
      {"quotes typed", "S1", "01", "CO", 0, "F-100' or ''='", "x' or 1=1 --", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Exists(c.sup, c.loc, c.tdo, c.numero, c.ref, c.ncf), c.exists);
  }
  // Annulled documents no longer hold their invoice number.
  Exec(conn(),
       "update transacciones_inv set tri_estado = 'R'; update transacciones_cxp set cxp_estado = 'R';");
  // One check for each table, since both documents were annulled.
  EXPECT_FALSE(Exists("S1", "02", "CO", 0, "F-100", ""));
  EXPECT_FALSE(Exists("S1", "01", "CO", 0, "F-300", ""));
}

TEST_F(SupplierInvoiceTest, OfEightSessionsSavingOneSupplierInvoiceOneSaves) {
  // Each session says whether it saved the invoice.
  const auto saved = testkit::SessionsAtOnce<bool>(db_, 8, [&](core::TUniMainModule& session, int i) {
    // The order matters: open the transaction, lock the supplier, look for the invoice, insert,
    // commit. The lock makes sessions with the same supplier wait for each other. Without it
    // several could look before any had committed, find nothing, and all save.
    db::Transaction tx(session.dbConnection);
    purchasing::LockSupplier(session.dbConnection, "01", "S1");
    if (purchasing::SupplierInvoiceExists(session.dbConnection,
                                          SupplierInvoice{"01", "S1", "01", "CO", 0, "F-777", ""}))
      return false;
    // Each session uses a number of its own, 100 to 107, so a clash of document numbers cannot be
    // what stops the others. It has to be the check on the invoice.
    session.dbConnection.ExecScript(Doc("CO", 100 + i, "tri_referencia", "'F-777'"));
    tx.Commit();
    return true;
  });
  // One true and seven false account for all eight sessions, and the count in the table confirms
  // that the one reported as saved was really committed.
  EXPECT_EQ(std::count(saved.begin(), saved.end(), true), 1);
  EXPECT_EQ(std::count(saved.begin(), saved.end(), false), 7);
  EXPECT_EQ(N("select count(*) from transacciones_inv where tri_referencia = 'F-777'"), 1);
}

TEST_F(SupplierInvoiceTest, AnInformalSuppliersNcfComesFromTheTypeAndGoesBackOnRollback) {
  // Only CO gets a receipt code and a sequence here, standing at 4, so the next number drawn is 5.
  Exec(conn(), R"sql(
update companias set cia_ncf_cialoc = 'C', cia_ncf_tiposecuencia = 'D' where cia_codigo = '01';
update localidades set loc_ind_ncf = 'S', loc_tipo_impresion = 'FISCAL' where cia_codigo = '01';
update tipos_documentos set ncf_codigo = 'B1100000000', ncf_secuencia = '00000004', tdo_ind_ncf = 'S'
 where tdo_codigo = 'CO';
insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion, ncf_ind_credito_fiscal)
 values ('01', 'B1100000000', 'Proveedor informal', 'N');
)sql");
  {
    // This transaction ends without a commit, so the step from 4 to 5 is undone along with it.
    db::Transaction tx(m().dbConnection);
    EXPECT_EQ(purchasing::DrawInformalNcf(m(), "01", "CO"), "B110000000000000005");
  }
  EXPECT_EQ(Q("select ncf_secuencia from tipos_documentos where tdo_codigo = 'CO'"), "00000004");
  {
    db::Transaction tx(m().dbConnection);
    // The same number comes out again because the first draw was rolled back, so an abandoned
    // purchase leaves no gap. It is the receipt code followed by the eight digits of the sequence.
    // This time the commit keeps the 5.
    EXPECT_EQ(purchasing::DrawInformalNcf(m(), "01", "CO"), "B110000000000000005");
    tx.Commit();
  }
  EXPECT_EQ(Q("select ncf_secuencia from tipos_documentos where tdo_codigo = 'CO'"), "00000005");
  EXPECT_EQ(Refusal([&] { purchasing::DrawInformalNcf(m(), "01", "CN"); }), "tipo comprobante no valido");
}

TEST_F(SupplierInvoiceTest, AnAdministrativeLocationIsNotFiscalInAnyCase) {
  // The print type may be stored in any mix of capitals, so the comparison has to ignore case.
  for (const char* tipo : {"adm", "ADM", "Adm"}) {
    Exec(conn(),
         std::string("update localidades set loc_tipo_impresion = '") + tipo + "' where loc_codigo = '02'");
    EXPECT_FALSE(purchasing::LocationIsFiscal(conn(), "01", "02")) << tipo;
  }
  // The updates touched location 02 alone, so this also shows that the answer is given for the
  // location asked about.
  EXPECT_TRUE(purchasing::LocationIsFiscal(conn(), "01", "01"));
}

}  // namespace
}  // namespace balemo::postingtest
