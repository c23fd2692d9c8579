/*
 * Takes goods sold on a credit invoice back into stock and reports what that invoice has
 * recovered. The base form runs the document's life cycle and calls the overrides here for types,
 * checks, extra columns and loading. Two paths start from the invoice boxes: one feeds the
 * invoice's lines through the inherited item row, the other opens the receivable's summary and
 * prints it. The print depends on the summary query being open on a row, because both the detail
 * query's key and the per-line figures are read from that row.
 */
#include "inventory/documents/uentradaporincaute.h"

#include <cstdio>
#include <initializer_list>
#include <optional>

#include "core/uunimainmodule.h"
#include "inventory/documents/printhead.h"
#include "platform/report/fieldrows.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

// A number as the item row's boxes take it when typed, every digit kept.
std::string Exact(double v) {
  // Fifteen significant digits are what a double holds reliably in decimal, so 0.1 comes out as
  // 0.1 and not 0.10000000000000001. The longest result, with sign, point and exponent, is well
  // under 32 characters.
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

}  // namespace

// With a line cost of 250, an invoice cost of 1000, 400 paid and a balance of 600, the share is
// 0.25, the paid part 100, the balance 150 and the recovery 100 / 250 * 100 = 40 percent. Because
// the share is rounded first, a line costing 333 gets 0.33, a paid part of 132 and 39.64 percent.
LineRecovery RecoveryOf(double costoLinea, double costoFactura, double pagado, double balance) {
  LineRecovery r;
  if (costoFactura == 0) return r;
  // Formatting to text and parsing back is what rounds the share: 1/3 becomes 0.33. A text that
  // can't be read back counts as a zero share.
  r.share = util::ParseAmount(util::FormatFloat("0.00", costoLinea / costoFactura)).value_or(0);
  r.pagoInicial = r.share * pagado;
  r.balance = r.share * balance;
  // A line can cost nothing on an invoice that does have a cost, so this divisor needs its own
  // test.
  r.recuperado = costoLinea == 0 ? 0 : r.pagoInicial / costoLinea * 100;
  return r;
}

Tfentradaporincaute& fentradaporincaute() { return ui::GetFormInstance<Tfentradaporincaute>(); }

Tfentradaporincaute::Tfentradaporincaute()
    : TDocumentForm("fentradaporincaute", "Entrada por incaute o entrega voluntaria"),
      InvoiceBoxes(this, "Factura:", "No."),
      qryfactura(&m().dbConnection),
      qryresumenfactura(&m().dbConnection),
      qrydetalle_factura(&m().dbConnection) {
  ui::Layout row({.left = 380, .top = memberRowTop_, .labelWidth = 60, .controlWidth = 50, .rowGap = 4});
  PlaceInvoiceRow(row, {60, 30, 50, 25, 70}).Beside(UniButton1, 30);
  for (ui::Edit* e : {&edittdo_factura, &editfactura}) e->SetHint("Información del cliente");
  UniButton1.SetIcon("info");
  UniButton1.SetHint("Información de la factura");
  UniButton1.SetTabStop(false);

  pnlresumen.SetCaption("Resumen de la factura");
  pnlresumen.SetBounds(3, 3, 739, 440);
  pnlresumen.SetBorder(true);
  // Stays hidden until UniButton1Click has looked up an invoice.
  pnlresumen.Hide();
  UniButton6.SetBounds(8, 30, 40, 30);
  UniButton6.SetIcon("back");
  UniButton2.SetBounds(52, 30, 40, 30);
  UniButton2.SetIcon("search");
  gridresumen.SetBounds(8, 66, 723, 366);
  gridresumen.SetDataSource(&qryresumenfactura);
  // The names on the left must be columns of viewincaute, which fills the grid. The amounts among
  // them are named again in qryresumenfacturaAfterOpen, where they get their number format, so a
  // new amount column belongs in both lists.
  const std::pair<const char*, const char*> columns[] = {{"tdo_codigo", "Tipo"},
                                                         {"cxc_codigo", "Número"},
                                                         {"cxc_fecha", "Fecha"},
                                                         {"cxc_fecha_vence", "F. Vence"},
                                                         {"fecha_ultimo_pago", "Fecha U. Pago"},
                                                         {"fac_neto", "Monto FT"},
                                                         {"fac_costo", "Costo FT"},
                                                         {"cxc_monto_pagado", "Pagado"},
                                                         {"cxc_balance", "Balance"},
                                                         {"fac_inicial", "Inicial"},
                                                         {"invercion_recuperada", "Recuperación"}};
  for (auto [field, title] : columns) gridresumen.AddColumn(field, title, 80);

  UniButton5.OnClick = ui::Bind(this, &Tfentradaporincaute::UniButton5Click);
  UniButton1.OnClick = ui::Bind(this, &Tfentradaporincaute::UniButton1Click);
  UniButton2.OnClick = ui::Bind(this, &Tfentradaporincaute::UniButton2Click);
  UniButton6.OnClick = ui::Bind(this, &Tfentradaporincaute::UniButton6Click);
}

