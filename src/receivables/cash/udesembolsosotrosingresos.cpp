/*
 * Enters, loads and saves the two kinds of cash document, disbursements and other income, and in
 * decision mode authorises or annuls one that was already chosen. SetKind comes first, because it
 * derives the kind from the caption and opens the list of types that the other steps read. A
 * document is then addressed by location, type and number; changing one of the first two, or the
 * box, clears the number. The exit handlers check each field and remember the accounts and fiscal
 * data that Header() gathers for CashDocumentRules, while the save hands a CashDraft to
 * SaveCashDocument and shows what comes back. Attachments, the voucher and the decisions reuse the
 * same document key.
 */
#include "receivables/cash/udesembolsosotrosingresos.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <utility>

#include "core/menucommands.h"
#include "core/ncfform.h"
#include "core/parametros.h"
#include "core/pickers.h"
#include "core/services_internal.h"
#include "platform/ui/layout.h"
#include "platform/ui/messages.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"
#include "receivables/cash/cashattachments.h"
#include "receivables/cash/cashledger.h"
#include "receivables/cash/cashposting.h"
#include "receivables/cash/cashsave.h"

namespace balemo::receivables {

using util::IsBlank;
using util::Trim;

namespace {

core::TUniMainModule& mm() { return core::UniMainModule(); }

void Error(const std::string& text) { ui::MessageDlg(text, ui::mtError, ui::mbOK); }

// The types a kind's form offers, the company's active ones: other income
// the type the cash parameters name, disbursements the outgoing types of the
// register that touch neither stock nor the ledgers. While the company keeps
// no cash parameters, other income any type of its class and disbursements
// the outgoing register types that touch neither stock nor receivables.
void OpenCashTypes(db::Query& q, const std::string& cia, CashKind kind, bool parametros,
                   const std::string& otroIngreso) {
  q.Close();
  // The company is bound once at the end because all four variants share it; tdo_codigo exists as
  // a parameter in just the first branch and is bound there.
  q.SQL.SetText(
      R"sql(select *, concat(tdo_descripcion, ' (', tdo_codigo, ')') descripcion from tipos_documentos
 where cia_codigo = :cia_codigo and tdo_estado = 'A')sql");
  if (parametros && kind == CashKind::OtherIncome) {
    q.SQL.Add("and tdo_codigo = :tdo_codigo");
    q.ParamByName("tdo_codigo").SetAsString(Trim(otroIngreso));
  } else if (parametros) {
    q.SQL.Add(R"sql(and tdo_tipo = 'DV' and tdo_debito_credito = 'C' and tdo_afecta_existencia = 'N'
   and tdo_ind_cuadre_caja = 'S' and tdo_afecta_cxc = 'N' and tdo_afecta_cxp = 'N')sql");
  } else if (kind == CashKind::OtherIncome) {
    q.SQL.Add("and tdo_tipo = 'OI'");
  } else {
    q.SQL.Add(R"sql(and tdo_tipo = 'DV' and tdo_ind_cuadre_caja = 'S' and tdo_afecta_cxc = 'N'
   and tdo_afecta_existencia = 'N')sql");
  }
  q.SQL.Add("order by tdo_descripcion");
  q.ParamByName("cia_codigo").SetAsString(cia);
  q.Open();
}

// The refusal itself says whether it is an error or a notice, which picks the dialog.
void Tell(const CashRefusal& r) {
  if (r.error)
    Error(r.text);
  else
    ui::ShowMessage(r.text);
}

}  // namespace

// The caption is more than a title: SetKind works out the document kind from it, so a caption that
// KindOfCaption reads differently changes the types offered and the rules applied.
Tfdesembolsosotrosingresos& OpenCashEntry(const std::string& caption) {
  Tfdesembolsosotrosingresos& f = fdesembolsosotrosingresos();
  f.SetKind(caption);
  return f;
}

Tfdesembolsosotrosingresos& fdesembolsosotrosingresos() {
  return ui::GetFormInstance<Tfdesembolsosotrosingresos>();
}

Tfdesembolsosotrosingresos::Tfdesembolsosotrosingresos() : Form("fdesembolsosotrosingresos") {
  ui::Layout rows({.top = 12, .labelWidth = 130, .controlWidth = 300});
  rows.Row(dbltipo)
      .Row(dbllocalidad)
      .Row(editdec_codigo, 110)
      .Row(editcaj_codigo, 110)
      .Row(editdec_fecha, 110)
      .Row(editdec_beneficiario)
      .Row(editrnc, 160)
      .Row(editdec_ncf, 200)
      .Row(dblccg)
      .Row(dblconcepto)
      .Row(editdec_concepto)
      .Row(editsubtotal, 120)
      .Row(editItbis, 120)
      .Row(editotrosImpuestos, 120)
      .Row(editdec_monto, 120);
  // Beside the short fields of the column: the status and the search, the
  // box's name, the tax check box.
  const int x = editdec_codigo.Left();
  lblestado.SetBounds(x + 120, editdec_codigo.Top(), 120, 22);
  btnbuscar.SetBounds(x + 250, editdec_codigo.Top(), 30, 24);
  btnbuscar.SetIcon("search");
  UniButton2.SetBounds(x + 116, editcaj_codigo.Top(), 30, 24);
  UniButton2.SetIcon("search");
  editcaja.SetBounds(x + 152, editcaj_codigo.Top(), 148, 24);
  editcaja.SetReadOnly(true);
  cbItbis.SetBounds(x + 130, editsubtotal.Top(), 140, 24);
  editdec_monto.SetReadOnly(true);

  // The distribution, right of the header's column.
  const int r = rows.Right() + 20;
  editcuenta.label.SetBounds(r, 12, 60, 22);
  editcuenta.SetBounds(r + 60, 12, 110, 24);
  UniButton5.SetBounds(r + 175, 12, 30, 24);
  UniButton5.SetIcon("search");
  editdescripcioncuenta.SetBounds(r + 210, 12, 200, 24);
  editdescripcioncuenta.SetReadOnly(true);
  editdebito.label.SetBounds(r, 44, 60, 22);
  editdebito.SetBounds(r + 60, 44, 110, 24);
  editcredito.label.SetBounds(r + 180, 44, 60, 22);
  editcredito.SetBounds(r + 240, 44, 110, 24);
  btnOk.SetBounds(r + 60, 76, 60, 26);
  btnCancel.SetBounds(r + 125, 76, 60, 26);
  btndc.SetBounds(r + 190, 76, 60, 26);
  btndc.SetHint("Detalle contable");
  sgDetalle.SetBounds(r, 110, 410, 380);
  // The grid starts with one blank row because entry works through the current row: btnOkClick
  // fills it and adds the next blank one.
  sgDetalle.SetColCount(4);
  sgDetalle.SetRowCount(1);
  sgDetalle.SetColumnTitles({"Cuenta", "Descripción", "Débito", "Crédito"});
  sgDetalle.SetColWidth(1, 160);
  sgDetalle.SetColAlignment(2, ui::TextAlign::Right);
  sgDetalle.SetColAlignment(3, ui::TextAlign::Right);
  edittotaldebito.SetBounds(r + 160, 496, 120, 24);
  edittotalcredito.SetBounds(r + 286, 496, 120, 24);
  edittotaldebito.SetReadOnly(true);
  edittotalcredito.SetReadOnly(true);
  // The grid is 410 wide and keeps 10 free at its right, hence 420. With r at 500 the form becomes
  // 920 wide; up to r = 480 it stays at 900.
  const int width = std::max(900, r + 420);
  SetClientSize(width, 640);
  pnlfooter.SetBounds(0, 590, width, 50);
  btnnuevo.SetBounds(width - 240, 8, 110, 34);
  btngrabar.SetBounds(width - 120, 8, 110, 34);

  // Types and locations use queries of this form. Cost classes and concepts come from queries of
  // the main module, which UniFormCreate opens, so those two lists depend on that shared state.
  core::TUniMainModule& m = mm();
  qrytipos.SetConnection(&m.dbConnection);
  dbltipo.SetList(&qrytipos, "TDO_CODIGO", "descripcion");
  qrylocalidades.SetConnection(&m.dbConnection);
  qrylocalidades.SQL.SetText(core::kUserLocationsOfDivision);
  dbllocalidad.SetList(&qrylocalidades, "loc_codigo", "loc_descripcion_codigo");
  dblccg.SetList(&m.qryClasesCostosGastos, "CCG_CODIGO", "descripcion");
  dblconcepto.SetList(&m.qryconceptosdesembolsos, "CDC_CODIGO", "descripcion_codigo");

  OnCreate = ui::Bind(this, &Tfdesembolsosotrosingresos::UniFormCreate);
  OnClose = [](ui::Control&, ui::CloseAction& action) { action = ui::CloseAction::Free; };
  dbltipo.OnChange = ui::Bind(this, &Tfdesembolsosotrosingresos::dbltipoChange);
  dbllocalidad.OnChange = ui::Bind(this, &Tfdesembolsosotrosingresos::dbllocalidadChange);
  editcaj_codigo.OnChange = ui::Bind(this, &Tfdesembolsosotrosingresos::editcaj_codigoChange);
  editcaj_codigo.OnExit = ui::Bind(this, &Tfdesembolsosotrosingresos::editcaj_codigoExit);
  dblconcepto.OnChange = ui::Bind(this, &Tfdesembolsosotrosingresos::dblconceptoChange);
  editdec_codigo.OnExit = ui::Bind(this, &Tfdesembolsosotrosingresos::editdec_codigoExit);
  // Each amount is judged as it is left, with the words the save uses.
  for (auto [box, field] : {std::pair{&editsubtotal, kSubtotalCaption},
                            {&editItbis, kItbisCaption},
                            {&editotrosImpuestos, kOtrosImpuestosCaption}})
    box->OnExit = [this, box, field](ui::Control&) {
      // The exit handler goes on to gettotal when the amount is accepted, so the tax deduction and
      // the total follow each accepted change.
      if (auto no = HeaderAmountRefusal(mm(), field, *box)) ui::Refuse(*box, *no);
      gettotal();
    };
  // Checked after the amounts were typed, the tax comes off at once; without
  // a tax to take off, the keyboard goes where it is typed. Unchecked, the
  // subtotal goes back to what was typed.
  cbItbis.SetHint("El ITBIS escrito se descuenta del subtotal");
  cbItbis.SetShowHint(true);
  cbItbis.OnChange = [this](ui::Control&) {
    gettotal();
    if (cbItbis.Checked() && !subtotalConItbis_) editItbis.SetFocus();
  };
  editrnc.OnExit = ui::Bind(this, &Tfdesembolsosotrosingresos::editrncExit);
  editdec_ncf.OnExit = ui::Bind(this, &Tfdesembolsosotrosingresos::editdec_ncfExit);
  editcuenta.OnExit = ui::Bind(this, &Tfdesembolsosotrosingresos::editcuentaExit);
  // A readable amount is reformatted; anything else stays as typed, for the user to correct, and
  // btnOkClick does not accept it.
  editdebito.OnExit = [this](ui::Control&) {
    if (auto v = editdebito.TypedAmount()) editdebito.SetText(Money(*v));
  };
  editcredito.OnExit = [this](ui::Control&) {
    if (auto v = editcredito.TypedAmount()) editcredito.SetText(Money(*v));
  };
  btnOk.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnOkClick);
  sgDetalle.OnDblClick = ui::Bind(this, &Tfdesembolsosotrosingresos::sgDetalleDblClick);
  btnCancel.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnCancelClick);
  btndc.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btndcClick);
  btnnuevo.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnnuevoClick);
  btngrabar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btngrabarClick);
  // The attachment buttons are placed relative to btnnuevo, so this has to follow the footer's
  // layout.
  SetUpAttachments();
  BindDecisionAndSearch();
}

