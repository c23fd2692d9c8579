#include "core/uusuarios.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace ui;
using namespace detail;

Tfusuarios& fusuarios() { return GetFormInstance<Tfusuarios>(); }

Tfusuarios::Tfusuarios() : Form("fusuarios"), qrydatos(&UniMainModule().dbConnection) {
  SetCaption("Usuarios");
  SetClientSize(1000, 660);
  flags_ = {{&chkcreacliente, "usr_crea_cliente"},
            {&chkmodificacliente, "usr_modifica_cliente"},
            {&chkborracliente, "usr_borra_cliente"},
            {&chkcreaarticulo, "usr_crea_articulo"},
            {&chkmodificaarticulo, "usr_modifica_articulo"},
            {&chkborraarticulo, "usr_borra_articulo"},
            {&chkcreasuplidor, "usr_crea_suplidor"},
            {&chkmodificasuplidor, "usr_modifica_suplidor"},
            {&chkborrasuplidor, "usr_borra_suplidor"},
            {&chkcreaempleado, "usr_crea_empleado"},
            {&chkmodificaempleado, "usr_modifica_empleado"},
            {&chkborraempleado, "usr_borra_empleado"},
            {&chkborraitem, "usr_borra_item"},
            {&chkvercosto, "usr_ver_costo"},
            {&chkseguimiento, "indicador_seguimiento"},
            {&chkcajero, "usr_ind_cajero"},
            {&chkmultiplessesiones, "usr_multiples_sesiones"},
            {&chkaccesosoperaciones, "usr_accesos_operaciones"},
            {&chkaccesosfinanzas, "usr_accesos_finanzas"},
            {&chkadministrador, "usr_ind_administrador"},
            {&chknotificacion, "usr_recibe_notificacion"}};

  framenavegador1.btnnuevo.SetCaption("Nuevo usuario");
  // The longer caption needs a wider first button; the others move along.
  int navLeft = 0;
  for (Button* b : {&framenavegador1.btnnuevo, &framenavegador1.btneditar, &framenavegador1.btnguardar,
                    &framenavegador1.btncancelar, &framenavegador1.btnborrar}) {
    b->SetLeft(navLeft);
    if (b == &framenavegador1.btnnuevo) b->SetWidth(140);
    navLeft += b->Width() + 4;
  }
  framenavegador1.SetBounds(10, 8, navLeft, framenavegador1.Height());
  framenavegador1.dtsnavegador.SetDataSet(&qrydatos);

  gridusr.SetBounds(10, 50, 980, 600);
  gridusr.SetDataSource(&qrydatos);
  gridusr.AddColumn("usr_codigo", "Código", 160);
  gridusr.AddColumn("usr_nombre", "Nombre", 400);
  gridusr.AddColumn("usr_estado", "Estado", 80).Alignment = TextAlign::Center;
  gridusr.SetPageSize(100);

  upc.SetBounds(10, 50, 980, 600);
  struct Bound {
    Label* label;
    DBEdit* edit;
    const char* field;
    int top;
  } bound[] = {{&lblcodigo, &editcodigo, "usr_codigo", 10},
               {&lblnombre, &editnombre, "usr_nombre", 44},
               {&lblemail, &editemail, "usr_email", 78}};
  for (const Bound& b : bound) {
    b.label->SetBounds(10, b.top + 4, 150, 22);
    b.edit->SetBounds(170, b.top, 320, 28);
    b.edit->SetDataSource(&dtsdatos);
    b.edit->SetDataField(b.field);
  }
  lblpassword.SetBounds(10, 116, 150, 22);
  editpassword.SetBounds(170, 112, 200, 28);
  editpassword.SetPassword(true);
  lblconfirmar.SetBounds(10, 150, 150, 22);
  editconfirmar.SetBounds(170, 146, 200, 28);
  editconfirmar.SetPassword(true);
  chkeditarpassword.SetBounds(390, 114, 200, 24);

  int left = 10;
  for (auto [panel, caption] :
       {std::pair{&pnlclientes, "Clientes"}, std::pair{&pnlproductos, "Productos"},
        std::pair{&pnlsuplidores, "Suplidores"}, std::pair{&pnlcolaboradores, "Colaboradores"}}) {
    panel->SetCaption(caption);
    panel->SetBorder(true);
    panel->SetBounds(left, 190, 150, 150);
    left += 160;
  }
  pnlotros.SetCaption("Otros indicadores");
  pnlotros.SetBorder(true);
  pnlotros.SetBounds(650, 10, 300, 330);
  int top = 8;
  Panel* panel = nullptr;
  for (auto& [chk, field] : flags_) {
    if (chk->Parent() != panel) {
      panel = static_cast<Panel*>(chk->Parent());
      top = 8;
    }
    chk->SetBounds(10, top, panel == &pnlotros ? 280 : 130, 24);
    top += 28;
  }
  lblvendedor.SetBounds(10, 364, 150, 22);
  dblvendedor.SetBounds(170, 360, 320, 28);
  lblcaja.SetBounds(10, 398, 150, 22);
  editcaja.SetBounds(170, 394, 120, 28);
  editcaja.SetDataSource(&dtsdatos);
  editcaja.SetDataField("caj_codigo");
  rgestado.SetBounds(10, 434, 300, 56);
  rgestado.SetItems({"Activo", "Inactivo"});
  rgestado.SetColumns(2);

  TUniMainModule& m = UniMainModule();
  dblvendedor.SetListSource(&m.qryvendedores);
  dblvendedor.SetKeyField("ven_codigo");
  dblvendedor.SetListField("ven_nombre");

  qrydatos.SQL.Add("select *");
  qrydatos.SQL.Add("from usuarios");
  qrydatos.SQL.Add("order by usr_nombre");
  qrydatos.UpdateTable = "usuarios";
  qrydatos.KeyFields = "usr_codigo";

  OnCreate = Bind(this, &Tfusuarios::UniFormCreate);
  OnClose = [this](Control&, CloseAction& action) { UniFormClose(action); };
  qrydatos.OnNewRecord = [this](db::Query&) { qrydatosNewRecord(); };
  qrydatos.BeforePost = [this](db::Query&) { qrydatosBeforePost(); };
  // The new user's id is the database's: read the list again to have it.
  qrydatos.AfterPost = [](db::Query& q) { q.Refresh(); };
  dtsdatos.OnStateChange = [this](db::DataSource&) { dtsdatosStateChange(); };
  framenavegador1.btnborrar.OnClick = Bind(this, &Tfusuarios::framenavegador1btnborrarClick);
  chkeditarpassword.OnChange = Bind(this, &Tfusuarios::chkeditarpasswordChange);
  dtsdatosStateChange();
}

