// The audit log row, its help-desk copy and its transaction rules.

#include "core/services_internal.h"
#include "core_fixture.h"
#include "testkit/textmatch.h"

namespace balemo::coretest {
namespace {

// The service works on m().dbConnection, while Q and Row read through the separate conn(). What
// they see is therefore already committed, which the transaction tests below depend on.
class AuditTest : public CoreTest {
 protected:
  // The sink is global and one test's lambda holds a reference to a local vector. Clearing it here
  // also covers a test that an ASSERT ended early.
  ~AuditTest() override { core::SetServerLogSink(nullptr); }
  // Reads the newest row by id_proceso, so a test can write several rows and look at the last one
  // without naming it.
  std::string Row(const std::string& cols, const std::string& where = "1=1") {
    return Q("select " + cols + " from proceso_ejecutado where " + where +
             " order by id_proceso desc limit 1");
  }
  // The help-desk database as the company connection reaches it: an attached
  // database on SQLite, a schema on PostgreSQL.
  void AttachHelpdesk() {
    // There are no columns here for the before and after images, so a copy that tried to write
    // them would fail.
    const char* table =
        "create table helpdesk.proceso_ejecutado (proceso varchar(50), cia_codigo varchar(10), loc_codigo "
        "varchar(10),"
        " tdo_codigo varchar(20), numero bigint, numero_documento varchar(30), fecha date, hora varchar(8),"
        " usr_codigo varchar(20), nombre_equipo varchar(50), ip_equipo varchar(50), comentario varchar(500),"
        " enviar_notificacion varchar(1), notificacion_enviada varchar(1), enviar_a varchar(20))";
    if (testkit::OnPostgres()) {
      Exec(m().dbConnection, "create schema helpdesk");
    } else {
      // An attached in-memory database belongs to the connection that attached it. It must be
      // attached on m().dbConnection, and the tests must read it back through that same
      // connection.
      Exec(m().dbConnection, "attach database ':memory:' as helpdesk");
    }
    Exec(m().dbConnection, table);
  }
};

TEST_F(AuditTest, RowCarriesTheSessionAndTheWebServerClock) {
  m().proceso_ejecutado("impresion", "AJE", "15", "un comentario", false, "", "");
  // One null among the joined columns would make the whole result null, so this also shows that
  // all nine are filled.
  EXPECT_EQ(
      Row("proceso || '|' || cia_codigo || '|' || loc_codigo || '|' || tdo_codigo || '|' || numero || '|' ||"
          " usr_codigo || '|' || nombre_equipo || '|' || ip_equipo || '|' || comentario"),
      "impresion|01|01|AJE|15|DEMO|web|web|un comentario");
  // Without a notification the flag stays null, and so does numero_documento when the code is a
  // plain number such as 15.
  EXPECT_EQ(Row("coalesce(enviar_notificacion, '-') || coalesce(numero_documento, '-')"), "--");
  const DateTime fecha = core::detail::FechaOrThrow(Row("fecha"));
  // One day of difference is allowed, so a run across midnight or a clock in another time zone
  // does not fail.
  EXPECT_LE(std::llabs(fecha.DayNumber() - DateTime::Now().DayNumber()), 1);
  EXPECT_TRUE(testkit::FullMatch(Row("hora"), "[0-2][0-9]:[0-5][0-9]:[0-5][0-9]"));
}

TEST_F(AuditTest, GivenCompanyAndLocationWin) {
  // The last two arguments are location and then company: "02", "03" is stored as company 03,
  // location 02. Empty strings, as in the test above, fall back to the session's own.
  m().proceso_ejecutado("cierreinventario", "01", "0", "fecha de cierre: 31/01/2024", false, "02", "03");
  EXPECT_EQ(Row("cia_codigo || loc_codigo"), "0302");
}

TEST_F(AuditTest, RecordImagesAreWrittenOnceThenCleared) {
  m().gsBeforeEdit = "CODIGO: SUP-1|NOMBRE: Viejo|";
  m().gsAfterPost = "CODIGO: SUP-1|NOMBRE: Nuevo|";
  m().proceso_ejecutado("suplidores", "sup", "SUP-1", "", false, "", "");
  EXPECT_EQ(Row("before_edit || '#' || after_post"),
            "CODIGO: SUP-1|NOMBRE: Viejo|#CODIGO: SUP-1|NOMBRE: Nuevo|");
  // Writing the row uses up the images. If they stayed, the next record, SUP-2, would be logged
  // with the changes made to SUP-1.
  EXPECT_EQ(m().gsBeforeEdit, "");
  EXPECT_EQ(m().gsAfterPost, "");
  m().proceso_ejecutado("suplidores", "sup", "SUP-2", "", false, "", "");
  EXPECT_EQ(Row("coalesce(before_edit, '-') || coalesce(after_post, '-')"), "--");
}

TEST_F(AuditTest, CodeWithLettersIsKeptBesideAZeroNumber) {
  m().proceso_ejecutado("articulo", "art", "FER-0012", "", false, "", "");
  // A code that is not a number cannot go into numero, so that column gets 0 and the text is kept
  // in numero_documento.
  EXPECT_EQ(Row("numero || '|' || numero_documento"), "0|FER-0012");
}

TEST_F(AuditTest, NotificationWithoutReceiverWritesOnlyTheCompanyRow) {
  // No help-desk database at all: it is not needed when nobody is to be told.
  m().proceso_ejecutado("actualizacion", "FAC", "7", "", true, "", "");
  EXPECT_EQ(Row("enviar_notificacion || notificacion_enviada"), "SN");
}

TEST_F(AuditTest, NotificationIsCopiedForTheDivisionsReceiver) {
  AttachHelpdesk();
  // The receiver is set on the division of the session's company, and its value must come back as
  // enviar_a in the copy.
  Exec(conn(),
       "update divisiones set usr_recibe_notificacion = 'SOPORTE' where cia_codigo = '01' and div_codigo = "
       "'01'");
  m().proceso_ejecutado("DesActualizacion", "FAC", "7", "reverso", true, "", "");
  EXPECT_EQ(Scalar(m().dbConnection,
                   "select enviar_a || '|' || proceso || '|' || numero || '|' || enviar_notificacion || "
                   "notificacion_enviada"
                   " from helpdesk.proceso_ejecutado"),
            "SOPORTE|DesActualizacion|7|SN");
}

TEST_F(AuditTest, FailingNotificationCopyIsLoggedAndTheBusinessWorkCommits) {
  std::vector<std::string> log;
  core::SetServerLogSink([&](const std::string& s) { log.push_back(s); });
  // A receiver is set but no help-desk table exists, so the copy is tried and fails.
  Exec(conn(), "update divisiones set usr_recibe_notificacion = 'SOPORTE'");
  // On PostgreSQL a failed statement blocks the transaction until a rollback, at least to a
  // savepoint. The commit below can keep the caller's insert only if the failed copy was undone on
  // its own.
  m().dbConnection.StartTransaction();
  Exec(m().dbConnection, "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01','XYZ',5)");
  EXPECT_NO_THROW(m().proceso_ejecutado("actualizacion", "FAC", "7", "", true, "", ""));
  ASSERT_TRUE(m().dbConnection.InTransaction());
  m().dbConnection.Commit();
  EXPECT_EQ(Q("select sec_ultimo from secuencias where sec_codigo = 'XYZ'"), "5");
  EXPECT_EQ(Row("proceso"), "actualizacion");
  // The failure is reported once, in the server log, with the receiver's name; the caller gets no
  // exception.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(log[0].find("SOPORTE"), std::string::npos);
}

TEST_F(AuditTest, OwnTransactionOnlyWhenNoneIsOpenAndNeverTheCallersCommitted) {
  // None open: the service opens one and commits it, notification copy included.
  AttachHelpdesk();
  Exec(conn(), "update divisiones set usr_recibe_notificacion = 'SOPORTE'");
  m().proceso_ejecutado("inventarioactual", "wrep", "0", "", true, "", "");
  EXPECT_FALSE(m().dbConnection.InTransaction());
  // Read through the other connection, so the count of 1 shows that the service did commit.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
  EXPECT_EQ(Scalar(m().dbConnection, "select count(*) from helpdesk.proceso_ejecutado"), "1");

  // The caller holds a transaction: it stays open, and its rollback takes
  // the row and its copy away.
  m().dbConnection.StartTransaction();
  m().proceso_ejecutado("impresionexistenciacosto", "INV", "0", "", true, "", "");
  EXPECT_TRUE(m().dbConnection.InTransaction());
  m().dbConnection.Rollback();
  // Still the one row from the first part: the row written inside the caller's transaction went
  // with the rollback, and so did its copy.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "1");
  EXPECT_EQ(Scalar(m().dbConnection, "select count(*) from helpdesk.proceso_ejecutado"), "1");

  // And its commit keeps the caller's own work with the row.
  m().dbConnection.StartTransaction();
  Exec(m().dbConnection, "insert into secuencias (cia_codigo, sec_codigo, sec_ultimo) values ('01','AUD',1)");
  m().proceso_ejecutado("anulacion", "AJE", "3", "", false, "", "");
  ASSERT_TRUE(m().dbConnection.InTransaction());
  m().dbConnection.Commit();
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado"), "2");
  EXPECT_EQ(Q("select sec_ultimo from secuencias where sec_codigo = 'AUD'"), "1");
}

TEST_F(AuditTest, AFailedRowInItsOwnTransactionIsRolledBackAndRaised) {
  // Renaming the table makes the insert of the main row fail. Unlike a failed copy, this error
  // must reach the caller.
  Exec(conn(), "alter table proceso_ejecutado rename to proceso_ejecutado_x");
  EXPECT_THROW(m().proceso_ejecutado("inventarioactual", "wrep", "0", "", false, "", ""), db::DbError);
  // The transaction that the service opened must not stay open after the error, or later work on
  // this connection would run inside it.
  EXPECT_FALSE(m().dbConnection.InTransaction());
}

}  // namespace
}  // namespace balemo::coretest