// With the summary query closed, UniButton2Click has nothing to print until an invoice is looked
// up again. The inherited search query is closed along with this form's own three.
void Tfentradaporincaute::Closing() {
  pnlresumen.Hide();
  for (db::Query* q : {&qryresumenfactura, &qryfactura, &qrydetalle_factura, &qrybuscatransaccion})
    q->Close();
}

// The counter account is taken from the concept, which is why a concept is required.
DocumentRules Tfentradaporincaute::Rules() const {
  return {
      .entry = true, .counter = CounterAccount::Concept, .triTipo = "INCAUTE-E.V.", .conceptRequired = true};
}

// Only the seizure and voluntary-return types of the company's inventory
// parameters, of the side its menu command hands it; a company naming
// neither offers none.
void Tfentradaporincaute::PrepareTypes(db::Query& q) {
  // A parameter left null matches no type, and one that names a type outside 'AJ' is still
  // filtered out. The text and both parameters are set here; opening the query is left to the
  // caller.
  q.SQL.SetText(R"sql(
    select *, concat(tdo_descripcion, ' (', tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos
     where cia_codigo = :cia_codigo
       and tdo_tipo = 'AJ'
       and tdo_codigo in (select p.tdo_incaute from parametros_inv p
                           where p.cia_codigo = tipos_documentos.cia_codigo
                          union
                          select p.tdo_entrega_voluntaria from parametros_inv p
                           where p.cia_codigo = tipos_documentos.cia_codigo)
       and tdo_entrada_salida = :tdo_entrada_salida
     order by tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("tdo_entrada_salida").SetAsString(PickerTypes().entradaSalida);
}

// The invoice link is stored whole or not at all: a number without a type
// box still links (the type stays empty), no number clears both.
void Tfentradaporincaute::HeaderColumns(ColumnValues& columns) {
  const std::optional<int64_t> n = InvoiceNumber(editfactura.Text());
  const std::string tdo = Trim(edittdo_factura.Text());
  if (n && *n > 0) {
    // A reference the user typed is kept; an empty one is built from the link, so type FT and
    // number 1520 give FT-1520.
    if (IsBlank(edittri_referencia.Text())) edittri_referencia.SetText(tdo + "-" + std::to_string(*n));
    columns.emplace_back("tdo_codigo_entrada", db::Value(tdo));
    columns.emplace_back("tri_codigo_entrada", db::Value(static_cast<long long>(*n)));
  } else {
    columns.emplace_back("tdo_codigo_entrada", db::Value(nullptr));
    columns.emplace_back("tri_codigo_entrada", db::Value(nullptr));
  }
}

// Refuses a number that can't be read, a negative one and a typed 0. The zero test looks at the
// box as well, because zero is acceptable when it stands for an empty box: a document may be saved
// without an invoice.
void Tfentradaporincaute::CheckSave(const DocumentDraft&) {
  const std::optional<int64_t> n = InvoiceNumber(editfactura.Text());
  if (!n || *n < 0 || (*n == 0 && !IsBlank(editfactura.Text())))
    ui::Refuse(editfactura, m().mensajesistema("digite un numero de factura"));
}

// The two link columns belong to this form, so they are read with a query of their own for the
// loaded document.
void Tfentradaporincaute::ShowLoaded(const LoadedDocument& doc) {
  db::Query q(&m().dbConnection);
  OpenOwnColumns(q, doc, "tdo_codigo_entrada, tri_codigo_entrada");
  edittdo_factura.SetText(q.FieldByName("tdo_codigo_entrada").AsString());
  const db::Field& numero = q.FieldByName("tri_codigo_entrada");
  // A missing link shows as an empty box and not as 0, since CheckSave would refuse a 0 when the
  // document is saved again.
  editfactura.SetText(numero.IsNull() ? "" : std::to_string(numero.AsInteger()));
}

// Stricter than HeaderColumns, which links on the number alone: finding an invoice takes its type
// as well.
bool Tfentradaporincaute::HasInvoice() const {
  return !IsBlank(edittdo_factura.Text()) && !IsBlank(editfactura.Text());
}

void Tfentradaporincaute::UniButton5Click() {
  if (HasInvoice()) getfactura();
}

// Each invoice line goes through the item row as if typed: the code is left
// (description and current cost), the invoice's unit cost replaces the
// current one, OK puts it in the grid after the lines already there. A
// refusal on the way ends the copy at that line; the lines before it stay.
void Tfentradaporincaute::getfactura() {
  OpenInvoiceLines(qryfactura, edittdo_factura, editfactura);
  // The customer's name comes from the first invoice line and is used when the concept is still
  // empty, so text already typed is kept.
  if (IsBlank(edittri_concepto.Text()))
    edittri_concepto.SetText(qryfactura.FieldByName("nombre_completo").AsString());
  for (qryfactura.First(); !qryfactura.Eof(); qryfactura.Next()) {
    editart_codigo.SetText(qryfactura.FieldByName("art_codigo").AsString());
    editdti_cantidad.SetText(Exact(qryfactura.FieldByName("dfa_cantidad").AsFloat()));
    editart_codigoExit();
    // Has to follow editart_codigoExit, which puts the article's current cost in this box and
    // would overwrite the invoice's.
    editdti_costo.SetText(Exact(qryfactura.FieldByName("dfa_costo_unitario").AsFloat()));
    btnokClick();
  }
}

// Looks the invoice up within the company and location and shows its receivable. Without both
// boxes filled the click does nothing.
void Tfentradaporincaute::UniButton1Click() {
  if (!HasInvoice()) return;
  OpenByInvoice(qryresumenfactura, R"sql(
    select * from viewincaute
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo and cxc_codigo = :numero)sql",
                edittdo_factura, editfactura);
  // Called directly once the query is open, so the formats are in place before the panel appears.
  qryresumenfacturaAfterOpen();
  if (qryresumenfactura.IsEmpty()) ui::Refuse(editfactura, m().mensajesistema("transaccion no encontrada"));
  pnlresumen.Show();
}

void Tfentradaporincaute::qryresumenfacturaAfterOpen() {
  // The mask is copied into each formatter because the grid goes on calling them after this method
  // has returned.
  const std::string mask = m().gsFormat;
  for (const char* field :
       {"fac_neto", "fac_costo", "cxc_monto_pagado", "cxc_balance", "fac_inicial", "invercion_recuperada"})
    gridresumen.SetColumnFormat(field,
                                [mask](const db::Value& v) { return util::FormatFloat(mask, v.AsFloat()); });
}

void Tfentradaporincaute::UniButton6Click() { pnlresumen.Hide(); }

void Tfentradaporincaute::UniButton2Click() {
  // The report is about the row in the summary, so there must be one.
  if (!qryresumenfactura.Active() || qryresumenfactura.IsEmpty()) return;
  qrydetalle_factura.Close();
  qrydetalle_factura.SQL.SetText(R"sql(
    select dfa.art_codigo, dfa.art_descripcion, dfa.dfa_cantidad, dfa.dfa_precio, dfa.dfa_precio_itbis,
           dfa.dfa_neto, dfa.dfa_costo_unitario, dfa.dfa_costo_total, dfa.dfa_proporcion_inicial,
           dfa.dfa_bruto_sin_interes, dfa.dfa_precio_sin_interes
      from vwfacturas_detalle dfa
     where dfa.cia_codigo = :cia_codigo and dfa.loc_codigo = :loc_codigo
       and dfa.tdo_codigo = :tdo_codigo and dfa.fac_codigo = :fac_codigo
     order by dfa.dfa_item)sql");
  // The key is taken from the summary row and not from the boxes. If the user edits the boxes
  // while the panel is open, the lines printed still belong to the invoice shown. The receivable's
  // cxc_codigo serves as the invoice's fac_codigo.
  qrydetalle_factura.ParamByName("cia_codigo")
      .SetAsString(qryresumenfactura.FieldByName("cia_codigo").AsString());
  qrydetalle_factura.ParamByName("loc_codigo")
      .SetAsString(qryresumenfactura.FieldByName("loc_codigo").AsString());
  qrydetalle_factura.ParamByName("tdo_codigo")
      .SetAsString(qryresumenfactura.FieldByName("tdo_codigo").AsString());
  qrydetalle_factura.ParamByName("fac_codigo")
      .SetAsInteger(qryresumenfactura.FieldByName("cxc_codigo").AsInteger());
  qrydetalle_factura.Open();
  // Held in a member so that the report outlives this click; the next print replaces it.
  pprep1 = std::make_unique<report::Report>();
  LayoutSummary(*pprep1);
  pprep1->SetData(&resumenRows_);
  m().imprimirPDF(*pprep1, false);
}

// Letter page: who and which invoice, one row of the receivable's amounts,
// then the invoice's lines with what each has brought back.
void Tfentradaporincaute::LayoutSummary(report::Report& r) {
  using report::Align;
  using report::Captioned;
  // AddCaptionedRow returns the top for the next row, which is how the header rows stack without
  // fixed positions.
  r.name = "RESUMEN DE FACTURA";
  const double kWidth = LetterPageHead(r, report::PageSetup::Letter(), 6, 11);
  auto& ph = r.pageHeader;
  // The location keeps clear of the print time too.
  ph.AddField("loc_descripcion", 46, 6, kWidth - 92, 5).Center().Wrap();
  ph.AddLabel("RESUMEN DE FACTURA", 0, 12, kWidth, 6).Center().Bold().Underline();
  double top = report::AddCaptionedRow(ph, 20, kWidth,
                                       {{.caption = "CLIENTE:", .captionWidth = 30, .value = "clt_codigo", .width = 30},
                                        {.value = "clt_nombre_completo"}});
  const Captioned fecha{.caption = "FECHA FACTURA:", .captionWidth = 36, .value = "cxc_fecha", .width = 30,
                        .mask = "dd/mm/yyyy"};
  top = report::AddCaptionedRow(
      ph, top, kWidth,
      {{.caption = "FACTURA:", .captionWidth = 30, .value = "tdo_codigo", .width = 15},
       {.caption = "-", .captionWidth = 2, .boldCaption = false, .value = "cxc_codigo"},
       fecha});
  // Copied from the invoice date so that both dates share the same caption width, value width and
  // mask.
  Captioned vence = fecha;
  vence.caption = "VENCE FACTURA:";
  vence.value = "cxc_fecha_vence";
  report::AddCaptionedRow(ph, top, kWidth,
                          {{.caption = "FECHA ULTIMO PAGO:", .captionWidth = 42, .value = "fecha_ultimo_pago",
                            .mask = "dd/mm/yyyy"},
                           vence});

  // Titles on two lines, the upper first: the lower as the list's titles,
  // the upper over them in their columns.
  struct Amount {
    const char *upper, *lower, *field, *mask;
    bool worked = false;  // a variable the handler works out, not a column of the rows
  };
  // Adds one table of two-line titles and its values. Widths are matched to amounts by position,
  // so both lists need the same length. An amount with a mask is right-aligned, one without is
  // left-aligned.
  const auto titled = [](std::initializer_list<Amount> amounts, std::initializer_list<double> widths,
                         double rowWidth, report::Band& b, report::Band& values, double top, double fontSize) {
    std::vector<report::Column> cols;
    auto w = widths.begin();
    for (const Amount& a : amounts)
      cols.push_back({.field = a.worked ? "" : a.field,
                      .title = a.lower,
                      .width = *w++,
                      .mask = a.mask,
                      .align = *a.mask ? Align::Right : Align::Left,
                      .name = a.field});
    report::Columns list(std::move(cols), rowWidth);
    list.fontSize = fontSize;
    // When titles and values share a band, the values go below both title lines: upper at 0, lower
    // at 5, values at 10. With a separate band for the values they start at its top, so the titles
    // aren't repeated for each line.
    const double at = &b == &values ? top + 10 : 0;
    for (const Amount& a : amounts) {
      if (*a.upper) list.AddLabel(b, a.field, a.upper, top).Bold();
      if (a.worked) list.AddVariable(values, a.field, a.field, at).Name(a.field);
    }
    list.AddTitles(b, top + 5);
    list.AddValues(values, at);
  };
  auto& d = r.detail;
  d.pushBelowWrapped = true;
  titled({{"MONTO", "FACTURADO", "fac_neto", "#,0.00"},
          {"", "COSTO", "fac_costo", "#,0.00"},
          {"MONTO", "PAGADO", "cxc_monto_pagado", "#,0.00"},
          {"BALANCE", "ACTUAL", "cxc_balance", "#,0.00"},
          {"MONTO", "VENCIDO", "monto_vencido", "#,0.00"},
          {"CUOTAS", "VENCIDAS", "cuotas_vencidas", "#,0"},
          {"INVERSION", "RECUPERADA", "invercion_recuperada", "#,0.00"}},
         {27, 27, 27, 27, 27, 27, 27}, kWidth, d, d, 0, 9);

  // Starts at 18 to clear the amounts row, whose values sit at 10 in the same band.
  report::Report& sub = d.AddSubReport(18);
  sub.SetData(&detalleRows_);
  auto& sh = sub.title;
  auto& sd = sub.detail;
  sd.name = "pdtlbnd2";
  // The names of the last three entries are the ones the beforePrint handler below assigns to, so
  // they must change together.
  titled({{"", "CANT.", "dfa_cantidad", "#,0"},
          {"", "DESCRIPCION", "art_descripcion", ""},
          {"PRECIO", "CONTADO", "dfa_bruto_sin_interes", "#,0.00"},
          {"PRECIO", "CREDITO", "dfa_neto", "#,0.00"},
          {"", "COSTO", "dfa_costo_total", "#,0.00"},
          {"PAGO +", "INICIAL", "pago_inicial", "#,0.00", true},
          {"", "BALANCE", "balance_linea", "#,0.00", true},
          {"%", "RECUP.", "recuperado", "#,0.00", true}},
         {19, 0, 23, 23, 23, 23, 23, 23}, kWidth, sh, sd, 0, 8);
  sh.AddLine(0, 10.5, kWidth, report::LineStyle::Dotted);
  // Runs for each invoice line as it prints and splits the receivable's payment and balance by the
  // line's cost. It reads the invoice's totals from qryresumenfactura at that moment, so that
  // query must stay open on its row until printing ends.
  sd.beforePrint = [this](report::PrintContext& c) {
    const LineRecovery l =
        RecoveryOf(c.Number("dfa_costo_total"), qryresumenfactura.FieldByName("fac_costo").AsFloat(),
                   qryresumenfactura.FieldByName("cxc_monto_pagado").AsFloat(),
                   qryresumenfactura.FieldByName("cxc_balance").AsFloat());
    c["pago_inicial"].SetValue(l.pagoInicial);
    c["balance_linea"].SetValue(l.balance);
    c["recuperado"].SetValue(l.recuperado);
  };
}

}  // namespace balemo::inventory
