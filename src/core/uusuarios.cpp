/*
 * Keeps the user records: a grid lists them and, while one is edited or added, its pages take the
 * grid's place. Controls bound to dtsdatos follow the row by themselves; rights, salesperson,
 * state and password are carried by hand. ShowRow fills or empties those controls from the row,
 * and qrydatosBeforePost checks the input and writes them back. Both go through flags_, filled in
 * the constructor, so a check box missing there would be neither shown nor saved.
 */
#include "core/uusuarios.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"
#include "platform/ui/choices.h"
#include "platform/ui/layout.h"

namespace balemo::core {

using namespace ui;
using namespace detail;

namespace {

// The state a user is stored with and the caption "Estado" shows for it.
constexpr CodedItem kEstados[] = {{"A", "Activo"}, {"I", "Inactivo"}};

}  // namespace

// The check boxes build their names from the parameter before it is moved into the member. This
// holds only because word is declared last in the struct: members are initialised in declaration
// order.
Tfusuarios::CatalogueRights::CatalogueRights(Control* parent, const std::string& panel,
                                             const std::string& caption, std::string word)
    : pnl(parent, panel),
      crea(&pnl, "chkcrea" + word, "Crear"),
      modifica(&pnl, "chkmodifica" + word, "Editar"),
      borra(&pnl, "chkborra" + word, "Borrar"),
      word(std::move(word)) {
  pnl.SetCaption(caption);
  pnl.SetBorder(true);
}

Tfusuarios& fusuarios() { return GetFormInstance<Tfusuarios>(); }

Tfusuarios::Tfusuarios() : Form("fusuarios"), qrydatos(&UniMainModule().dbConnection) {
  SetCaption("Usuarios");
  SetClientSize(1000, 660);
  // Pairs each right with its column, made from the action and the catalogue's word: productos has
  // the word "articulo", so its crea box keeps usr_crea_articulo. The pointers aim at members of
  // this form and are good only while it lives.
  for (CatalogueRights* r : {&clientes, &productos, &suplidores, &colaboradores})
    for (auto [chk, action] : {std::pair{&r->crea, "crea"}, {&r->modifica, "modifica"}, {&r->borra, "borra"}})
      flags_.emplace_back(chk, std::string("usr_") + action + "_" + r->word);
  for (std::size_t i = 0; i < otros.size(); ++i) flags_.emplace_back(&otros.box(i), otros.field(i).column);

  framenavegador1.SetNuevoCaption("Nuevo usuario");
  // The longer caption needs a wider first button; the others move along.
  int navLeft = 0;
  // With the first button 140 wide, the second starts at 140 + 4 = 144. The loop ends with navLeft
  // past the last button and its gap, which becomes the frame's width.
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
  campos.Bind(&dtsdatos);
  editcaja.SetDataSource(&dtsdatos);
  editcaja.SetDataField("caj_codigo");
  editpassword.SetPassword(true);
  editconfirmar.SetPassword(true);
  pnlotros.SetCaption("Otros indicadores");
  pnlotros.SetBorder(true);
  rgestado.SetItems(Captions(kEstados));
  rgestado.SetColumns(2);

  Layout rows;
  campos.Place(rows);
  rows.Row(editpassword, 200).Beside(chkeditarpassword, 200, 24);
  rows.Row(editconfirmar, 200);
  rows.Gap().Line(clientes.pnl, 150, 150);
  for (CatalogueRights* r : {&productos, &suplidores, &colaboradores}) rows.Beside(r->pnl, 150, 150);
  rows.Gap().Row(dblvendedor).Row(editcaja, 120);
  rows.Gap().Line(rgestado, 300, 56);
  rows.NextColumn().Line(pnlotros, 300, 330);
  // Each panel's check boxes in a column of their own.
  const LayoutMetrics checkRows{.top = 8, .labelWidth = 0, .labelGap = 0, .rowHeight = 24, .rowGap = 4};
  for (CatalogueRights* r : {&clientes, &productos, &suplidores, &colaboradores}) {
    Layout checks(checkRows);
    checks.Row(r->crea, 130).Row(r->modifica, 130).Row(r->borra, 130);
  }
  Layout otrosRows(checkRows);
  otros.Place(otrosRows);

  TUniMainModule& m = UniMainModule();
  dblvendedor.SetList(&m.qryvendedores, "ven_codigo", "ven_nombre");

  qrydatos.SQL.SetText(R"sql(select * from usuarios order by usr_nombre)sql");
  qrydatos.UpdateTable = "usuarios";
  qrydatos.KeyFields = "usr_codigo";
  // The new user's id is the database's: the insert brings it back.
  qrydatos.GeneratedFields = "usuarioid";

  OnCreate = Bind(this, &Tfusuarios::UniFormCreate);
  OnClose = [this](Control&, CloseAction& action) { UniFormClose(action); };
  qrydatos.OnNewRecord = [this](db::Query&) { qrydatosNewRecord(); };
  qrydatos.BeforePost = [this](db::Query&) { qrydatosBeforePost(); };
  dtsdatos.OnStateChange = [this](db::DataSource&) { dtsdatosStateChange(); };
  framenavegador1.btnborrar.OnClick = Bind(this, &Tfusuarios::framenavegador1btnborrarClick);
  chkeditarpassword.OnChange = Bind(this, &Tfusuarios::chkeditarpasswordChange);
  // Sets the first visibility of grid and pages, before any change of state has called the
  // handler.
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

// The defaults go into the row before ShowRow reads them into the controls. ShowRow also unticks
// the password box, so it is ticked only afterwards: a new user must be given a password, and both
// entries have to accept typing.
void Tfusuarios::qrydatosNewRecord() {
  qrydatos.FieldByName("usr_estado").SetAsString("A");
  // Every right starts refused, so no flag of a new user is left unknown.
  for (const auto& [chk, field] : flags_) qrydatos.FieldByName(field).SetAsString("N");
  ShowRow();
  chkeditarpassword.SetChecked(true);
  chkeditarpasswordChange();
}

// With no row to read, value gives an empty string, so every flag comes out unticked. A row being
// edited or inserted counts even if the query reports itself empty. The stored password is never
// loaded; its entries are emptied and locked until the box is ticked.
void Tfusuarios::ShowRow() {
  const bool hayFila = qrydatos.Active() && (dtsdatos.Editing() || !qrydatos.IsEmpty());
  auto value = [&](const std::string& field) {
    return hayFila ? qrydatos.FieldByName(field).AsString() : std::string();
  };
  for (const auto& [chk, field] : flags_) chk->SetChecked(Upper(Trim(value(field))) == "S");
  dblvendedor.SetKeyValue(value("ven_codigo"));
  rgestado.SetItemIndex(IndexOfCode(kEstados, value("usr_estado")));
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

// Runs before a new or edited user is saved. A refusal shows the reason, moves the focus to the
// field at fault and aborts, so later lines rely on the earlier checks having passed.
void Tfusuarios::qrydatosBeforePost() {
  TUniMainModule& m = UniMainModule();
  auto refuse = [&](const char* mensaje, Control& control) {
    ShowMessage(m.mensajesistema(mensaje));
    control.SetFocus();
    Abort();
  };
  // Codes are typed at the sign-in and compared as stored: no blanks around them.
  db::Field codigo = qrydatos.FieldByName("usr_codigo");
  // Typing " ana " stores "ana". Only a new code is trimmed: in Edit it is the key of a saved row
  // and its box is locked.
  if (qrydatos.State() == db::DataSetState::Insert) codigo.SetAsString(Trim(codigo.AsString()));
  if (IsBlank(codigo.AsString())) refuse("Debe indicar el código del usuario", campos["editcodigo"]);
  // Checked on insert only, so this rule does not stop edits to a row already stored under such a
  // code.
  if (qrydatos.State() == db::DataSetState::Insert && IsSupportUser(codigo.AsString()))
    refuse("Ese código de usuario está reservado para el soporte del sistema", campos["editcodigo"]);
  if (IsBlank(qrydatos.FieldByName("usr_nombre").AsString()))
    refuse("Debe indicar el nombre del usuario", campos["editnombre"]);
  // The password is stored only when asked for, in the form the sign-in
  // compares; a new user always gets one.
  if (chkeditarpassword.Checked() || qrydatos.State() == db::DataSetState::Insert)
    qrydatos.FieldByName("usr_password")
        .SetAsString(m.StoredPassword(editpassword.Text(), editconfirmar.Text()));
  for (const auto& [chk, field] : flags_) qrydatos.FieldByName(field).SetAsString(chk->Checked() ? "S" : "N");
  // No salesperson is stored as null, not as an empty code.
  if (dblvendedor.KeyValue().empty())
    qrydatos.FieldByName("ven_codigo").Clear();
  else
    qrydatos.FieldByName("ven_codigo").SetAsString(dblvendedor.KeyValue());
  // With no state chosen the index is negative and the row keeps the state it had.
  if (rgestado.ItemIndex() >= 0)
    qrydatos.FieldByName("usr_estado").SetAsString(CodeAt(kEstados, rgestado.ItemIndex()));
}

void Tfusuarios::dtsdatosStateChange() {
  const bool editando = dtsdatos.Editing();
  // A saved user's code is what his links and the audit log know him by.
  campos["editcodigo"].SetLocked(qrydatos.State() == db::DataSetState::Edit);
  upc.SetVisible(editando);
  gridusr.SetVisible(!editando);
  // Only for Edit: on a new row qrydatosNewRecord calls ShowRow itself and then ticks the password
  // box, which another ShowRow afterwards would untick.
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
  // Links and user are deleted on the same connection within one transaction. Commit is the last
  // step, so an exception in any of the deletes keeps it from being reached.
  db::Transaction tx(c);
  const db::Field id = qrydatos.FieldByName("usuarioid");
  for (const char* tabla : {"usuario_compania", "usuarios_localidades", "usuarios_almacenes"}) {
    db::Query q(&c);
    q.SQL.Add(std::string("delete from ") + tabla + " where usr_codigo = :usr_codigo");
    q.ParamByName("usr_codigo").SetAsString(codigo);
    q.ExecSQL();
  }
  // Group links hang on the numeric usuarioid, not on the code, and are skipped when the row has
  // none. The id is read here, while the row is still there.
  if (!id.IsNull()) {
    db::Query q(&c);
    q.SQL.SetText(R"sql(delete from grupo_opciones_usuario where usuarioid = :usuarioid)sql");
    q.ParamByName("usuarioid").SetAsInteger(id.AsInteger());
    q.ExecSQL();
  }
  framenavegador1.btnborrarClick();
  tx.Commit();
}

}  // namespace balemo::core
