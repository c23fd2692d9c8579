#pragma once
// "Suplidores": one supplier of the session company at a time, its fiscal
// behaviour, accounts and purchasing terms. New suppliers are numbered by the
// company's "SUP" counter when it has one; otherwise the code is typed.
#include "core/uframecatalogodecuentas.h"
#include "core/uframeconsultageneral.h"
#include "masterdata/masterrecord.h"

namespace balemo::masterdata {

class Tfsuplidores : public TMasterRecordForm {
 public:
  Tfsuplidores();

  ui::Label lblcodigo{this, "lblcodigo", "Código"};
  ui::DBEdit editcodigo{this, "editcodigo"};
  ui::Button UniButton5{this, "UniButton5", "..."};
  ui::Label lblnombre{this, "lblnombre", "Nombre"};
  ui::DBEdit editnombre{this, "editnombre"};
  ui::Label lbldireccion{this, "lbldireccion", "Dirección"};
  ui::DBEdit editdireccion{this, "editdireccion"};
  ui::Label lblcontacto{this, "lblcontacto", "Contacto"};
  ui::DBEdit editcontacto{this, "editcontacto"};
  ui::Label lblrnc{this, "lblrnc", "RNC"};
  ui::DBEdit editrnc{this, "editrnc"};
  ui::Label lbltelefono{this, "lbltelefono", "Teléfono"};
  ui::DBEdit edittelefono{this, "edittelefono"};
  ui::Label lbltelefonootro{this, "lbltelefonootro", "Otro teléfono"};
  ui::DBEdit edittelefonootro{this, "edittelefonootro"};
  ui::Label lblfax{this, "lblfax", "Fax"};
  ui::DBEdit editfax{this, "editfax"};
  ui::Label lblemail{this, "lblemail", "E-mail"};
  ui::DBEdit editemail{this, "editemail"};
  ui::Label lblcuentabanco{this, "lblcuentabanco", "Cuenta banco"};
  ui::DBEdit editcuentabanco{this, "editcuentabanco"};
  ui::Label lbltipo{this, "lbltipo", "Tipo"};
  ui::DBEdit edittsu_codigo{this, "edittsu_codigo"};
  ui::Button UniButton1{this, "UniButton1", "..."};
  ui::Edit edittiposuplidor{this, "edittiposuplidor"};
  ui::Label lblpasivo{this, "lblpasivo", "Cuenta de pasivo"};
  ui::DBEdit editcat_codigo{this, "editcat_codigo"};
  ui::Button UniButton2{this, "UniButton2", "..."};
  ui::Edit editcuentapasivo{this, "editcuentapasivo"};
  ui::Label lblgasto{this, "lblgasto", "Cuenta de gasto"};
  ui::DBEdit editcat_gasto{this, "editcat_gasto"};
  ui::Button UniButton3{this, "UniButton3", "..."};
  ui::Edit editcuentagasto{this, "editcuentagasto"};
  ui::Label lblretencion{this, "lblretencion", "Cuenta retención"};
  ui::DBEdit editcat_retencion{this, "editcat_retencion"};
  ui::Button UniButton4{this, "UniButton4", "..."};
  ui::Edit editcuentaretencion{this, "editcuentaretencion"};
  ui::Label lblporretencion{this, "lblporretencion", "% de retención"};
  ui::DBNumberEdit editretencion{this, "editretencion"};
  ui::Label lbldias{this, "lbldias", "Días e."};
  ui::DBNumberEdit editdias{this, "editdias"};
  ui::Label lblmargen{this, "lblmargen", "Margen de venta"};
  ui::DBNumberEdit editmargen{this, "editmargen"};
  ui::Label lblcuotas{this, "lblcuotas", "Cantidad de cuotas"};
  ui::DBNumberEdit editcuotas{this, "editcuotas"};
  ui::DBCheckBox chkitbis{this, "chkitbis", "Paga itbis"};
  ui::DBCheckBox chktransparentar{this, "chktransparentar", "Incluye itbis en costo"};
  ui::DBCheckBox chkinformal{this, "chkinformal", "Informal"};
  ui::DBCheckBox chkncf{this, "chkncf", "Requiere NCF"};

  core::Tfframeconsultageneral frasuplidor{this, "frasuplidor"};
  core::Tfframeconsultageneral fratipo{this, "fratipo"};
  core::Tfframecatalogodecuentas fractapasivo{this, "fractapasivo"};
  core::Tfframecatalogodecuentas fractagasto{this, "fractagasto"};
  core::Tfframecatalogodecuentas fractaretencion{this, "fractaretencion"};

  bool aSecAuto = false;

  void UniFormCreate() override;
  void UniButton5Click();
  void frasuplidorUniDBGrid1DblClick();
  void fratipoUniDBGrid1DblClick();
  void fratipounibutton2Click();
  void edittsu_codigoExit();
  void AccountDblClick(core::Tfframecatalogodecuentas& frame, const std::string& field, ui::Edit& box);

 protected:
  void NewRecord(db::Query& q) override;
  void CheckRecord(db::Query& q) override;
  void AssignCode(db::Query& q) override;
  void CheckDelete(db::Query& q) override;
  void BeforeEditing(db::Query& q) override;
  void Shown() override { editcodigo.SetLocked(true); }

 private:
  void TakeType();
  std::string before_[3];  // accounts as the row was read, to check only changed ones
};

Tfsuplidores& fsuplidores();

}  // namespace balemo::masterdata
