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
  ui::Label lbltipodocmto{&pnlfiltro, "lbltipodocmto", "Tipo Doc."};
  ui::DBLookupComboBox dbltipodocmto{&pnlfiltro, "dbltipodocmto"};
  ui::Label lblcliente{&pnlfiltro, "lblcliente", "Cliente"};
  ui::Edit editclt_codigo{&pnlfiltro, "editclt_codigo"};
  ui::Button btncliente{&pnlfiltro, "btncliente"};
  ui::Edit editcliente{&pnlfiltro, "editcliente"};
  ui::Label lblcobrador{&pnlfiltro, "lblcobrador", "Cobrador"};
  ui::Edit editcob_codigo{&pnlfiltro, "editcob_codigo"};
  ui::Button UniButton4{&pnlfiltro, "UniButton4"};
  ui::Edit editcobrador{&pnlfiltro, "editcobrador"};
  ui::Label lbltipo{&pnlfiltro, "lbltipo", "Tipo clt."};
  ui::DBLookupComboBox dbltipo{&pnlfiltro, "dbltipo"};
  ui::Label lblgrupo{&pnlfiltro, "lblgrupo", "Grupo clt."};
  ui::DBLookupComboBox dblgrupo{&pnlfiltro, "dblgrupo"};
  ui::Label lblstatus{&pnlfiltro, "lblstatus", "Status clt."};
  ui::DBLookupComboBox dblstatus{&pnlfiltro, "dblstatus"};
  ui::Label lblentre{&pnlfiltro, "lblentre", "Entre "};
  ui::Edit editddia{&pnlfiltro, "editddia"};
  ui::Label lbly{&pnlfiltro, "lbly", "y"};
  ui::Edit edithdia{&pnlfiltro, "edithdia"};
  ui::Label lbldias{&pnlfiltro, "lbldias", "días vencidos"};

  core::Tfframeconsultageneral fracliente{this, "fracliente"};
  core::Tfframeconsultageneral fracobrador{this, "fracobrador"};

  core::PartyPicker cliente{core::kClientes, editclt_codigo, btncliente,
                            editcliente,     fracliente,     lugares.ChosenCompany()};
  core::PartyPicker cobrador{core::kCobradores, editcob_codigo, UniButton4,
                             editcobrador,      fracobrador,    lugares.ChosenCompany()};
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
