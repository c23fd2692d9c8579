/*
 * Builds a document entry window and a menu page, and runs their events against a fixed article
 * table. In the entry window an article found by text or code fills the item row, LineTotal works
 * out its amount, btnokClick copies the row into the grid and Totals adds the grid up again.
 * Amounts live as formatted text in the controls, so Money and Number convert at each step. The
 * menu page opens that window or prints the article table, depending on the data of the clicked
 * node.
 */
#include "demo_forms.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/report/report.h"

namespace balemo::uidemo {

using namespace balemo::ui;

namespace {

// Amounts as the forms show them ("#,0.00").
std::string Money(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v));
  std::string digits(buf), whole = digits.substr(0, digits.find('.')), out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where the digits left are a multiple of three, but not at the start: 1234567
    // gets one at i = 1 (6 left) and at i = 4 (3 left), giving 1,234,567.
    if (i && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return (v < 0 ? "-" : "") + out + digits.substr(digits.find('.'));
}

// Reads back what Money writes: 1,150.00 gives 1150. Empty text counts as 0, and so does text that
// doesn't start with a number, through atof.
double Number(const std::string& s) {
  std::string clean;
  for (char c : s)
    if (c != ',') clean += c;
  return clean.empty() ? 0 : std::atof(clean.c_str());
}

struct Article {
  const char* code;
  const char* description;
  double cost;
};
const Article kArticles[] = {
    {"A001", "Cemento gris 42.5 kg", 385.50},
    {"A002", "Varilla corrugada 3/8", 212.75},
    {"A003", "Pintura acrílica blanca galón", 1150.00},
};

}  // namespace

Tfentradademo& fentradademo() { return GetFormInstance<Tfentradademo>(); }
Tfmenudemo& fmenudemo() { return GetFormInstance<Tfmenudemo>(); }

