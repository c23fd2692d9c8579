/*
 * Runs the adjustment form for both entries and exits, with one stored direction deciding its
 * rules, type list and stock check. SetDirection only notes the command; when the form is shown,
 * Activated compares it with the direction in use and reloads the types if the side changed. The
 * supplier is optional: typed codes and codes picked in the search panel both pass through
 * editsup_codigoExit, and HeaderColumns adds the result to the saved header.
 */
#include "inventory/documents/uajustesdeinventario.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

Tfajustesdeinventario& fajustesdeinventario() { return ui::GetFormInstance<Tfajustesdeinventario>(); }

// tdoTipo_ is declared before dir_ in the class, so it already exists when the initializer reads
// it; keep that order.
Tfajustesdeinventario::Tfajustesdeinventario()
    : TDocumentForm("fajustesdeinventario", "Entrada de productos"), dir_(AdjustmentFor(tdoTipo_)) {
  ui::Layout row({.left = 380, .top = memberRowTop_, .labelWidth = 90, .controlWidth = 70, .rowGap = 4});
  row.Row(editsup_codigo).Beside(btnsuplidor, 30).Beside(editsuplidor, 130);
  btnsuplidor.SetIcon("search");
  btnsuplidor.SetTabStop(false);
  editsuplidor.SetReadOnly(true);
  framesuplidores.SetList({"Suplidores", "suplidores", "sup_codigo", "sup_nombre", "sup_estado"});
  framesuplidores.SetBounds(216, 8, 504, 409);
  btnsuplidor.OnClick = ui::Bind(this, &Tfajustesdeinventario::btnsuplidorClick);
  btnsuplidor.SetCssClass("opens-panel");
  editsup_codigo.OnExit = ui::Bind(this, &Tfajustesdeinventario::editsup_codigoExit);
  framesuplidores.unibutton2.OnClick = ui::Bind(this, &Tfajustesdeinventario::framesuplidoresunibutton2Click);
}

void Tfajustesdeinventario::PrepareTypes(db::Query& q) {
  // After construction dir_ changes only here, so rules and type list switch together. Activated
  // counts on the reload coming through this method.
  dir_ = AdjustmentFor(tdoTipo_);
  q.SQL.SetText(R"sql(
    select *, concat(tdo_descripcion, ' (', tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos
     where cia_codigo = :cia_codigo
       and tdo_tipo = 'AJ'
       and tdo_entrada_salida = :tdo_entrada_salida
     order by tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("tdo_entrada_salida").SetAsString(dir_.entry ? "E" : "S");
}

// A command of the other direction while the form stayed open: the types
// follow it, and the chosen type goes since it is of the other side.
void Tfajustesdeinventario::Activated() {
  const AdjustmentDirection now = AdjustmentFor(tdoTipo_);
  SetCaption(now.caption);
  if (now.entry != dir_.entry) {
    ReloadTypes();
    edittri_codigo.Clear();
  }
}

void Tfajustesdeinventario::HeaderColumns(ColumnValues& columns) {
  std::string sup = editsup_codigo.Text();
  if (util::IsBlank(sup)) sup.clear();
  columns.emplace_back("sup_codigo", db::Value(sup));
}

void Tfajustesdeinventario::ShowLoaded(const LoadedDocument& doc) {
  editsup_codigo.SetText(doc.supCodigo);
  editsuplidor.SetText(doc.supNombre);
}

// Exits are checked against the warehouse's stock when the quantity is left;
// posting refuses shortages again, entries take any quantity.
void Tfajustesdeinventario::CheckQuantity(const std::string& alm, const std::string& art, double cantidad) {
  if (dir_.entry || m().hayExistencia(alm, art, cantidad)) return;
  editdti_cantidad.Clear();
  ui::Refuse(editdti_cantidad, m().mensajesistema("cantidad mayor que existencia"));
}

void Tfajustesdeinventario::btnsuplidorClick() {
  // The supplier query is opened on the first click only; later clicks show the rows already
  // fetched.
  if (!framesuplidores.qryConsulta.Active()) framesuplidores.OpenConsulta();
  framesuplidores.Show();
}

void Tfajustesdeinventario::editsup_codigoExit() {
  if (util::IsBlank(editsup_codigo.Text())) {
    editsuplidor.Clear();
    return;
  }
  const std::string nombre = m().buscarSTR("suplidores", "sup_codigo", editsup_codigo.Text(), "sup_nombre");
  // Code and name are cleared before the refusal, so no name stays beside an unknown code. There
  // is no return after Refuse: the method counts on that call not coming back.
  if (nombre.empty()) {
    editsup_codigo.Clear();
    editsuplidor.Clear();
    ui::Refuse(editsup_codigo, m().mensajesistema("codigo no encontrado"));
  }
  editsuplidor.SetText(nombre);
}

void Tfajustesdeinventario::framesuplidoresunibutton2Click() {
  framesuplidores.unibutton2Click();
  editsup_codigo.SetText(framesuplidores.qryConsulta.FieldByName("codigo").AsString());
  editsup_codigoExit();
  // The exit may have cleared the code, so focus moves on to the article only if one is left.
  if (!util::IsBlank(editsup_codigo.Text())) editart_codigo.SetFocus();
}

}  // namespace balemo::inventory
