/*
 * Runs the entry form for transfers in which an article leaves under one code and arrives under a
 * destination code, with a new unit cost and a sale price. The four additional values of a line
 * travel in DocumentLine::extra: LineColumns fills them from the item row and ShowLoaded from the
 * saved document, while ShowLine, TakeBack and the checks read them back by column name. Invoice
 * lines start without them and must be completed in the item row before CheckSave accepts the
 * document. crear_ describes the row being typed, so it has to change together with the
 * destination box.
 */
#include "inventory/documents/utransferenciadeinventarioporreevaluacion.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

// The values are grid column positions and the constructor relies on their order: its width table
// covers the columns before kTotal, and the last three get -1 in place of a width. A new column
// must also be counted in SetColCount.
enum ReevaluacionColumn {
  kCodigo = 0,
  kDescripcion,
  kCantidad,
  kCosto,
  kDestino,
  kNuevo,
  kPrecio,
  kTotal,
  kUnidad,
  kCrear
};

// Returns a pointer into l.extra, good only while that list stays unchanged. nullptr means the
// line never received the column, which ShowLine and TakeBack show as blank instead of 0.
const db::Value* Extra(const DocumentLine& l, const std::string& column) {
  for (const auto& [c, v] : l.extra)
    if (c == column) return &v;
  return nullptr;
}

// An absent column and a null both count as 0, so a check for a value above zero also catches
// invoice lines that were never completed.
double ExtraNumber(const DocumentLine& l, const std::string& column) {
  const db::Value* v = Extra(l, column);
  return v && !v->IsNull() ? v->AsFloat() : 0;
}

std::string ExtraText(const DocumentLine& l, const std::string& column) {
  const db::Value* v = Extra(l, column);
  return v && !v->IsNull() ? v->AsString() : "";
}

}  // namespace

std::string DestinationCode(const std::string& codigo, const std::string& suffix) {
  // An empty suffix would be found again and again without anything being removed, and the loop
  // below would not end.
  if (suffix.empty()) return codigo;
  std::string out = codigo;
  // Removing before appending keeps the result stable: with the suffix "-U", both "100" and
  // "100-U" give "100-U". The search resumes at p because the text behind the removed piece has
  // moved there.
  for (auto p = out.find(suffix); p != std::string::npos; p = out.find(suffix, p))
    out.erase(p, suffix.size());
  return out + suffix;
}

Tftransferenciadeinventarioporreevaluacion& ftransferenciadeinventarioporreevaluacion() {
  return ui::GetFormInstance<Tftransferenciadeinventarioporreevaluacion>();
}

