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
  ui::Label lbltipodocmto{this, "lbltipodocmto", "Tipo Doc."};
  ui::DBLookupComboBox dbltipodocmto{this, "dbltipodocmto"};
  ui::Label lblinicio{this, "lblinicio", "Desde"};
  ui::DateEdit dtpinicio{this, "dtpinicio"};
  ui::Label lblfin{this, "lblfin", "Hasta"};
  ui::DateEdit dtpfin{this, "dtpfin"};
  ui::Label lblcliente{this, "lblcliente", "Cliente"};
  ui::Edit editclt_codigo{this, "editclt_codigo"};
  ui::Button btncliente{this, "btncliente"};
  ui::Edit editcliente{this, "editcliente"};
  ui::Label lblvendedor{this, "lblvendedor", "Vendedor"};
  ui::Edit editven_codigo{this, "editven_codigo"};
  ui::Button btnvendedor{this, "btnvendedor"};
  ui::Edit editvendedor{this, "editvendedor"};
  ui::Label lblproducto{this, "lblproducto", "Producto"};
  ui::Edit editart_codigo{this, "editart_codigo"};
  ui::Button btnproducto{this, "btnproducto"};
  ui::Edit editarticulo{this, "editarticulo"};
  ui::Label lbllinea{this, "lbllinea", "Linea"};
  ui::Edit editlin_codigo{this, "editlin_codigo"};
  ui::Button btnlinea{this, "btnlinea"};
  ui::Edit editlinea{this, "editlinea"};
  ui::Label lblsublinea{this, "lblsublinea", "Sublinea"};
  ui::Edit editsbl_codigo{this, "editsbl_codigo"};
  ui::Button btnsublinea{this, "btnsublinea"};
  ui::Edit editsublinea{this, "editsublinea"};
  ui::ComboBox cbtipo{this, "cbtipo"};
  ui::Label lblmoneda{this, "lblmoneda", "Moneda"};
  ui::DBLookupComboBox cbmoneda{this, "cbmoneda"};
  ui::ComboBox cbFormato{this, "cbFormato"};
  ui::Button UniButton1{this, "UniButton1", "Buscar"};
  ui::Button UniButton2{this, "UniButton2", "Cerrar"};

  core::Tfframeconsultageneral fracliente{this, "fracliente"};
  core::Tfframeconsultageneral fravendedor{this, "fravendedor"};
  core::Tfframeconsultageneral fraart{this, "fraart"};
  core::Tfframeconsultageneral fralineas{this, "fralineas"};
  core::Tfframeconsultageneral frasublinea{this, "frasublinea"};

  core::PartyPicker cliente, vendedor, articulo, linea, sublinea;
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