Tfentradademo::Tfentradademo() : Form("fentradademo") {
  SetCaption("Entradas de productos");
  SetClientSize(745, 494);
  SetEnterMovesFocus(true);

  pnlencabezado.SetBounds(12, 10, 721, 100);
  pnlencabezado.SetBorder(true);
  lbltipo.SetBounds(12, 10, 80, 20);
  cbtipo.SetBounds(12, 30, 250, 30);
  cbtipo.SetItems({"Entrada por ajuste (EA)", "Entrada por devolución (ED)"});
  cbtipo.SetItemIndex(0);
  lblnumero.SetBounds(276, 10, 80, 20);
  edittri_codigo.SetBounds(276, 30, 110, 30);
  edittri_codigo.SetNumeric(true);
  lblfecha.SetBounds(400, 10, 80, 20);
  edittri_fecha.SetBounds(400, 30, 150, 30);
  edittri_fecha.SetDate(2024, 3, 5);
  lblestado.SetBounds(564, 10, 80, 20);
  editestado.SetBounds(564, 30, 145, 30);
  editestado.SetText("Pendiente");
  editestado.SetEnabled(false);
  lblreferencia.SetBounds(12, 64, 80, 30);
  edittri_referencia.SetBounds(96, 64, 360, 30);
  edittri_referencia.SetEmptyText("Referencia del documento");
  // Searches on Enter, as the article look-ups do: Enter stays with the box.
  editbuscar.SetBounds(466, 64, 243, 30);
  editbuscar.SetEmptyText("Buscar artículo");
  editbuscar.OnKeyDown = ui::BindKey(this, &Tfentradademo::editbuscarKeyDown);

  const int y = 124;
  lblcodigo.SetBounds(12, y, 100, 20);
  lbldescripcion.SetBounds(120, y, 250, 20);
  lblcantidad.SetBounds(378, y, 90, 20);
  lblcosto.SetBounds(476, y, 90, 20);
  lbltotal.SetBounds(574, y, 90, 20);
  for (Label* l : {&lblcantidad, &lblcosto, &lbltotal}) l->SetAlignment(TextAlign::Right);
  editart_codigo.SetBounds(12, y + 20, 100, 30);
  editart_codigo.SetEmptyText("Código");
  editart_codigo.SetCharCaseUpper(true);
  editart_descripcion.SetBounds(120, y + 20, 250, 30);
  editart_descripcion.SetReadOnly(true);
  editdti_cantidad.SetBounds(378, y + 20, 90, 30);
  editdti_costo.SetBounds(476, y + 20, 90, 30);
  editdti_total.SetBounds(574, y + 20, 90, 30);
  editdti_total.SetReadOnly(true);
  for (Edit* e : {&editdti_cantidad, &editdti_costo, &editdti_total}) {
    e->SetNumeric(true);
    e->SetText("0.00");
  }
  btnok.SetBounds(670, y + 20, 30, 30);
  btnok.SetIcon("ok");
  btnok.SetCaption("");
  btnok.SetHint("OK");
  UniButton11.SetBounds(704, y + 20, 30, 30);
  UniButton11.SetIcon("delete");
  UniButton11.SetHint("Borrar línea");

  sgdetalle.SetBounds(12, y + 60, 721, 230);
  sgdetalle.SetColCount(6);
  // The grid starts with one blank row. Adding and deleting lines keep a blank row at the end, and
  // that is where the next line goes.
  sgdetalle.SetRowCount(1);
  sgdetalle.SetColumnTitles({"Código", "Descripción", "Cantidad", "Costo", "Total", "Unidad"});
  const int widths[] = {100, 300, 95, 95, 110, 60};
  for (int c = 0; c < 6; ++c) sgdetalle.SetColWidth(c, widths[c]);
  // Replaces the 60 that the loop has just set; btnokClick fills columns 0 to 4 only.
  sgdetalle.SetColWidth(5, -1);
  for (int c = 2; c <= 4; ++c) sgdetalle.SetColAlignment(c, TextAlign::Right);

  btngrabar.SetBounds(12, 452, 110, 32);
  btngrabar.SetIcon("save");
  btngrabar.SetDefault(true);
  UniButton9.SetBounds(130, 452, 110, 32);
  UniButton9.SetIcon("add");
  lblmensaje.SetBounds(252, 452, 250, 32);
  lblmensaje.SetFontColor("#1b7f3b");
  lbltotaldoc.SetBounds(540, 452, 50, 32);
  lbltotaldoc.SetAlignment(TextAlign::Right);
  edittotal.SetBounds(596, 452, 137, 32);
  edittotal.SetNumeric(true);
  edittotal.SetReadOnly(true);
  edittotal.SetText("0.00");
  edittotal.SetFontBold(true);

  editart_codigo.OnExit = Bind(this, &Tfentradademo::editart_codigoExit);
  editdti_cantidad.OnExit = Bind(this, &Tfentradademo::editdti_cantidadExit);
  editdti_costo.OnExit = [this](Control&) { LineTotal(); };
  btnok.OnClick = Bind(this, &Tfentradademo::btnokClick);
  UniButton11.OnClick = Bind(this, &Tfentradademo::UniButton11Click);
  btngrabar.OnClick = Bind(this, &Tfentradademo::btngrabarClick);
  UniButton9.OnClick = Bind(this, &Tfentradademo::UniButton9Click);
  // Takes a line back into the boxes for correction. The disabled grid is also the mark that tells
  // btnokClick to overwrite this row instead of adding one. The blank last row is skipped by the
  // check on its code.
  sgdetalle.OnDblClick = [this](Control&) {
    int r = sgdetalle.Row();
    if (sgdetalle.Cell(0, r).empty()) return;
    editart_codigo.SetText(sgdetalle.Cell(0, r));
    editart_descripcion.SetText(sgdetalle.Cell(1, r));
    editdti_cantidad.SetText(sgdetalle.Cell(2, r));
    editdti_costo.SetText(sgdetalle.Cell(3, r));
    editdti_total.SetText(sgdetalle.Cell(4, r));
    sgdetalle.SetEnabled(false);
    editart_codigo.SetFocus();
  };
}

