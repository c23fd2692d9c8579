// The reversal filter frame as its hosts embed it, and the sales return
// filter frame as the return monitor embeds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/core_fixture.h"
#include "sales/uframefiltrodesactualizar.h"
#include "testkit/uidriver.h"

namespace balemo::salestest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using V = std::vector<std::string>;

class Tfhostdesactualizar : public ui::Form {
 public:
  sales::Tfframefiltrodesactualizar framefiltro{this};
  Tfhostdesactualizar() : Form("fhostdesactualizar") {
    framefiltro.lModulo = "FAC";
    framefiltro.opentdos("FAC");
  }
};

V Keys(db::Query& q, const std::string& field) {
  V out;
  // A closed query gives the same empty result as one without rows, so a test that cares about the
  // difference asks Active itself.
  if (!q.Active()) return out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(field).AsString());
  return out;
}

class ReversalFrameTest : public CoreTest {
 protected:
  ReversalFrameTest() {
    // Several types are near misses of another: F2 is F1 made inactive, FC is a credit invoice
    // type with no effect flagged, R2 is a receipt without receivables and C2 a purchase without
    // stock. G1 belongs to company 02. Location 06 gives division 01 a second location to change
    // to.
    Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Sucursal Este');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '01', 'Este');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '07', '01', 'Higuey');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '05', '02', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '07');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '05');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '06', '01', 'Bonao');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '06');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito,
  tdo_afecta_existencia, tdo_afecta_cxc, tdo_afecta_cxp, tdo_estado) values
 ('01', 'F1', 'Factura', 'FT', 'D', 'S', 'S', 'N', 'A'),
 ('01', 'F2', 'Factura vieja', 'FT', 'D', 'S', 'S', 'N', 'I'),
 ('01', 'FC', 'Factura de credito', 'FT', 'C', 'N', 'N', 'N', 'A'),
 ('01', 'R1', 'Recibo', 'RI', 'C', 'N', 'S', 'N', 'A'),
 ('01', 'R2', 'Recibo sin cxc', 'RI', 'C', 'N', 'N', 'N', 'A'),
 ('01', 'N1', 'Nota de credito cxp', 'NC', 'C', 'N', 'N', 'S', 'A'),
 ('01', 'C1', 'Compra', 'CO', 'D', 'S', 'N', 'S', 'A'),
 ('01', 'C2', 'Compra de servicios', 'CO', 'D', 'N', 'N', 'S', 'A'),
 ('02', 'G1', 'Factura este', 'FT', 'D', 'S', 'S', 'N', 'A');
)sql");
  }

  testkit::UiDriver d_;
};

TEST_F(ReversalFrameTest, EachModuleListsItsOwnActiveTypesOfTheChosenCompany) {
  auto& fr = d_.Open<Tfhostdesactualizar>().framefiltro;
  // Only the types this test wrote are compared: the demo seed has its own.
  const std::set<std::string> mine{"F1", "F2", "FC", "R1", "R2", "N1", "C1", "C2", "G1"};
  auto listed = [&] {
    V out;
    for (const auto& k : Keys(fr.qrytiposdocumentos, "tdo_codigo"))
      if (mine.count(k)) out.push_back(k);
    // Sorting makes the comparison one of content only; the order of the list is not checked.
    std::sort(out.begin(), out.end());
    return out;
  };
  // A flagged effect is not enough to be listed: F1 touches receivables but is not under CXC, C1
  // and C2 touch payables but are not under CXP, and FC comes under CXC with no such flag. F2 is
  // out everywhere as inactive, and G1 because it is of the other company.
  const struct {
    const char* modulo;
    V expected;
  } cases[] = {
      {"FAC", {"F1"}},
      {"CXC", {"FC", "R1"}},
      {"CXP", {"N1"}},
      {"INV", {"C1"}},
      // Any other word, blank included: every active type of the company.
      {"", {"C1", "C2", "F1", "FC", "N1", "R1", "R2"}},
      {"VEN", {"C1", "C2", "F1", "FC", "N1", "R1", "R2"}},
  };
  for (const auto& c : cases) {
    // The same frame is asked again for each module, so every call must replace the list before
    // it.
    d_.Run([&] { fr.opentdos(c.modulo); });
    EXPECT_EQ(listed(), c.expected) << c.modulo;
  }
}

