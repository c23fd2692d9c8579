/*
 * Lays out the customer notes form and moves it between its views. The constructor places the
 * controls and wires the events of qrynotas and the buttons; UniFormCreate then opens the lists
 * that the two lookup boxes read. A customer is either typed into editcodigo or double-clicked in
 * frameclientes, and both ways end in OpenNotas, which reloads qrynotas for the code in the box.
 * Notes, customer search and receivables share one window, so showing one goes with hiding the
 * others.
 */
#include "receivables/credit/unotasdeclientes.h"

#include "core/keyedrows.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"
#include "receivables/uframenotasdeclientes.h"

namespace balemo::receivables {

namespace {

core::TUniMainModule& Sesion() { return core::UniMainModule(); }

}  // namespace

Tfnotasdeclientes& fnotasdeclientes() { return ui::GetFormInstance<Tfnotasdeclientes>(); }

Tfnotasdeclientes::Tfnotasdeclientes() : Form("fnotasdeclientes"), qrynotas(&Sesion().dbConnection) {
  SetCaption("Notas de clientes");
  SetClientSize(900, 640);
  pnlcliente.SetBounds(0, 0, 900, 44);
  ui::Layout top({.top = 8, .labelWidth = 70, .controlWidth = 260});
  top.Row(editcodigo, 100)
      .Beside(btncliente, 32)
      .Beside(editnombre, 300)
      .Beside(btncuentasporcobrar, 160)
      .Beside(btnnotas, 100);
  editcodigo.SetEmptyText("Código");
  editnombre.SetReadOnly(true);
  btnnotas.Hide();

  pnlnota.SetBounds(0, 48, 900, 540);
  // One layout runs through all the rows of the panel, so the order of these calls is the order on
  // screen.
  ui::Layout rows({.top = 8, .labelWidth = 160, .controlWidth = 320});
  rows.Row(fframemantenimiento1, 400)
      .Row(dblstatus);
  nota.Place(rows);
  rows.Row(dblaccion);
  compromiso.Place(rows);
  rows.Gap().Line(gridnotas, 880, 260);
  pnlpie.SetBounds(0, 592, 900, 44);
  btncerrar.SetBounds(780, 6, 110, 32);
  btncerrar.SetIcon("close");

  qrynotas.UpdateTable = "nota_cliente";
  qrynotas.KeyFields = "ncl_id";
  // cia_codigo and clt_codigo are the parameters OpenNotas fills; ncl_id, the key above,
  // identifies a single note.
  core::SelectByKey(qrynotas, "nota_cliente", "cia_codigo;clt_codigo", "ncl_fecha, ncl_codigo");
  fframemantenimiento1.dtsDatos.SetDataSet(&qrynotas);
  nota.Bind(&fframemantenimiento1.dtsDatos);
  compromiso.Bind(&fframemantenimiento1.dtsDatos);
  for (ui::DBEdit* e : {&nota["dbeditncl_fecha"], &compromiso["dbeditusr_codigo"]}) e->SetLocked(true);
  dblstatus.SetList(&Sesion().qrystatusnota, "status_notaid", "descripcion");
  dblaccion.SetList(&Sesion().qryacciones, "codigo_accion", "descripcion_accion");
  gridnotas.SetDataSource(&qrynotas);
  gridnotas.AddColumn("ncl_fecha", "Fecha", 90);
  gridnotas.AddColumn("ncl_comentario", "Descripción de la nota", 420);
  gridnotas.AddColumn("ncl_fecha_relacion", "Fecha de compromiso", 130);
  gridnotas.AddColumn("usr_codigo", "Usuario", 100);

  // The search covers the customer row as well, while the receivables start at 48, below the row
  // that ends at 44, which keeps btnnotas within reach.
  frameclientes.SetBounds(0, 0, 900, 640);
  frameclientes.Hide();
  framecuentasporcobrar.SetBounds(0, 48, 900, 590);
  framecuentasporcobrar.Hide();

  // The notes of the session company, written by the notes frame's rules.
  qrynotas.OnNewRecord = [this](db::Query& q) {
    StartNote(q, aCompania_, aLocalidad_, editcodigo.Text(), "");
    // The two lists are not bound to the data source as the boxes of nota and compromiso are, so a
    // new note has to blank them here.
    dblstatus.SetKeyValue("");
    dblaccion.SetKeyValue("");
  };
  qrynotas.BeforePost = [this](db::Query& q) { PrepareNotePost(q, dblstatus, dblaccion); };
  qrynotas.AfterPost = [](db::Query&) { ui::ShowMessage(kNotaGrabada); };
  qrynotas.AfterScroll = [this](db::Query& q) { ShowNoteLists(q, dblstatus, dblaccion); };
  // Notes are kept.
  fframemantenimiento1.UniDBNavigator1.btnDelete.Hide();

  OnCreate = ui::Bind(this, &Tfnotasdeclientes::UniFormCreate);
  OnClose = [](ui::Control&, ui::CloseAction& action) { action = ui::CloseAction::Free; };
  editcodigo.OnExit = ui::Bind(this, &Tfnotasdeclientes::editcodigoExit);
  btncliente.OnClick = ui::Bind(this, &Tfnotasdeclientes::btnclienteClick);
  btncliente.SetCssClass("opens-panel");
  frameclientes.UniDBGrid1.OnDblClick = ui::Bind(this, &Tfnotasdeclientes::frameclientesUniDBGrid1DblClick);
  btncuentasporcobrar.OnClick = ui::Bind(this, &Tfnotasdeclientes::btncuentasporcobrarClick);
  btnnotas.OnClick = ui::Bind(this, &Tfnotasdeclientes::btnnotasClick);
  btncerrar.OnClick = [this](ui::Control&) { Close(); };
}

void Tfnotasdeclientes::UniFormCreate() {
  // Kept for the notes that OnNewRecord starts; OpenNotas reads the session itself.
  aCompania_ = Sesion().gs_cia_codigo;
  Sesion().Openquery(Sesion().qrystatusnota);
  Sesion().Openquery(Sesion().qryacciones);
}

void Tfnotasdeclientes::editcodigoExit() {
  core::TUniMainModule& m = Sesion();
  const std::string nombre =
      m.buscarSTR("clientes", "clt_codigo", editcodigo.Text(), "clt_nombres", "clt_apellidos");
  // A blank name counts as not found. The old name and notes go first, so that nothing of the
  // previous customer stays beside the refused code; Refuse has to leave the method, since the
  // lines below take the customer as found.
  if (util::IsBlank(nombre)) {
    editnombre.Clear();
    qrynotas.Close();
    ui::Refuse(editcodigo, m.mensajesistema("cliente no encontrado"));
  }
  editnombre.SetText(nombre);
  OpenNotas();
}

void Tfnotasdeclientes::btnclienteClick() {
  ShowNotes(false);
  framecuentasporcobrar.Hide();
  btnnotas.Hide();
  frameclientes.Show();
}

void Tfnotasdeclientes::frameclientesUniDBGrid1DblClick() {
  db::Query& q = frameclientes.qryclientes;
  // With no row to take, the search stays open.
  if (!q.Active() || q.IsEmpty()) return;
  // The code goes in before OpenNotas, which reads it from the box; the name comes from the row,
  // without the lookup of editcodigoExit.
  editcodigo.SetText(q.FieldByName("clt_codigo").AsString());
  editnombre.SetText(q.FieldByName("clt_nombre_completo").AsString());
  OpenNotas();
  ShowNotes(true);
  frameclientes.Hide();
}

void Tfnotasdeclientes::btncuentasporcobrarClick() {
  core::TUniMainModule& m = Sesion();
  if (util::IsBlank(editcodigo.Text())) ui::Refuse(editcodigo, m.mensajesistema("digite un cliente"));
  ShowNotes(false);
  frameclientes.Hide();
  Tfframecuentasporcobrar& f = framecuentasporcobrar;
  f.aCompania = m.gs_cia_codigo;
  f.aCodigo_cliente = editcodigo.Text();
  f.aNombre_cliente = editnombre.Text();
  f.UniPageControl1.SetActivePageIndex(0);
  f.Balanceporlocalidad(f.aCodigo_cliente);
  f.Show();
  btnnotas.Show();
}

void Tfnotasdeclientes::btnnotasClick() {
  framecuentasporcobrar.Hide();
  btnnotas.Hide();
  ShowNotes(true);
}

void Tfnotasdeclientes::OpenNotas() {
  // Closed first, so that Open runs the select again with the new customer.
  qrynotas.Close();
  qrynotas.ParamByName("cia_codigo").SetAsString(Sesion().gs_cia_codigo);
  qrynotas.ParamByName("clt_codigo").SetAsString(editcodigo.Text());
  qrynotas.Open();
}

void Tfnotasdeclientes::ShowNotes(bool v) {
  pnlnota.SetVisible(v);
  pnlpie.SetVisible(v);
}

}  // namespace balemo::receivables