// Fills the item row from the first article whose description contains the typed text, ignoring
// case: CEM finds A001. Other keys and an empty box do nothing, and a failed search leaves the
// item row as it was.
void Tfentradademo::editbuscarKeyDown(Control&, int& key) {
  if (key != VK_RETURN || editbuscar.Text().empty()) return;
  auto lower = [](std::string s) {
    // The cast matters because a char from a UTF-8 accent may be negative, and tolower is
    // undefined for such values.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
  };
  for (const Article& a : kArticles) {
    if (lower(a.description).find(lower(editbuscar.Text())) != std::string::npos) {
      editart_codigo.SetText(a.code);
      editart_descripcion.SetText(a.description);
      editdti_costo.SetText(Money(a.cost));
      LineTotal();
      return;
    }
  }
  ShowMessage("codigo no encontrado");
}

// Compares the whole code exactly, so it relies on the box being set to upper case like the codes
// in the table. An empty code passes, which lets the user leave the box.
void Tfentradademo::editart_codigoExit() {
  if (editart_codigo.Text().empty()) return;
  for (const Article& a : kArticles) {
    if (editart_codigo.Text() == a.code) {
      editart_descripcion.SetText(a.description);
      editdti_costo.SetText(Money(a.cost));
      LineTotal();
      return;
    }
  }
  ShowMessage("codigo no encontrado");
  // Emptied before it takes the focus back, so that leaving the box again passes the check for
  // empty text.
  editart_codigo.SetText("");
  editart_codigo.SetFocus();
  Abort();
}

// A quantity needs an article first. The call to LineTotal counts on Abort not returning, as do
// the other handlers here.
void Tfentradademo::editdti_cantidadExit() {
  if (editart_codigo.Text().empty()) {
    ShowMessage("producto no valido");
    Abort();
  }
  LineTotal();
}

// Rewrites quantity and cost in the Money format and derives the total: 2 and 385.50 become 2.00,
// 385.50 and 771.00. It has to run after a change to either box.
void Tfentradademo::LineTotal() {
  double qty = Number(editdti_cantidad.Text()), cost = Number(editdti_costo.Text());
  editdti_cantidad.SetText(Money(qty));
  editdti_costo.SetText(Money(cost));
  editdti_total.SetText(Money(qty * cost));
}

void Tfentradademo::btnokClick() {
  if (editart_codigo.Text().empty() || editart_descripcion.Text().empty()) {
    ShowMessage("producto no valido");
    Abort();
  }
  LineTotal();
  // Tests the total as shown, after rounding to two decimals. Only a total of zero or less brings
  // up the question, and No stops before the grid is touched.
  if (Number(editdti_total.Text()) <= 0 &&
      MessageDlg("total en cero, desea continuar?", mtConfirmation, mbYesNo) == mrNo)
    Abort();
  // An enabled grid means a new line, written to the blank last row; a disabled one means the line
  // under correction, at the current row.
  int r = sgdetalle.Enabled() ? sgdetalle.RowCount() - 1 : sgdetalle.Row();
  sgdetalle.SetCell(0, r, editart_codigo.Text());
  sgdetalle.SetCell(1, r, editart_descripcion.Text());
  sgdetalle.SetCell(2, r, editdti_cantidad.Text());
  sgdetalle.SetCell(3, r, editdti_costo.Text());
  sgdetalle.SetCell(4, r, editdti_total.Text());
  // Adds a blank row only if the last one has just been filled. The first line turns 1 row into 2;
  // correcting row 0 of 2 leaves 2, as row 1 is still blank.
  if (!sgdetalle.Cell(1, sgdetalle.RowCount() - 1).empty()) sgdetalle.SetRowCount(sgdetalle.RowCount() + 1);
  sgdetalle.SetRow(sgdetalle.RowCount() - 1);
  sgdetalle.SetEnabled(true);
  editart_codigo.SetText("");
  editart_descripcion.SetText("");
  for (Edit* e : {&editdti_cantidad, &editdti_costo, &editdti_total}) e->SetText("0.00");
  Totals();
  editart_codigo.SetFocus();
}

