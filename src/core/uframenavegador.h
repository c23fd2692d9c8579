#pragma once
// The record navigator of the catalogue and master forms: "Nuevo", "Editar",
// "Guardar", "Cancelar" and "Borrar" over one of three data sources. The
// buttons follow the state of the dataset whose state last changed; they act
// on the one aNavegador picks (1 the first, 2 the second, else the third).
#include <string>

#include "platform/db/datasource.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tframenavegador : public ui::Frame {
 public:
  explicit Tframenavegador(ui::Control* parent, std::string instanceName = "framenavegador");

  ui::Button btnnuevo{this, "btnnuevo", "Nuevo"};
  ui::Button btneditar{this, "btneditar", "Editar"};
  ui::Button btnguardar{this, "btnguardar", "Guardar"};
  ui::Button btncancelar{this, "btncancelar", "Cancelar"};
  ui::Button btnborrar{this, "btnborrar", "Borrar"};

  // Hosts point these at their datasets. Typing into a bound control never
  // starts editing: only "Editar" and "Nuevo" do.
  db::DataSource dtsnavegador, dtsnavegador2, dtsnavegador3;
  int aNavegador = 1;

  void btnnuevoClick();
  void btneditarClick();
  void btnguardarClick();
  void btncancelarClick();
  void btnborrarClick();  // no confirmation: hosts that need one take the button over
  void dtsnavegadorStateChange(db::DataSource& sender);
  void dtsnavegador2StateChange(db::DataSource& sender) { dtsnavegadorStateChange(sender); }
  void dtsnavegador3StateChange(db::DataSource& sender) { dtsnavegadorStateChange(sender); }

  // The dataset the buttons act on; a data-access error when none is bound.
  db::Query& DataSet();
  // The dataset when it shows a row; otherwise refuses with `nothing`.
  db::Query& RowToActOn(const char* nothing);
  // For hosts whose rows are never deleted: "Borrar" stays disabled whatever
  // the state.
  void DisableDelete();
  // The host's own caption of "Nuevo" ("Nuevo usuario"); the buttons make room for it.
  void SetNuevoCaption(const std::string& caption);

 private:
  void PlaceButtons();
  bool deletes_ = true;
};

}  // namespace balemo::core
