#pragma once
// The customer's data as the customer editor and the data-change requests
// show it: the main panel (identity, contact, flags, marital status, sex,
// fiscal receipt type), the panel "Otras informaciones" (location, province,
// sector, the session's collector, salesperson, type, group, status and
// payment-terms lists, birth date, own or rented home) and the province and
// sector pick lists. Bound to any row that carries the columns of `clientes`
// under their names; the host owns the row, its navigator and its save.
#include <string>
#include <vector>

#include "core/uframeconsultageneral.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

namespace balemo::masterdata {

// The texts the marital-status and sex choices store. The main panel and the
// other-information panel edit the same columns with different lists.
extern const std::vector<std::string> kEstadoCivilPrincipal, kEstadoCivilOtras;
extern const std::vector<std::string> kSexoPrincipal, kSexoOtras;

class CustomerDataPanel : public ui::Frame {
 public:
  explicit CustomerDataPanel(ui::Control* parent, std::string instanceName = "framedatoscliente");

  // Main panel.
  ui::Label lblnombre{this, "lblnombre", "Nombre"};
  ui::DBEdit editclt_nombres{this, "editclt_nombres"};
  ui::Label lblapellido{this, "lblapellido", "Apellido"};
  ui::DBEdit editclt_apellidos{this, "editclt_apellidos"};
  ui::Label lblapodo{this, "lblapodo", "Apodo"};
  ui::DBEdit editclt_apodo{this, "editclt_apodo"};
  ui::Label lblcedula{this, "lblcedula", "Cédula"};
  ui::DBEdit editclt_cedula{this, "editclt_cedula"};
  ui::Button btndgii{this, "btndgii", "..."};  // the taxpayer register; the host decides what it does
  ui::Label lbltelefono{this, "lbltelefono", "Teléfono"};
  ui::DBEdit editclt_telefono{this, "editclt_telefono"};
  ui::Label lblcelular{this, "lblcelular", "Celular"};
  ui::DBEdit editclt_celular{this, "editclt_celular"};
  ui::Label lbldireccion{this, "lbldireccion", "Dirección"};
  ui::DBEdit editclt_direccion{this, "editclt_direccion"};
  ui::Label lblreferencia{this, "lblreferencia", "Referencia"};
  ui::DBEdit editclt_descripcion{this, "editclt_descripcion"};
  ui::Label lblemail{this, "lblemail", "e-mail"};
  ui::DBEdit editclt_email{this, "editclt_email"};
  ui::DBCheckBox chkaplicadescuento{this, "chkaplicadescuento", "Aplica descuento"};
  ui::DBCheckBox chkpagaitbis{this, "chkpagaitbis", "Paga ITBIS"};
  ui::DBCheckBox chkaplicaoferta{this, "chkaplicaoferta", "Aplica oferta"};
  ui::DBCheckBox chkburo{this, "chkburo", "Publicar en buró de credito"};
  ui::DBCheckBox chkpormayor{this, "chkpormayor", "Precios por mayor"};
  ui::Label lbldescuento{this, "lbldescuento", "Descuento"};
  ui::DBNumberEdit editclt_descuento{this, "editclt_descuento"};
  ui::Label lblporciento{this, "lblporciento", "%"};
  ui::Label lblestadocivil{this, "lblestadocivil", "Estado civil"};
  ui::DBComboBox cbestadocivil{this, "cbestadocivil"};
  ui::Label lblsexo{this, "lblsexo", "Sexo"};
  ui::DBComboBox cbsexo{this, "cbsexo"};
  ui::Label lblncf{this, "lblncf", "Tipo comprobante fiscal"};
  ui::DBLookupCombo dblncf{this, "dblncf"};
  ui::Button btnmas{this, "btnmas", "Mas informaciones..."};

