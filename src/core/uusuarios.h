#pragma once
// "Usuarios": who may sign in, with which name, password and rights on master
// data and costs. A list of the users and, while one is being edited, its
// pages; saved, cancelled and deleted through the record navigator.
#include <string>
#include <utility>
#include <vector>

#include "core/uframenavegador.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"

namespace balemo::core {

class Tfusuarios : public ui::Form {
 public:
  Tfusuarios();

  Tframenavegador framenavegador1{this, "framenavegador1"};
  ui::DBGrid gridusr{this, "gridusr"};
  ui::PageControl upc{this, "upc"};
  ui::TabSheet tabusuarios{&upc, "tabusuarios", "Usuarios"};
  ui::TabSheet tabcompanias{&upc, "tabcompanias", "Compañías"};
  ui::TabSheet tablocalidades{&upc, "tablocalidades", "Localidades"};

  ui::FieldTable<ui::Captioned<ui::DBEdit>> campos{&tabusuarios,
                                                   {{"editcodigo", "usr_codigo", "Código", 0},
                                                    {"editnombre", "usr_nombre", "Nombre", 0},
                                                    {"editemail", "usr_email", "e-mail", 0}}};
  ui::Captioned<ui::Edit> editpassword{&tabusuarios, "editpassword", "lblpassword", "Contraseña"};
  ui::Captioned<ui::Edit> editconfirmar{&tabusuarios, "editconfirmar", "lblconfirmar", "Confirmar contraseña"};
  ui::CheckBox chkeditarpassword{&tabusuarios, "chkeditarpassword", "Editar contraseña"};

  // A catalogue's rights: create, edit and delete its rows, each a flag of
  // the user named after the catalogue's word ("chkcreacliente" keeps
  // usr_crea_cliente).
  struct CatalogueRights {
    CatalogueRights(ui::Control* parent, const std::string& panel, const std::string& caption,
                    std::string word);
    ui::Panel pnl;
    ui::CheckBox crea, modifica, borra;
    std::string word;
  };
  CatalogueRights clientes{&tabusuarios, "pnlclientes", "Clientes", "cliente"};
  CatalogueRights productos{&tabusuarios, "pnlproductos", "Productos", "articulo"};
  CatalogueRights suplidores{&tabusuarios, "pnlsuplidores", "Suplidores", "suplidor"};
  CatalogueRights colaboradores{&tabusuarios, "pnlcolaboradores", "Colaboradores", "empleado"};
  ui::Panel pnlotros{&tabusuarios, "pnlotros"};
  // The other flags, each kept "S"/"N" in its column of the user.
  ui::FieldTable<ui::CheckBox> otros{
      &pnlotros,
      {{"chkborraitem", "usr_borra_item", "Borrar item en factura", 280},
       {"chkvercosto", "usr_ver_costo", "Ver costo", 280},
       {"chkseguimiento", "indicador_seguimiento", "Alerta de clientes vencidos", 280},
       {"chkcajero", "usr_ind_cajero", "Cajero(a)", 280},
       {"chkmultiplessesiones", "usr_multiples_sesiones", "Múltiples sesiones", 280},
       {"chkaccesosoperaciones", "usr_accesos_operaciones", "Accesos directos a operaciones", 280},
       {"chkaccesosfinanzas", "usr_accesos_finanzas", "Accesos directos a finanzas", 280},
       {"chkadministrador", "usr_ind_administrador", "Administrador", 280},
       {"chknotificacion", "usr_recibe_notificacion", "Recibe notificaciones", 280}}};

  ui::Captioned<ui::DBLookupComboBox> dblvendedor{&tabusuarios, "dblvendedor", "lblvendedor", "Código de vendedor"};
  ui::Captioned<ui::DBEdit> editcaja{&tabusuarios, "editcaja", "lblcaja", "Caja"};
  ui::RadioGroup rgestado{&tabusuarios, "rgestado", "Estado"};

  db::Query qrydatos;
  db::DataSource dtsdatos{&qrydatos};

  void UniFormCreate();
  void UniFormClose(ui::CloseAction& action);
  void qrydatosNewRecord();
  void qrydatosBeforePost();
  void dtsdatosStateChange();
  void framenavegador1btnborrarClick();
  void chkeditarpasswordChange();

  // The check boxes and the flag column each one keeps ("S"/"N").
  const std::vector<std::pair<ui::CheckBox*, std::string>>& Flags() const { return flags_; }

 private:
  // Puts the row's values into the controls that are not bound to it.
  void ShowRow();
  std::vector<std::pair<ui::CheckBox*, std::string>> flags_;
};

Tfusuarios& fusuarios();

}  // namespace balemo::core
