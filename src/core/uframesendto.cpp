#include "core/uframesendto.h"

#include <stdexcept>

#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"

namespace balemo::core {

namespace {
constexpr const char* kChosen = "#A6CAF0";
constexpr const char* kOther = "#FFFFFF";
}  // namespace

Tfframesendto::Tfframesendto(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 260, 150);
  SetColor("#ffffff");
  UniLabel1.SetBounds(12, 10, 236, 24);
  UniLabel1.SetFontBold(true);
  pnlpdf.SetBounds(12, 42, 114, 50);
  pnlpdf.SetBorder(true);
  btnpdf.SetBounds(6, 6, 100, 36);
  pnlxls.SetBounds(134, 42, 114, 50);
  pnlxls.SetBorder(true);
  btnxls.SetBounds(6, 6, 100, 36);
  UniButton4.SetBounds(12, 104, 40, 34);
  UniButton4.SetIcon("back");
  UniButton4.SetHint("Regresar");
  UniButton3.SetBounds(148, 104, 100, 34);
  UniButton3.SetIcon("print");
  UniButton3.SetDefault(true);

  btnpdf.OnClick = ui::Bind(this, &Tfframesendto::btnpdfClick);
  btnxls.OnClick = ui::Bind(this, &Tfframesendto::btnxlsClick);
  UniButton3.OnClick = ui::Bind(this, &Tfframesendto::UniButton3Click);
  UniButton4.OnClick = ui::Bind(this, &Tfframesendto::UniButton4Click);
  btnpdf.Tag = 0;
  MarkChoice();
  Hide();
}

void Tfframesendto::MarkChoice() {
  pnlpdf.SetColor(XlsxChosen() ? kOther : kChosen);
  pnlxls.SetColor(XlsxChosen() ? kChosen : kOther);
}

void Tfframesendto::btnpdfClick() {
  btnpdf.Tag = 0;
  MarkChoice();
}

void Tfframesendto::btnxlsClick() {
  btnpdf.Tag = 1;
  MarkChoice();
}

void Tfframesendto::UniButton4Click() { Hide(); }

void Tfframesendto::UniButton3Click() {
  Hide();
  if (!aReporte) throw std::logic_error("Tfframesendto: el formulario no asignó el reporte (aReporte)");
  TUniMainModule& m = UniMainModule();
  m.imprimirPDF(*aReporte, XlsxChosen());
  if (!aenviarlog) return;
  // The row joins the host's transaction when it has one.
  db::Transaction tx(m.dbConnection);
  m.proceso_ejecutado(aproceso, atdo, anumero, acomentariolog, false, m.gs_loc_codigo, m.gs_cia_codigo);
  tx.Commit();
}

}  // namespace balemo::core
