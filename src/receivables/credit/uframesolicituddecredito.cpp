/*
 * Joins the credit request record to its controls. The constructor lays out and binds the panels,
 * and the handlers then pass what the user does to scr, which holds both datasets and does the
 * calculating and saving. State changes of those datasets come back through FollowHeader and
 * FollowLines, which decide what is enabled and visible, so a handler changes the dataset's state
 * and leaves the buttons to them. The search, customer and article frames lie over the editor and
 * give back a row. shownCustomer_ holds the code last copied, so an unchanged code is not copied
 * again.
 */
#include "receivables/credit/uframesolicituddecredito.h"

#include "core/services_internal.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/numberrule.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

constexpr const char* kScrAmountMask = "#,0.00";
constexpr const char* kScrSinCliente =
    "La solicitud no tiene código de cliente: escriba o busque el cliente primero.";

}  // namespace

// The steps build on each other from top to bottom: the customer data starts where the header rows
// end, and the amounts and goods take their places from the customer data. Moving a block up would
// make it read positions that are not set yet.
Tframesolicituddecredito::Tframesolicituddecredito(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)),
      scr(core::UniMainModule()),
      pnlreferencias(this, "pnlreferencias", masterdata::Referencias()),
      pnlfiador(this, "pnlfiador", masterdata::Codeudor()),
      pnlconyugue(this, "pnlconyugue", masterdata::Conyuge()),
      pnltrabajo(this, "pnltrabajo", masterdata::Trabajo()),
      pnlrefcomercial(this, "pnlrefcomercial", masterdata::RefComerciales()) {
  SetBounds(0, 0, 1180, 720);
  dtssolicitud_credito.SetDataSet(&qrysolicitud_credito);
  dtssolicitud_credito_articulo.SetDataSet(&qrysolicitud_credito_articulo);

  framenavegador1.dtsnavegador.SetDataSet(&qrysolicitud_credito);
  framenavegador1.SetNuevoCaption("Nueva SCR");
  framenavegador1.SetLeft(4);
  framenavegador1.SetTop(4);
  // Saving from the navigator goes through this frame's handler, so that the amounts are checked
  // first and scr.SaveHeader does the writing.
  framenavegador1.btnguardar.OnClick =
      ui::Bind(this, &Tframesolicituddecredito::framenavegador1btnguardarClick);
  // Requests are never deleted here; "Borrar" says so, in the words editing
  // uses when the request is no longer pending.
  framenavegador1.btnborrar.OnClick = [this](ui::Control&) {
    scr.GuardStatus();
    ui::ShowMessage("Las solicitudes de crédito no se borran");
  };

  ui::Layout rows({.top = 44, .labelWidth = 110, .controlWidth = 120});
  rows.Row(editclt_codigo)
      .Beside(btnscr, 30)
      .Beside(editclt_fecha_ingreso.label, 50)
      .Beside(editclt_fecha_ingreso, 110);
  rows.Row(editcodigo_cliente).Beside(btncliente, 30);
  btnscr.SetIcon("search");
  btncliente.SetIcon("search");
  for (auto [e, f] : {std::pair{&editclt_codigo, "clt_codigo"},
                      {&editclt_fecha_ingreso, "clt_fecha_ingreso"},
                      {&editcodigo_cliente, "codigo_cliente"}}) {
    e->SetDataSource(&dtssolicitud_credito);
    e->SetDataField(f);
  }
  editclt_codigo.SetLocked(true);
  editclt_fecha_ingreso.SetLocked(true);

  // The customer's data as the customer master shows it, without what a
  // request does not carry.
  datos.SetTop(rows.Top());
  datos.Bind(qrysolicitud_credito);
  // A request keeps the home as the word ("Propia", "Alquilada").
  datos.cbcasa.StoreFirstLetter = false;
  // A label and its box are separate controls, so both are listed; hiding the box alone would
  // leave its caption standing. The hidden e-mail box keeps its bounds, which the next step reads
  // to place the button.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &datos.contacto["editclt_email"].label, &datos.contacto["editclt_email"], &datos.chkaplicadescuento, &datos.chkpagaitbis,
           &datos.chkaplicaoferta, &datos.chkburo, &datos.chkpormayor, &datos.editclt_descuento.label,
           &datos.editclt_descuento, &datos.lblporciento, &datos.cbestadocivil.label, &datos.cbestadocivil,
           &datos.cbsexo.label, &datos.cbsexo, &datos.dblncf.label, &datos.dblncf, &datos.btndgii})
    c->SetVisible(false);

  // "Mas informaciones..." takes the row of the hidden e-mail; the amounts
  // stand right of the address.
  datos.btnmas.SetBounds(datos.contacto["editclt_email"].Left(), datos.contacto["editclt_email"].Top(), 180,
                         datos.contacto["editclt_email"].Height());
  pnlmontos.SetBounds(560, datos.Top() + 160, 400, 310);
  // One layout runs through both tables and the single boxes, so the order of these calls is the
  // order of the rows on the screen.
  ui::Layout montos({.top = 4, .labelWidth = 160, .controlWidth = 140});
  importes.Place(montos);
  montos.Row(dtvence_completivo).Row(editmonto_inicial_nopagado).Row(dtvence_inicial_nopagado);
  cuotas.Place(montos);
  importes.Bind(&dtssolicitud_credito);
  cuotas.Bind(&dtssolicitud_credito);
  editmonto_inicial_nopagado.Link.SetDataSource(&dtssolicitud_credito);
  editmonto_inicial_nopagado.Link.SetDataField("monto_inicial_nopagado");
  ui::DBNumberEdit& cantidadCuotas = cuotas["editcuotas"];
  // The general amount rule goes on first. The loop after this one replaces it on the three
  // initial parts, so swapping the two loops would lose their own rules. The instalment count is
  // left out because it is a whole number with its own mask.
  for (ui::DBNumberEdit* e : {&importes.box(0), &importes.box(1), &importes.box(2), &editmonto_inicial_nopagado,
                              &cuotas["editmonto_cuota"], &cuotas["editmonto_pendiente"]}) {
    e->Mask = kScrAmountMask;
    e->SetNumberRule(util::kAmountColumn);
  }
  // The initial parts take what the save takes, and say which box refused.
  for (auto [e, figure] : {std::pair{&importes["editmonto_inicial"], kScrInitialParts[0]},
                           {&importes["editmonto_completivo_inicial"], kScrInitialParts[1]},
                           {&editmonto_inicial_nopagado, kScrInitialParts[2]}}) {
    // Each box is tied to its entry of kScrInitialParts by index alone, so a change in that
    // table's order has to be followed in this list.
    e->SetNumberRule(figure.rule);
    e->Caption = figure.caption;
  }
  // At least one instalment, whole.
  cantidadCuotas.Mask = "0";
  cantidadCuotas.Caption = "Cantidad cuotas";
  cantidadCuotas.SetNumberRule(util::Positive(util::kCountColumn));
  // The requested amount is what the goods add up to, the rest follows
  // from it: none of them is typed.
  for (ui::DBNumberEdit* e :
       {&importes["editclt_limite_credito"], &cuotas["editmonto_cuota"], &cuotas["editmonto_pendiente"]})
    e->SetLocked(true);
  dtvence_completivo.Link.SetDataSource(&dtssolicitud_credito);
  dtvence_completivo.Link.SetDataField("fecha_vence_completivo_inicial");
  dtvence_inicial_nopagado.Link.SetDataSource(&dtssolicitud_credito);
  dtvence_inicial_nopagado.Link.SetDataField("fecha_vence_inicial_nopagado");
  // One handler serves all these boxes: getTotal takes no argument and works from the request
  // itself, so it need not know which box was left.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&importes.box(0), &importes.box(1), &importes.box(2),
                                                            &editmonto_inicial_nopagado, &cantidadCuotas})
    c->OnExit = [this](ui::Control&) { AmountExit(); };

  // The goods: the grid while browsing, the line panel while one is edited.
  const int linesTop = datos.Top() + datos.Height() + 8;
  btnaddart.SetBounds(4, linesTop, 120, 30);
  btnmodart.SetBounds(128, linesTop, 120, 30);
  btndelart.SetBounds(252, linesTop, 120, 30);
  gridproductos.SetBounds(4, linesTop + 34, 860, 180);
  gridproductos.SetDataSource(&qrysolicitud_credito_articulo);
  gridproductos.AddColumn("art_codigo", "Código", 100);
  gridproductos.AddColumn("descripcion_articulo", "Descripción del producto", 300);
  gridproductos.AddColumn("referencia_articulo", "Referencia", 140);
  for (auto [f, t] :
       {std::pair{"art_cantidad", "Cantidad"}, {"art_precio", "Precio"}, {"art_total", "Total"}})
    gridproductos.AddColumn(f, t, 100).Format = core::detail::MaskFormatter(kScrAmountMask);
  pnlproductos.SetBounds(4, linesTop + 34, 520, 180);
  ui::Layout linea({.top = 4, .labelWidth = 100, .controlWidth = 140});
  linea.Row(editart_codigo).Beside(btnart, 30);
  textosarticulo.Place(linea);
  cifrasarticulo.Place(linea);
  editart_codigo.SetDataSource(&dtssolicitud_credito_articulo);
  editart_codigo.SetDataField("art_codigo");
  textosarticulo.Bind(&dtssolicitud_credito_articulo);
  textosarticulo.ForEach([](ui::DBEdit& e) { e.SetLocked(true); });
  cifrasarticulo.Bind(&dtssolicitud_credito_articulo);
  cifrasarticulo.ForEach([](ui::DBNumberEdit& e) { e.Mask = kScrAmountMask; });
  ui::DBNumberEdit& cantidad = cifrasarticulo["editart_cantidad"];
  ui::DBNumberEdit& precio = cifrasarticulo["editart_precio"];
  // As with the initial parts, the index picks the figure: entry 0 has to be the quantity and
  // entry 1 the price.
  for (auto [e, figure] : {std::pair{&cantidad, kScrLineFigures[0]}, {&precio, kScrLineFigures[1]}}) {
    e->SetNumberRule(figure.rule);
    e->Caption = figure.caption;
    e->OnExit = ui::Bind(this, &Tframesolicituddecredito::LineAmountExit);
  }
  // The total is worked out by scr.LineTotal when the quantity or the price is left, so it takes
  // no typing.
  cifrasarticulo["editart_total"].SetReadOnly(true);
  editart_codigo.OnExit = ui::Bind(this, &Tframesolicituddecredito::editart_codigoExit);
  btnaddart.OnClick = ui::Bind(this, &Tframesolicituddecredito::btnaddartClick);
  btnmodart.OnClick = ui::Bind(this, &Tframesolicituddecredito::btnmodartClick);
  btndelart.OnClick = ui::Bind(this, &Tframesolicituddecredito::btndelartClick);
  btnart.OnClick = ui::Bind(this, &Tframesolicituddecredito::btnartClick);
  btnart.SetCssClass("opens-panel");
  frameart.aCampoEstado = "A";
  // This reads the size set at the top of the constructor: 1180 by 720 gives 1174 by 714, a margin
  // of 3 on each side.
  frameart.SetBounds(3, 3, Width() - 6, Height() - 6);
  frameart.Hide();
  frameart.UniButton2.OnClick = ui::Bind(this, &Tframesolicituddecredito::frameartAceptar);
  // The double click takes over the button's handler, so the button has to be wired before this
  // line.
  frameart.UniDBGrid1.OnDblClick = frameart.UniButton2.OnClick;

  framefiltro.AsRequestSearch();
  framefiltro.SetBounds(3, 3, Width() - 6, Height() - 6);
  framefiltro.Hide();
  btnscr.OnClick = ui::Bind(this, &Tframesolicituddecredito::btnscrClick);
  framefiltro.UniDBGrid1.OnDblClick =
      ui::Bind(this, &Tframesolicituddecredito::framefiltroUniDBGrid1DblClick);
  framefiltro.UniButton2.OnClick = ui::Bind(this, &Tframesolicituddecredito::framefiltroUniButton2Click);

  editcodigo_cliente.OnExit = ui::Bind(this, &Tframesolicituddecredito::editcodigo_clienteExit);
  framecliente.SetBounds(100, 44, 760, 460);
  framecliente.Hide();
  btncliente.OnClick = ui::Bind(this, &Tframesolicituddecredito::btnclienteClick);
  btncliente.SetCssClass("opens-panel");
  framecliente.btnaceptar.OnClick = ui::Bind(this, &Tframesolicituddecredito::frameclienteAceptar);
  framecliente.UniDBGrid1.OnDblClick = framecliente.btnaceptar.OnClick;

  pnlbotones.SetBounds(880, 44, 150, 200);
  int top = 4;
  for (ui::Button* b : {&UniButton4, &UniButton5, &UniButton6, &UniButton7, &UniButton8}) {
    b->SetBounds(4, top, 140, 32);
    top += 36;
  }
  const std::pair<ui::Button*, masterdata::SubRecordPanel*> subrecords[] = {{&UniButton4, &pnlreferencias},
                                                                            {&UniButton5, &pnlfiador},
                                                                            {&UniButton6, &pnlconyugue},
                                                                            {&UniButton7, &pnltrabajo},
                                                                            {&UniButton8, &pnlrefcomercial}};
  for (auto [button, panel] : subrecords) {
    panel->SetBounds(0, 44, 860, 450);
    // The pointer is captured by copy because the loop variable is gone by the time of the click,
    // while the panel it points to is a member of this frame.
    button->OnClick = [this, panel](ui::Control&) { ShowSubRecords(*panel); };
    panel->BeforeNewRow = [this, panel] { SavePendingRequest(*panel); };
    // The counterpart of ShowSubRecords, which hides the buttons while a side panel is open;
    // without it they would not come back.
    panel->OnClose = [this] { pnlbotones.Show(); };
  }

  dtssolicitud_credito.OnStateChange = [this](db::DataSource&) { FollowHeader(); };
  dtssolicitud_credito_articulo.OnStateChange = [this](db::DataSource&) { FollowLines(); };
  // The handlers have only just been attached and have not run yet, so both are called once by
  // hand to give the controls their starting state.
  FollowHeader();
  FollowLines();
}

