#pragma once
// "Antiguedad de Saldos": the open balance of every posted invoice or
// payment agreement instalment at a cut-off date, spread over five buckets
// by age (the cut-off minus the due date, in whole calendar days), one
// block per customer with its totals and grand totals. A cut-off before
// the server's date reads the snapshot the receivables closing wrote for
// that very date ("Histórico"); today or later reads the live ledger.
#include <memory>
#include <string>

#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"
#include "receivables/reports/uframefiltrocxc.h"
#include "reports/common/reportform.h"

namespace balemo::receivables {

class Tfr_antiguedadsaldoscxc : public reports::ReportForm {
 public:
  Tfr_antiguedadsaldoscxc();

  enum Formato { Resumido = 0, Detallado };

  Tfframefiltrocxc frafiltrotrs{this, "frafiltrotrs"};
  ui::Captioned<ui::DateEdit> dtpfecha{this, "dtpfecha", "lblfecha", "Fecha"};
  ui::Captioned<ui::ComboBox> cbformato{this, "cbformato", "lblformato", "Formato"};
  ui::Button UniButton1{this, "UniButton1", "Buscar"};
  ui::Button UniButton2{this, "UniButton2", "Cerrar"};

  // The instalments of the last run, with their age and bucket amounts.
  db::Query qrytransacciones;
  // The layout of the last print.
  std::unique_ptr<report::Report> ppReport1;

  void UniFormCreate();
  // "Buscar": builds the statement for the filters and prints.
  void fframefiltrotrscxc1UniButton1Click();
  void fframefiltrotrscxc1UniButton2Click();
  // Builds the statement for the filters and the cut-off and opens
  // qrytransacciones; a day limit that is no number stops it first.
  void AbrirTransacciones();
  // Without the day range when conDias is false.
  void AbrirTransacciones(const CxcFiltro& filtro, bool conDias);
  // Why a run found nothing, when a filter the user may not think of left
  // balances out: the day range, or a past day without its closing.
  std::string PorQueVacio(const CxcFiltro& filtro);

  // True when the last run read the closing's snapshot.
  bool Historico() const { return historico_; }

 protected:
  void Closing() override;

 private:
  report::QueryRows rows_;
  bool historico_ = false;
};

// The layout over qrytransacciones' columns: both formats share it, the
// summary hiding the detail and the customer header.
void LayoutAging(report::Report& r, const std::string& corte, bool historico, bool detallado,
                 const std::string& cobrador, const std::string& grupo, const std::string& estado);

Tfr_antiguedadsaldoscxc& fr_antiguedadsaldoscxc();

}  // namespace balemo::receivables
