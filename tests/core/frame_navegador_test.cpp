// The record navigator and the maintenance bar, driven through host forms.
#include "core_fixture.h"
#include "frame_hosts.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;

// Drives a host form's record navigator and maintenance bar by clicks and typed text, then checks
// button states, dataset states and the rows left in the tables. The constructor seeds two lines
// and one brand, so row counts and the texts shown first are known. Abrir opens the form and then
// both queries, which the clicks need before they have a record to act on. Botones condenses the
// five buttons into one string that is compared with the browse or the editing layout. Changes
// made straight on a dataset go through d_.Run, like work done within the session.
class NavegadorTest : public CoreTest {
 protected:
  NavegadorTest() {
    Exec(conn(),
         "insert into lineas (cia_codigo, lin_codigo, lin_descripcion, lin_estado) values "
         "('01', 'L1', 'Cementos', 'A'), ('01', 'L2', 'Pinturas', 'A');"
         "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M1', 'Titan');");
  }
  // "Nuevo Editar Guardar Cancelar Borrar" enabled as 1/0.
  static std::string Botones(const core::Tframenavegador& n) {
    // The order of the list fixes the meaning of each digit, so kBrowse and kEditing must change
    // along with it. "11001" reads new, edit and delete on, save and cancel off.
    std::string s;
    for (const Button* b : {&n.btnnuevo, &n.btneditar, &n.btnguardar, &n.btncancelar, &n.btnborrar})
      s += b->Enabled() ? '1' : '0';
    return s;
  }
  Tfhostnavegador& Abrir() {
    auto& f = d_.Open<Tfhostnavegador>();
    d_.Run([&] {
      f.qrylineas.Open();
      f.qrymarcas.Open();
    });
    return f;
  }
  testkit::UiDriver d_;
};

constexpr const char* kBrowse = "11001";
// The exact complement of kBrowse: while a record is open for changes, saving and cancelling are
// the two ways on.
constexpr const char* kEditing = "00110";

TEST_F(NavegadorTest, ButtonsFollowTheStateThroughNewEditPostCancelAndDelete) {
  auto& f = Abrir();
  auto& nav = f.framenavegador;
  EXPECT_EQ(nav.aNavegador, 1);
  EXPECT_EQ(Botones(nav), kBrowse);

  d_.Click(nav.btnnuevo);
  EXPECT_EQ(Botones(nav), kEditing);
  EXPECT_EQ(f.qrylineas.State(), db::DataSetState::Insert);
  d_.Type(f.editlin_codigo, "L3");
  d_.Type(f.editlin_descripcion, "Herramientas");
  d_.Click(nav.btnguardar);
  EXPECT_EQ(Botones(nav), kBrowse);
  // No edit was given a lin_estado, so the A in the stored row shows that the status is filled in
  // on the way to the table.
  EXPECT_EQ(Q("select lin_descripcion || '|' || lin_estado from lineas where lin_codigo = 'L3'"),
            "Herramientas|A");

  // After the post the cursor is still on L3, so editing, cancelling and deleting below all act on
  // that row without looking it up again.
  d_.Click(nav.btneditar);
  EXPECT_EQ(Botones(nav), kEditing);
  d_.Type(f.editlin_descripcion, "Ferreteria");
  d_.Click(nav.btncancelar);
  EXPECT_EQ(Botones(nav), kBrowse);
  EXPECT_EQ(Q("select lin_descripcion from lineas where lin_codigo = 'L3'"), "Herramientas");
  // Cancelling has to bring the bound edit back to the stored value as well; the table alone would
  // not show a stale text on screen.
  EXPECT_EQ(f.editlin_descripcion.Text(), "Herramientas");

  // Deleting asks nothing.
  d_.Click(nav.btnborrar);
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_EQ(Q("select count(*) from lineas where lin_codigo = 'L3'"), "0");
  EXPECT_EQ(Botones(nav), kBrowse);
}

TEST_F(NavegadorTest, HostChecksBeforeSavingAndBlockedDeletionKeepTheRow) {
  auto& f = Abrir();
  auto& nav = f.framenavegador;
  d_.Click(nav.btnnuevo);
  d_.Type(f.editlin_codigo, "L9");
  d_.Click(nav.btnguardar);
  EXPECT_EQ(d_.LastMessage(), "Digite la descripcion");
  EXPECT_EQ(Botones(nav), kEditing);  // still editing, nothing written
  EXPECT_EQ(Q("select count(*) from lineas where lin_codigo = 'L9'"), "0");
  // Leaves the refused insert, so that the deletion below starts from an existing row.
  d_.Click(nav.btncancelar);

  f.bloquearBorrado = true;
  d_.Click(nav.btnborrar);
  // Both seeded lines remain: L9 was not written and the host's flag stopped the deletion.
  EXPECT_EQ(Q("select count(*) from lineas"), "2");
}