void Tframesolicituddecredito::UniFrameCreate() { datos.OpenLists(); }

bool Tframesolicituddecredito::openSCR(const std::string& aCia, const std::string& aSCR) {
  return scr.openSCR(aCia, aSCR);
}

// Runs at each state change of the request. The customer search can be started only while editing
// and the request search only while browsing. Outside editing shownCustomer_ is emptied, so it
// never carries over from one edit to the next.
void Tframesolicituddecredito::FollowHeader() {
  const bool editing = scr.HeaderEditing();
  // The customer the request holds as its editing starts is already copied.
  shownCustomer_ = editing ? util::Trim(qrysolicitud_credito.FieldByName("codigo_cliente").AsString()) : "";
  btncliente.SetEnabled(editing);
  btnscr.SetEnabled(!editing);
  // Once the edit is saved or cancelled, a customer list left open would have no request to write
  // its pick into.
  if (!editing) framecliente.Hide();
}

void Tframesolicituddecredito::FollowLines() {
  const bool editing = scr.LineEditing();
  pnlproductos.SetVisible(editing);
  gridproductos.SetVisible(!editing);
  btnaddart.SetEnabled(!editing);
  // This caption is more than a label: btnmodartClick reads it to choose between editing and
  // saving. Rewording it so that it no longer starts with "Editar" while browsing would break that
  // choice.
  btnmodart.SetCaption(editing ? "Guardar Prod." : "Editar Prod.");
  btndelart.SetCaption(editing ? "Cancelar Prod." : "Borrar Prod.");
  if (!editing) frameart.Hide();
}

