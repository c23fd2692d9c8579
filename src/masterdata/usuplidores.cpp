/*
 * Runs the supplier form on top of the master-record base. The constructor binds the controls to
 * the row in qrydatos and wires the buttons to the pick lists; a choice in a list is written back
 * into that row, or loads another supplier. The base's hooks then fill in a new record, check it,
 * number it and look for documents before a delete. aSecAuto, read once at creation, decides
 * whether codes are typed or counted, and before_ carries the accounts from the start of an edit
 * to the check.
 */
#include "masterdata/usuplidores.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

namespace {

// The order matters: before_ is filled and compared by the same index, so 0 is the liability
// account, 1 the expense account and 2 the withholding account.
constexpr const char* kAccounts[] = {"cat_codigo", "cat_gasto", "cat_retencion"};

// Gathers what the base form needs to know about suppliers: table and key, a permission with its
// refusal text for each of create, modify and remove, and the label and column pairs of the image.
// A column left out of the image, such as sup_email, does not appear in it.
MasterRecordKind SupplierKind() {
  return {.table = "suplidores",
          .keyFields = "cia_codigo;sup_codigo",
          .codeField = "sup_codigo",
          .newCaption = "Nuevo suplidor",
          .create = {"usr_crea_suplidor", "no puede crear suplidores"},
          .modify = {"usr_modifica_suplidor", "no puede modificar suplidores"},
          .remove = {"usr_borra_suplidor", "no puede borrar suplidores"},
          .blankCode = "codigo no valido",
          .process = "suplidores",
          .auditKind = "sup",
          .image = {{"CODIGO", "sup_codigo"},
                    {"NOMBRE", "sup_nombre"},
                    {"DIRECCION", "sup_direccion"},
                    {"TELEFONO", "sup_telefono"},
                    {"TIPO", "tsu_codigo"},
                    {"RNC", "sup_rnc"},
                    {"CUENTA PASIVO", "cat_codigo"},
                    {"PAGA ITBIS", "sup_ind_itbis"},
                    {"ITBIS EN COSTO", "sup_transparentar_itbis"},
                    {"CUENTA RETENCION", "cat_retencion"},
                    {"INFORMAL", "sup_ind_informal"},
                    {"CUENTA GASTO", "cat_gasto"},
                    {"CUENTA BANCO", "sup_cuenta_banco"}}};
}

}  // namespace

Tfsuplidores& fsuplidores() { return ui::GetFormInstance<Tfsuplidores>(); }

