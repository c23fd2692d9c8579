#pragma once
// The filter of the sales-by-product reports: the invoice lines of a period
// by company, division, location, invoice type, customer, salesperson,
// article, line and sub-line, customer relation and currency (hidden, the
// session's), with the layout choice the host reads. Annulled and void
// invoices never count; pending ones do. "Buscar" belongs to the host,
// which runs buscar and prints qryfacturas.
#include <string>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::reports {

class Tfframefiltrofacart : public ui::Frame {
 public:
  explicit Tfframefiltrofacart(ui::Control* parent, std::string instanceName = "frafiltro");

  enum Relacion { NoRelacionados = 0, Relacionados, TodosLosClientes };
  enum Formato { ResumidoProducto = 0, ResumidoLocalidad, Detallado };

  // The choices as checked, blank when none: the parties trimmed, the
  // article, line and sub-line as typed.
  struct Filtro {
    core::ScopeChoice lugar;
    core::ScopePolicy politica = core::ScopePolicy::UserCompaniesDivisionsLocations;
    std::string tipoDocumento, cliente, vendedor, articulo, linea, sublinea, moneda;
    DateTime desde, hasta;
    Relacion relacion = NoRelacionados;
  };

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  core::PlacePicker lugares{this, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::UserCompaniesDivisionsLocations,
                            core::PlacePicker::CompanyBox::Yes};
  ui::Captioned<ui::DBLookupComboBox> dbltipodocmto{this, "dbltipodocmto", "lbltipodocmto", "Tipo Doc."};
  ui::Captioned<ui::DateEdit> dtpinicio{this, "dtpinicio", "lblinicio", "Desde"};
  ui::Captioned<ui::DateEdit> dtpfin{this, "dtpfin", "lblfin", "Hasta"};
  core::PartyPicker cliente{this, core::kClientes, core::kCajasCliente, lugares.ChosenCompany()};
  core::PartyPicker vendedor{this, core::kVendedores, core::kCajasVendedor.WithButton("btnvendedor"),
                             lugares.ChosenCompany()};
  core::PartyPicker articulo{this, core::kArticulos, core::kCajasArticulo, lugares.ChosenCompany()};
  core::PartyPicker linea{this, core::kLineas, core::kCajasLinea, lugares.ChosenCompany()};
  core::PartyPicker sublinea{this, core::kSublineas, core::kCajasSublinea, lugares.ChosenCompany()};
  ui::ComboBox cbtipo{this, "cbtipo"};
  ui::Captioned<ui::DBLookupComboBox> cbmoneda{this, "cbmoneda", "lblmoneda", "Moneda"};
  ui::ComboBox cbFormato{this, "cbFormato"};
  ui::Button UniButton1{this, "UniButton1", "Buscar"};
  ui::Button UniButton2{this, "UniButton2", "Cerrar"};

  core::Tfframeconsultageneral fracliente{this, "fracliente"};
  core::Tfframeconsultageneral fravendedor{this, "fravendedor"};
  core::Tfframeconsultageneral fraart{this, "fraart"};
  core::Tfframeconsultageneral fralineas{this, "fralineas"};
  core::Tfframeconsultageneral frasublinea{this, "frasublinea"};

  db::Query qrytiposdocumentos;
  core::CompanyLists listas{{&qrytiposdocumentos, &dbltipodocmto, &core::kTiposFactura}};
  // The invoice lines of the last search, one row per line of vwfacturas_detalle.
  db::Query qryfacturas;

  void UniFrameCreate();
  void UniFrameDestroy();
  // The choices as they stand; a missing date or a period that ends
  // before it starts is refused.
  Filtro Value() const;
  // Rebuilds and opens qryfacturas from the choices; the host tests for rows.
  void buscar();
  void UniButton2Click();
};

}  // namespace balemo::reports