Tftransferenciadeinventarioporreevaluacion::Tftransferenciadeinventarioporreevaluacion()
    : Tftransferenciadeinventario("ftransferenciadeinventarioporreevaluacion",
                                  "Transferencia de inventario por reevaluación"),
      InvoiceBoxes(this, "Factura cliente:", "Número"),
      qryfactura(&m().dbConnection) {
  // The base form still owns these controls, so they are hidden here rather than left out.
  for (ui::Control* c : std::initializer_list<ui::Control*>{&dbltransporte.label, &dbltransporte, &dblchofer.label,
                                                            &dblchofer, &edittri_referencia.label, &edittri_referencia,
                                                            &btnmas, &lbltotal, &editdti_total})
    c->Hide();
  // The customer invoice gets a row of its own above the item row.
  ui::Layout factura({.left = 8, .top = ItemTop(), .rowHeight = 26});
  // The invoice row takes the place the item row had, and only its end position tells how far the
  // body must go down. The item row is therefore placed after LowerBody.
  PlaceInvoiceRow(factura, {100, 30, 60, 56, 90});
  LowerBody(factura.Top() + 4);

  // The item row: code, description, quantity, cost, destination, new cost, price.
  // Seven captions drawn whole need a wider row than the other documents'.
  const ItemColumn item[] = {{&lbldescripcion, &editart_descripcion, 140, 200},
                             {&lblcantidad, &editdti_cantidad, 342, 80},
                             {&lblcosto, &editdti_costo, 424, 70},
                             {&lbldestino, &editart_destino, 496, 120},
                             {&lblcostonuevo, &editdti_costo_nuevo, 618, 100},
                             {&lblprecio, &editprecio, 720, 80}};
  PlaceItemRow(item, ItemTop());
  // Each item box starts 2 after the one before it ends; the buttons follow the price box the same
  // way, at 720 + 80 + 2 = 802.
  for (ui::Button* b : {&btnok, &UniButton11}) b->SetLeft(802);
  sgdetalle.SetWidth(792);
  WidenBody(860);
  editdti_costo.SetReadOnly(true);
  editdti_costo.SetTabStop(false);
  editart_descripcion.SetTabStop(false);
  editart_destino.SetReadOnly(true);
  editart_destino.SetTabStop(false);
  editdti_costo_nuevo.SetNumeric(true);
  editprecio.SetNumeric(true);
  lbldestino.SetText("Código destino");
  lblcostonuevo.SetText("Nuevo costo");
  lblprecio.SetText("Precio");

  sgdetalle.SetColCount(10);
  // The seven widths add up to 792, the width given to the grid above, so widening one column
  // means taking from another or widening the grid.
  const int widths[] = {132, 202, 82, 72, 122, 102, 80};
  for (int c = 0; c < kTotal; ++c) sgdetalle.SetColWidth(c, widths[c]);
  for (int c : {kTotal, kUnidad, kCrear}) sgdetalle.SetColWidth(c, -1);
  for (int c : {kCantidad, kCosto, kNuevo, kPrecio}) sgdetalle.SetColAlignment(c, ui::TextAlign::Right);
  UniButton5.OnClick = ui::Bind(this, &Tftransferenciadeinventarioporreevaluacion::UniButton5Click);
  // This assignment sets the box's exit handler, so the new handler has to call the base's
  // editart_codigoExit itself.
  editart_codigo.OnExit =
      ui::Bind(this, &Tftransferenciadeinventarioporreevaluacion::editart_codigoExitDestino);
}

DocumentRules Tftransferenciadeinventarioporreevaluacion::Rules() const {
  // Starting from the transfer's rules lets a change made there reach this form too; only the kind
  // of document differs.
  DocumentRules r = Tftransferenciadeinventario::Rules();
  r.triTipo = "REEVALUACION";
  return r;
}

// The article found, its destination: the same code under the used-article
// suffix, flagged for creation at posting when the company lacks it.
void Tftransferenciadeinventarioporreevaluacion::editart_codigoExitDestino() {
  // The base lookup runs first and the code is read from the box afterwards, so what counts is the
  // text the lookup leaves. A box left blank also clears the destination, new cost and price.
  editart_codigoExit();
  const std::string codigo = Trim(editart_codigo.Text());
  if (codigo.empty()) {
    ItemRowReset();
    return;
  }
  ShowDestination(codigo);
}

void Tftransferenciadeinventarioporreevaluacion::ShowDestination(const std::string& codigo) {
  const std::string suffix = m().gsRefArtUs;
  const std::string destino = DestinationCode(codigo, suffix);
  editart_destino.SetText(destino);
  // Reset before the lookup, so an "S" from the previous article cannot stay. With an empty suffix
  // the destination is the article itself, nothing is looked up and the flag remains "N".
  crear_ = "N";
  if (!IsBlank(suffix)) {
    // The answer arrives in the shared qryUtility1 and must be read before another lookup uses it.
    m().buscarSTR("articulos", "art_codigo", destino, "art_descripcion");
    if (m().qryUtility1.IsEmpty()) crear_ = "S";
  }
}

void Tftransferenciadeinventarioporreevaluacion::UniButton5Click() {
  if (IsBlank(edittdo_factura.Text()) || IsBlank(editfactura.Text())) return;
  getFactura();
}