Tfsuplidores::Tfsuplidores() : TMasterRecordForm("fsuplidores", "Suplidores", SupplierKind()) {
  SetClientSize(900, 600);
  ui::Layout rows({.top = 48, .labelWidth = 130, .controlWidth = 140});
  rows.Row(editcodigo).Beside(UniButton5, 30);
  rows.Row(editnombre, 380)
      .Row(editdireccion, 380)
      .Row(editcontacto, 380);
  rows.Row(editrnc).Row(edittelefono).Row(edittelefonootro);
  rows.Row(editfax).Row(editemail, 380).Row(editcuentabanco);
  rows.Row(edittsu_codigo).Beside(UniButton1, 30).Beside(edittiposuplidor, 200);
  rows.Row(editcat_codigo).Beside(UniButton2, 30).Beside(editcuentapasivo, 200);
  rows.Row(editcat_gasto).Beside(UniButton3, 30).Beside(editcuentagasto, 200);
  rows.Row(editcat_retencion).Beside(UniButton4, 30).Beside(editcuentaretencion, 200);
  rows.Row(editretencion, 100).Row(editdias, 100);
  rows.Row(editmargen, 100).Row(editcuotas, 100);
  rows.Row(chkitbis, 200).Row(chktransparentar, 200).Row(chkinformal, 200).Row(chkncf, 200);

  // Each box is paired with its column here and bound in the loop below, so a new text field needs
  // an entry in this table as well as a row in the layout.
  const std::pair<ui::DBEdit*, const char*> edits[] = {{&editcodigo, "sup_codigo"},
                                                       {&editnombre, "sup_nombre"},
                                                       {&editdireccion, "sup_direccion"},
                                                       {&editcontacto, "sup_contacto"},
                                                       {&editrnc, "sup_rnc"},
                                                       {&edittelefono, "sup_telefono"},
                                                       {&edittelefonootro, "sup_telefono_otro"},
                                                       {&editfax, "sup_fax"},
                                                       {&editemail, "sup_email"},
                                                       {&editcuentabanco, "sup_cuenta_banco"},
                                                       {&edittsu_codigo, "tsu_codigo"},
                                                       {&editcat_codigo, "cat_codigo"},
                                                       {&editcat_gasto, "cat_gasto"},
                                                       {&editcat_retencion, "cat_retencion"}};
  for (auto [e, f] : edits) {
    e->SetDataSource(&dtsdatos);
    e->SetDataField(f);
  }
  // The code starts locked; NewRecord unlocks it when there is no counter, and Shown locks it
  // again.
  editcodigo.SetLocked(true);
  // A supplier is paid in one instalment at least.
  for (auto [e, f, c, rule] :
       {std::tuple{&editretencion, "sup_retencion", "% de retención", util::kPercentage},
        {&editdias, "sup_dias_entregar", "Días e.", util::NotNegative(util::kCountColumn)},
        {&editmargen, "sup_markup_adicional", "Margen de venta", util::NotNegative(util::kPercentColumn)},
        {&editcuotas, "sup_cantidad_cuotas", "Cantidad de cuotas", util::Positive(util::kCountColumn)}}) {
    e->Link.SetDataSource(&dtsdatos);
    e->Link.SetDataField(f);
    e->Caption = c;
    // The rule differs by column: days and margin may be 0, while instalments must be above 0, so
    // 0 instalments does not satisfy its rule.
    e->SetNumberRule(rule);
  }
  for (auto [c, f] : {std::pair{&chkitbis, "sup_ind_itbis"},
                      {&chktransparentar, "sup_transparentar_itbis"},
                      {&chkinformal, "sup_ind_informal"},
                      {&chkncf, "sup_requiere_ncf"}}) {
    c->Link.SetDataSource(&dtsdatos);
    c->Link.SetDataField(f);
  }
  SetEnterMovesFocus(true);

  core::TUniMainModule& mm = m();
  // Ties a code column to the box that shows its description, with the lookup that turns one into
  // the other. Redescribe later names the same column to refresh the box after code has changed
  // the value.
  Describe(edittsu_codigo, "tsu_codigo", edittiposuplidor, [&mm](const std::string& c) {
    return mm.buscarSTR("tipos_suplidores", "tsu_codigo", c, "tsu_descripcion");
  });
  // One lookup serves the three accounts, since they all come from the same chart of accounts.
  auto cuenta = [&mm](const std::string& c) { return mm.bCuentaContable(c); };
  Describe(editcat_codigo, "cat_codigo", editcuentapasivo, cuenta);
  Describe(editcat_gasto, "cat_gasto", editcuentagasto, cuenta);
  Describe(editcat_retencion, "cat_retencion", editcuentaretencion, cuenta);
  // Leaving the type box does more than refresh its description: it may also bring in the type's
  // liability account.
  edittsu_codigo.OnExit = [this](ui::Control&) { edittsu_codigoExit(); };

  // The five lists share one size and one place, so they would cover each other; the buttons
  // therefore go through ShowOnly, which is given the one list wanted.
  for (ui::Control* f : std::initializer_list<ui::Control*>{&frasuplidor, &fratipo, &fractapasivo,
                                                            &fractagasto, &fractaretencion}) {
    f->SetWidth(420);
    f->SetHeight(420);
    AddPickList(*f, 560, 48);
  }
  // The search shows another supplier, so it waits for the edit to end; the
  // type and account pickers fill the row being edited.
  EnableWhile(UniButton5, WorksWhile::Browsing);
  for (ui::Button* b : {&UniButton1, &UniButton2, &UniButton3, &UniButton4})
    EnableWhile(*b, WorksWhile::Editing);
  UniButton5.OnClick = ui::Bind(this, &Tfsuplidores::UniButton5Click);
  UniButton1.OnClick = [this](ui::Control&) {
    // The list of types is opened at the first use and kept open for later ones.
    if (!fratipo.qryConsulta.Active()) fratipo.OpenConsulta();
    ShowOnly(&fratipo);
  };
  UniButton2.OnClick = [this](ui::Control&) { ShowOnly(&fractapasivo); };
  UniButton3.OnClick = [this](ui::Control&) { ShowOnly(&fractagasto); };
  UniButton4.OnClick = [this](ui::Control&) { ShowOnly(&fractaretencion); };
  frasuplidor.UniDBGrid1.OnDblClick = ui::Bind(this, &Tfsuplidores::frasuplidorUniDBGrid1DblClick);
  fratipo.UniDBGrid1.OnDblClick = ui::Bind(this, &Tfsuplidores::fratipoUniDBGrid1DblClick);
  fratipo.unibutton2.OnClick = ui::Bind(this, &Tfsuplidores::fratipounibutton2Click);
  const std::tuple<core::Tfframecatalogodecuentas*, const char*, ui::Edit*> searches[] = {
      {&fractapasivo, "cat_codigo", &editcuentapasivo},
      {&fractagasto, "cat_gasto", &editcuentagasto},
      {&fractaretencion, "cat_retencion", &editcuentaretencion}};
  // The frame, column and box are captured by value because the loop's variables are gone by the
  // time of a double click. The pointers stay good, as they lead to members of this form and to
  // string literals.
  for (auto [frame, field, box] : searches)
    frame->UniDBGrid1.OnDblClick = [this, frame, field, box](ui::Control&) {
      AccountDblClick(*frame, field, *box);
    };
}