void Tfentradademo::UniButton11Click() {
  int r = sgdetalle.Row();
  // The blank last row must stay, and its empty cell stops the deletion here.
  if (sgdetalle.Cell(sgdetalle.Col(), r).empty()) return;
  for (int i = r; i < sgdetalle.RowCount() - 1; ++i)
    for (int c = 0; c < sgdetalle.ColCount(); ++c) sgdetalle.SetCell(c, i, sgdetalle.Cell(c, i + 1));
  sgdetalle.SetRowCount(sgdetalle.RowCount() - 1);
  // Deleting also ends a correction. The item boxes keep their text, so OK would then add it as a
  // new line.
  sgdetalle.SetEnabled(true);
  Totals();
}

// Sums the total column from its text, so it must run after the cells change. The blank row adds
// 0; 771.00 and 1,150.00 give 1,921.00.
void Tfentradademo::Totals() {
  double total = 0;
  for (int r = 0; r < sgdetalle.RowCount(); ++r) total += Number(sgdetalle.Cell(4, r));
  edittotal.SetText(Money(total));
}

void Tfentradademo::btngrabarClick() {
  // Lines fill from row 0 and deletion closes gaps, so an empty first code means there are no
  // lines.
  if (sgdetalle.Cell(0, 0).empty()) {
    MessageDlg("No hay lineas que grabar", mtWarning, mbOK);
    Abort();
  }
  if (MessageDlg("Desea grabar la transaccion?", mtConfirmation, mbYesNo) != mrYes) Abort();
  // The number is fixed and nothing is stored; the lines stay in the grid until UniButton9Click
  // clears them.
  edittri_codigo.SetText("1001");
  lblmensaje.SetCaption("Transaccion grabada No. 1001");
}

void Tfentradademo::UniButton9Click() {
  sgdetalle.ClearCells();
  sgdetalle.SetRowCount(1);
  edittri_codigo.SetText("");
  edittotal.SetText("0.00");
  lblmensaje.SetCaption("");
  editestado.SetText("Pendiente");
}

