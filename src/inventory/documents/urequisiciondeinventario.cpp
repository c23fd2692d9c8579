/*
 * Entry form for inventory requisitions, built by switching off the parts of TDocumentForm that
 * deal with cost, reference and concept. The base form drives it through the overrides:
 * PrepareTypes supplies the document types, ShowLine and ShowTotals paint the grid and the footer,
 * and PrintQuery and LayoutReport produce the printout. Its storage goes through store_, whose
 * table names also feed the print query. A requisition picked in the embedded search frame is
 * loaded by filling in type and number and running the same handlers that serve typed input.
 */
#include "inventory/documents/urequisiciondeinventario.h"

#include <initializer_list>

#include "core/uunimainmodule.h"
#include "platform/report/fieldrows.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

// The last enumerator is not a column: it equals 3, the count given to SetColCount, so a new
// column must be added before it.
enum Column { kCodigo = 0, kDescripcion, kCantidad, kRequisicionColumns };

}  // namespace

Tfrequisiciondeinventario& frequisiciondeinventario() {
  return ui::GetFormInstance<Tfrequisiciondeinventario>();
}

Tfrequisiciondeinventario::Tfrequisiciondeinventario()
    : TDocumentForm("frequisiciondeinventario", "Requisición de inventario"), store_(m()) {
  // No reference, debit/credit concept, status word, cost or line total.
  for (ui::Control* c : std::initializer_list<ui::Control*>{
           &edittri_referencia.label, &edittri_referencia, &dblconceptodc.label, &dblconceptodc, &editestado, &lblcosto,
           &lbltotal, &editdti_costo, &editdti_total})
    c->Hide();
  UniButton9.SetCaption("Nueva");
  edittotal.label.SetCaption("Item(s)");
  editart_codigo.SetClearButton(true);
  editdti_cantidad.SetClearButton(true);
  // A requisition line may ask for nothing or give back (zero and negative quantities).
  editdti_cantidad.SetNumberRule(util::kCostColumn);
  sgdetalle.SetColCount(kRequisicionColumns);
  framerequisiciones.SetLeft(3);
  framerequisiciones.SetTop(3);
  framerequisiciones.SetCssClass("over");

  UniButton4.OnClick = ui::Bind(this, &Tfrequisiciondeinventario::UniButton4Click);
  framerequisiciones.UniButton2.OnClick =
      ui::Bind(this, &Tfrequisiciondeinventario::framerequisicionesUniButton2Click);
  // Cancelling runs the frame's own handler first and then gives the form back its size, since
  // UniButton4Click showed the frame over it.
  framerequisiciones.UniButton3.OnClick = [this](ui::Control&) {
    framerequisiciones.UniButton3Click();
    RestoreSize();
  };
  editart_codigo.OnExit = ui::Bind(this, &Tfrequisiciondeinventario::editart_codigoExit);
  editdti_cantidad.OnKeyDown = ui::BindKey(this, &Tfrequisiciondeinventario::editdti_cantidadKeyDown);
}

void Tfrequisiciondeinventario::Closing() { framerequisiciones.qryrequisiciones.Close(); }

// No concept and no split: the rules only name the kind, which requisitions lack.
DocumentRules Tfrequisiciondeinventario::Rules() const {
  // The remaining rules keep their defaults; a concept is not required because its control is
  // hidden here and the user could not fill it in.
  DocumentRules r;
  r.conceptRequired = false;
  return r;
}