void Tfusuarios::UniFormCreate() {
  TUniMainModule& m = UniMainModule();
  m.Openquery(m.qryvendedores);
  qrydatos.Close();
  qrydatos.Open();
}

void Tfusuarios::UniFormClose(CloseAction& action) {
  TUniMainModule& m = UniMainModule();
  m.qryvendedores.Close();
  qrydatos.Close();
  action = CloseAction::Free;
}

void Tfusuarios::qrydatosNewRecord() {
  qrydatos.FieldByName("usr_estado").SetAsString("A");
  // Every right starts refused, so no flag of a new user is left unknown.
  for (const auto& [chk, field] : flags_) qrydatos.FieldByName(field).SetAsString("N");
  ShowRow();
  chkeditarpassword.SetChecked(true);
  chkeditarpasswordChange();
}

void Tfusuarios::ShowRow() {
  const bool hayFila = qrydatos.Active() && (dtsdatos.Editing() || !qrydatos.IsEmpty());
  auto value = [&](const char* field) {
    return hayFila ? qrydatos.FieldByName(field).AsString() : std::string();
  };
  for (const auto& [chk, field] : flags_) chk->SetChecked(Upper(Trim(value(field))) == "S");
  dblvendedor.SetKeyValue(value("ven_codigo"));
  const std::string estado = Upper(Trim(value("usr_estado")));
  rgestado.SetItemIndex(estado == "A" ? 0 : estado == "I" ? 1 : -1);
  editpassword.Clear();
  editconfirmar.Clear();
  chkeditarpassword.SetChecked(false);
  chkeditarpasswordChange();
}