// Without a configured format, 1234.5 shows as 1,234.50.
std::string Tfdesembolsosotrosingresos::Money(double v) const {
  return util::FormatFloat(IsBlank(mm().gsFormat) ? "#,0.00" : mm().gsFormat, v);
}

void Tfdesembolsosotrosingresos::ShowToday() {
  // The server's date is used, the same one the save falls back on when the date box holds no
  // valid date.
  const DateTime hoy = mm().ServerToday();
  editdec_fecha.SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

// A number has meaning only within its location and type. Were it kept after one of them changed,
// the next save would address a different document. Amounts, beneficiary and lines are left alone,
// so a new document can move to another type or box without retyping.
void Tfdesembolsosotrosingresos::StartOver() {
  editdec_codigo.SetText("");
  ShowStatus(0);
  ShowToday();
}

void Tfdesembolsosotrosingresos::UniFormCreate() {
  core::TUniMainModule& m = mm();
  // This is a starting value; OpenLocations ends in dbllocalidadChange, which works it out again
  // for the selected location. The two empty arguments ask for the session's own division and
  // location.
  aLocalidadFiscal = m.gbLocalidadFiscal;
  ShowToday();
  for (ui::Edit* e : {&editsubtotal, &editItbis, &editotrosImpuestos}) e->SetText("0.00");
  OpenLocations("", "");
  m.Openquery(m.qryconceptosdesembolsos, "", m.gs_cia_codigo);
  m.Openquery(m.qryClasesCostosGastos, "", m.gs_cia_codigo);
}

void Tfdesembolsosotrosingresos::SetKind(const std::string& caption) {
  core::TUniMainModule& m = mm();
  SetCaption(caption);
  kind_ = KindOfCaption(caption);
  // Without cash parameters there is no payment form and no default type, and OpenCashTypes falls
  // back to its wider conditions.
  const core::ParametrosCaj p = core::LeerParametrosCaj(m.dbConnection, m.gs_cia_codigo);
  aFormaPago = p.found ? p.fpa_codigo : "";
  std::string defecto = !p.found                         ? ""
                        : kind_ == CashKind::OtherIncome ? p.tdo_codigo_otroingreso
                                                         : p.tdo_codigo_desembolso;
  OpenCashTypes(qrytipos, m.gs_cia_codigo, kind_, p.found, p.tdo_codigo_otroingreso);
  // A list of one leaves nothing to choose, so its type replaces the default from the parameters,
  // even an empty one. First() puts the query on that row before the code is read.
  if (qrytipos.RecordCount() == 1) {
    qrytipos.First();
    defecto = qrytipos.FieldByName("tdo_codigo").AsString();
  }
  if (!defecto.empty()) {
    dbltipo.SetKeyValue(defecto);
    // Called directly so that ncfCodigo_ and the receipt box match the default type from the
    // start.
    dbltipoChange();
  }
  ShowLines({AccountLine{}});
  ShowMode();
}

// The order matters: choosing the location and then the type each clears the number through
// StartOver, so the number goes in last and its exit handler loads the document. SetKind must have
// run before, since the type is looked up in qrytipos.
void Tfdesembolsosotrosingresos::OpenToDecide(const CashDocumentToDecide& chosen) {
  decision_ = chosen.decision;
  ShowMode();
  OpenLocations(chosen.div, chosen.key.loc);
  dbltipo.SetKeyValue(chosen.key.tdo);
  dbltipoChange();
  editdec_codigo.SetText(std::to_string(chosen.key.numero));
  editdec_codigoExit();
}

void Tfdesembolsosotrosingresos::OpenLocations(const std::string& div, const std::string& loc) {
  core::TUniMainModule& m = mm();
  // The list holds the user's locations of one division. A document of another division needs the
  // list reopened for that one, or its location would not be among the choices.
  core::detail::Reopen(qrylocalidades, {{"cia_codigo", m.gs_cia_codigo},
                                        {"div_codigo", IsBlank(div) ? m.gs_div_codigo : div},
                                        {"usr_codigo", m.gs_usuario}});
  dbllocalidad.SetKeyValue(IsBlank(loc) ? m.gs_loc_codigo : loc);
  dbllocalidadChange();
}

void Tfdesembolsosotrosingresos::dbltipoChange() {
  StartOver();
  editdec_ncf.SetText("");
  // The code is read from the current row of qrytipos, so that row must be the chosen type's. A
  // type that has an ncf_codigo locks the receipt box; with none, the receipt is typed by hand.
  ncfCodigo_ = IsBlank(dbltipo.KeyValue()) || qrytipos.IsEmpty()
                   ? ""
                   : Trim(qrytipos.FieldByName("ncf_codigo").AsString());
  editdec_ncf.SetReadOnly(!ncfCodigo_.empty());
}

void Tfdesembolsosotrosingresos::dbllocalidadChange() {
  core::TUniMainModule& m = mm();
  StartOver();
  editdec_ncf.SetText("");
  // A blank location counts as fiscal, and the short circuit then spares the lookup.
  aLocalidadFiscal = IsBlank(dbllocalidad.KeyValue()) ||
                     core::LocationIsFiscal(m.dbConnection, m.gs_cia_codigo, dbllocalidad.KeyValue());
}

void Tfdesembolsosotrosingresos::editcaj_codigoChange() { StartOver(); }

// Turns the typed code into three things kept for later: the name shown, the account in
// cuentaCaja_, which Header() passes to the rules, and the shift in turno_. A blank code clears
// all three.
void Tfdesembolsosotrosingresos::editcaj_codigoExit() {
  core::TUniMainModule& m = mm();
  if (IsBlank(editcaj_codigo.Text())) {
    editcaja.SetText("");
    cuentaCaja_.clear();
    turno_.clear();
    return;
  }
  // The box is the one kept at the chosen location.
  const auto box =
      FindCashBox(m.dbConnection, m.gs_cia_codigo, dbllocalidad.KeyValue(), editcaj_codigo.Text());
  if (!box) {
    editcaj_codigo.SetText("");
    ui::ShowMessage(m.mensajesistema("Caja no encontrada"));
    return;
  }
  // Just a new document, one with no number yet, needs an open box. A saved document must still
  // load after its box was closed, so the number has to be in place before this runs.
  if (IsBlank(editdec_codigo.Text()) && !box->Open()) {
    editcaj_codigo.SetText("");
    ui::ShowMessage(m.mensajesistema("Caja no abierta"));
    return;
  }
  editcaja.SetText(box->descripcion);
  cuentaCaja_ = box->cuenta;
  turno_ = box->turno;
}

void Tfdesembolsosotrosingresos::dblconceptoChange() {
  // The concept's account is remembered here for Header(), from the row the shared query stands
  // on. No concept means no account.
  core::TUniMainModule& m = mm();
  cuentaConcepto_ = IsBlank(dblconcepto.KeyValue()) || m.qryconceptosdesembolsos.IsEmpty()
                        ? ""
                        : Trim(m.qryconceptosdesembolsos.FieldByName("cat_codigo").AsString());
}

void Tfdesembolsosotrosingresos::editdec_codigoExit() {
  // A blank number means a new document: today's date, no status, no receipt and saving allowed
  // again, which undoes the lock a loaded document may have left.
  if (IsBlank(editdec_codigo.Text())) {
    ShowToday();
    editdec_ncf.SetText("");
    btngrabar.SetEnabled(true);
    ShowStatus(0);
    return;
  }
  LoadDocument();
}

void Tfdesembolsosotrosingresos::LoadDocument() {
  core::TUniMainModule& m = mm();
  // Cleared up front because the concept is set further down only when the document has one;
  // otherwise the concept of the document shown before would remain.
  dblconcepto.SetKeyValue("");
  if (IsBlank(dbllocalidad.KeyValue())) return Error(m.mensajesistema("localidad no valida"));
  if (IsBlank(dbltipo.KeyValue())) return Error(m.mensajesistema("tipo no valido"));
  // A number that cannot be read never reaches the database and gives the same message as one that
  // does not exist. After a failure the number box is emptied.
  const auto n = editdec_codigo.TypedDocumentNumber();
  LoadedCash doc = n ? LoadCashDocument(m, dbllocalidad.KeyValue(), dbltipo.KeyValue(), *n) : LoadedCash{};
  if (!n) doc.message = m.mensajesistema("trs no encontrada");
  if (!doc.message.empty()) {
    editdec_codigo.SetText("");
    return Error(doc.message);
  }
  // Saving is closed for an annulled document and for one whose lines are marked as generated. An
  // authorised one keeps the button; its status travels to the save in the draft.
  btngrabar.SetEnabled(doc.estado != "R" && !doc.lineasGeneradas);
  // Any status other than 'R' or 'A' is shown as pending, so estado_ is never 0 for a loaded
  // document, and 0 can stand for a new one.
  ShowStatus(doc.estado == "R" ? 'R' : doc.estado == "A" ? 'A' : 'P');
  if (doc.estado == "R") ui::ShowMessage(m.mensajesistema("trs anulada"));
  if (doc.estado == "A") ui::ShowMessage(m.mensajesistema("trs autorizada"));
  if (!doc.ccg.empty()) dblccg.SetKeyValue(doc.ccg);
  if (!doc.cdc.empty()) dblconcepto.SetKeyValue(doc.cdc);
  editrnc.SetText(doc.rnc);
  editdec_ncf.SetText(doc.ncf);
  editdec_fecha.SetDate(doc.fecha.Year(), doc.fecha.Month(), doc.fecha.Day());
  editdec_concepto.SetText(doc.concepto);
  editdec_beneficiario.SetText(doc.beneficiario);
  editdec_monto.SetText(Money(doc.monto));
  ForgetItbisIncluded();  // a saved subtotal has its tax taken off already
  editsubtotal.SetText(Money(doc.subtotal));
  editItbis.SetText(Money(doc.itbis));
  editotrosImpuestos.SetText(Money(doc.otrosImpuestos));
  // The number also has to be back before editcaj_codigoExit runs: with a blank number that
  // handler would demand an open box and reject a document whose box is closed by now.
  const std::string numero = editdec_codigo.Text();
  editcaj_codigo.SetText(doc.caj);
  editdec_codigo.SetText(numero);  // typing the box clears the number; loading it does not
  // Setting the boxes is not enough: these two handlers load the concept's and the box's accounts,
  // which the rules need for the default distribution.
  dblconceptoChange();
  editcaj_codigoExit();
  ShowLines(doc.lines);
}

// A snapshot of the boxes for CashDocumentRules, in which an unreadable amount counts as 0.
// itbisIncluido is true just while the tax is still inside the subtotal; once gettotal has taken
// it off, the flag stays false so that the rules do not deduct it twice.
CashHeader Tfdesembolsosotrosingresos::Header() const {
  return CashHeader{.kind = kind_,
                    .localidadFiscal = aLocalidadFiscal,
                    .ncfCodigo = ncfCodigo_,
                    .rnc = Trim(editrnc.Text()),
                    .ncf = Trim(editdec_ncf.Text()),
                    .ccg = dblccg.KeyValue(),
                    .subtotal = editsubtotal.TypedAmount().value_or(0),
                    .itbis = editItbis.TypedAmount().value_or(0),
                    .otrosImpuestos = editotrosImpuestos.TypedAmount().value_or(0),
                    .itbisIncluido = cbItbis.Checked() && !subtotalConItbis_,
                    .cuentaCaja = cuentaCaja_,
                    .cuentaConcepto = cuentaConcepto_};
}

std::vector<AccountLine> Tfdesembolsosotrosingresos::Lines() const {
  // Each grid row becomes a line, the blank last one included, so the receiver has to cope with
  // lines that have no account.
  std::vector<AccountLine> out;
  for (int r = 0; r < sgDetalle.RowCount(); ++r)
    out.push_back({Trim(sgDetalle.Cell(0, r)), sgDetalle.Cell(1, r),
                   TypedAmount(sgDetalle.Cell(2, r)).value_or(0),
                   TypedAmount(sgDetalle.Cell(3, r)).value_or(0)});
  return out;
}

void Tfdesembolsosotrosingresos::ShowLines(const std::vector<AccountLine>& lines) {
  sgDetalle.ClearCells();
  // At least one row remains even for an empty list. A line without an account keeps its place as
  // a blank row, which is how a list of one empty AccountLine resets the grid.
  sgDetalle.SetRowCount(static_cast<int>(std::max<size_t>(lines.size(), 1)));
  for (size_t i = 0; i < lines.size(); ++i) {
    const AccountLine& l = lines[i];
    if (IsBlank(l.cuenta)) continue;
    const int r = static_cast<int>(i);
    sgDetalle.SetCell(0, r, l.cuenta);
    sgDetalle.SetCell(1, r, l.descripcion);
    // A side that is zero shows as an empty cell, and Lines() turns such a cell back into 0.
    sgDetalle.SetCell(2, r, l.debito > 0 ? Money(l.debito) : "");
    sgDetalle.SetCell(3, r, l.credito > 0 ? Money(l.credito) : "");
  }
  // The last row becomes current because btnOkClick writes into the current row.
  sgDetalle.SetRow(sgDetalle.RowCount() - 1);
  RefreshTotals();
}

void Tfdesembolsosotrosingresos::RefreshTotals() {
  const CashDocumentRules rules(Header(), Lines());
  edittotaldebito.SetText(Money(rules.TotalDebit()));
  edittotalcredito.SetText(Money(rules.TotalCredit()));
}

// The tax always comes off the subtotal as typed, never off one it was
// already taken from; a subtotal typed over the shown one is a new typed one.
void Tfdesembolsosotrosingresos::gettotal() {
  // Suppose 1,180.00 is typed with a tax of 180.00 and the box checked: the subtotal shows
  // 1,000.00 and 1180 is remembered. If the tax becomes 200.00, the calculation restarts from 1180
  // and shows 980.00; unchecking brings back 1,180.00. If 500.00 is typed over the shown 1,000.00,
  // the texts differ, the remembered value is dropped and 500 counts as newly typed.
  if (subtotalConItbis_ && editsubtotal.Text() != subtotalSinItbis_) subtotalConItbis_.reset();
  CashHeader h = Header();
  if (subtotalConItbis_) h.subtotal = *subtotalConItbis_;
  // Header() reports false after a deduction, but here the subtotal is back to the typed one, so
  // the check box alone decides.
  h.itbisIncluido = cbItbis.Checked();
  const double tecleado = h.subtotal;
  CashDocumentRules rules(h);
  rules.ApplyItbisIncluded();
  // The rules clear the flag when they take the tax off. If it is still set, nothing was deducted
  // and the typed subtotal stands.
  const bool descontado = h.itbisIncluido && !rules.Header().itbisIncluido;
  // The box is rewritten after a deduction or to undo an earlier one; in other cases the user's
  // text is left as it is.
  if (descontado || subtotalConItbis_) editsubtotal.SetText(Money(rules.Header().subtotal));
  subtotalConItbis_ = descontado ? std::optional(tecleado) : std::nullopt;
  // Kept as text and read back after formatting, so the next call can tell an untouched box from
  // one typed over.
  subtotalSinItbis_ = editsubtotal.Text();
  editdec_monto.SetText(Money(rules.Total()));
}

void Tfdesembolsosotrosingresos::ForgetItbisIncluded() {
  // The remembered subtotal goes first: if unchecking runs the OnChange handler, gettotal must not
  // find it and write it over the box.
  subtotalConItbis_.reset();
  cbItbis.SetChecked(false);
}

void Tfdesembolsosotrosingresos::editrncExit() {
  core::TUniMainModule& m = mm();
  if (IsBlank(editrnc.Text())) return;
  CashDocumentRules rules(Header());
  const auto no = rules.TaxpayerCheck();
  // The rules may have rewritten the number, so their version is shown even when it is refused.
  editrnc.SetText(rules.Header().rnc);
  if (no) {
    editrnc.SetFocus();
    return ui::ShowMessage(no->text);
  }
  const std::string nombre = BeneficiaryOfTaxpayer(m, rules.Header().rnc);
  // A name that was typed survives when the lookup finds none.
  if (!nombre.empty()) editdec_beneficiario.SetText(nombre);
  m.WarnTaxpayerStatus();
  // The receipt is checked against the taxpayer number, so a receipt entered earlier is checked
  // again when that number changes.
  if (!IsBlank(editdec_ncf.Text())) editdec_ncfExit();
}

void Tfdesembolsosotrosingresos::editdec_ncfExit() {
  core::TUniMainModule& m = mm();
  if (IsBlank(editdec_ncf.Text())) return;
  CashDocumentRules rules(Header());
  if (const auto no = rules.FiscalReceiptCheck()) {
    // This compares the rule's own key, before mensajesistema turns it into the displayed text;
    // changing the key in the rules would silently move the focus elsewhere. Where a receipt is
    // not wanted the focus goes to it, otherwise to a missing taxpayer number.
    if (no->text == "NCF no requerido")
      editdec_ncf.SetFocus();
    else if (IsBlank(editrnc.Text()))
      editrnc.SetFocus();
    return Tell({m.mensajesistema(no->text), no->error});
  }
  editdec_ncf.SetText(rules.Header().ncf);
  // The document's own location, type and number go along with the search, with 0 for a document
  // that has no number yet.
  const auto n = editdec_codigo.TypedDocumentNumber();
  const std::string otro =
      FiscalReceiptTaken(m.dbConnection, m.gs_cia_codigo, rules.Header().rnc, rules.Header().ncf,
                         dbllocalidad.KeyValue(), dbltipo.KeyValue(), n.value_or(0));
  if (!otro.empty()) {
    // The search goes by taxpayer number and receipt together, so the receipt is cleared and the
    // focus returns to the taxpayer number, where either can be corrected.
    editdec_ncf.SetText("");
    editrnc.SetFocus();
    ui::ShowMessage(m.mensajesistema("ncf existe") + ": " + otro);
  }
}

void Tfdesembolsosotrosingresos::editcuentaExit() {
  core::TUniMainModule& m = mm();
  if (IsBlank(editcuenta.Text())) {
    editdescripcioncuenta.SetText("");
    return;
  }
  // The lookup returns the description and leaves the account in m.qryCuenta, so cat_tipo must be
  // read right after it. An account of a type other than "D" loses its description again.
  const std::string descripcion = m.bCuentaContable(Trim(editcuenta.Text()));
  editdescripcioncuenta.SetText(descripcion);
  if (IsBlank(descripcion)) return ui::ShowMessage(m.mensajesistema("cuenta contable"));
  if (Trim(m.qryCuenta.FieldByName("cat_tipo").AsString()) != "D") {
    editdescripcioncuenta.SetText("");
    ui::ShowMessage(m.mensajesistema("tipo de cuenta"));
  }
}

void Tfdesembolsosotrosingresos::btnOkClick() {
  const auto debito = editdebito.TypedAmount(), credito = editcredito.TypedAmount();
  if (!debito || !credito) return;  // letters are no amount
  const AccountLine l{Trim(editcuenta.Text()), editdescripcioncuenta.Text(), *debito, *credito};
  // A line that LineStorable turns down stays in the boxes and the grid is not touched.
  if (!LineStorable(l)) return;
  const int r = sgDetalle.Row();
  sgDetalle.SetCell(0, r, l.cuenta);
  sgDetalle.SetCell(1, r, l.descripcion);
  sgDetalle.SetCell(2, r, l.debito > 0 ? Money(l.debito) : "");
  sgDetalle.SetCell(3, r, l.credito > 0 ? Money(l.credito) : "");
  // Filling the last row adds a new blank one; correcting an earlier row does not. With 3 rows and
  // row 2 current the grid grows to 4 and row 3 becomes current; with row 0 current it stays at 3
  // and the entry returns to row 2.
  if (r == sgDetalle.RowCount() - 1) sgDetalle.SetRowCount(sgDetalle.RowCount() + 1);
  sgDetalle.SetRow(sgDetalle.RowCount() - 1);
  RefreshTotals();
  for (ui::Edit* e :
       std::initializer_list<ui::Edit*>{&editcuenta, &editdescripcioncuenta, &editdebito, &editcredito})
    e->SetText("");
  editing_ = false;
  sgDetalle.SetEnabled(true);
  editcuenta.SetFocus();
}

void Tfdesembolsosotrosingresos::sgDetalleDblClick() {
  // The row is copied into the entry boxes and stays current, so OK overwrites it in place. The
  // grid is disabled meanwhile, because selecting another row would send the correction there; OK
  // and Cancel enable it again.
  const int r = sgDetalle.Row();
  if (IsBlank(sgDetalle.Cell(0, r))) return;
  editcuenta.SetText(sgDetalle.Cell(0, r));
  editdescripcioncuenta.SetText(sgDetalle.Cell(1, r));
  editdebito.SetText(sgDetalle.Cell(2, r));
  editcredito.SetText(sgDetalle.Cell(3, r));
  editing_ = true;
  sgDetalle.SetEnabled(false);
}

void Tfdesembolsosotrosingresos::btnCancelClick() {
  editing_ = false;
  sgDetalle.SetEnabled(true);
  // This button drops the current row of the distribution, also one that was just loaded for
  // correction; it does more than leave the editing state.
  mm().DeleteRow(sgDetalle, sgDetalle.Row(), 0, false);
  // The grid must end in a blank row for the next entry, so one is added when none is left or the
  // last one is filled.
  if (sgDetalle.RowCount() == 0 || !IsBlank(sgDetalle.Cell(0, sgDetalle.RowCount() - 1)))
    sgDetalle.SetRowCount(sgDetalle.RowCount() + 1);
  RefreshTotals();
}

void Tfdesembolsosotrosingresos::btndcClick() {
  core::TUniMainModule& m = mm();
  // The default lines are built from the header, including the accounts remembered for the box and
  // the concept; the callback supplies each account's description. When the rules give no
  // distribution the present lines stay, otherwise all of them are replaced.
  const CashDocumentRules rules(Header());
  const auto lines = rules.DefaultDistribution([&](const std::string& cat) {
    return m.buscarSTR("catalogo_cuentas", "cat_codigo", cat, "cat_descripcion");
  });
  if (lines) ShowLines(*lines);
}

void Tfdesembolsosotrosingresos::btnnuevoClick() {
  // Type, location and box are kept for the next document. The box code is put back after the
  // number was emptied, so its exit handler refills the name and account and checks again that the
  // box is open.
  const std::string caja = editcaj_codigo.Text();
  for (ui::Edit* e : std::initializer_list<ui::Edit*>{
           &editdec_codigo, &editcaja, &editdec_beneficiario, &editrnc, &editdec_ncf, &editcuenta,
           &editdescripcioncuenta, &editdebito, &editcredito, &editdec_monto})
    e->SetText("");
  for (ui::Edit* e : {&editsubtotal, &editItbis, &editotrosImpuestos}) e->SetText("0.00");
  editdec_concepto.SetText("");
  dblccg.SetKeyValue("");
  dblconcepto.SetKeyValue("");
  cuentaConcepto_.clear();
  ForgetItbisIncluded();
  ShowStatus(0);
  btngrabar.SetEnabled(true);
  ShowToday();
  ShowLines({AccountLine{}});
  editcaj_codigo.SetText(caja);
  editcaj_codigoExit();
}

// 0 means a document not yet saved and shows no caption. The value is kept in estado_ because the
// save sends it along and marks just a new document as pending afterwards.
void Tfdesembolsosotrosingresos::ShowStatus(char estado) {
  estado_ = estado;
  lblestado.SetCaption(estado == 'R' ? "Anulado" : estado == 'A' ? "Autorizado" : estado ? "Pendiente" : "");
}

double Tfdesembolsosotrosingresos::Amount(const ui::Edit& box, const char* field) const {
  // Repeats the check made on leaving the box, for a save that comes without one. The dereference
  // below relies on unreadable text having been refused and on Refuse not returning.
  if (auto no = HeaderAmountRefusal(mm(), field, box)) ui::Refuse(box, *no);
  return *box.TypedAmount();
}

void Tfdesembolsosotrosingresos::btngrabarClick() {
  core::TUniMainModule& m = mm();
  // No value means a new document. A typed number has to be readable and above zero, so "0" is
  // reported as not found instead of being saved as new.
  std::optional<int64_t> numero;
  if (!IsBlank(editdec_codigo.Text())) {
    numero = editdec_codigo.TypedDocumentNumber();
    if (!numero || *numero <= 0) return Error(m.mensajesistema("trs no encontrada"));
  }
  // The three Amount calls can refuse while the draft is being built, that is, before the footer
  // is disabled and before anything is written.
  CashDraft d{.kind = kind_,
              .loc = dbllocalidad.KeyValue(),
              .tdo = dbltipo.KeyValue(),
              .numero = numero,
              .estado = estado_,
              .caj = Trim(editcaj_codigo.Text()),
              .fecha = editdec_fecha.AsDateTime().value_or(m.ServerToday()),
              .beneficiario = editdec_beneficiario.Text(),
              .rnc = editrnc.Text(),
              .ncf = editdec_ncf.Text(),
              .ccg = dblccg.KeyValue(),
              .cdc = dblconcepto.KeyValue(),
              .concepto = editdec_concepto.Text(),
              .subtotal = Amount(editsubtotal, kSubtotalCaption),
              .itbis = Amount(editItbis, kItbisCaption),
              .otrosImpuestos = Amount(editotrosImpuestos, kOtrosImpuestosCaption),
              .itbisIncluido = cbItbis.Checked() && !subtotalConItbis_,
              .lines = Lines(),
              .fpa = aFormaPago};
  // The footer holds the save button, so a second click during the save cannot start another one.
  pnlfooter.SetEnabled(false);
  const CashSaveResult r = SaveCashDocument(m, d);
  pnlfooter.SetEnabled(true);
  // Number and receipt are taken from the result before looking at whether it succeeded, so the
  // boxes match what the save returned in either case.
  editdec_codigo.SetText(r.numero);
  editdec_ncf.SetText(r.ncf);
  if (!r.saved) {
    Tell({r.message, r.error});
    return;
  }
  // The save may have adjusted these values, so the form shows the returned ones. The tax check
  // box is then cleared, because the returned subtotal already has its tax off and a later
  // gettotal would deduct it again.
  editrnc.SetText(r.rnc);
  editdec_concepto.SetText(r.concepto);
  editsubtotal.SetText(Money(r.subtotal));
  editdec_monto.SetText(Money(r.total));
  ForgetItbisIncluded();
  if (!estado_) ShowStatus('P');
  ShowLines(r.lines);
  ui::ShowMessage(r.message);
}

// ---- Attachments, the voucher and the picture print ----

void Tfdesembolsosotrosingresos::SetUpAttachments() {
  core::TUniMainModule& m = mm();
  // Centres buttons 34 high: a footer of 50 gives 25 - 17 = 8, the same top as the other footer
  // buttons.
  const int y = pnlfooter.Height() / 2 - 17;
  btnadjunto.SetBounds(btnnuevo.Left() - 240, y, 110, 34);
  btnimprimir.SetBounds(btnnuevo.Left() - 120, y, 110, 34);
  btnadjunto.SetEnabled(m.gbAdjunto);
  // Attachments live in a database connection of their own, apart from the documents.
  qrydocumento_adjunto.SetConnection(&m.dbDocumentos);
  pnladjunto.SetBounds(40, 40, 620, 460);
  pnladjunto.SetVisible(false);
  lbladjunto.SetBounds(10, 8, 300, 22);
  lbllimite.SetBounds(320, 8, 290, 22);
  // Shifting by 20 bits turns bytes into whole megabytes: 10485760 becomes 10.
  lbllimite.SetCaption("Cada archivo, hasta " + std::to_string(ui::kMaxUploadBytes >> 20) + " MB.");
  UniDBGrid1.SetBounds(10, 36, 250, 370);
  UniDBGrid1.SetDataSource(&qrydocumento_adjunto);
  UniDBGrid1.AddColumn("NOMBRE_ARCHIVO", "Archivo", 230);
  UniImage1.SetBounds(270, 36, 340, 370);
  UniImage1.SetStretch(true);
  btnDescargar.SetBounds(10, 414, 90, 32);
  ufupload.SetBounds(105, 414, 90, 32);
  btnborrar.SetBounds(200, 414, 90, 32);
  btnimprimirimg.SetBounds(295, 414, 90, 32);
  btnimprimirimg.SetVisible(false);
  UniButton1.SetBounds(520, 414, 90, 32);
  btnadjunto.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnadjuntoClick);
  btnimprimir.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnimprimirClick);
  ufupload.OnCompleted = ui::Bind(this, &Tfdesembolsosotrosingresos::ufuploadCompleted);
  UniDBGrid1.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::UniDBGrid1CellClick);
  btnDescargar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnDescargarClick);
  btnborrar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnborrarClick);
  btnimprimirimg.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnimprimirimgClick);
  UniButton1.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::UniButton1Click);
}

