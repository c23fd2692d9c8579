#pragma once
// The filter panel over the sales returns of the session company: division,
// location, return type, customer, salesperson, return number, invoice
// number, status and period. buscar() rebuilds qrydevoluciones, which the
// host's grid and detail read; the host binds "Buscar" and "Cerrar".
#include <cstdint>
#include <optional>
#include <string>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::sales {

class Tfframefiltrodev : public ui::Frame {
 public:
  explicit Tfframefiltrodev(ui::Control* parent, std::string instanceName = "framefiltro");

  // Choices of cbStatus, by item index.
  enum Status { Todos = 0, Pendientes, Autorizados, Nulos };

  // The choices as checked: codes trimmed, blank when none; a date left
  // empty matches no return.
  struct Filtro {
    core::ScopeChoice lugar;
    core::ScopePolicy politica = core::ScopePolicy::SessionCompanyUserDivisionsLocations;
    std::string tipoDocumento, cliente, vendedor;
    std::optional<int64_t> devolucion, factura;
    Status estado = Todos;
    std::optional<DateTime> desde, hasta;
  };

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lbltipodocmto{&pnlfiltro, "lbltipodocmto", "Tipo Doc."};
  ui::DBLookupComboBox dbltipodocmto{&pnlfiltro, "dbltipodocmto"};
  core::PlacePicker lugares{&pnlfiltro, core::PlaceLevels::SessionDivisionLocation,
                            core::ScopePolicy::SessionCompanyUserDivisionsLocations};
  ui::Label lblcliente{&pnlfiltro, "lblcliente", "Cliente"};
  ui::Edit editclt_codigo{&pnlfiltro, "editclt_codigo"};
  ui::Button btncliente{&pnlfiltro, "btncliente"};
  ui::Edit editcliente{&pnlfiltro, "editcliente"};
  ui::Label lblvendedor{&pnlfiltro, "lblvendedor", "Vendedor"};
  ui::Edit editven_codigo{&pnlfiltro, "editven_codigo"};
  ui::Button UniButton4{&pnlfiltro, "UniButton4"};
  ui::Edit editvendedor{&pnlfiltro, "editvendedor"};
  ui::Label lblinicio{&pnlfiltro, "lblinicio", "Desde fecha"};
  ui::DateEdit dtpinicio{&pnlfiltro, "dtpinicio"};
  ui::Label lblfin{&pnlfiltro, "lblfin", "Hasta fecha"};
  ui::DateEdit dtpfin{&pnlfiltro, "dtpfin"};
  ui::Label lblstatus{&pnlfiltro, "lblstatus", "Status"};
  ui::ComboBox cbStatus{&pnlfiltro, "cbStatus"};
  ui::Label lblnumero{&pnlfiltro, "lblnumero", "No. devolución"};
  ui::Edit editnumero{&pnlfiltro, "editnumero"};
  ui::Label lblfactura{&pnlfiltro, "lblfactura", "No. de factura"};
  ui::Edit editfactura{&pnlfiltro, "editfactura"};
  core::Tfframeconsultageneral fracliente{&pnlfiltro, "fracliente"};
  core::Tfframeconsultageneral fravendedor{&pnlfiltro, "fravendedor"};

  ui::Panel UniPanel1{this, "UniPanel1"};
  ui::Button UniButton1{&UniPanel1, "UniButton1", "Buscar"};
  ui::Button UniButton2{&UniPanel1, "UniButton2", "Cerrar"};

  core::PartyPicker cliente{core::kClientes, editclt_codigo, btncliente,
                            editcliente,     fracliente,     lugares.ChosenCompany()};
  core::PartyPicker vendedor{core::kVendedores, editven_codigo, UniButton4,
                             editvendedor,      fravendedor,    lugares.ChosenCompany()};
  db::Query qrytiposdocumentos;
  core::CompanyLists listas;
  db::Query qrydevoluciones;
  // The window a host reads the list through (a monitor of every pending
  // return); none: the list is read whole.
  db::RowWindow* ventana = nullptr;

  // The choices as they stand; a number box holding more than digits is refused.
  Filtro Value() const;
  // Rebuilds and opens the return list from the filter; shows nothing (the
  // host tests for rows).
  void buscar();
  void UniFrameDestroy();
};

}  // namespace balemo::sales
