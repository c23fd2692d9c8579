#pragma once
// The pickers a filter panel is built from. A PlacePicker offers the
// company / division / location the user may use, owns their lists and
// returns the choice (core/scope.h turns it into bound conditions). A
// PartyPicker offers a customer, salesperson, collector or any catalogue row
// by code, with its name beside it and its pick list, and returns the code.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/scope.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"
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

class PlacePicker {
 public:
  // The boxes the levels name (the company box is not read for the session
  // company), and the policy that says which places the user may use when
  // a box is left empty.
  PlacePicker(PlaceLevels levels, ScopePolicy policy, ui::DBLookupComboBox* compania,
              ui::DBLookupComboBox& division, ui::DBLookupComboBox& localidad);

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
  ScopeChoice Value() const;
  ScopePolicy policy() const { return policy_; }

  // Runs after the company changed and the places followed: the host's own
  // lists of the company (types, groups, pickers) follow it.
  std::function<void()> OnCompanyChange;
  // Runs after the division changed and its locations followed.
  std::function<void()> OnDivisionChange;

  db::Query qryciasusr, qrydivsusr, qrylocsusr;

 private:
  std::string Company() const;
  void OpenDivisions();
  void OpenLocations();
  PlaceLevels levels_;
  ScopePolicy policy_;
  ui::DBLookupComboBox* compania_;
  ui::DBLookupComboBox &division_, &localidad_;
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

class PartyPicker {
 public:
  // The code box, its button, the read-only name box and the pick list the
  // host placed; company() names the company of the list (the session's when blank).
  PartyPicker(const PartyList& list, ui::Edit& code, ui::Button& button, ui::Edit& name,
              Tfframeconsultageneral& pick, std::function<std::string()> company);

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

 private:
  void ShowList();
  void CodeExit();
  const PartyList& list_;
  ui::Edit &code_, &name_;
  Tfframeconsultageneral& pick_;
  std::function<std::string()> company_;
};

}  // namespace balemo::core
