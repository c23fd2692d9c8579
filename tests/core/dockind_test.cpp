// Status changes of a document kind: only the changes the kind declares, and
// each of them claims the document's row once.
#include "core/dockind.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/db/errors.h"
#include "platform/db/query.h"
#include "platform/db/schema.h"
#include "testkit/dbkit.h"

namespace balemo::coretest {
namespace {

using core::DocKey;
using core::DocKind;
using core::Transition;

const DocKind kDocs{"docs", "estado", "num", {{'P', 'A'}, {'P', 'R'}, {'A', 'P'}}};
const DocKind kUntyped{"docs", "estado", "num", {{'P', 'A'}}, ""};

class DocKindTest : public ::testing::Test {
 protected:
  DocKindTest() : db_("empty") {
    db::ApplySchemaText(conn(), R"sql(
CREATE TABLE docs (
  cia_codigo VARCHAR(4) NOT NULL,
  loc_codigo VARCHAR(4) NOT NULL,
  tdo_codigo VARCHAR(4) NOT NULL,
  num INTEGER NOT NULL,
  estado VARCHAR(1),
  PRIMARY KEY (cia_codigo, loc_codigo, tdo_codigo, num)
);
INSERT INTO docs VALUES ('01', '01', 'FT', 1, 'P');
INSERT INTO docs VALUES ('01', '01', 'FC', 1, 'P');
INSERT INTO docs VALUES ('01', '02', 'FT', 1, 'P');
)sql");
  }
  db::Connection& conn() { return db_.conn(); }
  // The states in key order: "FC P, FT A, FT P" (type and state per row).
  std::string States() {
    db::Query q(&conn());
    q.SQL.SetText("select tdo_codigo || ' ' || estado from docs order by loc_codigo, tdo_codigo");
    std::string out;
    for (q.Open(); !q.Eof(); q.Next()) out += (out.empty() ? "" : ", ") + q.Fields(0).AsString();
    return out;
  }
  testkit::TestDatabase db_;
};

TEST_F(DocKindTest, ADeclaredChangeClaimsTheDocumentOnce) {
  const DocKey ft{"01", "01", "FT", 1};
  EXPECT_TRUE(Transition(conn(), kDocs, ft, 'P', 'A'));
  EXPECT_FALSE(Transition(conn(), kDocs, ft, 'P', 'A'));
  EXPECT_FALSE(Transition(conn(), kDocs, ft, 'P', 'R'));
  EXPECT_EQ(States(), "FC P, FT A, FT P");
  EXPECT_TRUE(Transition(conn(), kDocs, ft, 'A', 'P'));
  EXPECT_FALSE(Transition(conn(), kDocs, {"01", "01", "FT", 2}, 'P', 'A'));
  EXPECT_EQ(States(), "FC P, FT P, FT P");
}

TEST_F(DocKindTest, AnUndeclaredChangeIsRefusedWithNothingWritten) {
  const DocKey ft{"01", "01", "FT", 1};
  EXPECT_THROW(Transition(conn(), kDocs, ft, 'P', 'N'), std::logic_error);
  EXPECT_THROW(Transition(conn(), kDocs, ft, 'R', 'P'), std::logic_error);
  EXPECT_THROW(Transition(conn(), kUntyped, ft, 'P', 'R'), std::logic_error);
  EXPECT_EQ(States(), "FC P, FT P, FT P");
}

// A kind numbered without a type keys its rows by company, location and
// number alone: here two rows share them, and the claim says so.
TEST_F(DocKindTest, AKindWithoutTypeKeysByNumberAlone) {
  EXPECT_TRUE(Transition(conn(), kUntyped, {"01", "02", "XX", 1}, 'P', 'A'));
  EXPECT_EQ(States(), "FC P, FT P, FT A");
  EXPECT_THROW(Transition(conn(), kUntyped, {"01", "01", "", 1}, 'P', 'A'), db::DbError);
  EXPECT_EQ(States(), "FC P, FT P, FT A");
}

// A kind whose unwritten status means pending claims a row holding none as
// pending, and only as pending; a kind without one leaves such a row alone.
TEST_F(DocKindTest, ANullStatusIsPendingOnlyWhereTheKindSaysSo) {
  const DocKind kNullPending{"docs", "estado", "num", {{'P', 'A'}, {'A', 'P'}}, "tdo_codigo", 'P'};
  db::Query q(&conn());
  q.SQL.SetText("update docs set estado = null where tdo_codigo = 'FC'");
  q.ExecSQL();
  const DocKey fc{"01", "01", "FC", 1};
  EXPECT_FALSE(Transition(conn(), kDocs, fc, 'P', 'A'));
  EXPECT_FALSE(Transition(conn(), kNullPending, fc, 'A', 'P'));
  EXPECT_TRUE(Transition(conn(), kNullPending, fc, 'P', 'A'));
  EXPECT_FALSE(Transition(conn(), kNullPending, fc, 'P', 'A'));
  EXPECT_EQ(States(), "FC A, FT P, FT P");
}

}  // namespace
}  // namespace balemo::coretest
