/*
 * Two queries, one for the document's header and one for its accounting lines, feed a report that
 * is built afresh for each document. Prepare binds both to the same key, turns away a document
 * that is not found or may not print yet, and otherwise calls Layout and adjusts the new report's
 * name and paper height. Report() dereferences what Layout created, so call it only after a
 * Prepare that returned blank. The report holds pointers into this object, which must therefore
 * outlive the printing.
 */
#include "receivables/cash/cashvoucher.h"

#include "platform/report/fieldrows.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using report::Inches;

// header_ and lines_ take references to the queries in the class's own initialisers, so the
// queries must stay declared before them.
CashVoucher::CashVoucher(core::TUniMainModule& m)
    : m_(m), qryrecibo_(&m.dbConnection), qrydetallecontable_(&m.dbConnection) {}

std::string CashVoucher::Prepare(const core::DocKey& doc) {
  // One voucher object can prepare several documents in turn, so each query is closed before its
  // text and key are replaced.
  qrydetallecontable_.Close();
  qrydetallecontable_.SQL.SetText(R"sql(
    select d.cia_codigo, d.loc_codigo, d.tdo_codigo, d.dec_codigo,
           d.caj_codigo, d.cat_codigo, d.dec_debito, d.dec_credito, cat.cat_descripcion
      from desembolsos_caja_dcontable d
      join catalogo_cuentas cat on cat.cia_codigo = d.cia_codigo and cat.cat_codigo = d.cat_codigo
     where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo
       and d.tdo_codigo = :tdo_codigo and d.dec_codigo = :dec_codigo
     order by d.dcd_item)sql");
  core::Bind(qrydetallecontable_, doc, "dec_codigo");
  qrydetallecontable_.Open();
  qryrecibo_.Close();
  // The joins are inner: a document whose company, location or type row is missing yields no row
  // and is reported as not found.
  qryrecibo_.SQL.SetText(R"sql(
    select c.cia_descripcion, c.cia_rnc,
           l.loc_descripcion, l.loc_direccion, l.loc_telefono, l.loc_fax,
           d.*,
           t.tdo_formato_impresion, t.tdo_descripcion, t.tdo_tipo, t.tdo_debito_credito,
           t.tdo_autorizar_imprimir, t.tdo_autorizar
      from desembolsos_caja d
      join companias c on c.cia_codigo = d.cia_codigo
      join localidades l on l.cia_codigo = d.cia_codigo and l.loc_codigo = d.loc_codigo
      join tipos_documentos t on t.cia_codigo = d.cia_codigo and t.tdo_codigo = d.tdo_codigo
     where d.cia_codigo = :cia_codigo and d.loc_codigo = :loc_codigo
       and d.tdo_codigo = :tdo_codigo and d.dec_codigo = :dec_codigo)sql");
  core::Bind(qryrecibo_, doc, "dec_codigo");
  qryrecibo_.Open();
  // Reset ahead of the early returns, so that a refused document does not keep the answer given
  // for the one before.
  authorisesOnPrint_ = false;
  if (qryrecibo_.IsEmpty()) return m_.mensajesistema("trs no encontrada");
  auto flag = [&](const char* field) { return util::Trim(qryrecibo_.FieldByName(field).AsString()); };
  // Only a pending document is held back. With tdo_autorizar_imprimir at "S" it is refused; with
  // "N" there and "S" in tdo_autorizar it may print and AuthorisesOnPrint() gives true. Nothing
  // here changes the status, so authorising is left to the caller.
  if (flag("dec_estado") == "P") {
    if (flag("tdo_autorizar_imprimir") == "S") return m_.mensajesistema("trs no autorizada");
    authorisesOnPrint_ = flag("tdo_autorizar") == "S";
  }
  // Must come before the name and the height are set, because Layout replaces report_ and would
  // discard them.
  Layout();
  // The PDF's title names the document, as its heading does.
  report_->name = util::Trim(qryrecibo_.FieldByName("tdo_descripcion").AsString()) + " " +
                  qryrecibo_.FieldByName("dec_codigo").AsString();
  const std::string formato = flag("tdo_formato_impresion");
  // Only the height changes with the format. The width stays that of letter paper, so the
  // positions worked out in Layout hold for both sizes.
  if (formato == "M") report_->page.height = Inches(5.5);
  if (formato == "C") report_->page.height = Inches(11);
  return {};
}