Tfmenudemo::Tfmenudemo() : Form("fmenudemo") {
  SetBorderStyle(BorderStyle::None);
  SetWindowState(WindowState::Maximized);
  pnlencabezado.SetAlign(Align::Top);
  pnlencabezado.SetHeight(52);
  pnlencabezado.SetColor("#005AB5");
  lblCompania.SetBounds(20, 0, 700, 52);
  lblCompania.SetCaption("Principal  |  Santo Domingo  |  Ana Pérez");
  lblCompania.SetFontColor("#ffffff");
  lblCompania.SetFontSize(15);
  lblCompania.SetFontBold(true);
  lblcambiarcompania.SetBounds(1180, 14, 150, 24);
  lblcambiarcompania.SetFontColor("#ffffff");
  lblcambiarcompania.OnClick = [](Control&) { ShowMessage("STOP!!! Hay procesos abiertos."); };

  pnlmenu.SetAlign(Align::Left);
  pnlmenu.SetWidth(270);
  pnlmenu.SetCaption("Menu");
  pnlmenu.SetCollapsible(true);
  pnlmenu.SetColor("#ffffff");
  TreeViewmenu.SetAlign(Align::Client);
  TreeViewmenu.SetHtmlText(true);
  // AddNode returns the id that child nodes pass as their parent, with 0 for the top level. The
  // third argument is the data that TreeViewmenuClick acts on; a heading like this one has none.
  int inv = TreeViewmenu.AddNode(0, "<b>Inventario</b>");
  TreeViewmenu.AddNode(inv, "Entradas de productos", "entradas");
  TreeViewmenu.AddNode(inv, "Salidas de productos", "salidas");
  TreeViewmenu.AddNode(inv, "Transferencias", "transferencias");
  int cxc = TreeViewmenu.AddNode(0, "Cuentas por cobrar");
  TreeViewmenu.AddNode(cxc, "Recibos de ingreso", "recibos");
  int rep = TreeViewmenu.AddNode(0, "Reportes");
  TreeViewmenu.AddNode(rep, "Existencia por almacén", "existencia");
  TreeViewmenu.AddNode(0, "Salir", "salir");
  TreeViewmenu.SetExpanded(inv, true);
  TreeViewmenu.SetExpanded(rep, true);
  TreeViewmenu.OnClick = Bind(this, &Tfmenudemo::TreeViewmenuClick);

  pnlGrafica.SetAlign(Align::Client);
  lblbienvenida.SetBounds(40, 36, 600, 36);
  lblbienvenida.SetCaption("Bienvenida, Ana");
  lblbienvenida.SetFontSize(24);
  lblbienvenida.SetFontBold(true);
  lblayuda.SetBounds(40, 76, 600, 24);
  lblayuda.SetCaption("Elija una opción del menú para comenzar.");
  lblayuda.SetFontColor("#5b6676");
  // A banner line marked by a script once the page shows it.
  HTMLBannerFrame.SetAlign(Align::Bottom);
  HTMLBannerFrame.SetHeight(30);
  OnReady = [this](Control&) {
    HTMLBannerFrame.SetHtml(
        "<div id=\"scroll-wrapper\" class=\"scroll-wrapper\"><div id=\"scroll-text\" "
        "class=\"scroll-text\">Bienvenida a la demostración</div></div>");
    // Has to follow SetHtml, since the element it looks up comes from that markup.
    AddJS("document.getElementById('scroll-text').dataset.animado = 'si';");
  };
  uTimer.SetInterval(600000);
  uTimer.OnTimer = [this](Control&) { ++ticks; };
}

void Tfmenudemo::TreeViewmenuClick() {
  const TreeNode* n = TreeViewmenu.Node(TreeViewmenu.Selected());
  if (!n || n->data.empty()) return;
  // Compares the data and not the caption, so a caption can be reworded without touching this
  // code. Entries without a branch of their own end in the message at the bottom.
  if (n->data == "entradas") {
    fentradademo().Show();
  } else if (n->data == "existencia") {
    ImprimirExistencia();
  } else if (n->data == "salir") {
    TerminateSession();
  } else {
    MessageDlg("Opción no disponible en la demostración: " + n->text, mtInformation, mbOK);
  }
}

// A one-page stock list through the session's report output, as the report
// forms print: the preview opens with the PDF.
void Tfmenudemo::ImprimirExistencia() {
  // The column names tie these rows to the fields below, and Add takes its values in the same
  // order. Declared before r, which is given a pointer to it, so the rows outlive the report.
  report::MemoryRows rows({"art_codigo", "art_descripcion", "costo"});
  for (const Article& a : kArticles) rows.Add({a.code, a.description, a.cost});
  report::Report r;
  r.name = "Existencia por almacén";
  r.SetData(&rows);
  r.pageHeader.AddLabel("Existencia por almacén", 0, 0, 120, 8).Size(14).Bold();
  r.detail.AddField("art_codigo", 0, 0, 25, 5);
  r.detail.AddField("art_descripcion", 25, 0, 100, 5);
  r.detail.AddField("costo", 125, 0, 40, 5).Mask("#,0.00").Right();
  // Has the left edge and width of the costo field, so the sum stands under its column: 385.50 +
  // 212.75 + 1150.00 = 1,748.25.
  r.summary.AddCalc(report::CalcFunc::Sum, "costo", 125, 2, 40, 5).Mask("#,0.00").Right().Bold();
  core::UniMainModule().imprimirPDF(r, false);
}

}  // namespace balemo::uidemo
