#pragma once
// The sales invoice filter: period, company, division, location, invoice
// type, customer, salesperson, number, customer type and group, customer
// relation, currency and status. "Buscar" belongs to the host: the invoice
// posting form and the sales reports run buscar (or read the controls) and
// take the invoices from qryfacturas; for the sales listing ("ventas") the
// returns of the same choice come in qrydevoluciones.
#include <cstdint>
#include <optional>
#include <string>

#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::sales {

class Tfframefiltrofac : public ui::Frame {
 public:
  explicit Tfframefiltrofac(ui::Control* parent, std::string instanceName = "framefiltro");

  // "ventas" orders by location and lists the returns too; "por vendedores"
  // orders by salesperson; anything else by type only.
  std::string aReporte = "ventas";
  // (column, value) pairs the host keeps both lists to, values bound.
  std::vector<std::pair<std::string, std::string>> aIguales;

  // Items of "Estado" and of the customer relation choice, in order.
  enum Estado { Todas = 0, Pendientes, Autorizadas, Nulas };
  enum Relacion { NoRelacionados = 0, Relacionados, TodosLosClientes };

  // The documents a list reads: invoices of viewfacturas, returns of
  // viewdevoluciones_ventas (by the type and number of the invoice they
  // return goods of), credit notes of vwtransacciones_cxc (their own
  // salesperson, and no customer, type, number or currency choice applies).
  enum class Documentos { Facturas, Devoluciones, NotasCredito };
  // The company and salesperson of a printed group whose figures a report
  // reads: the company narrows the places chosen to its own; the
  // salesperson stands in for a blank salesperson code.
  struct Grupo {
    std::string cia, ven;
  };

  // The choices as checked: codes trimmed, blank when none.
  struct Filtro {
    core::ScopeChoice lugar;
    core::ScopePolicy politica = core::ScopePolicy::UserCompaniesDivisionsLocations;
    std::string tipoDocumento, cliente, vendedor, tipoCliente, grupo, moneda;
    std::optional<int64_t> numero;
    DateTime desde, hasta;
    Relacion relacion = NoRelacionados;
    Estado estado = Todas;
    bool itbis = false;
    std::vector<std::pair<std::string, std::string>> iguales;  // the host's aIguales
    // What the boxes show of the choices, for a report's headings: the
    // salesperson's name, the group's and customer type's captions, the
    // customer relation's caption and both dates.
    struct Textos {
      std::string vendedor, grupo, tipoCliente, relacion, desde, hasta;
    } textos;
  };

  core::PlacePicker lugares{this, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::UserCompaniesDivisionsLocations,
                            core::PlacePicker::CompanyBox::Yes};
  ui::Captioned<ui::DBLookupComboBox> dbltipodocmto{this, "dbltipodocmto", "lbltipodocmto", "Tipo Doc."};
  core::PartyPicker cliente{this, core::kClientes, core::kCajasCliente, lugares.ChosenCompany()};
  core::PartyPicker vendedor{this, core::kVendedores, core::kCajasVendedor, lugares.ChosenCompany()};
  ui::Captioned<ui::Edit> editnumero{this, "editnumero", "lblnumero", "No. de factura"};
  ui::Captioned<ui::DateEdit> dtpinicio{this, "dtpinicio", "lblinicio", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfin{this, "dtpfin", "lblfin", "Hasta fecha"};
  ui::Captioned<ui::DBLookupComboBox> dbltipo{this, "dbltipo", "lbltipo", "Tipo clt."};
  ui::Captioned<ui::DBLookupComboBox> dblgrupo{this, "dblgrupo", "lblgrupo", "Grupo clt."};
  ui::ComboBox cbtipo{this, "cbtipo"};
  ui::Captioned<ui::DBLookupComboBox> cbmoneda{this, "cbmoneda", "lblmoneda", "Moneda"};
  ui::Captioned<ui::ComboBox> cbStatus{this, "cbStatus", "lblstatus", "Estado"};
  ui::CheckBox cbItbis{this, "cbItbis", "Con ITBIS"};
  ui::Button UniButton1{this, "UniButton1", "Buscar"};
  ui::Button UniButton2{this, "UniButton2", "Cerrar"};

  core::Tfframeconsultageneral fracliente{this, "fracliente"};
  core::Tfframeconsultageneral fravendedor{this, "fravendedor"};

  db::Query qrytiposdocumentos, qrytipos, qrygrupos;
  core::CompanyLists listas{{&qrytiposdocumentos, &dbltipodocmto, &core::kTiposFactura},
                            {&qrytipos, &dbltipo, &core::kTiposCliente},
                            {&qrygrupos, &dblgrupo, &core::kGruposCliente}};
  db::Query qryfacturas, qrydevoluciones;
  // The window a host reads one of the lists through (a monitor of every
  // pending document); none: the lists are read whole, as reports want them.
  db::RowWindow* ventana = nullptr;
  // The choices of the last search or check.
  Filtro filtro;

  // Lists of the session company and division, both dates at the server's date.
  void UniFrameCreate();
  void UniFrameDestroy();
  // Opens qryfacturas (and qrydevoluciones for "ventas") from the choices,
  // checked first.
  void buscar();
  // "Cerrar" of a report host: the lists are closed and the frame put away.
  void UniButton2Click();

  // The choices as they stand; a number that is not all digits (or too
  // large) and a missing date are refused with a message on their box.
  Filtro Value() const;
  // Value() kept in filtro, for the host's statements.
  const Filtro& Check();

  // The lines every list shares after its date line (":dfecha" and
  // ":hfecha", both bound here), with their values bound.
  static void AddChoices(db::Query& q, const Filtro& f, Documentos documentos, const Grupo& grupo = {});
  // The status line of "Estado" over a status column; "Todas" leaves the
  // annulled and void documents out.
  static std::string EstadoLine(Estado estado, const std::string& column);
};

}  // namespace balemo::sales
