#pragma once
// The pickers a filter panel is built from. A PlacePicker offers the
// company / division / location the user may use, owns their lists and
// returns the choice (core/scope.h turns it into bound conditions). A
// PartyPicker offers a customer, salesperson, collector or any catalogue row
// by code, with its name beside it and its pick list, and returns the code.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/scope.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"

namespace balemo::core {

// The places a panel offers.
enum class PlaceLevels : uint8_t {
  // The user's companies, the chosen company's divisions, the chosen
  // division's locations.
  CompanyDivisionLocation,
  // The session company's divisions and its locations (of every division).
  SessionDivisionLocation,
};

// The user's divisions of a company (:cia_codigo, :usr_codigo), by code.
inline constexpr const char* kUserDivisions = R"sql(
select cia_codigo,usr_codigo,div_codigo,max(cia_descripcion) cia_descripcion,
max(usr_nombre) usr_nombre,max(div_descripcion) div_descripcion
from viewlocalidad_usuario
where cia_codigo = :cia_codigo
and usr_codigo = :usr_codigo
group by cia_codigo,usr_codigo,div_codigo
order by div_codigo)sql";

// The user's locations of one division of a company (:usr_codigo,
// :cia_codigo, :div_codigo), by name, each shown with its code.
inline constexpr const char* kUserLocationsOfDivision = R"sql(
select v.*, coalesce(v.loc_descripcion, '') || ' [' || v.loc_codigo || ']' loc_descripcion_codigo
from viewlocalidad_usuario v
where v.usr_codigo = :usr_codigo
and v.cia_codigo = :cia_codigo
and v.div_codigo = :div_codigo
order by v.div_codigo, upper(v.loc_descripcion))sql";

class CompanyLists;
class PartyPicker;

class PlacePicker {
 public:
  // Whether the panel offers the company (or keeps to the session's).
  enum class CompanyBox : bool { No, Yes };
  // Places its boxes on `parent`, each with its label ("Compañía" when the
  // panel offers the company, "División", "Localidad"); the policy says
  // which places the user may use when a box is left empty. A panel of the
  // session company's divisions has no company box; a panel that offers
  // the company alone has a CompanyPicker.
  PlacePicker(ui::Control* parent, PlaceLevels levels, ScopePolicy policy,
              CompanyBox company = CompanyBox::No);

  // The lists: the user's companies with the session company chosen, its
  // divisions with the session division chosen where the company has it,
  // and the locations of that division (of the session company: every
  // location, none chosen).
  void Open();
  // The same lists with nothing chosen: no company (so no division to offer
  // until one is), or without a company box no division of the session
  // company, and no location until a division is chosen.
  void OpenNoneChosen();
  void Close();
  // What each box shows while left empty ("Todas": any place).
  void SetEmptyText(const std::string& text);
  ScopeChoice Value() const;
  ScopePolicy policy() const { return policy_; }
  // The company chosen, as the pick lists of the panel's parties ask for it
  // (blank on a panel of the session company).
  std::function<std::string()> ChosenCompany() const {
    return [this] { return compania ? compania->KeyValue() : std::string(); };
  }

  // What hangs on the company chosen: its parties, cleared when it changes,
  // and its lists, opened again. Open opens the lists after the places;
  // Close closes the parties' and the lists' queries too.
  void Follow(std::initializer_list<PartyPicker*> parties, CompanyLists* lists = nullptr);

  // Runs after the company changed and the places, parties and lists
  // followed: what else the host keeps of the company follows it.
  std::function<void()> OnCompanyChange;
  // Runs after the division changed and its locations followed.
  std::function<void()> OnDivisionChange;

  using Box = ui::Captioned<ui::DBLookupComboBox>;
  // Made in this order, so the page lists and tabs through them as placed.
  std::unique_ptr<Box> compania;  // null without a company box
  Box division, localidad;
  db::Query qryciasusr, qrydivsusr, qrylocsusr;

 private:
  std::string Company() const;
  void OpenDivisions();
  void OpenLocations();
  PlaceLevels levels_;
  ScopePolicy policy_;
  std::vector<PartyPicker*> parties_;
  CompanyLists* lists_ = nullptr;
};