void Tfusuarios::chkeditarpasswordChange() {
  const bool editar = chkeditarpassword.Checked();
  editpassword.SetReadOnly(!editar);
  editconfirmar.SetReadOnly(!editar);
  if (!editar) {
    editpassword.Clear();
    editconfirmar.Clear();
  }
}

void Tfusuarios::qrydatosBeforePost() {
  TUniMainModule& m = UniMainModule();
  auto refuse = [&](const char* mensaje, Control& control) {
    ShowMessage(m.mensajesistema(mensaje));
    control.SetFocus();
    Abort();
  };
  // Codes are typed at the sign-in and compared as stored: no blanks around them.
  db::Field codigo = qrydatos.FieldByName("usr_codigo");
  if (qrydatos.State() == db::DataSetState::Insert) codigo.SetAsString(Trim(codigo.AsString()));
  if (IsBlank(codigo.AsString())) refuse("Debe indicar el código del usuario", editcodigo);
  if (qrydatos.State() == db::DataSetState::Insert && IsSupportUser(codigo.AsString()))
    refuse("Ese código de usuario está reservado para el soporte del sistema", editcodigo);
  if (IsBlank(qrydatos.FieldByName("usr_nombre").AsString()))
    refuse("Debe indicar el nombre del usuario", editnombre);
  // The password is stored only when asked for, in the form the sign-in
  // compares; a new user always gets one.
  if (chkeditarpassword.Checked() || qrydatos.State() == db::DataSetState::Insert)
    qrydatos.FieldByName("usr_password")
        .SetAsString(m.StoredPassword(editpassword.Text(), editconfirmar.Text()));
  for (const auto& [chk, field] : flags_) qrydatos.FieldByName(field).SetAsString(chk->Checked() ? "S" : "N");
  if (dblvendedor.KeyValue().empty())
    qrydatos.FieldByName("ven_codigo").Clear();
  else
    qrydatos.FieldByName("ven_codigo").SetAsString(dblvendedor.KeyValue());
  if (rgestado.ItemIndex() >= 0)
    qrydatos.FieldByName("usr_estado").SetAsString(rgestado.Items()[rgestado.ItemIndex()].substr(0, 1));
}

void Tfusuarios::dtsdatosStateChange() {
  const bool editando = dtsdatos.Editing();
  // A saved user's code is what his links and the audit log know him by.
  editcodigo.SetLocked(qrydatos.State() == db::DataSetState::Edit);
  upc.SetVisible(editando);
  gridusr.SetVisible(!editando);
  if (qrydatos.State() == db::DataSetState::Edit) ShowRow();
  if (editando) upc.SetActivePageIndex(0);
}

void Tfusuarios::framenavegador1btnborrarClick() {
  TUniMainModule& m = UniMainModule();
  if (!qrydatos.Active() || qrydatos.IsEmpty()) return framenavegador1.btnborrarClick();
  const std::string codigo = qrydatos.FieldByName("usr_codigo").AsString();
  if (Lower(Trim(codigo)) == Lower(Trim(m.gs_usuario))) {
    ShowMessage(m.mensajesistema("No puede borrar el usuario con el que inició la sesión"));
    Abort();
  }
  // The user goes with his links, so that a later user given the same code
  // does not inherit his companies, locations, warehouses or groups.
  db::Connection& c = m.dbConnection;
  const bool propia = !c.InTransaction();
  if (propia) c.StartTransaction();
  try {
    const db::Field id = qrydatos.FieldByName("usuarioid");
    for (const char* tabla : {"usuario_compania", "usuarios_localidades", "usuarios_almacenes"}) {
      db::Query q(&c);
      q.SQL.Add(std::string("delete from ") + tabla + " where usr_codigo = :usr_codigo");
      q.ParamByName("usr_codigo").SetAsString(codigo);
      q.ExecSQL();
    }
    if (!id.IsNull()) {
      db::Query q(&c);
      q.SQL.Add("delete from grupo_opciones_usuario where usuarioid = :usuarioid");
      q.ParamByName("usuarioid").SetAsInteger(id.AsInteger());
      q.ExecSQL();
    }
    framenavegador1.btnborrarClick();
    if (propia) c.Commit();
  } catch (...) {
    if (propia && c.InTransaction()) c.Rollback();
    throw;
  }
}

}  // namespace balemo::core
