#pragma once
// The customer's data as the customer editor and the data-change requests
// show it: the main panel (identity, contact, flags, marital status, sex,
// fiscal receipt type), the panel "Otras informaciones" (location, province,
// sector, the session's collector, salesperson, type, group, status and
// payment-terms lists, birth date, own or rented home) and the province and
// sector pick lists. Bound to any row that carries the columns of `clientes`
// under their names; the host owns the row, its navigator and its save.
#include <functional>
#include <string>
#include <vector>

#include "core/uframeconsultageneral.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"

namespace balemo::masterdata {

// The texts the marital-status and sex choices store. The main panel and the
// other-information panel edit the same columns with different lists.
extern const std::vector<std::string> kEstadoCivilPrincipal, kEstadoCivilOtras;
extern const std::vector<std::string> kSexoPrincipal, kSexoOtras;

// Opens the customer's row in q (a statement over :cia_codigo and
// :clt_codigo) and runs `opened`; a failure of the database on the way is
// shown and answers false, otherwise whether the customer was found.
bool OpenCustomerRow(db::Query& q, const std::string& cia, const std::string& clt,
                     const std::function<void()>& opened = {});

class CustomerDataPanel : public ui::Frame {
 public:
  explicit CustomerDataPanel(ui::Control* parent, std::string instanceName = "framedatoscliente");

  // Main panel.
  // Who the customer is and how to reach him: each box edits the column of
  // its row; the taxpayer-register button stands between the two tables.
  ui::FieldTable<ui::Captioned<ui::DBEdit>> identidad{this,
                                                      {{"editclt_nombres", "clt_nombres", "Nombre", 0, "lblnombre"},
                                                       {"editclt_apellidos", "clt_apellidos", "Apellido", 0, "lblapellido"},
                                                       {"editclt_apodo", "clt_apodo", "Apodo", 0, "lblapodo"},
                                                       {"editclt_cedula", "clt_cedula", "Cédula", 180, "lblcedula"}}};
  ui::Button btndgii{this, "btndgii", "..."};  // the taxpayer register; the host decides what it does
  ui::FieldTable<ui::Captioned<ui::DBEdit>> contacto{
      this,
      {{"editclt_telefono", "clt_telefono", "Teléfono", 180, "lbltelefono"},
       {"editclt_celular", "clt_celular", "Celular", 180, "lblcelular"},
       {"editclt_direccion", "clt_direccion", "Dirección", 420, "lbldireccion"},
       {"editclt_descripcion", "clt_descripcion", "Referencia", 420, "lblreferencia"},
       {"editclt_email", "clt_email", "e-mail", 0, "lblemail"}}};
  ui::DBCheckBox chkaplicadescuento{this, "chkaplicadescuento", "Aplica descuento"};
  ui::DBCheckBox chkpagaitbis{this, "chkpagaitbis", "Paga ITBIS"};
  ui::DBCheckBox chkaplicaoferta{this, "chkaplicaoferta", "Aplica oferta"};
  ui::DBCheckBox chkburo{this, "chkburo", "Publicar en buró de credito"};
  ui::DBCheckBox chkpormayor{this, "chkpormayor", "Precios por mayor"};
  ui::Captioned<ui::DBNumberEdit> editclt_descuento{this, "editclt_descuento", "lbldescuento", "Descuento"};
  ui::Label lblporciento{this, "lblporciento", "%"};
  ui::Captioned<ui::DBComboBox> cbestadocivil{this, "cbestadocivil", "lblestadocivil", "Estado civil"};
  ui::Captioned<ui::DBComboBox> cbsexo{this, "cbsexo", "lblsexo", "Sexo"};
  ui::Captioned<ui::DBLookupCombo> dblncf{this, "dblncf", "lblncf", "Tipo comprobante fiscal"};
  ui::Button btnmas{this, "btnmas", "Mas informaciones..."};

  // "Otras informaciones", over the main panel while shown.
  ui::Panel pnlotras{this, "pnlotras"};
  ui::Captioned<ui::DBLookupCombo> dbllocalidad{&pnlotras, "dbllocalidad", "lbllocalidad", "Localidad"};
  ui::Captioned<ui::DBEdit> editpro_codigo{&pnlotras, "editpro_codigo", "lblprovincia", "Provincia"};
  ui::Button btnprovincia{&pnlotras, "btnprovincia", "..."};
  ui::Edit editprovincia{&pnlotras, "editprovincia"};
  ui::Captioned<ui::DBEdit> editsec_codigo{&pnlotras, "editsec_codigo", "lblsector", "Sector"};
  ui::Button btnsector{&pnlotras, "btnsector", "..."};
  ui::Edit editsector{&pnlotras, "editsector"};
  // The session's lists, each box keeping its code column.
  ui::FieldTable<ui::Captioned<ui::DBLookupCombo>> listas{
      &pnlotras,
      {{"dblcobrador", "cob_codigo", "Cobrador", 0}, {"dblvendedor", "ven_codigo", "Vendedor", 0},
       {"dbltipocliente", "tcl_codigo", "Tipo cliente", 0}, {"dblgrupocliente", "cgr_codigo", "Grupo cliente", 0},
       {"dblstatuscliente", "stc_codigo", "Status cliente", 0}, {"dblcondicion", "cpa_codigo", "Condición de pago", 0}}};
  ui::Captioned<ui::DBComboBox> cbestadocivil2{&pnlotras, "cbestadocivil2", "lblestadocivil2", "Estado civil"};
  ui::Captioned<ui::DBComboBox> cbsexo2{&pnlotras, "cbsexo2", "lblsexo2", "Sexo"};
  ui::Captioned<ui::DBDateEdit> dtfechanacimiento{&pnlotras, "dtfechanacimiento", "lblnacimiento", "Fecha de nacimiento"};
  ui::Captioned<ui::DBComboBox> cbcasa{&pnlotras, "cbcasa", "lblcasa", "Casa propia/alquilada"};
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
