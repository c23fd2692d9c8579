// The output-format frame printing a host's report, its audit row, and the
// confirmation frame.
#include "core/ushowimpresion.h"
#include "core_fixture.h"
#include "frame_hosts.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;

// Prints a host form's report through the output-format frame and checks the file made, the
// preview or download, the audit row and the open transaction; the last test drives the
// confirmation frame. A print takes two clicks: the host's button shows the frame, then UniButton3
// prints and hides it, while UniButton4 goes back without printing. The main module carries the
// results between the parts, with gsReportname for the file and dbConnection for the transaction.
// The user name must be set before printing, as the audit row records it.
class SendtoTest : public CoreTest {
 protected:
  SendtoTest() {
    Exec(conn(),
         "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Cementos'), "
         "('01', 'L2', 'Pinturas');");
    m().gs_usuario = "ANA";
    f_ = &d_.Open<Tfhostreporte>();
    fr_ = &f_->framesendto;
  }
  // Counts rows that match in every column named, so a row written with one wrong value gives "0"
  // just as a missing row does.
  std::string Auditoria() {
    return Q(
        "select count(*) from proceso_ejecutado where proceso = 'impresion' and tdo_codigo = 'AJ' and "
        "numero = 15 and comentario = 'reporte de lineas' and usr_codigo = 'ANA' and loc_codigo = '01' and "
        "cia_codigo = '01'");
  }
  // Call before printing. The frame's fields hold the request and stay set, so a second print in
  // the same test asks for a second row.
  void PedirAuditoria() {
    fr_->aenviarlog = true;
    fr_->aproceso = "impresion";
    fr_->atdo = "AJ";
    fr_->anumero = "15";
    fr_->acomentariolog = "reporte de lineas";
  }
  testkit::UiDriver d_;
  Tfhostreporte* f_ = nullptr;
  core::Tfframesendto* fr_ = nullptr;
};

// A string shorter than n comes back whole. Without that test the unsigned subtraction would wrap
// round and substr would throw, hiding the real mismatch.
std::string Tail(const std::string& s, size_t n) { return s.size() < n ? s : s.substr(s.size() - n); }

TEST_F(SendtoTest, OkWithoutAChoicePrintsAPdfAndWritesNoAuditRow) {
  EXPECT_FALSE(fr_->Visible());
  d_.Click(f_->btnimprimir);
  ASSERT_TRUE(fr_->Visible());
  EXPECT_EQ(fr_->UniLabel1.Caption(), "Formato de salida ?");
  EXPECT_EQ(fr_->pnlpdf.Color(), "#A6CAF0");
  EXPECT_EQ(fr_->pnlxls.Color(), "#FFFFFF");
  d_.Click(fr_->UniButton3);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_FALSE(fr_->Visible());
  EXPECT_EQ(Tail(m().gsReportname, 4), ".pdf");
  // The preview must point at the very file the module reports as last printed.
  EXPECT_EQ(d_.Form<core::Tfshowimpresion>().urlframeimpresion.Url(), m().gsReportname);
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "0");
}

TEST_F(SendtoTest, TheXlsxChoiceIsKeptAfterGoingBack) {
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->btnxls);
  // The choice is kept in the Tag of the PDF button, where 1 goes with the spreadsheet, and the
  // blue panel moves along with it.
  EXPECT_EQ(fr_->btnpdf.Tag, 1);
  EXPECT_EQ(fr_->pnlxls.Color(), "#A6CAF0");
  EXPECT_EQ(fr_->pnlpdf.Color(), "#FFFFFF");
  d_.Click(fr_->UniButton4);
  EXPECT_FALSE(fr_->Visible());
  // Going back prints nothing, so the report name is still empty. The next print, with no new
  // choice, then gives the .xlsx.
  EXPECT_EQ(m().gsReportname, "");
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->UniButton3);
  EXPECT_EQ(Tail(m().gsReportname, 5), ".xlsx");
  // Back to PDF for the next one.
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->btnpdf);
  d_.Click(fr_->UniButton3);
  EXPECT_EQ(Tail(m().gsReportname, 4), ".pdf");
}

// A spreadsheet downloads under the report's name and opens no preview.
TEST_F(SendtoTest, AnXlsxDownloadsUnderTheReportsNameWithoutAPreview) {
  f_->reporte.name = "Lineas de productos";
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->btnxls);
  d_.Click(fr_->UniButton3);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  const auto sent = d_.Downloads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "Lineas de productos.xlsx");
  // In each download the first part is the file made and the second the name offered to the user;
  // only the second is built from the report's name.
  EXPECT_EQ(Tail(sent[0].first, 5), ".xlsx");
  EXPECT_FALSE(d_.Form<core::Tfshowimpresion>().Showing());
}

TEST_F(SendtoTest, TheAuditRowCommitsOnItsOwnOrJoinsTheHostsTransaction) {
  PedirAuditoria();
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->UniButton3);
  EXPECT_EQ(Auditoria(), "1");
  // With no transaction open beforehand, the frame must close the one it needed, or later work
  // would join it unawares.
  EXPECT_FALSE(m().dbConnection.InTransaction());

  // Inside the host's transaction: the frame commits nothing.
  m().dbConnection.StartTransaction();
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->UniButton3);
  EXPECT_TRUE(m().dbConnection.InTransaction());
  // Undoes the second audit row. The count stays at 1; had the frame committed by itself, it would
  // be 2.
  m().dbConnection.Rollback();
  EXPECT_EQ(Auditoria(), "1");
}

TEST_F(SendtoTest, AFailedAuditWriteLeavesNoTransactionOpen) {
  PedirAuditoria();
  // Makes the audit insert fail while the report itself can still be printed.
  Exec(conn(), "drop table proceso_ejecutado");
  d_.Click(f_->btnimprimir);
  d_.Click(fr_->UniButton3);
  ASSERT_EQ(d_.Messages().size(), 1u);
  EXPECT_EQ(d_.Messages()[0].kind, Notice::Kind::Error);
  EXPECT_FALSE(m().dbConnection.InTransaction());
}

TEST_F(SendtoTest, TheConfirmationRunsTheHostsActionAndHides) {
  auto& c = f_->frameaceptarcancelar;
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(c.UniLabel1.Caption(), "Desea continuar con este proceso?");
  EXPECT_EQ(c.Color(), "#005AB5");
  d_.Click(f_->btnanular);
  ASSERT_TRUE(c.Visible());
  d_.Click(c.btnCancelar);
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(f_->lblestado.Caption(), "");
  EXPECT_EQ(c.btnAceptar.Tag, 2);  // the pending action waits for the next time

  // The same host button opens the frame again. This time the action runs, and the Tag goes from 2
  // to 0 so that nothing stays pending.
  d_.Click(f_->btnanular);
  d_.Click(c.btnAceptar);
  EXPECT_FALSE(c.Visible());
  EXPECT_EQ(f_->lblestado.Caption(), "anulado");
  EXPECT_EQ(c.btnAceptar.Tag, 0);
}

}  // namespace
}  // namespace balemo::coretest