core::DocKey Tfdesembolsosotrosingresos::Document() const {
  // An unreadable or blank number becomes 0, so callers that need a real document have to check
  // the number box themselves or handle the refusal they get back.
  return {mm().gs_cia_codigo, dbllocalidad.KeyValue(), dbltipo.KeyValue(),
          editdec_codigo.TypedDocumentNumber().value_or(0)};
}

void Tfdesembolsosotrosingresos::ShowPicture(const std::string& cacheFile, const std::string& name) {
  // Everything is cleared before the new file is tried, so a file that is no picture or fails to
  // load leaves nothing to print. Called with empty names, it just clears the preview.
  picture_.clear();
  UniImage1.SetUrl("");
  btnimprimirimg.SetVisible(false);
  if (!IsPicture(name) || !UniImage1.LoadFromFile(cacheFile)) return;
  picture_ = cacheFile;
  btnimprimirimg.SetVisible(true);
}

void Tfdesembolsosotrosingresos::btnadjuntoClick() {
  if (IsBlank(editdec_codigo.Text())) return Error(mm().mensajesistema("digite un numero de trs"));
  OpenAttachments(qrydocumento_adjunto, Document());
  ShowPicture("", "");
  pnladjunto.SetVisible(true);
}

void Tfdesembolsosotrosingresos::ufuploadCompleted() {
  // Binary mode keeps the bytes unchanged. The content is stored under the document now on the
  // form, and the preview then reads the uploaded file itself instead of fetching it back from the
  // database.
  std::ifstream in(ufupload.CacheFile(), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  const std::string name = UploadedName(ufupload.FileName());
  StoreAttachment(mm().dbDocumentos, Document(), name, content.str());
  OpenAttachments(qrydocumento_adjunto, Document());
  qrydocumento_adjunto.Last();
  ShowPicture(ufupload.CacheFile(), name);
}

void Tfdesembolsosotrosingresos::UniDBGrid1CellClick() {
  if (!qrydocumento_adjunto.Active() || qrydocumento_adjunto.IsEmpty()) return;
  const std::string name = qrydocumento_adjunto.FieldByName("nombre_archivo").AsString();
  const int64_t id = qrydocumento_adjunto.FieldByName("id_documento").AsInteger();
  // The content is first written to a cache file, since both the preview and the picture print
  // work from a path.
  ShowPicture(AttachmentToCache(mm().dbDocumentos, id, name), name);
}

void Tfdesembolsosotrosingresos::btnDescargarClick() {
  if (!qrydocumento_adjunto.Active() || qrydocumento_adjunto.IsEmpty()) return;
  const std::string name = qrydocumento_adjunto.FieldByName("nombre_archivo").AsString();
  if (IsBlank(name)) return;
  const int64_t id = qrydocumento_adjunto.FieldByName("id_documento").AsInteger();
  ui::SendFile(AttachmentToCache(mm().dbDocumentos, id, name), name);
}

void Tfdesembolsosotrosingresos::btnborrarClick() {
  if (!qrydocumento_adjunto.Active() || qrydocumento_adjunto.IsEmpty()) return;
  if (ui::MessageDlg("Desea borrar este documento?", ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
    frameborrarbtnAceptarClick();
}

void Tfdesembolsosotrosingresos::frameborrarbtnAceptarClick() {
  // Deletes the current row of the list, so it must be reached with a row selected; the button
  // handler checks that and asks first. The preview is cleared because it may show the deleted
  // file.
  DeleteAttachment(mm().dbDocumentos, qrydocumento_adjunto.FieldByName("id_documento").AsInteger());
  OpenAttachments(qrydocumento_adjunto, Document());
  ShowPicture("", "");
}

void Tfdesembolsosotrosingresos::btnimprimirimgClick() {
  if (picture_.empty()) return;
  // One letter page with the picture in its middle.
  picturePrint_ = std::make_unique<report::Report>();
  report::Report& r = *picturePrint_;
  r.name = "Imagen del documento";
  r.page = report::PageSetup::Letter();
  // The picture gets the area inside the margins: a width of 216 with margins of 10 leaves 196.
  // The height gives up 2 more as slack at the foot of the page.
  const double w = r.page.width - r.page.marginLeft - r.page.marginRight;
  const double h = r.page.height - r.page.marginTop - r.page.marginBottom - 2;
  r.title.AddImage(picture_, 0, 0, w, h).Center();
  mm().imprimirPDF(r, false);
}

void Tfdesembolsosotrosingresos::UniButton1Click() { pnladjunto.SetVisible(false); }

void Tfdesembolsosotrosingresos::btnimprimirClick() {
  core::TUniMainModule& m = mm();
  // The voucher is held by the form because its report is still referred to after Prepare. Prepare
  // returns an empty text when it can print; after a refusal the voucher is discarded.
  voucher_ = std::make_unique<CashVoucher>(m);
  const std::string refusal = voucher_->Prepare(Document());
  if (!refusal.empty()) {
    voucher_.reset();
    return ui::ShowMessage(refusal);
  }
  // A type authorised by its print is authorised first; a refusal stops the print.
  if (voucher_->AuthorisesOnPrint()) {
    const core::Outcome authorised = AuthoriseCashDocument(m, Document());
    if (!authorised.done) {
      voucher_.reset();
      return ui::ShowMessages(authorised.messages);
    }
    // Prepared a second time because the first pass read the document before it was authorised.
    voucher_->Prepare(Document());
  }
  m.imprimirPDF(voucher_->Report(), false);
}

// The authorise and annul mode and the document search.

void Tfdesembolsosotrosingresos::BindDecisionAndSearch() {
  pnlautorizaranular.SetBounds(0, 560, 300, 44);
  btnautorizar.SetBounds(8, 6, 120, 32);
  btnautorizar.SetIcon("ok");
  btnanular.SetBounds(136, 6, 120, 32);
  btnanular.SetIcon("delete");
  pnlautorizaranular.Hide();
  frameproceso.SetBounds(270, 300, 360, 110);
  frameproceso.Hide();
  framefiltro.SetBounds(0, 0, 498, 520);
  framefiltro.Hide();
  btnautorizar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnautorizarClick);
  btnanular.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnanularClick);
  frameproceso.btnAceptar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::frameprocesobtnAceptarClick);
  frameproceso.btnCancelar.OnClick = [this](ui::Control&) { frameproceso.Hide(); };
  btnbuscar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::btnbuscarClick);
  framefiltro.Aceptar.OnClick = ui::Bind(this, &Tfdesembolsosotrosingresos::framefiltroAceptarClick);
}