void Tftransferenciadeinventarioporreevaluacion::getFactura() {
  OpenInvoiceLines(qryfactura, edittdo_factura, editfactura);
  // The invoice lines are added to a copy of the current lines, which goes back in one
  // ReplaceLines. They get no extra values, so TakeBack works out their destination and CheckSave
  // holds the document until cost and price are given.
  std::vector<DocumentLine> lines = Lines();
  for (qryfactura.First(); !qryfactura.Eof(); qryfactura.Next()) {
    DocumentLine l;
    l.artCodigo = Trim(qryfactura.FieldByName("art_codigo").AsString());
    l.descripcion = qryfactura.FieldByName("art_descripcion").AsString();
    l.cantidad = qryfactura.FieldByName("dfa_cantidad").AsFloat();
    // Provisional: LineColumns puts the warehouse's cost in its place once the line passes through
    // the item row.
    l.costo = qryfactura.FieldByName("dfa_costo_unitario").AsFloat();
    lines.push_back(std::move(l));
  }
  ReplaceLines(std::move(lines));
}

void Tftransferenciadeinventarioporreevaluacion::ItemRowReset() {
  editart_destino.Clear();
  // Without this the creation flag of the last article would remain for the next row.
  crear_ = "N";
  editdti_costo_nuevo.Clear();
  editprecio.Clear();
}

void Tftransferenciadeinventarioporreevaluacion::LineColumns(DocumentLine& line) {
  // A blank box becomes 0 without being read as a number, and CheckLine refuses 0.
  const double nuevo = IsBlank(editdti_costo_nuevo.Text()) ? 0 : editdti_costo_nuevo.Number();
  const double precio = IsBlank(editprecio.Text()) ? 0 : editprecio.Number();
  // The cost box is read-only: every line goes at the warehouse's current
  // cost, also one taken from an invoice or from the saved document.
  line.costo = ArticleCost(Trim(editalm_codigo.Text()), line.artCodigo);
  // The whole list is replaced, so values from an earlier edit do not remain. The names must match
  // those used in ShowLoaded, ShowLine, TakeBack and the checks, since a name that is not found
  // reads as 0 or empty.
  line.extra = {{"art_codigo_destino", db::Value(editart_destino.Text())},
                {"dti_crear_articulo", db::Value(crear_)},
                {"dti_costo_unitario_nuevo", db::Value(nuevo)},
                {"art_precio_sugerido", db::Value(precio)}};
}

void Tftransferenciadeinventarioporreevaluacion::CheckLine(const DocumentLine& line) {
  CheckStock(line);
  // Here the values come from the item row, so the refusal can point to the box concerned;
  // CheckSave looks at finished lines and gives only a message.
  if (ExtraNumber(line, "dti_costo_unitario_nuevo") <= 0)
    ui::Refuse(editdti_costo_nuevo, m().mensajesistema("costo no valido"));
  if (ExtraNumber(line, "art_precio_sugerido") <= 0)
    ui::Refuse(editprecio, m().mensajesistema("precio no valido"));
}

void Tftransferenciadeinventarioporreevaluacion::CheckSave(const DocumentDraft& d) {
  Tftransferenciadeinventario::CheckSave(d);
  // Repeats the test of CheckLine because getFactura puts lines on the grid without going through
  // the item row. Lines without an article code are passed over.
  for (const DocumentLine& l : d.lines)
    if (!IsBlank(l.artCodigo) &&
        (ExtraNumber(l, "dti_costo_unitario_nuevo") <= 0 || ExtraNumber(l, "art_precio_sugerido") <= 0))
      ui::Refuse(m().mensajesistema("revise los nuevos costos y precios"));
}