TEST_F(ReversalFrameTest, StartsOnTheSessionOrganisationWithNothingToReverse) {
  auto& fr = d_.Open<Tfhostdesactualizar>().framefiltro;
  EXPECT_EQ(fr.lugares.compania->KeyValue(), "01");
  EXPECT_EQ(fr.lugares.division.KeyValue(), "01");
  // This frame starts on one location, where the invoice filter starts on none.
  EXPECT_EQ(fr.lugares.localidad.KeyValue(), "01");
  EXPECT_FALSE(fr.btnDesactualizar.Enabled());
  EXPECT_FALSE(fr.frameaceptar.Visible());
  EXPECT_EQ(fr.frameaceptar.UniLabel1.Caption(), "Desea DESACTUALIZAR esta transacción?");
  EXPECT_EQ(Keys(fr.qrytiposdocumentos, "tdo_codigo"), V{"F1"});
}

TEST_F(ReversalFrameTest, ChangingTheCompanyEmptiesTheLocationsAndReloadsItsTypes) {
  auto& fr = d_.Open<Tfhostdesactualizar>().framefiltro;
  d_.Type(fr.editnumero, "15");
  // These are set after the number is typed, because typing in it would clear them again.
  d_.Run([&] {
    fr.editmonto.SetText("1,000.00");
    fr.editclt_codigo.SetText("CL-1");
    fr.editcliente.SetText("Juana");
    fr.btnDesactualizar.SetEnabled(true);
  });
  d_.ChooseKey(*fr.lugares.compania, "02");
  EXPECT_EQ(fr.editnumero.Text(), "");
  EXPECT_EQ(fr.editmonto.Text(), "");
  EXPECT_EQ(fr.editclt_codigo.Text(), "");
  EXPECT_EQ(fr.editcliente.Text(), "");
  EXPECT_FALSE(fr.btnDesactualizar.Enabled());
  // The division shown is again 01, yet no locations are loaded until a division is picked;
  // picking that same code further down is what loads them.
  EXPECT_FALSE(fr.lugares.qrylocsusr.Active());
  EXPECT_EQ(fr.lugares.localidad.KeyValue(), "");
  // The division goes back to the session's code, which company 02 also has.
  EXPECT_EQ(fr.lugares.division.KeyValue(), "01");
  // Both companies have a division 01, so the code alone cannot show that the list was reloaded;
  // the description can.
  EXPECT_EQ(Keys(fr.lugares.qrydivsusr, "div_descripcion"), V{"Este"});
  EXPECT_EQ(Keys(fr.qrytiposdocumentos, "tdo_codigo"), V{"G1"});
  d_.ChooseKey(fr.lugares.division, "01");
  EXPECT_EQ(Keys(fr.lugares.qrylocsusr, "loc_codigo"), V{"07"});
}

TEST_F(ReversalFrameTest, EditingTheNumberKeepsItButForgetsTheDocumentShown) {
  auto& fr = d_.Open<Tfhostdesactualizar>().framefiltro;
  // Written straight into the fields, this stands for a document already looked up, with its
  // button enabled.
  d_.Run([&] {
    fr.editnumero.SetText("1");
    fr.editmonto.SetText("500.00");
    fr.editclt_codigo.SetText("CL-1");
    fr.btnDesactualizar.SetEnabled(true);
  });
  d_.Type(fr.editnumero, "12");
  EXPECT_EQ(fr.editnumero.Text(), "12");
  EXPECT_EQ(fr.editmonto.Text(), "");
  EXPECT_EQ(fr.editclt_codigo.Text(), "");
  EXPECT_FALSE(fr.btnDesactualizar.Enabled());

  // A location or type change clears the number too.
  for (ui::DBLookupComboBox* l :
       std::initializer_list<ui::DBLookupComboBox*>{&fr.lugares.localidad, &fr.dbltipodocmto}) {
    // The number is typed anew in each round, since the change before has cleared it.
    d_.Type(fr.editnumero, "12");
    // Location 06 lies in division 01, the one chosen at the start, so it is in the list.
    d_.ChooseKey(*l, l == &fr.lugares.localidad ? "06" : "F1");
    EXPECT_EQ(fr.editnumero.Text(), "") << l->Name();
  }
}

TEST_F(ReversalFrameTest, CancellingTheConfirmationGivesTheButtonBack) {
  auto& fr = d_.Open<Tfhostdesactualizar>().framefiltro;
  // The confirmation is shown directly, without a document or a click on the button. The button
  // starts disabled, so finding it enabled afterwards shows that cancelling turned it on.
  d_.Run([&] { fr.frameaceptar.Show(); });
  d_.Click(fr.frameaceptar.btnCancelar);
  EXPECT_FALSE(fr.frameaceptar.Visible());
  EXPECT_TRUE(fr.btnDesactualizar.Enabled());
}

}  // namespace
}  // namespace balemo::salestest
