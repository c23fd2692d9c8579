#pragma once
// What the receivables authorisation monitors share: the filter of company,
// division, location, period and the customer's names, card and telephone
// (every value bound); the list of the member's pending documents from
// vwtransacciones_cxc, or the view its source names, reading only the
// columns it shows and uses, a window of rows at a time; the document with its
// lines; the customer's notes on a tab of their own; "Histórico", which
// opens the customer's receivables inquiry. The status check reads the
// document's first row (a status never written is pending); the decision
// itself is the member's, one transaction of a ledger service.
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/dockey.h"
#include "core/monitorbase.h"
#include "core/pickers.h"
#include "platform/ui/captioned.h"
#include "platform/ui/fieldtable.h"
#include "receivables/credit/creditdecision.h"
#include "receivables/ledger/receivabledocs.h"
#include "receivables/uframenotasdeclientes.h"

namespace balemo::receivables {

// Where a member's documents are: the view its list reads and the list's
// date column, the lines of one document (bound by its key, the number under
// the kind's number column) and the kind whose status the check reads, on
// the document's first row by `firstRow` when it has several. The list is
// ordered by its date, then by `order` (by default company, division,
// location, type and number); `customer` is the column of its customer.
struct ReceivablesSource {
  const char* view;
  const char* date;
  const char* lines;
  const core::DocKind& kind;
  const char* order = nullptr;
  const char* customer = "clt_codigo";
};

// The order of a source's list: its date, then its own order.
std::string ListOrder(const ReceivablesSource& source);

// Receipts and notes: the ledger's own documents and application lines.
inline const ReceivablesSource kLedgerDocuments{"vwtransacciones_cxc", "cxc_fecha", R"sql(select *
  from transacciones_cxc_detalle
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo
   and cxc_codigo = :cxc_codigo
 order by dcc_item)sql",
                                                kReceivableDocs};

// The credit requests in process, by their entry date; no lines: the
// request's editor shows the rest.
inline const ReceivablesSource kCreditRequestSource{.view = "viewsolicitud_credito",
                                                    .date = "clt_fecha_ingreso",
                                                    .lines = "",
                                                    .kind = kCreditRequests,
                                                    .order = "cia_codigo,div_codigo,loc_codigo,clt_codigo",
                                                    .customer = "codigo_cliente"};

// What a member shows: the fixed conditions its list adds ("and tdo_tipo =
// 'RI'"), the captions of its list and document tabs, the list's columns,
// the document's header fields and its lines' columns; `listed` names the
// kind's action whose documents the list offers: those in its `from` status
// (none named: every status, the member narrows it).
struct ReceivablesScreen {
  std::span<const char* const> condition;
  const char* pendingCaption;
  const char* documentCaption;
  std::span<const core::MonitorColumn> list;
  std::span<const core::MonitorField> header;
  std::span<const core::MonitorColumn> lines;
  const ReceivablesSource* source = &kLedgerDocuments;
  const char* listed = nullptr;
  int headerRowsPerColumn = 0;  // a long header goes on in a further column
  // The list's columns a member reads besides those shown and its header.
  std::span<const char* const> read = {};
};

// The list of a monitor of customer documents: the date and number of the
// source's documents, their type, the customer's code and name, the amount in
// `amount` under the general mask, then `more`, then the location.
std::vector<core::MonitorColumn> CustomerDocumentList(const ReceivablesSource& source, const char* amount,
                                                      std::initializer_list<core::MonitorColumn> more = {});

// Adds the condition of the documents of `kind` that `action` takes: its
// `from` status and its guards, every value bound.
void AddPendingCondition(db::Query& q, const core::DocKind& kind, const core::DocAction& action);

// Both pickers at the server's today.
void ShowServerToday(ui::DateEdit& desde, ui::DateEdit& hasta);
// What a monitor's places keep to: no company chosen, the user's companies;
// a chosen company, division or location, that one.
inline constexpr core::ScopePolicy kMonitorPlaces = core::ScopePolicy::UserCompanies;
// The picked dates bound to :dfecha and :hfecha (a blank picker: null).
void BindPeriod(db::Query& q, ui::DateEdit& desde, ui::DateEdit& hasta);

class TReceivablesMonitorForm : public core::TMonitorForm {
 public:
  ui::TabSheet tsNotas{&UniPageControl1, "tsNotas", "Notas por cliente"};

  core::PlacePicker lugares{&tsFiltro, core::PlaceLevels::CompanyDivisionLocation, kMonitorPlaces,
                            core::PlacePicker::CompanyBox::Yes};
  ui::Captioned<ui::DateEdit> dtpinicio{&tsFiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&tsFiltro, "dtpfin", "lblfin", "Hasta fecha"};
  // The customer's names, card and telephone: each one typed narrows the
  // list to the rows whose column contains it.
  ui::FieldTable<ui::Captioned<ui::Edit>> buscados{&tsFiltro,
                                                   {{"editnombre", "clt_nombres", "Nombre(s)", 0},
                                                    {"editapellido", "clt_apellidos", "Apellido(s)", 0},
                                                    {"editcedula", "clt_cedula", "Cédula", 160},
                                                    {"edittelefono", "clt_telefono", "Teléfono", 160}}};
  ui::Button UniSpeedButton1{&tsFiltro, "UniSpeedButton1", "Buscar"};

  Tfframenotasdeclientes framenotas{&tsNotas, "framenotas"};
  ui::DBGrid gridnotas{&tsNotas, "gridnotas"};
  ui::Button btnhistorico{&pnlProceso, "btnhistorico", "Histórico"};

  db::Query qrytransacciones_cxc;

  // The user's places, the session company and division chosen; both dates
  // the server's today.
  void UniFormCreate();
  void UniSpeedButton1Click() { buscar(); }
  // Tab change: the document tab loads the row, the notes tab the customer's notes.
  void PageChange();
  // The customer of the row in the receivables inquiry, when that form exists.
  void btnhistoricoClick();

 protected:
  TReceivablesMonitorForm(std::string name, const ReceivablesScreen& screen);

  // The key of the list's current row.
  core::DocKey Current();

  void OpenList() override;
  void OpenLines(db::Query& row) override;
  bool Pending(db::Query& row, const core::DocAction& action) override;
  std::string Notice(const std::string& code) override;
  // Conditions a member adds to its list after the fixed ones, every value
  // bound to the list's parameters.
  virtual void ListConditions(db::Query& list) {}
  const core::DocKind& Kind() const override { return screen_.source->kind; }

 private:
  void OpenNotes();
  const ReceivablesScreen& screen_;
};

}  // namespace balemo::receivables