void Tfsuplidores::UniFormCreate() {
  // Codes are counted when the "SUP" sequence gives any text for its last number, so a counter
  // that stands at "0" still counts. This has to be set before NewRecord or AssignCode runs, as
  // both go by it.
  aSecAuto = !m().buscarSTR("secuencias", "sec_codigo", "SUP", "sec_ultimo").empty();
  frasuplidor.SetList({"", "suplidores", "sup_codigo", "sup_nombre", "sup_estado"});
  fratipo.SetList({"Tipos de suplidores", "tipos_suplidores", "tsu_codigo", "tsu_descripcion", "tsu_estado"});
  TMasterRecordForm::UniFormCreate();
}

void Tfsuplidores::UniButton5Click() {
  // Loading another supplier would replace the row being edited, so the handler makes the test
  // itself as well as having its button limited to browsing.
  if (Editing()) return;
  if (!frasuplidor.qryConsulta.Active()) frasuplidor.OpenConsulta();
  ShowOnly(&frasuplidor);
}

void Tfsuplidores::frasuplidorUniDBGrid1DblClick() {
  // The frame's own handling of the double click comes first, then the chosen row is read. The
  // list gives its code as "codigo", whatever the column is called in the table.
  frasuplidor.UniDBGrid1DblClick();
  Load(frasuplidor.qryConsulta.FieldByName("codigo").AsString());
  ShowOnly(nullptr);
}

void Tfsuplidores::fratipoUniDBGrid1DblClick() {
  fratipo.UniDBGrid1DblClick();
  TakeType();
}

void Tfsuplidores::fratipounibutton2Click() {
  fratipo.unibutton2Click();
  TakeType();
}

// Both ways of choosing a type, the double click and the frame's button, end here. The exit
// handler is called by hand because setting the field from code is not leaving the box, and
// without it the type's liability account would not be brought in. When nothing is being edited
// the list just closes.
void Tfsuplidores::TakeType() {
  if (Editing()) {
    qrydatos.FieldByName("tsu_codigo").SetAsString(fratipo.qryConsulta.FieldByName("codigo").AsString());
    edittiposuplidor.SetText(fratipo.qryConsulta.FieldByName("descripcion").AsString());
    edittsu_codigoExit();
  }
  ShowOnly(nullptr);
}

// A type that names a liability account gives it to the supplier.
void Tfsuplidores::edittsu_codigoExit() {
  // Nothing is written outside an edit. A type that is blank, not found or without an account
  // leaves the supplier's liability account alone; any other replaces it, even one already filled
  // in. With account "X" on the supplier, a type naming "Y" gives "Y", and a type whose account is
  // "  " keeps "X".
  if (!Editing()) return;
  Redescribe("tsu_codigo");
  const std::string tipo = qrydatos.FieldByName("tsu_codigo").AsString();
  if (tipo.find_first_not_of(' ') == std::string::npos) return;
  db::Query t(&m().dbConnection);
  t.SQL.SetText(R"sql(
    select cat_codigo from tipos_suplidores
     where cia_codigo = :cia_codigo and tsu_codigo = :tsu_codigo)sql");
  // Types are looked up within the session company, since another company may use the same type
  // code.
  t.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  t.ParamByName("tsu_codigo").SetAsString(tipo);
  t.Open();
  if (t.IsEmpty()) return;
  const std::string cuenta = t.FieldByName("cat_codigo").AsString();
  if (cuenta.find_first_not_of(' ') == std::string::npos) return;
  qrydatos.FieldByName("cat_codigo").SetAsString(cuenta);
  Redescribe("cat_codigo");
}