// Positions and widths are in millimetres. The usable width kW is the 215.9 of letter paper less
// two margins of 6.35, which gives 203.2.
void CashVoucher::Layout() {
  using report::Align;
  using report::Captioned;
  using report::ElementKind;
  report_ = std::make_unique<report::Report>();
  report::Report& r = *report_;
  r.page = report::PageSetup::Letter();  // 8.5 by 11 inches, margins of a quarter inch
  r.SetData(&header_);
  constexpr double kW = 215.9 - 2 * 6.35;

  report::Band& h = r.pageHeader;
  h.name = "ppHeaderBand3";
  h.pushBelowWrapped = true;
  h.AddField("loc_descripcion", 0, 0, kW, 6).Center().Bold().Size(12).Wrap();
  h.AddField("loc_direccion", 0, 6, kW, 5).Center().Wrap();
  report::AddCaptionedRow(h, 11, 125,
                          {{.caption = "Telefono:", .captionWidth = 17, .boldCaption = false,
                            .value = "loc_telefono", .width = 45},
                           {.caption = "Fax:", .captionWidth = 8, .boldCaption = false, .value = "loc_fax"}},
                          5, 9, 40);
  // The number and the date close both rows in one column.
  const Captioned numero{.caption = "Numero:", .captionWidth = 17, .value = "DEC_CODIGO", .width = 35,
                         .mask = "#####0", .name = "numero"};
  const Captioned fecha{.caption = "Fecha:", .captionWidth = 17, .boldCaption = false, .value = "DEC_FECHA",
                        .width = 35, .mask = "dd/mm/yyyy"};
  report::AddCaptionedRow(h, 18, kW, {{.value = "tdo_descripcion", .name = "tdo_descripcion"}, numero}, 6);
  // Find looks an element up by the name given in the row above, so the two must be changed
  // together.
  r.Find("tdo_descripcion").Bold().Size(11);
  r.Find("numero").Bold();
  report::AddCaptionedRow(h, 24, kW,
                          {{.caption = "NCF:", .captionWidth = 9, .boldCaption = false, .value = "DEC_NCF",
                            .width = 50},
                           {.caption = "RNC:", .captionWidth = 9, .boldCaption = false, .value = "DEC_RNC"},
                           fecha});
  report::AddCaptionedRow(h, 31, kW,
                          {{.caption = "Yo", .captionWidth = 6, .boldCaption = false, .value = "DEC_BENEFICIARIO"}});
  // Two lines for the amount in words before the concept moves down.
  report::AddCaptionedRow(h, 37, kW,
                          {{.caption = "HE RECIBIDO LA SUMA DE : ", .captionWidth = 46, .boldCaption = false,
                            .value = "letras", .kind = ElementKind::Variable},
                           {.caption = "RD$", .captionWidth = 8, .value = "DEC_MONTO", .width = 30,
                            .mask = "###,###,##0.00", .align = Align::Right, .name = "monto"}},
                          11);
  r.Find("monto").Bold();
  report::AddCaptionedRow(h, 48, kW,
                          {{.caption = "Concepto:", .captionWidth = 17, .boldCaption = false,
                            .value = "DEC_CONCEPTO"}});
  // The amount in words is written each time the heading prints.
  h.beforePrint = [this](report::PrintContext& c) {
    // "letras" is a variable, not a column of the query, so it stays without text unless it is set
    // here from the row's amount. The lambda reaches m_ through this.
    c["letras"].SetValue(m_.enLetras(c.AsFloat("DEC_MONTO")));
  };

  // The accounting lines come from their own query, so they print as a report nested in the header
  // row's detail.
  report::Report& d = r.detail.AddSubReport(0);
  d.SetData(&lines_);
  const auto amount = [](const char* field, const char* title) {
    return report::Column{.field = field, .title = title, .width = 31, .mask = "#,0.00", .align = Align::Right};
  };
  // The three columns with a set width take 35 + 31 + 31 = 97 of the 203.2 mm, which leaves about
  // 106 for the account's description.
  report::Columns list({{.field = "CAT_CODIGO", .title = "CODIGO CUENTA", .width = 35},
                        {.field = "cat_descripcion", .title = "DESCRIPCION DE LA CUENTA"},
                        amount("DEC_DEBITO", "DEBITO"),
                        amount("DEC_CREDITO", "CREDITO")},
                       kW);
  list.fontSize = 9;
  list.AddTitles(d.title, 0);
  d.title.AddLine(0, 5.5, kW);
  list.AddValues(d.detail, 0);
  // The rule above the sums is placed from the column list, so it follows the debit and credit
  // columns if their widths change.
  d.summary.AddLine(list.Left("DEC_DEBITO"), 0.5, list.Span("DEC_DEBITO", "DEC_CREDITO"));
  list.AddTotal(d.summary, "DEC_DEBITO", 1).Name("totaldebito");
  list.AddTotal(d.summary, "DEC_CREDITO", 1).Name("totalcredito");

  report::Band& s = r.summary;
  // The last signature starts at 140 and is 60 wide, ending at 200, just inside the 203.2
  // available.
  report::AddSignatures(s, 15, {{0, "Autorizado Por"}, {70, "Recibido Por"}, {140, "Entregado por"}}, 60,
                        report::LineStyle::Single);
}

}  // namespace balemo::receivables