// An invoice number of 0 or none clears the invoice the document carried.
void Tftransferenciadeinventarioporreevaluacion::HeaderColumns(ColumnValues& columns) {
  columns.emplace_back("loc_destino", db::Value(dbllocalidaddestino.KeyValue()));
  columns.emplace_back("alm_destino", db::Value(dblalmacendestino.KeyValue()));
  columns.emplace_back("tdo_codigo_entrada", db::Value(CurrentEntryType()));
  // Type and number are kept as a pair: type "FC" with number 1520 writes both, while "FC" with 0
  // or no number writes two nulls.
  const auto factura = editfactura.TypedWholeNumber();
  if (factura && *factura > 0) {
    columns.emplace_back("tdo_codigo_orden", db::Value(Trim(edittdo_factura.Text())));
    columns.emplace_back("ord_codigo", db::Value(*factura));
  } else {
    columns.emplace_back("tdo_codigo_orden", db::Value());
    columns.emplace_back("ord_codigo", db::Value());
  }
}

void Tftransferenciadeinventarioporreevaluacion::ShowLoaded(const LoadedDocument& doc) {
  // The base has to put its lines on screen first, because Lines() below picks them up to add this
  // form's values.
  Tftransferenciadeinventario::ShowLoaded(doc);
  db::Query q(&m().dbConnection);
  q.SQL.SetText(R"sql(
    select d.dti_item, d.art_codigo_destino, d.dti_crear_articulo, d.dti_costo_unitario_nuevo,
           d.art_precio_sugerido, h.tdo_codigo_orden, h.ord_codigo
      from transacciones_inv h
           inner join transacciones_inv_detalle d
                   on d.cia_codigo = h.cia_codigo and d.loc_codigo = h.loc_codigo
                  and d.tdo_codigo = h.tdo_codigo and d.tri_codigo = h.tri_codigo
     where h.cia_codigo = :cia_codigo and h.loc_codigo = :loc_codigo
       and h.tdo_codigo = :tdo_codigo and h.tri_codigo = :tri_codigo
     order by d.dti_item)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(DocumentLocation());
  q.ParamByName("tdo_codigo").SetAsString(doc.draft.tdoCodigo);
  // The number is dereferenced without a test, so a loaded document must carry a whole number
  // here.
  q.ParamByName("tri_codigo").SetAsInteger(*util::ParseInteger(doc.draft.numero));
  q.Open();
  // The invoice belongs to the header but is repeated on each joined row, so it is read from the
  // first row before the loop moves on.
  edittdo_factura.SetText(Trim(q.FieldByName("tdo_codigo_orden").AsString()));
  editfactura.SetText(q.FieldByName("ord_codigo").IsNull() ? "" : q.FieldByName("ord_codigo").AsString());
  std::vector<DocumentLine> lines = Lines();
  // Lines and rows are paired by position, the third line with the third row, so both must follow
  // dti_item order. Lines beyond the last row keep what they had.
  for (DocumentLine& l : lines) {
    if (q.Eof()) break;
    l.extra = {{"art_codigo_destino", db::Value(q.FieldByName("art_codigo_destino").AsString())},
               {"dti_crear_articulo", db::Value(q.FieldByName("dti_crear_articulo").AsString())},
               {"dti_costo_unitario_nuevo", db::Value(q.FieldByName("dti_costo_unitario_nuevo").AsFloat())},
               {"art_precio_sugerido", db::Value(q.FieldByName("art_precio_sugerido").AsFloat())}};
    q.Next();
  }
  ReplaceLines(std::move(lines));
}

void Tftransferenciadeinventarioporreevaluacion::ShowLine(int r, const DocumentLine& l) {
  auto fmt = [&](double v) { return util::FormatFloat(m().gsFormat, v); };
  sgdetalle.SetCell(kCodigo, r, l.artCodigo);
  sgdetalle.SetCell(kDescripcion, r, l.descripcion);
  sgdetalle.SetCell(kCantidad, r, fmt(l.cantidad));
  sgdetalle.SetCell(kCosto, r, fmt(l.costo));
  sgdetalle.SetCell(kDestino, r, ExtraText(l, "art_codigo_destino"));
  // A line that never got a new cost shows a blank cell, while a stored 0 shows as a formatted 0;
  // the price cell works the same way.
  sgdetalle.SetCell(
      kNuevo, r, Extra(l, "dti_costo_unitario_nuevo") ? fmt(ExtraNumber(l, "dti_costo_unitario_nuevo")) : "");
  sgdetalle.SetCell(kPrecio, r,
                    Extra(l, "art_precio_sugerido") ? fmt(ExtraNumber(l, "art_precio_sugerido")) : "");
  sgdetalle.SetCell(kTotal, r, fmt(l.CostoNeto()));
  sgdetalle.SetCell(kUnidad, r, l.unmCodigo);
  sgdetalle.SetCell(kCrear, r, ExtraText(l, "dti_crear_articulo"));
}

