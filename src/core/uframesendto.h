#pragma once
// The output-format box of the report forms: PDF or XLSX, then "Ok" prints the
// host's report through imprimirPDF and, when asked, writes an audit row.
#include <string>

#include "platform/ui/ui.h"

namespace balemo::report {
class Report;
}

namespace balemo::core {

class Tfframesendto : public ui::Frame {
 public:
  explicit Tfframesendto(ui::Control* parent, std::string instanceName = "framesendto");

  // Set by the host before showing the frame; kept between prints.
  report::Report* aReporte = nullptr;
  bool aenviarlog = false;
  std::string aproceso, atdo, anumero, acomentariolog;

  ui::Label UniLabel1{this, "UniLabel1", "Formato de salida ?"};
  ui::Panel pnlpdf{this, "pnlpdf"};
  ui::Button btnpdf{&pnlpdf, "btnpdf", "PDF"};  // Tag: 0 PDF, 1 XLSX
  ui::Panel pnlxls{this, "pnlxls"};
  ui::Button btnxls{&pnlxls, "btnxls", "XLSX"};
  ui::Button UniButton3{this, "UniButton3", "Ok"};
  ui::Button UniButton4{this, "UniButton4"};

  void btnpdfClick();
  void btnxlsClick();
  void UniButton3Click();
  void UniButton4Click();
  bool XlsxChosen() const { return btnpdf.Tag == 1; }

 private:
  void MarkChoice();
};

}  // namespace balemo::core