// How a company box lists the user's companies: by name, each shown by its
// name, or by code, each shown as "[code] name".
enum class CompanyOrder : bool { ByName, ByCode };

// The user's companies in a company box of the form's own: choosing one
// moves no list of the session's (which other forms and the session's
// fiscal receipt rule read).
class CompanyList {
 public:
  explicit CompanyList(ui::DBLookupComboBox& box, CompanyOrder order = CompanyOrder::ByName);
  // Reads the list again and chooses `cia` (blank: none).
  void Open(const std::string& cia = "");
  void Close() { qrycompanias.Close(); }

  db::Query qrycompanias;

 private:
  ui::DBLookupComboBox& box_;
};

// The place picker's company-only mode, for a panel whose divisions,
// locations or warehouses are lists of its own: the box "dblcompania" with
// its label "Compañía", offering the user's companies.
class CompanyPicker : public ui::Captioned<ui::DBLookupComboBox> {
 public:
  explicit CompanyPicker(ui::Control* parent, CompanyOrder order = CompanyOrder::ByName)
      : Captioned(parent, "dblcompania", "lblcompania", "Compañía"), list_(*this, order) {}

  // Reads the user's companies again and chooses `cia` (blank: none).
  void Open(const std::string& cia = "") { list_.Open(cia); }
  void Close() { list_.Close(); }
  // The list the box offers.
  db::Query& qrycompanias() { return list_.qrycompanias; }
  const db::Query& qrycompanias() const { return list_.qrycompanias; }

 private:
  CompanyList list_;
};

// A list a panel reads of one company (document types, customer types,
// groups, statuses): its statement over :cia_codigo, the column its box keeps
// and the one it shows.
struct CompanyListOf {
  const char* sql;
  const char* key;
  const char* shown;
};

// The company's active invoice types, by name.
inline constexpr CompanyListOf kTiposFactura{R"sql(
select *,concat('[',tdo_codigo,'] ',tdo_descripcion) tdo_descripcion_codigo
from tipos_documentos
where cia_codigo = :cia_codigo
and tdo_tipo = 'FT'
and tdo_debito_credito = 'D'
and tdo_estado = 'A'
order by tdo_descripcion)sql",
                                             "tdo_codigo", "tdo_descripcion_codigo"};
inline constexpr CompanyListOf kTiposCliente{R"sql(
select *,concat('[',tcl_codigo,'] ',tcl_descripcion) tipo
from tipos_clientes
where cia_codigo = :cia_codigo
order by upper(tcl_descripcion))sql",
                                             "tcl_codigo", "tipo"};
inline constexpr CompanyListOf kGruposCliente{R"sql(
select *,concat('[',cgr_codigo,'] ',cgr_descripcion) grupo
from clientes_grupos
where cia_codigo = :cia_codigo
order by upper(cgr_descripcion))sql",
                                              "cgr_codigo", "grupo"};

// The lists of one company a panel's boxes offer, each box left empty
// showing `emptyText`; opened again for another company.
class CompanyLists {
 public:
  struct Binding {
    db::Query* q;
    ui::DBLookupComboBox* box;
    const CompanyListOf* list;
  };
  CompanyLists(std::initializer_list<Binding> bindings, const std::string& emptyText = "Todas");
  void Open(const std::string& cia);
  void Close();

 private:
  std::vector<Binding> bindings_;
};

// A catalogue a PartyPicker offers: its pick list (table, code, description,
// an optional third column and the status column that keeps the active rows)
// and where the name beside a typed code is read.
struct PartyList {
  const char* titulo;
  const char* tabla;
  const char* codigo;
  const char* descripcion;
  const char* campo3;
  const char* estado;
  const char* tablaNombre;
  const char* nombre;
  const char* nombre2;
  // When the pick list is read as it opens: never (a long list waits for
  // the user's search), while it is empty, or every time (it depends on
  // another choice).
  enum class Abrir : uint8_t { AlBuscar, SiVacia, Siempre } abrir;
};

inline constexpr PartyList kClientes{
    "Clientes",   "viewcliente", "clt_codigo",  "clt_nombre_completo", "",
    "clt_estado", "clientes",    "clt_nombres", "clt_apellidos",       PartyList::Abrir::AlBuscar};