void Tftransferenciadeinventarioporreevaluacion::TakeBack(const DocumentLine& l) {
  auto fmt = [&](double v) { return util::FormatFloat(m().gsFormat, v); };
  // Shows the warehouse's cost of now, not the one in the line, which is also what LineColumns
  // will store.
  editdti_costo.SetText(fmt(ArticleCost(Trim(editalm_codigo.Text()), l.artCodigo)));
  if (ExtraText(l, "art_codigo_destino").empty()) {
    // An invoice line comes without a destination: it is found as for a typed code.
    ShowDestination(l.artCodigo);
  } else {
    // A destination already in the line is kept as it is and not worked out again from the current
    // suffix.
    editart_destino.SetText(ExtraText(l, "art_codigo_destino"));
    crear_ = ExtraText(l, "dti_crear_articulo").empty() ? "N" : ExtraText(l, "dti_crear_articulo");
  }
  editdti_costo_nuevo.SetText(
      Extra(l, "dti_costo_unitario_nuevo") ? fmt(ExtraNumber(l, "dti_costo_unitario_nuevo")) : "");
  editprecio.SetText(Extra(l, "art_precio_sugerido") ? fmt(ExtraNumber(l, "art_precio_sugerido")) : "");
}

// The transfer's layout with the kind named, the sale price's title, a
// second line per article (destination, suggested price, new cost) and no
// transport or driver.
void Tftransferenciadeinventarioporreevaluacion::LayoutReport(report::Report& r, const PrintPlan& plan) {
  // Each article prints a second line: the article it becomes, its sale
  // price and its new unit cost, between stars.
  const report::Columns list = LayoutTransfer(r, plan, {{"art_referencia", "Precio de venta"}});
  r.pageHeader.AddLabel("REEVALUACION", 150, 12, 40, 5).Name("lblreevaluacion").Bold().Underline();
  auto& d = r.detail;
  d.pushBelowWrapped = true;
  constexpr double kStar = 3;
  const auto star = [&](double left) { d.AddLabel("*", left, 5, kStar, 5).Size(list.fontSize); };
  star(list.Left("art_codigo"));
  list.AddField(d, "art_codigo", "art_codigo_destino", 5).Name("art_codigo_destino");
  // elements.back() is the field just added, so each adjustment must directly follow its AddField.
  // Moving the left edge by 3 and narrowing by 3 leaves the right edge in place and frees room for
  // the star.
  d.elements.back()->left += kStar;
  d.elements.back()->width -= kStar;
  list.AddField(d, "art_referencia", "art_precio_sugerido", 5).Name("art_precio_sugerido").Mask("###,##0");
  // Here the star stands at the right end: in a column from 60 to 90 the price takes 60 to 87 and
  // the star 87 to 90.
  d.elements.back()->width -= kStar;
  star(list.Left("art_referencia") + list.Width("art_referencia") - kStar);
  list.AddField(d, "dti_costo_unitario", "dti_costo_unitario_nuevo", 5).Name("dti_costo_unitario_nuevo");
  // The closing star stands at the start of the next column, so the new cost keeps its full width.
  star(list.Left("dti_costo_total"));
  // Looked up by name among the elements LayoutTransfer has placed, so this must come after that
  // call.
  for (const char* name : {"lbltransporte", "mtr_descripcion", "cho_nombres", "lblchofer"})
    r.Find(name).visible = false;
}

}  // namespace balemo::inventory
