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
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    UniFormClose();
    action = ui::CloseAction::Free;
  };
  framedesembolso.btnbuscar.OnClick = ui::Bind(this, &Tfautorizardesembolsos::framedesembolsobtnbuscarClick);
  framedesembolso.UniButton1.OnClick =
      ui::Bind(this, &Tfautorizardesembolsos::framedesembolsoUniButton1Click);
  framedesembolso.UniButton2.OnClick =
      ui::Bind(this, &Tfautorizardesembolsos::framedesembolsoUniButton2Click);
  framedesembolso.Aceptar.OnClick = ui::Bind(this, &Tfautorizardesembolsos::framedesembolsoAceptarClick);
}

// Only pending documents are offered, in either mode.
void Tfautorizardesembolsos::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  if (m.gbAutorizarTrs)
    SetCaption("Autorización de desembolsos y otros ingresos");
  else if (m.gbanulartrs)
    SetCaption("Anulación de desembolsos y otros ingresos");
  framedesembolso.rgestado.SetItemIndex(CashSearch::Pendientes);
  framedesembolso.rgestado.SetEnabled(false);
  framedesembolso.Show();
}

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
  if (!q.Active() || q.IsEmpty()) return;
  core::TUniMainModule& m = core::UniMainModule();
  m.gsdivtrs = util::Trim(q.FieldByName("div_codigo").AsString());
  m.gsloctrs = util::Trim(q.FieldByName("loc_codigo").AsString());
  m.gs_tdo_codigo = util::Trim(q.FieldByName("tdo_codigo").AsString());
  m.gi_trs_numero = q.FieldByName("dec_codigo").AsInteger();
  if (framedesembolso.rgtipo.ItemIndex() == CashSearch::OtrosIngresos) {
    m.gsCondicionTiposDocumentos = "and tdo_tipo = 'OI'";
    core::HandCaptionOver(m, "Otros ingresos");
  } else {
    m.gsCondicionTiposDocumentos =
        "and tdo_tipo = 'DV' and tdo_ind_cuadre_caja = 'S' and tdo_afecta_cxc = 'N' and "
        "tdo_afecta_existencia = 'N'";
    core::HandCaptionOver(m, "Desembolsos de caja");
  }
  framedesembolsoUniButton1Click();
  fdesembolsosotrosingresos().ShowModal();
}

void Tfautorizardesembolsos::UniFormClose() {
  core::TUniMainModule& m = core::UniMainModule();
  m.gbAutorizarTrs = false;
  m.gbanulartrs = false;
}

}  // namespace balemo::receivables
