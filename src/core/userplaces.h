#pragma once
// The user's companies, the user's divisions of the chosen company and the
// user's locations of the chosen division: three look-up lists that follow
// one another, shared by the filter frames of the reports and the reversal.
#include "platform/db/query.h"
#include "platform/ui/dbcontrols.h"

namespace balemo::core {

class UserPlaceLists {
 public:
  UserPlaceLists(ui::DBLookupComboBox& compania, ui::DBLookupComboBox& division, ui::DBLookupComboBox& localidad);

  // The user's companies, the session company chosen.
  void opencias();
  // The user's divisions of the chosen company, the session division chosen.
  void opendivs();
  // The user's locations of the chosen company and division.
  void openlocs();
  void Close();

  db::Query qryciasusr, qrydivsusr, qrylocsusr;

 private:
  ui::DBLookupComboBox &compania_, &division_, &localidad_;
};

}  // namespace balemo::core