void Tframesolicituddecredito::framenavegador1btnguardarClick() {
  if (!scr.HeaderEditing()) return;
  // The boxes are checked before the save, so an entry that breaks its number rule stops it. The
  // message below is reached only when SaveHeader has returned.
  ui::CheckNumberEntries(pnlmontos);
  scr.SaveHeader();
  ui::ShowMessage("Solicitud de crédito grabada.");
}

void Tframesolicituddecredito::btnclienteClick() {
  if (!scr.HeaderEditing()) return;
  framecliente.Show();
}

void Tframesolicituddecredito::frameclienteAceptar() {
  // The frame completes its own pick first, and the row is then read from its query. The query may
  // be closed or empty, or the request may no longer be in editing; in each case nothing is
  // copied.
  framecliente.btnaceptarClick();
  db::Query& c = framecliente.qryclientes;
  if (!c.Active() || c.IsEmpty() || !scr.HeaderEditing()) return;
  TakeCustomer(c);
}

// A typed code brings the customer's data as the pick does; a code of no
// customer is refused here, and again by the save.
void Tframesolicituddecredito::editcodigo_clienteExit() {
  if (!scr.HeaderEditing()) return;
  const std::string code = util::Trim(qrysolicitud_credito.FieldByName("codigo_cliente").AsString());
  // Without this test, just passing through the box would copy the customer again over changes
  // typed into the request. If the request holds 1200 and the box still reads 1200 on leaving, the
  // handler ends here; 1350 goes on to the lookup.
  if (code.empty() || code == shownCustomer_) return;
  // A separate query on the same connection, so the lookup leaves the request's row and its
  // unsaved edit alone.
  db::Query c(qrysolicitud_credito.connection());
  if (!scr.FindCustomer(code, c))
    ui::Refuse(editcodigo_cliente, std::string("El valor del campo ") + kScrCustomerCaption + " no existe");
  TakeCustomer(c);
}

