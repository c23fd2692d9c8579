/*
 * Declares the supplier form: its bound controls, the descriptions beside the codes, the five pick
 * lists and the little state that outlives a single event. The public handlers answer the
 * controls, while the protected overrides are called by the base form as a record is shown,
 * created, edited, saved or deleted.
 */
#pragma once
// "Suplidores": one supplier of the session company at a time, its fiscal
// behaviour, accounts and purchasing terms. New suppliers are numbered by the
// company's "SUP" counter when it has one; otherwise the code is typed.
#include "core/uframecatalogodecuentas.h"
#include "core/uframeconsultageneral.h"
#include "masterdata/masterrecord.h"

namespace balemo::masterdata {

// The controls are members built with this form as their parent, so they live exactly as long as
// it does and handlers may keep pointers to them.
class Tfsuplidores : public TMasterRecordForm {
 public:
  Tfsuplidores();

  // Open for typing only during a new record without a counter; at other times it is locked,
  // because the code is part of the supplier's key.
  ui::Captioned<ui::DBEdit> editcodigo{this, "editcodigo", "lblcodigo", "Código"};
  ui::Button UniButton5{this, "UniButton5", "..."};
  ui::Captioned<ui::DBEdit> editnombre{this, "editnombre", "lblnombre", "Nombre"};
  ui::Captioned<ui::DBEdit> editdireccion{this, "editdireccion", "lbldireccion", "Dirección"};
  ui::Captioned<ui::DBEdit> editcontacto{this, "editcontacto", "lblcontacto", "Contacto"};
  ui::Captioned<ui::DBEdit> editrnc{this, "editrnc", "lblrnc", "RNC"};
  ui::Captioned<ui::DBEdit> edittelefono{this, "edittelefono", "lbltelefono", "Teléfono"};
  ui::Captioned<ui::DBEdit> edittelefonootro{this, "edittelefonootro", "lbltelefonootro", "Otro teléfono"};
  ui::Captioned<ui::DBEdit> editfax{this, "editfax", "lblfax", "Fax"};
  ui::Captioned<ui::DBEdit> editemail{this, "editemail", "lblemail", "E-mail"};
  ui::Captioned<ui::DBEdit> editcuentabanco{this, "editcuentabanco", "lblcuentabanco", "Cuenta banco"};
  ui::Captioned<ui::DBEdit> edittsu_codigo{this, "edittsu_codigo", "lbltipo", "Tipo"};
  ui::Button UniButton1{this, "UniButton1", "..."};
  // Shows the description of the type and is not bound to a column, so its text is never saved
  // with the supplier. The three account boxes below work the same way.
  ui::Edit edittiposuplidor{this, "edittiposuplidor"};
  ui::Captioned<ui::DBEdit> editcat_codigo{this, "editcat_codigo", "lblpasivo", "Cuenta de pasivo"};
  ui::Button UniButton2{this, "UniButton2", "..."};
  ui::Edit editcuentapasivo{this, "editcuentapasivo"};
  ui::Captioned<ui::DBEdit> editcat_gasto{this, "editcat_gasto", "lblgasto", "Cuenta de gasto"};
  ui::Button UniButton3{this, "UniButton3", "..."};
  ui::Edit editcuentagasto{this, "editcuentagasto"};
  ui::Captioned<ui::DBEdit> editcat_retencion{this, "editcat_retencion", "lblretencion", "Cuenta retención"};
  ui::Button UniButton4{this, "UniButton4", "..."};
  ui::Edit editcuentaretencion{this, "editcuentaretencion"};
  // The four number boxes each get a rule in the constructor, so their limits are set there and
  // not here.
  ui::Captioned<ui::DBNumberEdit> editretencion{this, "editretencion", "lblporretencion", "% de retención"};
  ui::Captioned<ui::DBNumberEdit> editdias{this, "editdias", "lbldias", "Días e."};
  ui::Captioned<ui::DBNumberEdit> editmargen{this, "editmargen", "lblmargen", "Margen de venta"};
  ui::Captioned<ui::DBNumberEdit> editcuotas{this, "editcuotas", "lblcuotas", "Cantidad de cuotas"};
  // The four boxes stand for columns that hold "S" or "N"; a new supplier starts with all but
  // chkinformal at "S".
  ui::DBCheckBox chkitbis{this, "chkitbis", "Paga itbis"};
  ui::DBCheckBox chktransparentar{this, "chktransparentar", "Incluye itbis en costo"};
  ui::DBCheckBox chkinformal{this, "chkinformal", "Informal"};
  ui::DBCheckBox chkncf{this, "chkncf", "Requiere NCF"};

  core::Tfframeconsultageneral frasuplidor{this, "frasuplidor"};
  core::Tfframeconsultageneral fratipo{this, "fratipo"};
  // Three frames of the same chart, one for each account column, so the frame that was
  // double-clicked tells which column to fill.
  core::Tfframecatalogodecuentas fractapasivo{this, "fractapasivo"};
  core::Tfframecatalogodecuentas fractagasto{this, "fractagasto"};
  core::Tfframecatalogodecuentas fractaretencion{this, "fractaretencion"};

  // True when the company's "SUP" counter supplies the codes. Set in UniFormCreate and not read
  // again from the table afterwards.
  bool aSecAuto = false;

  void UniFormCreate() override;
  void UniButton5Click();
  void frasuplidorUniDBGrid1DblClick();
  void fratipoUniDBGrid1DblClick();
  void fratipounibutton2Click();
  // Runs when the type box is left and also from TakeType, so it must work without the box having
  // had the focus.
  void edittsu_codigoExit();
  // Shared by the three account searches; field and box say where the code and its description go.
  void AccountDblClick(core::Tfframecatalogodecuentas& frame, const std::string& field, ui::Edit& box);

 protected:
  void NewRecord(db::Query& q) override;
  void CheckRecord(db::Query& q) override;
  void AssignCode(db::Query& q) override;
  void CheckDelete(db::Query& q) override;
  void BeforeEditing(db::Query& q) override;
  // Ends the unlocking done by NewRecord once a record is shown, so that the code of a stored
  // supplier cannot be retyped.
  void Shown() override { editcodigo.SetLocked(true); }

 private:
  void TakeType();
  // Indexed in the order of kAccounts, and blank for a new record.
  std::string before_[3];  // accounts as the row was read, to check only changed ones
};

Tfsuplidores& fsuplidores();

}  // namespace balemo::masterdata
