// Every decision monitor the menu opens offers, in each of its modes, the
// buttons of its kind's actions: the caption on the button, the action its
// click starts and the colour the confirmation frame takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/allforms.h"
#include "core/menucommands.h"
#include "core/monitorbase.h"
#include "core/umenu.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/uidriver.h"

namespace balemo::apptest {
namespace {

using Monitor = core::TMonitorForm;

// Each test gets its own database and a signed-in session on it. Nothing is shared between tests,
// so a test can open and close monitors without affecting another.
class MonitorButtonsTest : public ::testing::Test {
 protected:
  MonitorButtonsTest() {
    app::RegisterAllForms();
    d_.session().SetMainModule(testkit::SignedInModule(db_));
  }
  // Declared before the driver because members are destroyed in reverse order: the session, whose
  // main module was made from this database, goes first.
  testkit::TestDatabase db_;
  testkit::UiDriver d_;
};

// A process panel's showing button: "caption>action colour"; a tool no
// action stands behind shows its caption alone.
std::vector<std::string> Buttons(const Monitor& f) {
  // Filled in the order the panel holds its controls, so the comparison in the test checks the
  // buttons' order as well as their text.
  std::vector<std::string> out;
  for (ui::Control* c : f.pnlProceso.Controls()) {
    auto* b = dynamic_cast<ui::Button*>(c);
    if (!b || !b->Visible()) continue;
    std::string shown = b->Caption();
    // The loop runs on after a match, so a button offered for two actions would get two suffixes
    // and fail the comparison.
    for (const Monitor::Offered& o : f.Offers()) {
      if (o.button != b) continue;
      // The action is the kind's own, not a copy of its name.
      bool ofKind = false;
      // Compares addresses, so `a` has to stay a reference; a by-value loop variable would never
      // match the offered action.
      for (const core::DocAction& a : f.Kind().actions) ofKind = ofKind || &a == o.action;
      EXPECT_TRUE(ofKind) << b->Caption();
      // A button "Aprobar" whose action is "Autorizar recibo" in the carry-on colour reads
      // "Aprobar>Autorizar recibo #005ab5"; "Histórico", with no offer, stays as it is.
      shown += ">" + o.action->name + " " + o.colour;
    }
    out.push_back(shown);
  }
  return out;
}

TEST_F(MonitorButtonsTest, EachMonitorOffersItsKindsActionsInTheirColours) {
  const std::string go = Monitor::kCarryOnColour, stop = Monitor::kStopColour;
  const std::string paleGo = Monitor::kCarryOnTint, paleStop = Monitor::kStopTint;
  // The table below is built from these same constants, so a changed colour would alter both sides
  // of its comparisons and pass. Only these four literals catch it.
  EXPECT_EQ(go, "#005ab5");
  EXPECT_EQ(stop, "#ff0000");
  EXPECT_EQ(paleGo, "#cfe2ff");
  EXPECT_EQ(paleStop, "#f8d7da");
  struct Case {
    const char* item;
    const char* table;
    // The full list of visible buttons in panel order: one extra, missing or moved button fails
    // the row.
    std::vector<std::string> buttons;
  } cases[] = {
      {"Facturas1", "facturas", {"Autorizar>Autorizar " + go}},
      {"Facturas2", "facturas", {"Anular>Anular " + stop}},
      {"Devolucionesdefacturas1", "devoluciones_ventas", {"Autorizar>Autorizar " + go}},
      {"Devolucionesdefacturas2", "devoluciones_ventas", {"Anular>Anular " + stop}},
      {"Compras3", "transacciones_inv", {"Mas...", "Aprobar>Aprobar " + go}},
      {"Compras4", "transacciones_inv", {"Mas...", "Anular>Anular " + paleStop}},
      {"ransferenciasdeinventarios1", "transacciones_inv", {"Mas...", "Aprobar>Aprobar " + go}},
      {"Cambiodecostos2", "transacciones_inv", {"Mas...", "Anular>Anular " + paleStop}},
      {"Inventariofsico2", "conteo_fisico", {"Aprobar>Aprobar " + go}},
      {"Inventariofsico3", "conteo_fisico", {"Anular>Anular " + stop}},
      {"Ordenesdecompras3",
       "orden_compra",
       {"Aprobar>Aprobar " + paleGo, "Declinar>Declinar " + paleStop, "Existencia actual",
        "Ordenes pendientes"}},
      {"Ordenesdecompras4",
       "orden_compra",
       {"Declinar>Declinar " + paleStop, "Existencia actual", "Ordenes pendientes"}},
      {"Devolucionesdecompras3", "devolucion_compra", {"Aprobar>Aprobar " + go}},
      {"Devolucionesdecompras4", "devolucion_compra", {"Anular>Anular " + stop}},
      {"Recibosdeingresos1", "transacciones_cxc", {"Histórico", "Aprobar>Autorizar recibo " + go}},
      {"Recibosdeingresos2", "transacciones_cxc", {"Histórico", "Anular>Anular recibo " + stop}},
      {"NCyNDaclientes1",
       "transacciones_cxc",
       {"Histórico", "Aprobar>Autorizar nota " + go, "Declinar>Declinar nota " + stop}},
      {"Notasdedbitosycrditosaclientes1",
       "transacciones_cxc",
       {"Histórico", "Declinar>Declinar nota " + stop}},
      {"Acuerdosdepagoreclasificacindecxc1",
       "facturas_cxc",
       {"Histórico", "Aprobar>Aprobar " + go, "Declinar>Declinar " + stop}},
      {"Acuerdosreclasificacindecxc1", "facturas_cxc", {"Histórico", "Declinar>Declinar " + stop}},
      {"Solicitudesdecrditos1",
       "solicitud_credito",
       {"Iniciar>Iniciar #ff8040", "Aprobar>Aprobar " + go, "Declinar>Declinar " + stop}},
      {"Solicitudesdecrditos2", "solicitud_credito", {"Declinar>Declinar " + stop}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item);
    const core::MenuCommand* command = core::FindMenuCommand(c.item);
    ASSERT_NE(command, nullptr);
    Monitor* f = nullptr;
    // The lambda only fills `f`, which stays null when the form is not a monitor. The assertion
    // waits outside because a fatal one in here would leave the lambda, not the test.
    d_.Run([&] {
      f = dynamic_cast<Monitor*>(&core::FindMenuTarget(*command)());
      if (f) f->Show();
    });
    ASSERT_NE(f, nullptr);
    // Non-fatal, like the button check after it, so a mismatch still lets the form close and the
    // remaining rows run.
    EXPECT_EQ(f->Kind().table, c.table);
    EXPECT_EQ(Buttons(*f), c.buttons);
    d_.CloseForm(*f);
  }
}

}  // namespace
}  // namespace balemo::apptest