void Tfdesembolsosotrosingresos::ShowMode() {
  // Visibility carries the decision: the accept handler looks at which button is visible to choose
  // between authorising and annulling. Search and number are locked in this mode, so the document
  // chosen in the picker cannot be swapped for another.
  const bool decide = decision_ != core::DecisionMode::None;
  pnlautorizaranular.SetVisible(decide);
  btnautorizar.SetVisible(decision_ == core::DecisionMode::Authorise);
  btnanular.SetVisible(decision_ == core::DecisionMode::Annul);
  btnbuscar.SetEnabled(!decide);
  editdec_codigo.SetEnabled(!decide);
  framefiltro.rgtipo.SetItemIndex(kind_ == CashKind::OtherIncome ? CashSearch::OtrosIngresos
                                                                 : CashSearch::Desembolsos);
  framefiltro.rgtipo.SetEnabled(false);
}

void Tfdesembolsosotrosingresos::btnautorizarClick() {
  // The colour tells the two decisions apart in the shared frame; nothing is written until it is
  // accepted.
  frameproceso.SetColor("#005ab5");
  frameproceso.Show();
}

void Tfdesembolsosotrosingresos::btnanularClick() {
  frameproceso.SetColor("#ff0000");
  frameproceso.Show();
}

void Tfdesembolsosotrosingresos::frameprocesobtnAceptarClick() {
  core::TUniMainModule& m = mm();
  frameproceso.Hide();
  const auto numero = editdec_codigo.TypedDocumentNumber();
  // The number is read again at this point, since the key is built from the form's present values
  // and not from those handed to OpenToDecide.
  if (!numero || *numero <= 0) {
    Error(m.mensajesistema("trs no encontrada"));
    return;
  }
  const core::DocKey key{m.gs_cia_codigo, dbllocalidad.KeyValue(), dbltipo.KeyValue(), *numero};
  // ShowMode shows one button or the other, so anything but a visible authorise button means
  // annulment.
  const core::Outcome o = btnautorizar.Visible() ? AuthoriseCashDocument(m, key) : AnnulCashDocument(m, key);
  if (!o.done) {
    for (const std::string& text : o.messages) Error(text);
    return;
  }
  btngrabar.SetEnabled(false);
  ui::ShowMessage("proceso terminado");
  // Closing ends the form, as OnClose asks for it to be freed, so nothing may touch its members
  // after this. A refused decision returns earlier and leaves the form open.
  Close();
}

