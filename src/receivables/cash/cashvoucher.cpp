#include "receivables/cash/cashvoucher.h"

#include "platform/util/parse.h"

namespace balemo::receivables {

using report::Inches;

CashVoucher::CashVoucher(core::TUniMainModule& m)
    : m_(m), qryrecibo_(&m.dbConnection), qrydetallecontable_(&m.dbConnection) {}

std::string CashVoucher::Prepare(const core::DocKey& doc) {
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
  authorisesOnPrint_ = false;
  if (qryrecibo_.IsEmpty()) return m_.mensajesistema("trs no encontrada");
  auto flag = [&](const char* field) { return util::Trim(qryrecibo_.FieldByName(field).AsString()); };
  if (flag("dec_estado") == "P") {
    if (flag("tdo_autorizar_imprimir") == "S") return m_.mensajesistema("trs no autorizada");
    authorisesOnPrint_ = flag("tdo_autorizar") == "S";
  }
  Layout();
  // The PDF's title names the document, as its heading does.
  report_->name = util::Trim(qryrecibo_.FieldByName("tdo_descripcion").AsString()) + " " +
                  qryrecibo_.FieldByName("dec_codigo").AsString();
  const std::string formato = flag("tdo_formato_impresion");
  if (formato == "M") report_->page.height = Inches(5.5);
  if (formato == "C") report_->page.height = Inches(11);
  return {};
}

void CashVoucher::Layout() {
  report_ = std::make_unique<report::Report>();
  report::Report& r = *report_;
  r.page = report::PageSetup::Letter();  // 8.5 by 11 inches, margins of a quarter inch
  r.SetData(&header_);

  report::Band& h = r.pageHeader;
  h.name = "ppHeaderBand3";
  h.AddField("loc_descripcion", 0, 0, 203, 6).Center().Bold().Size(12);
  h.AddField("loc_direccion", 0, 6, 203, 5).Center();
  h.AddLabel("Telefono:", 40, 11, 18, 5);
  h.AddField("loc_telefono", 58, 11, 40, 5);
  h.AddLabel("Fax:", 110, 11, 10, 5);
  h.AddField("loc_fax", 120, 11, 40, 5);
  h.AddField("tdo_descripcion", 0, 18, 120, 6).Bold().Size(11);
  h.AddLabel("Numero:", 150, 18, 18, 6).Bold();
  h.AddField("DEC_CODIGO", 168, 18, 35, 6).Mask("#####0").Bold();
  h.AddLabel("Fecha:", 150, 24, 18, 5);
  h.AddField("DEC_FECHA", 168, 24, 35, 5).Mask("dd/mm/yyyy");
  h.AddLabel("NCF:", 0, 24, 12, 5);
  h.AddField("DEC_NCF", 12, 24, 60, 5);
  h.AddLabel("RNC:", 80, 24, 12, 5);
  h.AddField("DEC_RNC", 92, 24, 45, 5);
  h.AddLabel("Yo", 0, 31, 8, 5);
  h.AddField("DEC_BENEFICIARIO", 8, 31, 195, 5);
  h.AddLabel("HE RECIBIDO LA SUMA DE : ", 0, 37, 48, 5);
  h.AddVariable("letras", 48, 37, 120, 5).Wrap();
  h.AddLabel("RD$", 170, 37, 8, 5).Bold();
  h.AddField("DEC_MONTO", 178, 37, 25, 5).Mask("###,###,##0.00").Right().Bold();
  h.AddLabel("Concepto:", 0, 48, 18, 5);
  h.AddField("DEC_CONCEPTO", 18, 48, 185, 5).Wrap();
  // The amount in words is written each time the heading prints.
  h.beforePrint = [this](report::PrintContext& c) {
    c["letras"].SetValue(m_.enLetras(c.AsFloat("DEC_MONTO")));
  };

  report::Report& d = r.detail.AddSubReport(0);
  d.SetData(&lines_);
  d.title.AddLabel("CODIGO CUENTA", 0, 0, 35, 5).Bold();
  d.title.AddLabel("DESCRIPCION DE LA CUENTA", 37, 0, 100, 5).Bold();
  d.title.AddLabel("DEBITO", 139, 0, 31, 5).Right().Bold();
  d.title.AddLabel("CREDITO", 172, 0, 31, 5).Right().Bold();
  d.title.AddLine(0, 5.5, 203);
  d.detail.AddField("CAT_CODIGO", 0, 0, 35, 5);
  d.detail.AddField("cat_descripcion", 37, 0, 100, 5);
  d.detail.AddField("DEC_DEBITO", 139, 0, 31, 5).Mask("#,0.00").Right();
  d.detail.AddField("DEC_CREDITO", 172, 0, 31, 5).Mask("#,0.00").Right();
  d.summary.AddLine(139, 0.5, 64);
  d.summary.AddCalc(report::CalcFunc::Sum, "DEC_DEBITO", 139, 1, 31, 5)
      .Mask("#,0.00")
      .Right()
      .Name("totaldebito");
  d.summary.AddCalc(report::CalcFunc::Sum, "DEC_CREDITO", 172, 1, 31, 5)
      .Mask("#,0.00")
      .Right()
      .Name("totalcredito");

  report::Band& s = r.summary;
  for (const auto& [x, text] :
       {std::pair{0.0, "Autorizado Por"}, {70.0, "Recibido Por"}, {140.0, "Entregado por"}}) {
    s.AddLine(x, 15, 60);
    s.AddLabel(text, x, 16, 60, 5).Center();
  }
}

}  // namespace balemo::receivables