// Sets only the text and the company, and leaves opening the query to the caller. Types are
// limited to tdo_tipo 'RM', and the code is appended to the description so that types with equal
// names can be told apart.
void Tfrequisiciondeinventario::PrepareTypes(db::Query& q) {
  q.SQL.SetText(R"sql(
    select *,
           concat(tdo_descripcion,' (',tdo_codigo,')') tdo_descripcion_codigo
      from tipos_documentos
     where cia_codigo = :cia_codigo
       and tdo_tipo = 'RM'
     order by tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
}

// The footer shows how many lines there are, not a sum of their quantities, so a line with
// quantity zero counts as well.
void Tfrequisiciondeinventario::ShowTotals() {
  edittotal.SetText(util::FormatFloat(m().gsFormat, static_cast<double>(Lines().size())));
}

void Tfrequisiciondeinventario::ShowLine(int r, const DocumentLine& l) {
  sgdetalle.SetCell(kCodigo, r, l.artCodigo);
  sgdetalle.SetCell(kDescripcion, r, l.descripcion);
  sgdetalle.SetCell(kCantidad, r, util::FormatFloat(m().gsFormat, l.cantidad));
}

// The article's tax flag and rate ride in the hints of the code and the
// description, "N" and "0" when the code is blank.
void Tfrequisiciondeinventario::editart_codigoExit() {
  // A failed lookup ends here, before the hints are written, so they keep the values of the last
  // article accepted.
  if (!LookUpArticle()) return;
  const std::string codigo = Trim(editart_codigo.Text());
  // These defaults also hold when the code is filled in but the query finds no row.
  std::string impuesto = "N", porciento = "0";
  if (!codigo.empty()) {
    db::Query a(&m().dbConnection);
    OpenArticle(a, codigo, "art_ind_impuesto, art_porciento_itbis");
    if (!a.IsEmpty()) {
      impuesto = a.FieldByName("art_ind_impuesto").AsString();
      porciento = a.FieldByName("art_porciento_itbis").AsString();
    }
  }
  editart_codigo.SetHint(impuesto);
  editart_descripcion.SetHint(porciento);
}

void Tfrequisiciondeinventario::editdti_cantidadKeyDown(ui::Control&, int& key) {
  if (key == ui::VK_RETURN) btnok.SetFocus();
}

void Tfrequisiciondeinventario::UniButton4Click() { ShowOver(framerequisiciones); }

void Tfrequisiciondeinventario::framerequisicionesUniButton2Click() {
  framerequisiciones.UniButton2Click();
  db::Query& q = framerequisiciones.qryrequisiciones;
  // Without an open query or a row there is nothing to read, and the document on the form stays as
  // it is.
  if (!q.Active() || q.IsEmpty()) return;
  RestoreSize();
  // Only the number travels to the form, which reads its own location: a
  // requisition elsewhere is not the one under that number here.
  if (Trim(q.FieldByName("cia_codigo").AsString()) != m().gs_cia_codigo ||
      Trim(q.FieldByName("loc_codigo").AsString()) != m().gs_loc_codigo)
    ui::Refuse(edittri_codigo, m().mensajesistema("transaccion no encontrada"));
  // The handlers are called in the order a user would enter the data, type first and then number,
  // so a picked requisition loads the same way as a typed one.
  dbltipo.SetKeyValue(Trim(q.FieldByName("tdo_codigo").AsString()));
  dbltipoChange();
  edittri_codigo.SetText(std::to_string(q.FieldByName("rem_codigo").AsInteger()));
  edittri_codigoExit();
}

// View, number and item column come from the store, which keeps the printout on the same table
// description that the form saves with.
std::string Tfrequisiciondeinventario::PrintQuery() const {
  const OwnTables& t = store_.Tables();
  return PrintLinesOf(t.view, t.number, t.item);
}

// Letter width, half a page unless the type prints on a full one; no costs.
void Tfrequisiciondeinventario::LayoutReport(report::Report& r, const PrintPlan& plan) {
  const double kWidth = LayoutPage(r, plan);
  auto& ph = r.pageHeader;
  ph.AddRect(60, 21, kWidth - 120, 8);
  ph.AddField("tdo_descripcion", 60, 22, kWidth - 120, 6).Center().Bold().Wrap();

  auto& g = r.AddGroup("rem_codigo");
  g.keepTogether = true;
  auto& gh = g.header;
  // AddCaptionedRow returns where the next row starts; passing top along keeps the rows and the
  // column titles below from overlapping.
  double top = report::AddCaptionedRow(gh, 0, kWidth,
                                       {{.caption = "Concepto:", .captionWidth = 18, .value = "rem_concepto"}});
  top = report::AddCaptionedRow(
      gh, top, kWidth,
      {{.caption = "No. TRS:", .captionWidth = 16, .value = "rem_codigo", .width = 30},
       {.caption = "Fecha:", .captionWidth = 12, .value = "rem_fecha", .width = 30, .mask = "dd/mm/yyyy"},
       {.caption = "Almacén:", .captionWidth = 17, .value = "alm_codigo", .width = 15},
       {.value = "alm_descripcion"}});
  // The fixed widths add up to 97 (30 + 40 + 27); the description declares none.
  report::Columns list({{.field = "art_codigo", .title = "Codigo", .width = 30},
                        {.field = "art_descripcion", .title = "Descripcion"},
                        {.field = "art_referencia", .title = "Referencia", .width = 40},
                        {.field = "rmd_cantidad", .title = "Cant", .width = 27, .mask = "###,##0",
                         .align = report::Align::Right}},
                       kWidth);
  list.fontSize = 9;
  report::AddRuledTitles(gh, list, top + 1);
  list.AddValues(r.detail, 0);
  report::AddSignatures(r.summary, 20, {{10, "Realizado Por"}, {120, "Autorizado Por"}});
}

}  // namespace balemo::inventory
