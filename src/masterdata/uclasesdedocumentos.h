#pragma once
// "Clases de documentos": the fiscal receipt counters of each document class
// of the company and, on the second tab, per location. The receipt types are
// listed below; "Seleccionar" copies the chosen one into the row being edited
// on the tab shown.
#include "masterdata/catalogueform.h"

namespace balemo::masterdata {

class Tfclasesdedocumentos : public TCatalogueForm {
 public:
  Tfclasesdedocumentos();

  ui::TabSheet& tsClase = Tab(1);
  ui::TabSheet& tsDetalle = Tab(2);
  ui::DBLookupComboBox dbllocalidad{&Tab(2), "dbllocalidad"};
  db::Query qrycomprobantes;
  db::DataSource dtscomprobantes;
  ui::DBEditGrid gridcomprobantes{this, "gridcomprobantes"};
  ui::Button btnseleccionar{this, "btnseleccionar", "Seleccionar"};

  void UniFormCreate() override;
  void dbllocalidadChange();
  void btnseleccionarClick();
  // The description a class gets when none is typed.
  static std::string getDescripcion(const std::string& clase);

 protected:
  void OpenLevel(int level) override;
  void TabShown(int level) override;
  void NewRecord(int level, db::Query& q) override;
  void BeforePost(int level, db::Query& q) override;
  void StateChanged(int level, db::DataSource& ds) override;
};

Tfclasesdedocumentos& fclasesdedocumentos();

}  // namespace balemo::masterdata
