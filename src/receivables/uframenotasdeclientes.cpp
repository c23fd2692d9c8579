/*
 * Shows and records a customer's notes through one query, qrynota_cliente, whose events carry the
 * work. OpenNota reads the notes for the company and the customer in the box; a new record gets
 * its defaults from StartNote, a save passes through PrepareNotePost, and each scroll runs
 * ShowNoteLists. Those three functions take the query and lists as arguments and know nothing of
 * the frame, so another screen can apply the same rules to its own query.
 */
#include "receivables/uframenotasdeclientes.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

Tfframenotasdeclientes::Tfframenotasdeclientes(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)),
      qrynota_cliente(&m().dbConnection),
      qrycontactos(&m().dbConnection) {
  SetBounds(0, 0, 860, 420);
  SetVisible(false);
  ui::Layout rows({.top = 8, .labelWidth = 140, .controlWidth = 300});
  rows.Row(editcliente, 110)
      .Beside(btncliente, 32)
      .Beside(editnombrecliente, 300)
      .Row(editreferencia, 200)
      .Beside(btnbuscar, 100)
      .Row(framenavegador, 520)
      .Row(dblstatus);
  // The layout is a running cursor, so the order of these calls is the order on screen. The
  // contact button is set beside whatever was placed last, which is the ncl_contacto box that ends
  // nota; a field added after it would take the button along.
  registro.Place(rows);
  nota.Place(rows);
  rows.Beside(btncontacto, 100)
      .Row(dbeditncl_fecha_relacion, 110)
      .Row(dblaccion)
      .Row(dbeditusr_codigo, 110)
      .Gap()
      .Row(UniBitBtn3, 110)
      .Beside(UniBitBtn4, 110);
  editnombrecliente.SetReadOnly(true);
  btnbuscar.SetIcon("search");
  UniBitBtn4.SetIcon("close");

  // Saves go to this table and find their row by ncl_id; ncl_codigo is the number the user sees,
  // not the key.
  qrynota_cliente.UpdateTable = "nota_cliente";
  qrynota_cliente.KeyFields = "ncl_id";
  dtsnota_cliente.SetDataSet(&qrynota_cliente);
  framenavegador.dtsnavegador.SetDataSet(&qrynota_cliente);
  registro.Bind(&dtsnota_cliente);
  nota.Bind(&dtsnota_cliente);
  for (auto [edit, field] :
       {std::pair{&dbeditncl_fecha_relacion, "ncl_fecha_relacion"}, {&dbeditusr_codigo, "usr_codigo"}}) {
    edit->SetDataSource(&dtsnota_cliente);
    edit->SetDataField(field);
  }
  // Number and date are filled by code, in PrepareNotePost and StartNote, so the user must not
  // type over them; the same goes for the user code below.
  registro.ForEach([](ui::DBEdit& e) { e.SetLocked(true); });
  dbeditusr_codigo.SetLocked(true);
  // Neither list is given a data source for the note, only one for its choices. Their keys
  // therefore travel by hand: ShowNoteLists copies them from the row and PrepareNotePost copies
  // them back before a save.
  dblstatus.SetListSource(&m().qrystatusnota);
  dblstatus.SetKeyField("status_notaid");
  dblstatus.SetListField("descripcion");
  dblaccion.SetListSource(&m().qryacciones);
  dblaccion.SetKeyField("codigo_accion");
  dblaccion.SetListField("descripcion_accion");

  pnlcontactos.SetBounds(0, 100, 860, 300);
  pnlcontactos.SetCssClass("over");  // the contacts to pick from cover the note until one is chosen
  pnlcontactos.Hide();
  gridcontactos.SetBounds(8, 8, 840, 240);
  gridcontactos.SetDataSource(&qrycontactos);
  for (auto [field, title] : {std::pair{"tipo", "Tipo"},
                              {"nombre", "Nombre"},
                              {"apodo", "Apodo"},
                              {"telefono", "Teléfono"},
                              {"telefono_trabajo", "Tel. Trabajo"},
                              {"parentesco", "Parentesco"}})
    gridcontactos.AddColumn(field, title, 130);
  btnaceptarcontacto.SetBounds(8, 256, 110, 32);
  btncancelarcontacto.SetBounds(126, 256, 110, 32);
  qrycontactos.SQL.SetText(R"sql(select * from viewcontacto_relacionado_cliente
 where cia_codigo = :cia and clt_codigo = :clt
 order by tipo, nombre)sql");

  // OpenNota filters by this field, so it needs a value before the first search. aLocalidad stays
  // blank until a host sets it or StartNote fills it, as the search does not use it.
  aCompania = m().gs_cia_codigo;
  qrynota_cliente.OnNewRecord = [this](db::Query& q) { NewNote(q); };
  qrynota_cliente.BeforePost = [this](db::Query& q) { BeforePost(q); };
  qrynota_cliente.AfterPost = [](db::Query&) { ui::ShowMessage(kNotaGrabada); };
  qrynota_cliente.AfterScroll = [this](db::Query& q) { Shown(q); };
  // Notes are kept, the customer comes from the host and nothing prints
  // here: those buttons stay disabled.
  framenavegador.DisableDelete();
  btncliente.SetEnabled(false);
  UniBitBtn3.SetEnabled(false);
  btnbuscar.OnClick = ui::Bind(this, &Tfframenotasdeclientes::btnbuscarClick);
  UniBitBtn4.OnClick = ui::Bind(this, &Tfframenotasdeclientes::UniBitBtn4Click);
  btncontacto.OnClick = ui::Bind(this, &Tfframenotasdeclientes::btncontactoClick);
  btncontacto.SetCssClass("opens-panel");
  btnaceptarcontacto.OnClick = ui::Bind(this, &Tfframenotasdeclientes::btnaceptarcontactoClick);
  btncancelarcontacto.OnClick = [this](ui::Control&) { pnlcontactos.Hide(); };
}

