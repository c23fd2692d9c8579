#pragma once
// The receivables filter of the aging report: company, division, location,
// invoice type, customer, collector, customer type, group and status, and
// the range of days overdue ("Entre" ... "y" ... "días vencidos"). The host
// reads the choices and builds its own statement.
#include <optional>
#include <string>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"

namespace balemo::receivables {

// The receivables filter as checked: codes trimmed, blank when none; a day
// limit absent when blank.
struct CxcFiltro {
  core::ScopeChoice lugar;
  core::ScopePolicy politica = core::ScopePolicy::UserCompaniesDivisionsLocations;
  std::string tipoDocumento{}, cliente{}, cobrador{}, tipoCliente{}, grupo{}, status{};
  std::optional<int64_t> desdeDias{}, hastaDias{};
};

class Tfframefiltrocxc : public ui::Frame {
 public:
  explicit Tfframefiltrocxc(ui::Control* parent, std::string instanceName = "frafiltrotrs");

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lbltitulo{&pnlfiltro, "lbltitulo", "Filtro"};
  core::PlacePicker lugares{&pnlfiltro, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::UserCompaniesDivisionsLocations,
                            core::PlacePicker::CompanyBox::Yes};
  ui::Captioned<ui::DBLookupComboBox> dbltipodocmto{&pnlfiltro, "dbltipodocmto", "lbltipodocmto",
                                                    "Tipo Doc."};
  core::PartyPicker cliente{&pnlfiltro, core::kClientes, core::kCajasCliente, lugares.ChosenCompany()};
  core::PartyPicker cobrador{&pnlfiltro, core::kCobradores, core::kCajasCobrador, lugares.ChosenCompany()};
  // The customer's type, group and status, each box naming its code column.
  ui::FieldTable<ui::Captioned<ui::DBLookupComboBox>> clase{
      &pnlfiltro,
      {{"dbltipo", "tcl_codigo", "Tipo clt.", 280}, {"dblgrupo", "cgr_codigo", "Grupo clt.", 280},
       {"dblstatus", "stc_codigo", "Status clt.", 280}}};
  ui::Captioned<ui::Edit> editddia{&pnlfiltro, "editddia", "lblentre", "Entre "};
  ui::Captioned<ui::Edit> edithdia{&pnlfiltro, "edithdia", "lbly", "y"};
  ui::Label lbldias{&pnlfiltro, "lbldias", "días vencidos"};

  core::Tfframeconsultageneral fracliente{this, "fracliente"};
  core::Tfframeconsultageneral fracobrador{this, "fracobrador"};

  db::Query qrytiposdocumentos, qrytipos, qrygrupos, qrystatus;
  core::CompanyLists listas;

  // Lists of the user's companies with the session company and division chosen.
  void UniFrameCreate();
  void UniFrameDestroy();

  // The choices as they stand. A day limit as typed: none when blank,
  // thousands separators allowed ("1,000"); text that is no whole number is
  // refused with a message on its box, before any query runs.
  CxcFiltro Value() const;
};

}  // namespace balemo::receivables
