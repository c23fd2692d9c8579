#include "masterdata/ulineassublineas.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

namespace {
using util::Trim;
// Sub-line accounts sit under the control account without its last two characters.
std::string Prefix(const std::string& cuenta) {
  return cuenta.size() > 2 ? cuenta.substr(0, cuenta.size() - 2) : cuenta;
}
}  // namespace

Tflineassublineas& flineassublineas() { return ui::GetFormInstance<Tflineassublineas>(); }

Tflineassublineas::Tflineassublineas()
    : TCatalogueForm("flineassublineas", "Lineas y sublineas de productos",
                     {{.table = "lineas",
                       .keyFields = "cia_codigo;lin_codigo",
                       .codeField = "lin_codigo",
                       .order = "lin_codigo",
                       .newCaption = "Nueva linea",
                       .tab = "Lineas",
                       .referrers = {{"sublineas", "cia_codigo;lin_codigo", "sublíneas"},
                                     {"articulos", "cia_codigo;lin_codigo", "artículos"}}},
                      {.table = "sublineas",
                       .keyFields = "cia_codigo;lin_codigo;sbl_codigo",
                       .codeField = "sbl_codigo",
                       .order = "sbl_codigo",
                       .newCaption = "Nueva sublinea",
                       .tab = "SubLineas",
                       .parentLevel = 1,
                       .parentField = "lin_codigo",
                       .referrers = {{"articulos", "cia_codigo;lin_codigo;sbl_codigo", "artículos"}}}}) {
  auto& g1 = Grid(1);
  g1.AddColumn("lin_codigo", "Código", 80);
  g1.AddColumn("lin_descripcion", "Descripción", 280);
  g1.AddPickColumn("lin_estado", "Estado", {"A", "I"}, 60);
  auto& g2 = Grid(2);
  g2.SetReadOnly(true);
  g2.AddColumn("sbl_codigo", "Código", 80);
  g2.AddColumn("sbl_descripcion", "Descripción", 220);
  g2.AddColumn("cat_inventario", "Cuenta contable", 110);
  g2.AddNumberColumn("sbl_markup_vendedor", "Margen", 70, "#,0.00").Rule =
      util::NotNegative(util::kPercentColumn);
  g2.AddColumn("sbl_estado", "Estado", 50);

  pnlformulario.SetBounds(0, 0, 556, 470);
  int top = 12;
  for (auto [l, c, w] : {std::tuple<ui::Label*, ui::Control*, int>{&editcodigo.label, &editcodigo, 100},
                         {&editdescripcion.label, &editdescripcion, 380},
                         {&cbestado.label, &cbestado, 160},
                         {&editcuenta.label, &editcuenta, 140},
                         {&editdescripcioncuenta.label, &editdescripcioncuenta, 380},
                         {&editmargen.label, &editmargen, 120}}) {
    l->SetBounds(12, top + 6, 150, 22);
    c->SetBounds(166, top, w, 30);
    top += 40;
  }
  for (auto [e, f] : {std::pair{&editcodigo, "sbl_codigo"},
                      {&editdescripcion, "sbl_descripcion"},
                      {&editcuenta, "cat_inventario"}}) {
    e->SetDataSource(&dtsDatos2);
    e->SetDataField(f);
  }
  editdescripcioncuenta.SetReadOnly(true);
  cbestado.SetItems({"Activo", "Inactivo"});
  cbestado.StoreFirstLetter = true;
  cbestado.Link.SetDataSource(&dtsDatos2);
  cbestado.Link.SetDataField("sbl_estado");
  editmargen.Link.SetDataSource(&dtsDatos2);
  editmargen.Link.SetDataField("sbl_markup_vendedor");
  editmargen.Mask = "#,0.00";
  editmargen.Caption = "Margen de venta";
  editmargen.SetNumberRule(util::NotNegative(util::kPercentColumn));
  SetFormPanel(2, &pnlformulario);

  fracuentas.SetBounds(580, 48, 352, 500);
  fracuentas.unibutton2.OnClick = ui::Bind(this, &Tflineassublineas::fracuentasUniButton2Click);
  fracuentas.UniDBGrid1.OnDblClick = ui::Bind(this, &Tflineassublineas::fracuentasUniButton2Click);
  fracuentas.unibutton1.OnClick = [](ui::Control&) {};
  qrydatos2.AfterScroll = [this](db::Query&) { qrydatos2AfterScroll(); };
}

// A blank inventory account in the parameters is named; the lines are listed
// all the same, and the sub-line account list stays off.
void Tflineassublineas::UniFormCreate() {
  m().buscar_parametros("CON");
  cuentaInventario_ =
      m().qryUtility.IsEmpty() ? "" : Trim(m().qryUtility.FieldByName("cat_inventario").AsString());
  if (cuentaInventario_.empty()) {
    ui::ShowMessage(m().mensajesistema(
        "Falta la cuenta de inventario (cat_inventario) en los parámetros de contabilidad"));
    fracuentas.Hide();
  } else {
    descripcionInventario_ = m().bCuentaContable(cuentaInventario_);
    fracuentas.aTabla = "catalogo_cuentas";
    fracuentas.aCampoCodigo = "cat_codigo";
    fracuentas.aCampoDescripcion = "cat_descripcion";
    fracuentas.aNarrowing = {
        {.column = "cat_codigo", .values = {Prefix(cuentaInventario_)}, .startsWith = true},
        {.column = "cat_tipo", .values = {"D"}}};
    fracuentas.OpenConsulta();
    fracuentas.Show();
  }
  TCatalogueForm::UniFormCreate();
}

void Tflineassublineas::fracuentasUniButton2Click() {
  db::Query& c = fracuentas.qryConsulta;
  if (!dtsDatos2.Editing() || !c.Active() || c.IsEmpty()) return;
  qrydatos2.FieldByName("cat_inventario").SetAsString(c.FieldByName("codigo").AsString());
  editdescripcioncuenta.SetText(c.FieldByName("descripcion").AsString());
}

void Tflineassublineas::qrydatos2AfterScroll() {
  editdescripcioncuenta.Clear();
  if (!qrydatos2.IsEmpty() && !qrydatos2.FieldByName("cat_inventario").IsNull())
    editdescripcioncuenta.SetText(m().bCuentaContable(qrydatos2.FieldByName("cat_inventario").AsString()));
}

void Tflineassublineas::NewRecord(int level, db::Query& q) {
  if (level == 1) {
    q.FieldByName("lin_estado").SetAsString("A");
    return;
  }
  if (!cuentaInventario_.empty()) q.FieldByName("cat_inventario").SetAsString(cuentaInventario_);
  editdescripcioncuenta.SetText(descripcionInventario_);
  q.FieldByName("sbl_estado").SetAsString("A");
  q.FieldByName("sbl_markup_vendedor").SetAsFloat(0);
}

void Tflineassublineas::BeforePost(int level, db::Query& q) {
  // The control account itself is where a new sub-line starts.
  if (level == 2 && !cuentaInventario_.empty() &&
      q.FieldByName("cat_inventario").AsString() != cuentaInventario_)
    CheckTypedAccount(q, "cat_inventario", {.prefix = Prefix(cuentaInventario_)});
}

}  // namespace balemo::masterdata
