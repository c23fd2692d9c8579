/*
 * A search frame limited to pending documents is the way in to authorising or annulling one. The
 * decision is set on the form first, the user searches and picks a row, and accepting passes the
 * row's key and the decision to the entry form, where the document is opened. The frame's own
 * methods do the searching; the handlers here wrap them to fix the status and refit the window.
 */
#include "receivables/cash/uautorizardesembolsos.h"

#include "core/menucommands.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"
#include "receivables/cash/udesembolsosotrosingresos.h"

namespace balemo::receivables {

Tfautorizardesembolsos& fautorizardesembolsos() { return ui::GetFormInstance<Tfautorizardesembolsos>(); }

Tfautorizardesembolsos::Tfautorizardesembolsos() : Form("fautorizardesembolsos") {
  SetCaption("Desembolsos");
  SetClientSize(508, 530);
  framedesembolso.SetBounds(0, 0, 498, 520);
  OnCreate = ui::Bind(this, &Tfautorizardesembolsos::UniFormCreate);
  OnClose = [](ui::Control&, ui::CloseAction& action) { action = ui::CloseAction::Free; };
  framedesembolso.btnbuscar.OnClick = ui::Bind(this, &Tfautorizardesembolsos::framedesembolsobtnbuscarClick);
  framedesembolso.UniButton1.OnClick =
      ui::Bind(this, &Tfautorizardesembolsos::framedesembolsoUniButton1Click);
  framedesembolso.UniButton2.OnClick =
      ui::Bind(this, &Tfautorizardesembolsos::framedesembolsoUniButton2Click);
  framedesembolso.Aceptar.OnClick = ui::Bind(this, &Tfautorizardesembolsos::framedesembolsoAceptarClick);
}

// Returns the form without showing it; the caller does that. The decision is stored first because
// accepting a row reads it.
Tfautorizardesembolsos& OpenCashDecisions(core::DecisionMode decision) {
  Tfautorizardesembolsos& f = fautorizardesembolsos();
  f.SetDecision(decision);
  return f;
}

void Tfautorizardesembolsos::SetDecision(core::DecisionMode decision) {
  decision_ = decision;
  if (decision == core::DecisionMode::Authorise)
    SetCaption("Autorización de desembolsos y otros ingresos");
  else if (decision == core::DecisionMode::Annul)
    SetCaption("Anulación de desembolsos y otros ingresos");
  else
    SetCaption("Desembolsos");
}

// Only pending documents are offered, in either mode.
void Tfautorizardesembolsos::UniFormCreate() {
  framedesembolso.rgestado.SetItemIndex(CashSearch::Pendientes);
  framedesembolso.rgestado.SetEnabled(false);
  framedesembolso.Show();
}

// The frame's width can differ after a search or a reset, so the window follows it. A width of 498
// gives 508, the size set in the constructor.
void Tfautorizardesembolsos::FitFrame() { SetClientSize(framedesembolso.Width() + 10, 530); }

void Tfautorizardesembolsos::framedesembolsobtnbuscarClick() {
  // The status is fixed whatever the browser sent.
  framedesembolso.rgestado.SetItemIndex(CashSearch::Pendientes);
  framedesembolso.btnbuscarClick();
  FitFrame();
}

void Tfautorizardesembolsos::framedesembolsoUniButton1Click() {
  framedesembolso.UniButton1Click();
  FitFrame();
}

void Tfautorizardesembolsos::framedesembolsoUniButton2Click() {
  framedesembolso.UniButton2Click();
  Close();
}

void Tfautorizardesembolsos::framedesembolsoAceptarClick() {
  db::Query& q = framedesembolso.qrydatos;
  // Accepting before a search, or after one that found nothing, does nothing.
  if (!q.Active() || q.IsEmpty()) return;
  core::TUniMainModule& m = core::UniMainModule();
  // The key is copied out of the current row, and the caption chosen below, before the frame's
  // button method runs, as that may change the query and the type selection.
  const CashDocumentToDecide chosen{
      .decision = decision_,
      .div = util::Trim(q.FieldByName("div_codigo").AsString()),
      .key = {m.gs_cia_codigo, util::Trim(q.FieldByName("loc_codigo").AsString()),
              util::Trim(q.FieldByName("tdo_codigo").AsString()), q.FieldByName("dec_codigo").AsInteger()}};
  const char* caption = framedesembolso.rgtipo.ItemIndex() == CashSearch::OtrosIngresos
                            ? "Otros ingresos"
                            : "Desembolsos de caja";
  framedesembolsoUniButton1Click();
  Tfdesembolsosotrosingresos& entry = OpenCashEntry(caption);
  // The document is handed over before ShowModal, which would otherwise show the entry form
  // without it.
  entry.OpenToDecide(chosen);
  entry.ShowModal();
}

}  // namespace balemo::receivables