  // "Otras informaciones", over the main panel while shown.
  ui::Panel pnlotras{this, "pnlotras"};
  ui::Label lbllocalidad{&pnlotras, "lbllocalidad", "Localidad"};
  ui::DBLookupCombo dbllocalidad{&pnlotras, "dbllocalidad"};
  ui::Label lblprovincia{&pnlotras, "lblprovincia", "Provincia"};
  ui::DBEdit editpro_codigo{&pnlotras, "editpro_codigo"};
  ui::Button btnprovincia{&pnlotras, "btnprovincia", "..."};
  ui::Edit editprovincia{&pnlotras, "editprovincia"};
  ui::Label lblsector{&pnlotras, "lblsector", "Sector"};
  ui::DBEdit editsec_codigo{&pnlotras, "editsec_codigo"};
  ui::Button btnsector{&pnlotras, "btnsector", "..."};
  ui::Edit editsector{&pnlotras, "editsector"};
  ui::Label lblcobrador{&pnlotras, "lblcobrador", "Cobrador"};
  ui::DBLookupCombo dblcobrador{&pnlotras, "dblcobrador"};
  ui::Label lblvendedor{&pnlotras, "lblvendedor", "Vendedor"};
  ui::DBLookupCombo dblvendedor{&pnlotras, "dblvendedor"};
  ui::Label lbltipocliente{&pnlotras, "lbltipocliente", "Tipo cliente"};
  ui::DBLookupCombo dbltipocliente{&pnlotras, "dbltipocliente"};
  ui::Label lblgrupocliente{&pnlotras, "lblgrupocliente", "Grupo cliente"};
  ui::DBLookupCombo dblgrupocliente{&pnlotras, "dblgrupocliente"};
  ui::Label lblstatuscliente{&pnlotras, "lblstatuscliente", "Status cliente"};
  ui::DBLookupCombo dblstatuscliente{&pnlotras, "dblstatuscliente"};
  ui::Label lblcondicion{&pnlotras, "lblcondicion", "Condición de pago"};
  ui::DBLookupCombo dblcondicion{&pnlotras, "dblcondicion"};
  ui::Label lblestadocivil2{&pnlotras, "lblestadocivil2", "Estado civil"};
  ui::DBComboBox cbestadocivil2{&pnlotras, "cbestadocivil2"};
  ui::Label lblsexo2{&pnlotras, "lblsexo2", "Sexo"};
  ui::DBComboBox cbsexo2{&pnlotras, "cbsexo2"};
  ui::Label lblnacimiento{&pnlotras, "lblnacimiento", "Fecha de nacimiento"};
  ui::DBDateEdit dtfechanacimiento{&pnlotras, "dtfechanacimiento"};
  ui::Label lblcasa{&pnlotras, "lblcasa", "Casa propia/alquilada"};
  ui::DBComboBox cbcasa{&pnlotras, "cbcasa"};
  ui::Button btnatras{&pnlotras, "btnatras", "Atrás"};

  core::Tfframeconsultageneral frameprovincias{this, "frameprovincias"};
  core::Tfframeconsultageneral framesectores{this, "framesectores"};

  // Binds every control to the row of q; the picker buttons follow its state.
  void Bind(db::Query& q);
  // Reopens the session lists for the session company (the locations for the session user too).
  void OpenLists();
  // The defaults a new row takes from the catalogues: the province and sector
  // of the company's first sector (with their descriptions), the first entry
  // of the type, group, collector, salesperson, status and payment-terms
  // lists, and no marital status or sex.
  void NewDefaults();
  // The descriptions of the row's province and sector, read from the catalogues.
  void ShowPlace();
  // The nine identity and contact fields a customer who owes keeps as they are.
  std::vector<ui::DBEdit*> IdentityFields();
  void SetIdentityEnabled(bool enabled);

  void btnmasClick();
  void btnatrasClick();
  void btnprovinciaClick();
  void btnsectorClick();
  void frameprovinciasAceptar();
  void framesectoresAceptar();

 private:
  bool Editing() const { return dts_.Editing(); }
  db::Query& Row() const { return *dts_.DataSet(); }
  void FollowState();
  db::DataSource dts_;
};

}  // namespace balemo::masterdata