void Tframesolicituddecredito::TakeCustomer(db::Query& row) {
  scr.CopyCustomer(row);
  // Read back from the request, not from the customer row, and trimmed as editcodigo_clienteExit
  // trims it, so that the two compare equal on the next exit.
  shownCustomer_ = util::Trim(qrysolicitud_credito.FieldByName("codigo_cliente").AsString());
  datos.ShowPlace();
}

void Tframesolicituddecredito::btnscrClick() {
  // The grid is hidden here outside FollowLines, so both ways out of the search, the double click
  // and the close button, have to show it again.
  gridproductos.Hide();
  framefiltro.Show();
  framefiltro.btnrefreshClick();
}

void Tframesolicituddecredito::framefiltroUniDBGrid1DblClick() {
  db::Query& q = framefiltro.qryscr;
  // A double click on a closed or empty list does nothing and leaves the search open.
  if (!q.Active() || q.IsEmpty()) return;
  // The list spans the user's companies, so the company goes along with the number to name one
  // request.
  openSCR(q.FieldByName("cia_codigo").AsString(), q.FieldByName("clt_codigo").AsString());
  framefiltro.Hide();
  gridproductos.Show();
}

void Tframesolicituddecredito::framefiltroUniButton2Click() {
  framefiltro.UniButton2Click();
  gridproductos.Show();
}