TEST_F(NavegadorTest, ANavegadorPicksTheDatasetAndAnyStateChangeSetsTheButtons) {
  auto& f = Abrir();
  auto& nav = f.framenavegador;
  // Set after opening, so the next click must read the current value. Edit then changes the state
  // of the brands query while the lines query stays in browse.
  nav.aNavegador = 2;
  d_.Click(nav.btneditar);
  EXPECT_EQ(f.qrymarcas.State(), db::DataSetState::Edit);
  EXPECT_EQ(f.qrylineas.State(), db::DataSetState::Browse);
  EXPECT_EQ(Botones(nav), kEditing);
  d_.Type(f.editmar_descripcion, "Titan Plus");
  d_.Click(nav.btnguardar);
  EXPECT_EQ(Q("select mar_descripcion from marcas where mar_codigo = 'M1'"), "Titan Plus");

  // A change on the first page sets the buttons even while they act on the second.
  d_.Run([&] { f.qrylineas.Edit(); });
  EXPECT_EQ(Botones(nav), kEditing);
  d_.Run([&] { f.qrylineas.Cancel(); });
  EXPECT_EQ(Botones(nav), kBrowse);

  // 0 and 3 both mean the third source, which this host leaves unbound.
  for (int n : {0, 3}) {
    SCOPED_TRACE(n);
    nav.aNavegador = n;
    // Empties the list on each pass; otherwise the second pass would count the first one's message
    // too and fail the size check of one.
    d_.ClearMessages();
    d_.Click(nav.btnnuevo);
    // An assertion that stops the test, because the next line indexes the first message.
    ASSERT_EQ(d_.Messages().size(), 1u);
    EXPECT_EQ(d_.Messages()[0].kind, Notice::Kind::Error);
    EXPECT_EQ(d_.LastMessage(), "El navegador no tiene datos asignados");
    EXPECT_EQ(f.qrylineas.State(), db::DataSetState::Browse);
    EXPECT_EQ(f.qrymarcas.State(), db::DataSetState::Browse);
  }
}

TEST_F(NavegadorTest, AClosedDatasetShowsTheBrowseLayout) {
  auto& f = Abrir();
  d_.Click(f.framenavegador.btnnuevo);
  // Closes the query in the middle of an insert. The buttons must leave the editing layout
  // although neither save nor cancel was clicked.
  d_.Run([&] { f.qrylineas.Close(); });
  EXPECT_EQ(Botones(f.framenavegador), kBrowse);
}

TEST_F(NavegadorTest, TheMaintenanceBarFollowsTheDatasetTheHostPointsItAt) {
  auto& f = d_.Open<Tfhostmantenimiento>();
  auto& nav = f.framemantenimiento.UniDBNavigator1;
  // Until the host binds a dataset the bar sits on the frame's own empty query.
  EXPECT_EQ(f.framemantenimiento.dtsDatos.DataSet(), &f.framemantenimiento.qryDatos);
  EXPECT_FALSE(nav.btnInsert.Enabled());
  d_.Run([&] {
    f.qrylineas.Open();
    // Rebinds the source after the query is open, so the bar and the edit show its first row,
    // Cementos, at once.
    f.framemantenimiento.dtsDatos.SetDataSet(&f.qrylineas);
  });
  EXPECT_EQ(f.editdescripcion.Text(), "Cementos");
  // Moves to the second line, L2, which is why the post below is looked up under that code.
  d_.Click(nav.btnNext);
  EXPECT_EQ(f.editdescripcion.Text(), "Pinturas");
  d_.Click(nav.btnEdit);
  d_.Type(f.editdescripcion, "Pinturas y barnices");
  d_.Click(nav.btnPost);
  EXPECT_EQ(Q("select lin_descripcion from lineas where lin_codigo = 'L2'"), "Pinturas y barnices");

  d_.Run([&] {
    f.qrymarcas.Open();
    f.MostrarMarcas();
  });
  EXPECT_EQ(f.editdescripcion.Text(), "Titan");
  // One brand is seeded, so the cursor is already on the last row and there is no next one, while
  // inserting is still possible. This shows the bar following the new dataset, since the lines
  // query has two rows.
  EXPECT_FALSE(nav.btnNext.Enabled());
  EXPECT_TRUE(nav.btnInsert.Enabled());
}

}  // namespace
}  // namespace balemo::coretest