void Tfdesembolsosotrosingresos::btnbuscarClick() {
  // The search is set to this form's kind each time it opens and locked there, because a document
  // of the other kind would not match the types listed here.
  framefiltro.rgtipo.SetItemIndex(kind_ == CashKind::OtherIncome ? CashSearch::OtrosIngresos
                                                                 : CashSearch::Desembolsos);
  framefiltro.rgtipo.SetEnabled(false);
  framefiltro.Show();
}

void Tfdesembolsosotrosingresos::framefiltroAceptarClick() {
  db::Query& q = framefiltro.qrydatos;
  // The frame's own handler runs first and leaves the result in qrydatos; no row there means
  // nothing was chosen and the form stays as it is.
  framefiltro.AceptarClick();
  if (!q.Active() || q.IsEmpty()) return;
  const std::string loc = Trim(q.FieldByName("loc_codigo").AsString());
  const std::string tdo = Trim(q.FieldByName("tdo_codigo").AsString());
  const std::string numero = Trim(q.FieldByName("dec_codigo").AsString());
  // As in OpenToDecide, location and type go in before the number, because each of them clears it;
  // the exit handler then loads the document.
  OpenLocations(Trim(q.FieldByName("div_codigo").AsString()), loc);
  dbltipo.SetKeyValue(tdo);
  dbltipoChange();
  editdec_codigo.SetText(numero);
  editdec_codigoExit();
}

}  // namespace balemo::receivables
