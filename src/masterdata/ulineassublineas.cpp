/*
 * Builds a two-level catalogue of product lines and their sub-lines, and ties the second level to
 * the chart of accounts. On creation the form reads the inventory control account from the
 * accounting parameters and keeps it with its description. That stored account then drives three
 * things: the filter of the account picker, the starting account of a new sub-line and the check
 * of a typed account before a post.
 */
#include "masterdata/ulineassublineas.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

namespace {
using util::Trim;
// Sub-line accounts sit under the control account without its last two characters.
std::string Prefix(const std::string& cuenta) {
  // With "110501" the prefix is "1105"; a code of one or two characters comes back whole, so the
  // result is empty only for an empty account.
  return cuenta.size() > 2 ? cuenta.substr(0, cuenta.size() - 2) : cuenta;
}
}  // namespace

Tflineassublineas& flineassublineas() { return ui::GetFormInstance<Tflineassublineas>(); }

Tflineassublineas::Tflineassublineas()
    : TPanelCatalogueForm(
          "flineassublineas", "Lineas y sublineas de productos",
          {CodedLevel({.table = "lineas",
                       .codeField = "lin_codigo",
                       .newCaption = "Nueva linea",
                       .tab = "Lineas",
                       .referrers = {{"sublineas", "cia_codigo;lin_codigo", "sublíneas"},
                                     {"articulos", "cia_codigo;lin_codigo", "artículos"}}},
                      80, 280, {StatusColumn("lin_estado")}),
           CodedLevel({.table = "sublineas",
                       .codeField = "sbl_codigo",
                       .newCaption = "Nueva sublinea",
                       .tab = "SubLineas",
                       .parentLevel = 1,
                       .referrers = {{"articulos", "cia_codigo;lin_codigo;sbl_codigo", "artículos"}},
                       .defaults = {{"sbl_markup_vendedor", 0.0}}},
                      80, 220,
                      {TextColumn("cat_inventario", "Cuenta contable", 110),
                       NumberColumn("sbl_markup_vendedor", "Margen", 70, "#,0.00",
                                    util::NotNegative(util::kPercentColumn)),
                       TextColumn("sbl_estado", "Estado", 50)})},
          2, PanelRows(150, 166)) {
  panelRows.Row(cbestado, 160).Row(editcuenta, 140).Row(editdescripcioncuenta, 380).Row(editmargen, 120);
  BindEdits(2, {{&editcuenta, "cat_inventario"}});
  editdescripcioncuenta.SetReadOnly(true);
  BindStatus(2, cbestado, "sbl_estado");
  editmargen.Link.SetDataSource(&dtsDatos2);
  editmargen.Link.SetDataField("sbl_markup_vendedor");
  editmargen.Mask = "#,0.00";
  editmargen.Caption = "Margen de venta";
  // Same rule and mask as the grid column of this field, so both places accept the same margins;
  // change them together.
  editmargen.SetNumberRule(util::NotNegative(util::kPercentColumn));

  fracuentas.SetBounds(580, 48, 352, 500);
  fracuentas.unibutton2.OnClick = ui::Bind(this, &Tflineassublineas::fracuentasUniButton2Click);
  fracuentas.UniDBGrid1.OnDblClick = ui::Bind(this, &Tflineassublineas::fracuentasUniButton2Click);
  fracuentas.unibutton1.OnClick = [](ui::Control&) {};
  // The description box is bound to no field, so it has to be refilled whenever another sub-line
  // becomes current.
  qrydatos2.AfterScroll = [this](db::Query&) { qrydatos2AfterScroll(); };
}

// A blank inventory account in the parameters is named; the lines are listed
// all the same, and the sub-line account list stays off.
void Tflineassublineas::UniFormCreate() {
  m().buscar_parametros("CON");
  cuentaInventario_ =
      m().qryUtility.IsEmpty() ? "" : Trim(m().qryUtility.FieldByName("cat_inventario").AsString());
  // An empty account also turns off the default in NewRecord and the check in BeforePost.
  if (cuentaInventario_.empty()) {
    ui::ShowMessage(m().mensajesistema(
        "Falta la cuenta de inventario (cat_inventario) en los parámetros de contabilidad"));
    fracuentas.Hide();
  } else {
    descripcionInventario_ = m().bCuentaContable(cuentaInventario_);
    ListAccounts(fracuentas,
                 {{.column = "cat_codigo", .values = {Prefix(cuentaInventario_)}, .startsWith = true},
                  {.column = "cat_tipo", .values = {"D"}}});
    fracuentas.Show();
  }
  // Called last, so that the account and the picker are ready before the base class starts its own
  // work.
  TCatalogueForm::UniFormCreate();
}

void Tflineassublineas::fracuentasUniButton2Click() {
  // The picker's current row already holds the description, so no second lookup is made.
  if (TakeAccount(fracuentas, 2, "cat_inventario"))
    editdescripcioncuenta.SetText(fracuentas.qryConsulta.FieldByName("descripcion").AsString());
}

void Tflineassublineas::qrydatos2AfterScroll() {
  ShowAccountName(editdescripcioncuenta, qrydatos2, "cat_inventario");
}

void Tflineassublineas::NewRecord(int level, db::Query& q) {
  if (level == 1) return;
  if (!cuentaInventario_.empty()) q.FieldByName("cat_inventario").SetAsString(cuentaInventario_);
  // With no control account this text is empty, which clears the description left by the previous
  // record.
  editdescripcioncuenta.SetText(descripcionInventario_);
}

// Lines pass unchecked, as they carry no account. With control account 110501, a typed 110502 is
// checked against the prefix 1105.
void Tflineassublineas::BeforePost(int level, db::Query& q) {
  // The control account itself is where a new sub-line starts.
  if (level == 2 && !cuentaInventario_.empty() &&
      q.FieldByName("cat_inventario").AsString() != cuentaInventario_)
    CheckTypedAccount(q, "cat_inventario", {.prefix = Prefix(cuentaInventario_)});
}

}  // namespace balemo::masterdata