void Tframesolicituddecredito::btnaddartClick() { scr.NewLine(); }

// One button edits the current line or saves the one being edited, by what it reads.
void Tframesolicituddecredito::btnmodartClick() {
  // rfind from position 0 is a test for the beginning: "Editar Prod." matches at 0, while "Guardar
  // Prod." gives npos and falls through to the save.
  if (btnmodart.Caption().rfind("Editar", 0) == 0) {
    // With no line to edit the click does nothing; starting an edit on an empty dataset is
    // avoided.
    if (qrysolicitud_credito_articulo.Active() && !qrysolicitud_credito_articulo.IsEmpty())
      qrysolicitud_credito_articulo.Edit();
    return;
  }
  // Only the line panel's boxes are checked here; the header's amounts are checked by the
  // request's own save.
  ui::CheckNumberEntries(pnlproductos);
  scr.SaveLine();
}

void Tframesolicituddecredito::btndelartClick() {
  // While a line is being edited this button cancels that edit and deletes nothing. The choice
  // rests on the dataset's state, not on the caption as in btnmodartClick.
  if (scr.LineEditing())
    qrysolicitud_credito_articulo.Cancel();
  else
    scr.DeleteLine();
}

void Tframesolicituddecredito::btnartClick() {
  if (!scr.LineEditing()) return;
  frameart.Show();
}