// Only detail accounts are taken; a heading account leaves the search open.
void Tfsuplidores::AccountDblClick(core::Tfframecatalogodecuentas& frame, const std::string& field,
                                   ui::Edit& box) {
  db::Query& c = frame.qryCuentas;
  // An empty or closed list is treated like a heading account: nothing is taken and the search
  // stays open.
  if (!c.Active() || c.IsEmpty() || c.FieldByName("cat_tipo").AsString() != "D") return;
  // The description is copied from the same row as the code, which saves a second lookup. Outside
  // an edit a detail account only closes the search.
  if (Editing()) {
    qrydatos.FieldByName(field).SetAsString(c.FieldByName("cat_codigo").AsString());
    box.SetText(c.FieldByName("cat_descripcion").AsString());
  }
  ShowOnly(nullptr);
}

void Tfsuplidores::NewRecord(db::Query& q) {
  // Codes of saved suppliers stay as they are; only a new one may be typed.
  editcodigo.SetLocked(aSecAuto);
  // Drops the accounts remembered from the last supplier edited, which have nothing to do with the
  // new one.
  for (auto& b : before_) b.clear();
  q.FieldByName("sup_dias_entregar").SetAsInteger(0);
  q.FieldByName("sup_markup_adicional").SetAsFloat(0);
  // One rather than 0, because the number rule of this box asks for a positive count.
  q.FieldByName("sup_cantidad_cuotas").SetAsInteger(1);
  q.FieldByName("sup_ind_itbis").SetAsString("S");
  q.FieldByName("sup_transparentar_itbis").SetAsString("S");
  q.FieldByName("sup_ind_informal").SetAsString("N");
  q.FieldByName("sup_requiere_ncf").SetAsString("S");
  q.FieldByName("sup_estado").SetAsString("A");
}

// Remembers the three accounts before the user can change them, for CheckRecord to compare with.
void Tfsuplidores::BeforeEditing(db::Query& q) {
  for (int i = 0; i < 3; ++i) before_[i] = q.FieldByName(kAccounts[i]).AsString();
}

// Checks the name, then the type, then the accounts. A new record has all three accounts checked,
// but an existing one only those whose text differs from before_. If just the telephone changes,
// no account is checked, so a supplier can still be saved when an old account would no longer
// pass; if only cat_gasto changes, that one alone is checked.
void Tfsuplidores::CheckRecord(db::Query& q) {
  if (util::IsBlank(q.FieldByName("sup_nombre").AsString()))
    ui::Refuse(m().mensajesistema("digite un nombre"));
  CheckCatalogueCodes(m(), q, {{"tsu_codigo", "tipos_suplidores", "el tipo de suplidor"}});
  for (int i = 0; i < 3; ++i)
    if (q.State() == db::DataSetState::Insert || q.FieldByName(kAccounts[i]).AsString() != before_[i])
      CheckChangedAccount(kAccounts[i]);
}

void Tfsuplidores::AssignCode(db::Query& q) {
  // With a counter, the next number replaces whatever the code field holds, written without
  // leading zeros: 7 becomes "7". Without one, the typed code stays.
  if (aSecAuto) q.FieldByName("sup_codigo").SetAsString(std::to_string(m().b_siguiente("SUP", true)));
}

// Inventory documents and payables are matched on company and supplier together, as the same
// supplier code may exist in another company.
void Tfsuplidores::CheckDelete(db::Query& q) {
  CheckReferrers(m().dbConnection, q,
                 {{"transacciones_inv", "cia_codigo;sup_codigo", "documentos de inventario"},
                  {"transacciones_cxp", "cia_codigo;sup_codigo", "cuentas por pagar"}});
}

}  // namespace balemo::masterdata