inline constexpr PartyList kVendedores{
    "Vendedores", "vendedores", "ven_codigo", "ven_nombre", "",
    "",           "vendedores", "ven_nombre", "",           PartyList::Abrir::SiVacia};
inline constexpr PartyList kCobradores{
    "Cobradores", "cobradores", "cob_codigo", "cob_nombre", "",
    "",           "cobradores", "cob_nombre", "",           PartyList::Abrir::SiVacia};
// The product catalogues; lines are read each time the list opens, sub-lines
// too (a host narrows them to the line typed).
inline constexpr PartyList kArticulos{
    "Productos", "articulos",       "art_codigo", "art_descripcion",         "", "art_estado",
    "articulos", "art_descripcion", "",           PartyList::Abrir::AlBuscar};
inline constexpr PartyList kLineas{
    "Lineas", "lineas",          "lin_codigo", "lin_descripcion",        "", "lin_estado",
    "lineas", "lin_descripcion", "",           PartyList::Abrir::Siempre};
inline constexpr PartyList kSublineas{
    "Sublineas", "sublineas",       "sbl_codigo", "sbl_descripcion",        "", "sbl_estado",
    "sublineas", "sbl_descripcion", "",           PartyList::Abrir::Siempre};

// The names a party picker's boxes have on the page, and the code's caption.
struct PartyBoxes {
  const char* code;
  const char* label;
  const char* caption;
  const char* button;
  const char* name;
  // The same boxes with another name for the button.
  constexpr PartyBoxes WithButton(const char* other) const {
    PartyBoxes b = *this;
    b.button = other;
    return b;
  }
};

// The boxes of the parties as every filter panel names them.
inline constexpr PartyBoxes kCajasCliente{"editclt_codigo", "lblcliente", "Cliente", "btncliente",
                                          "editcliente"};
inline constexpr PartyBoxes kCajasVendedor{"editven_codigo", "lblvendedor", "Vendedor", "UniButton4",
                                           "editvendedor"};
inline constexpr PartyBoxes kCajasCobrador{"editcob_codigo", "lblcobrador", "Cobrador", "UniButton4",
                                           "editcobrador"};
inline constexpr PartyBoxes kCajasArticulo{"editart_codigo", "lblproducto", "Producto", "btnproducto",
                                           "editarticulo"};
inline constexpr PartyBoxes kCajasLinea{"editlin_codigo", "lbllinea", "Linea", "btnlinea", "editlinea"};
inline constexpr PartyBoxes kCajasSublinea{"editsbl_codigo", "lblsublinea", "Sublinea", "btnsublinea",
                                           "editsublinea"};

// Makes a pick list offer the catalogue: its title, table and columns.
void OfferList(Tfframeconsultageneral& pick, const PartyList& list);

class PartyPicker {
 public:
  // Makes its boxes on `parent`, in the order the page tabs through them:
  // the code with its label, the button that opens the pick list and the
  // read-only name. company() names the company of the list (the session's
  // when blank).
  PartyPicker(ui::Control* parent, const PartyList& list, const PartyBoxes& boxes,
              std::function<std::string()> company);

  // The pick list the host made after its boxes (so that, shown, it stands
  // above them), offering this catalogue.
  void ListIn(Tfframeconsultageneral& pick);
  // The code with its label on a new row, the button and the name beside it.
  ui::Layout& Place(ui::Layout& rows, int codeWidth, int nameWidth, int buttonWidth = 32);

  // The code as typed, trimmed; blank when none.
  std::string Value() const;
  // The code exactly as typed (a blank or quote in it is matched as it
  // stands); blank when none.
  std::string AsTyped() const;
  std::string Name() const;
  void Clear();
  void Close();

  // Runs before the pick list opens (a host narrows it with aIgualCampo).
  std::function<void(Tfframeconsultageneral&)> BeforeShow;

  ui::Captioned<ui::Edit> code;
  ui::Button button;
  ui::Edit name;

 private:
  void ShowList();
  void CodeExit();
  const PartyList& list_;
  Tfframeconsultageneral* pick_ = nullptr;
  std::function<std::string()> company_;
};

}  // namespace balemo::core
