#pragma once
// What the adjustment entries and exits change in the document entry
// machinery: the direction the menu command hands over, the caption, the type
// list and the picker's condition, and the print checks every member shares.
#include <string>
#include <vector>

#include "core/doctypes.h"
#include "inventory/documents/documentsave.h"

namespace balemo::inventory {

struct AdjustmentDirection {
  bool entry = true;
  std::string caption;   // "Entrada de productos" / "Salida de productos"
  core::DocTypes types;  // the picker's types: the class and side
  DocumentRules rules;   // split side and counter account of the save
};

// "aje" is an entry; every other direction an exit.
AdjustmentDirection AdjustmentFor(const std::string& tdoTipo);

struct TypeChoice {
  std::string code, caption;  // caption: description followed by the code in parentheses
};
// The company's adjustment types of one side, by description.
std::vector<TypeChoice> AdjustmentTypes(core::TUniMainModule& m, bool entry);

// The print of a saved document: refused (message, or none when nothing was
// chosen) or how the layout is set for it.
struct PrintPlan {
  bool print = false;
  std::string message;
  bool showNames = true;      // company and location names; hidden when the paper carries a logo
  double heightInches = 5.5;  // half a Letter page unless the type prints on a full one
  bool showCosts = false;     // unit cost and totals only for types that affect cost
};
// What a member's print refuses besides annulled documents: a document of
// another kind (tri_tipo; "NORMAL" takes an unset one too) is not found, and
// the missing authorisation may stop only pending documents.
struct PrintRules {
  std::string kind;  // empty: any kind
  bool pendingOnly = false;
};
PrintPlan PlanPrint(core::TUniMainModule& m, const std::string& tdo, const std::string& numero,
                    const std::string& loc = "", const PrintRules& rules = {});

}  // namespace balemo::inventory
