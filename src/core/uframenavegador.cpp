#include "core/uframenavegador.h"

#include <algorithm>

#include "platform/db/errors.h"
#include "platform/util/utf8.h"

namespace balemo::core {

Tframenavegador::Tframenavegador(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  btnnuevo.SetIcon("add");
  btnguardar.SetIcon("save");
  btncancelar.SetIcon("close");
  btnborrar.SetIcon("delete");
  PlaceButtons();

  btnnuevo.OnClick = ui::Bind(this, &Tframenavegador::btnnuevoClick);
  btneditar.OnClick = ui::Bind(this, &Tframenavegador::btneditarClick);
  btnguardar.OnClick = ui::Bind(this, &Tframenavegador::btnguardarClick);
  btncancelar.OnClick = ui::Bind(this, &Tframenavegador::btncancelarClick);
  btnborrar.OnClick = ui::Bind(this, &Tframenavegador::btnborrarClick);
  dtsnavegador.OnStateChange = [this](db::DataSource& s) { dtsnavegadorStateChange(s); };
  dtsnavegador2.OnStateChange = [this](db::DataSource& s) { dtsnavegador2StateChange(s); };
  dtsnavegador3.OnStateChange = [this](db::DataSource& s) { dtsnavegador3StateChange(s); };
  dtsnavegadorStateChange(dtsnavegador);
}

void Tframenavegador::SetNuevoCaption(const std::string& caption) {
  btnnuevo.SetCaption(caption);
  PlaceButtons();
}

void Tframenavegador::PlaceButtons() {
  // "Nuevo" grows with its caption ("Nuevo tipo de comprobannte"), beside its icon.
  const int chars = static_cast<int>(util::Utf8ToUtf16(btnnuevo.Caption()).size());
  int left = 0;
  for (ui::Button* b : {&btnnuevo, &btneditar, &btnguardar, &btncancelar, &btnborrar}) {
    const int width = b == &btnnuevo ? std::max(90, 8 * chars + 44) : 90;
    b->SetBounds(left, 0, width, 32);
    left += width + 4;
  }
  SetBounds(Left(), Top(), left, 32);
}

void Tframenavegador::DisableDelete() {
  deletes_ = false;
  btnborrar.SetEnabled(false);
}

db::Query& Tframenavegador::DataSet() {
  db::DataSource& ds = aNavegador == 1 ? dtsnavegador : aNavegador == 2 ? dtsnavegador2 : dtsnavegador3;
  if (!ds.DataSet()) throw db::DbError("El navegador no tiene datos asignados");
  return *ds.DataSet();
}

void Tframenavegador::btnnuevoClick() { DataSet().Insert(); }
void Tframenavegador::btneditarClick() { RowToActOn(db::kNoRowToEdit).Edit(); }
void Tframenavegador::btnguardarClick() { DataSet().Post(); }
void Tframenavegador::btncancelarClick() { DataSet().Cancel(); }
void Tframenavegador::btnborrarClick() { RowToActOn(db::kNoRowToDelete).Delete(); }

// A list not open yet, or empty, has no row for "Editar" or "Borrar": the
// user is told so instead of the step failing.
db::Query& Tframenavegador::RowToActOn(const char* nothing) {
  db::Query& q = DataSet();
  if (!q.Active() || q.IsEmpty()) ui::Refuse(nothing);
  return q;
}

void Tframenavegador::dtsnavegadorStateChange(db::DataSource& sender) {
  const bool editing = sender.Editing();
  btnguardar.SetEnabled(editing);
  btncancelar.SetEnabled(editing);
  btnnuevo.SetEnabled(!editing);
  btneditar.SetEnabled(!editing);
  btnborrar.SetEnabled(!editing && deletes_);
}

}  // namespace balemo::core