// The statement is rebuilt on each search because the reference condition is optional. The :ref
// parameter exists only when that condition was added, so both tests on referencia must stay the
// same.
void Tfframenotasdeclientes::OpenNota() {
  qrynota_cliente.Close();
  qrynota_cliente.SQL.SetText("select * from nota_cliente where cia_codigo = :cia and clt_codigo = :clt");
  const std::string referencia = editreferencia.Text();
  if (!util::IsBlank(referencia)) qrynota_cliente.SQL.Add(" and ncl_referencia = :ref");
  qrynota_cliente.SQL.Add(" order by ncl_fecha desc, ncl_codigo desc");
  qrynota_cliente.ParamByName("cia").SetAsString(aCompania);
  qrynota_cliente.ParamByName("clt").SetAsString(editcliente.Text());
  if (!util::IsBlank(referencia)) qrynota_cliente.ParamByName("ref").SetAsString(referencia);
  qrynota_cliente.Open();
  // Called directly as well as from AfterScroll, so the two lists agree with the result even when
  // opening it moves to no row; with no notes both go blank.
  Shown(qrynota_cliente);
}

// The abort ends the click, so a blank customer never reaches OpenNota and the notes already shown
// stay as they are.
void Tfframenotasdeclientes::btnbuscarClick() {
  if (util::IsBlank(editcliente.Text())) {
    editcliente.SetFocus();
    ui::Abort();
  }
  OpenNota();
}

void Tfframenotasdeclientes::UniBitBtn4Click() { Hide(); }

// Closed first so that the new parameters take effect: the customer may have changed since the
// panel was last opened.
void Tfframenotasdeclientes::btncontactoClick() {
  qrycontactos.Close();
  qrycontactos.ParamByName("cia").SetAsString(aCompania);
  qrycontactos.ParamByName("clt").SetAsString(editcliente.Text());
  qrycontactos.Open();
  pnlcontactos.Show();
}

// The contact is stored as plain text, not as a link to the person, so later changes to that
// person do not reach the note. A row with nombre ANA, telefono 555 and parentesco MADRE gives
// "ANA 555 (MADRE)". Nothing is written unless the note is being edited and a person is listed.
void Tfframenotasdeclientes::btnaceptarcontactoClick() {
  if (dtsnota_cliente.Editing() && qrycontactos.Active() && !qrycontactos.IsEmpty()) {
    const auto text = [&](const char* f) { return qrycontactos.FieldByName(f).AsString(); };
    qrynota_cliente.FieldByName("ncl_contacto")
        .SetAsString(text("nombre") + " " + text("telefono") + " (" + text("parentesco") + ")");
  }
  pnlcontactos.Hide();
}

// The company and location come by reference on purpose: a blank one is replaced in the caller's
// own field, so the notes that follow use the same value even without another look at the session.
void StartNote(db::Query& q, std::string& aCompania, std::string& aLocalidad, const std::string& cliente,
               const std::string& referencia) {
  core::TUniMainModule& mm = core::UniMainModule();
  if (util::IsBlank(aCompania)) aCompania = mm.gs_cia_codigo;
  if (util::IsBlank(aLocalidad)) aLocalidad = mm.gs_loc_codigo;
  q.FieldByName("cia_codigo").SetAsString(aCompania);
  q.FieldByName("loc_codigo").SetAsString(aLocalidad);
  q.FieldByName("clt_codigo").SetAsString(cliente);
  q.FieldByName("ncl_referencia").SetAsString(referencia);
  q.FieldByName("ncl_fecha").SetValue(mm.ServerToday());
  q.FieldByName("ncl_estado").SetAsString("A");
  q.FieldByName("usr_codigo").SetAsString(mm.gs_usuario);
}

// A list key that is not a number, such as the blank of an unchosen type, is stored as null, while
// "3" is stored as 3; the next step is kept as text, blank included. The counter is used only in
// the Insert state, so an edited note keeps its number.
void PrepareNotePost(db::Query& q, const ui::DBLookupComboBox& status, const ui::DBLookupComboBox& accion) {
  if (auto s = util::ParseInteger(status.KeyValue()))
    q.FieldByName("status_notaid").SetAsInteger(*s);
  else
    q.FieldByName("status_notaid").Clear();
  q.FieldByName("codigo_accion").SetAsString(accion.KeyValue());
  // The number comes from the session company's counter, whatever company the note is for.
  if (q.State() == db::DataSetState::Insert)
    q.FieldByName("ncl_codigo").SetAsInteger(core::UniMainModule().b_siguiente("CRM"));
}

// A closed or empty query has no fields to read, hence the test before either one is touched.
void ShowNoteLists(db::Query& q, ui::DBLookupComboBox& status, ui::DBLookupComboBox& accion) {
  const bool row = q.Active() && !q.IsEmpty();
  status.SetKeyValue(row ? q.FieldByName("status_notaid").AsString() : "");
  accion.SetKeyValue(row ? q.FieldByName("codigo_accion").AsString() : "");
}

// The lists are cleared by hand because they are not bound to the row: otherwise the type and next
// step of the note shown before would be saved with the new one.
void Tfframenotasdeclientes::NewNote(db::Query& q) {
  StartNote(q, aCompania, aLocalidad, editcliente.Text(), editreferencia.Text());
  dblstatus.SetKeyValue("");
  dblaccion.SetKeyValue("");
}

void Tfframenotasdeclientes::BeforePost(db::Query& q) { PrepareNotePost(q, dblstatus, dblaccion); }

void Tfframenotasdeclientes::Shown(db::Query& q) { ShowNoteLists(q, dblstatus, dblaccion); }

}  // namespace balemo::receivables
