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
#include "core/uframefiltrodocumentos.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/captioned.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::sales {

class Tfframefiltrodev : public core::Tfframefiltrodocumentos {
 public:
  explicit Tfframefiltrodev(ui::Control* parent, std::string instanceName = "framefiltro");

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

  core::PartyPicker vendedor{&pnlfiltro, core::kVendedores, core::kCajasVendedor, lugares.ChosenCompany()};
  ui::Captioned<ui::DateEdit> dtpinicio{&pnlfiltro, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{&pnlfiltro, "dtpfin", "lblfin", "Hasta fecha"};
  ui::Captioned<ui::ComboBox> cbStatus{&pnlfiltro, "cbStatus", "lblstatus", "Status"};
  // The return's number and its invoice's, digits only.
  ui::FieldTable<ui::Captioned<ui::Edit>> numeros{
      &pnlfiltro, {{"editnumero", "", "No. devolución", 140}, {"editfactura", "", "No. de factura", 140}}};
  core::Tfframeconsultageneral fracliente{&pnlfiltro, "fracliente"};
  core::Tfframeconsultageneral fravendedor{&pnlfiltro, "fravendedor"};

  ui::Panel UniPanel1{this, "UniPanel1"};
  ui::Button UniButton1{&UniPanel1, "UniButton1", "Buscar"};
  ui::Button UniButton2{&UniPanel1, "UniButton2", "Cerrar"};

  db::Query qrydevoluciones;
  // The window a host reads the list through (a monitor of every pending
  // return); none: the list is read whole.
  db::RowWindow* ventana = nullptr;

  // The choices as they stand; a number box holding more than digits is refused.
  Filtro Value() const;
  // Rebuilds and opens the return list from the filter; shows nothing (the
  // host tests for rows).
  void buscar();
};

}  // namespace balemo::sales