void Tframesolicituddecredito::frameartAceptar() {
  frameart.UniButton2Click();
  if (!scr.LineEditing()) return;
  // The pick writes only the article code and then takes the same step as leaving the code box, so
  // picked and typed codes are treated alike.
  qrysolicitud_credito_articulo.FieldByName("art_codigo")
      .SetAsString(frameart.qryConsulta.FieldByName("art_codigo").AsString());
  scr.ArticleEntered(&editart_codigo);
}

void Tframesolicituddecredito::editart_codigoExit() { scr.ArticleEntered(&editart_codigo); }

void Tframesolicituddecredito::LineAmountExit() {
  // The article comes before the total: a changed code can alter the line, and a total worked out
  // first would rest on the old figures.
  scr.LookUpChangedArticle(&editart_codigo);
  scr.LineTotal();
}

void Tframesolicituddecredito::AmountExit() { scr.getTotal(); }

std::string Tframesolicituddecredito::CustomerCode() {
  db::Query& q = qrysolicitud_credito;
  // A dataset can count as empty while its first row is still being entered. HeaderEditing lets
  // that row through, so the code of a new, unsaved request is read too.
  if (!q.Active() || (q.IsEmpty() && !scr.HeaderEditing())) return "";
  return q.FieldByName("codigo_cliente").AsString();
}

// The side records are the customer's own: without a customer code there are none to show.
void Tframesolicituddecredito::ShowSubRecords(masterdata::SubRecordPanel& panel) {
  db::Query& q = qrysolicitud_credito;
  if (!q.Active() || (q.IsEmpty() && !scr.HeaderEditing())) return;
  // Refused before any panel is touched, so a request without a customer leaves the screen as it
  // was.
  if (util::IsBlank(CustomerCode())) ui::Refuse(editcodigo_cliente, kScrSinCliente);
  // The five panels share the same bounds, so the others are hidden before this one opens.
  for (masterdata::SubRecordPanel* p :
       {&pnlreferencias, &pnlfiador, &pnlconyugue, &pnltrabajo, &pnlrefcomercial})
    if (p != &panel) p->Hide();
  panel.OpenFor(q.FieldByName("cia_codigo").AsString(), CustomerCode());
  pnlbotones.Hide();
}

// Runs from a side panel's BeforeNewRow. A request that is not being edited has nothing to save,
// so the panel goes straight on to its new row.
void Tframesolicituddecredito::SavePendingRequest(masterdata::SubRecordPanel& panel) {
  if (!scr.HeaderEditing()) return;
  scr.SaveHeader();  // a refused save ends the handler: no row is started
  // Read after the save, so the comparison uses the code the request was saved with.
  const std::string code = CustomerCode();
  if (util::IsBlank(code)) ui::Refuse(editcodigo_cliente, kScrSinCliente);
  // The request's customer may have changed since the panel was opened. If it was opened for 1200
  // and the request now holds 1350, it is reopened for 1350, so the new row does not land under
  // the former customer.
  if (panel.qry.ParamByName("clt_codigo").value.AsString() != code)
    panel.OpenFor(qrysolicitud_credito.FieldByName("cia_codigo").AsString(), code);
}

}  // namespace balemo::receivables
