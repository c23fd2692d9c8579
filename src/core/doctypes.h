#pragma once
// Which document types a form works with, as values: a menu item hands them
// to the form it opens, and the form binds them into its own statements.
#include <string>
#include <utility>
#include <vector>

namespace balemo::core {

// The document types a form offers or lists: of one class (tdo_tipo: "TR",
// "AJ", "CO", "OC") and side (tdo_entrada_salida: "E", "S"); an empty member
// leaves its column free. Seizures keeps only the entry types the company's
// inventory parameters name for seizures and voluntary deliveries.
struct DocTypes {
  std::string tipo = {}, entradaSalida = {};
  bool seizures = false;
  bool Any() const { return tipo.empty() && entradaSalida.empty() && !seizures; }
  bool operator==(const DocTypes&) const = default;
};
// The lines a statement over document types (tipos_documentos or a view
// with its tdo_ columns) adds for the types, and the values to bind to their
// parameters (named dt_*); none for any type.
struct DocTypesClause {
  std::string sql;
  std::vector<std::pair<std::string, std::string>> params;
};
DocTypesClause WhereDocTypes(const DocTypes& types, const std::string& cia);

}  // namespace balemo::core
