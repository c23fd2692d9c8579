#pragma once
// "Desembolsos de caja" and "Otros ingresos": one form enters, shows and
// saves the cash documents of both kinds, the kind taken from the caption the
// menu hands over. A document has a header (type, location, number, box,
// date, beneficiary, taxpayer and fiscal receipt, class, concept, amounts)
// and an accounting distribution edited line by line in a grid. The save is
// cashsave's; the fiscal and distribution rules are cashrules'.
#include <memory>
#include <optional>
#include <string>

#include "core/dockey.h"
#include "core/menucommands.h"
#include "core/uframeaceptarcancelar.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/dbcontrols.h"
#include "platform/ui/ui.h"
#include "receivables/cash/cashrules.h"
#include "receivables/cash/cashvoucher.h"
#include "receivables/cash/uframedesembolsosotrosingresos.h"

namespace balemo::receivables {

// A document the decision picker hands the form: it opens on it to
// authorise or annul it.
struct CashDocumentToDecide {
  core::DecisionMode decision = core::DecisionMode::None;
  std::string div;  // the document's division; blank: the session's
  core::DocKey key;
};

class Tfdesembolsosotrosingresos : public ui::Form {
 public:
  Tfdesembolsosotrosingresos();

  ui::Captioned<ui::DBLookupComboBox> dbltipo{this, "dbltipo", "lbltipo", "Tipo"};
  ui::Captioned<ui::DBLookupComboBox> dbllocalidad{this, "dbllocalidad", "lbllocalidad", "Localidad"};
  ui::Captioned<ui::Edit> editdec_codigo{this, "editdec_codigo", "lblnumero", "Número"};
  ui::Label lblestado{this, "lblestado", ""};
  ui::Button btnbuscar{this, "btnbuscar", ""};
  ui::Captioned<ui::Edit> editcaj_codigo{this, "editcaj_codigo", "lblcaja", "Caja"};
  ui::Button UniButton2{this, "UniButton2", ""};
  ui::Edit editcaja{this, "editcaja"};
  ui::Captioned<ui::DateEdit> editdec_fecha{this, "editdec_fecha", "lblfecha", "Fecha"};
  ui::Captioned<ui::Edit> editdec_beneficiario{this, "editdec_beneficiario", "lblbeneficiario",
                                               "Beneficiario"};
  ui::Captioned<ui::Edit> editrnc{this, "editrnc", "lblrnc", "RNC"};
  ui::Captioned<ui::Edit> editdec_ncf{this, "editdec_ncf", "lblncf", "NCF"};
  ui::Captioned<ui::DBLookupComboBox> dblccg{this, "dblccg", "lblccg", "Clase costos y gastos"};
  ui::Captioned<ui::DBLookupComboBox> dblconcepto{this, "dblconcepto", "lblconcepto", "Concepto"};
  ui::Captioned<ui::Memo> editdec_concepto{this, "editdec_concepto", "lblcomentario", "Comentario"};
  ui::Captioned<ui::Edit> editsubtotal{this, "editsubtotal", "lblsubtotal", kSubtotalCaption};
  ui::CheckBox cbItbis{this, "cbItbis", "Itbis incluido"};
  ui::Captioned<ui::Edit> editItbis{this, "editItbis", "lblitbis", kItbisCaption};
  ui::Captioned<ui::Edit> editotrosImpuestos{this, "editotrosImpuestos", "lblotros", kOtrosImpuestosCaption};
  ui::Captioned<ui::Edit> editdec_monto{this, "editdec_monto", "lblmonto", "Total"};

  // The distribution and its line editor.
  ui::Captioned<ui::Edit> editcuenta{this, "editcuenta", "lblcuenta", "Cuenta"};
  ui::Button UniButton5{this, "UniButton5", ""};
  ui::Edit editdescripcioncuenta{this, "editdescripcioncuenta"};
  ui::Captioned<ui::Edit> editdebito{this, "editdebito", "lbldebito", "Débito"};
  ui::Captioned<ui::Edit> editcredito{this, "editcredito", "lblcredito", "Crédito"};
  ui::Button btnOk{this, "btnOk", "Ok"};
  ui::Button btnCancel{this, "btnCancel", "Del"};
  ui::Button btndc{this, "btndc", "DC"};
  ui::StringGrid sgDetalle{this, "sgDetalle"};
  ui::Edit edittotaldebito{this, "edittotaldebito"};
  ui::Edit edittotalcredito{this, "edittotalcredito"};

  ui::Panel pnlfooter{this, "pnlfooter"};
  ui::Button btnnuevo{&pnlfooter, "btnnuevo", "Nuevo"};
  ui::Button btngrabar{&pnlfooter, "btngrabar", "Grabar"};

  // The form's own lists: the types its kind offers, the user's locations
  // of the document's division.
  db::Query qrytipos, qrylocalidades;

  void UniFormCreate();
  // The kind the caption names ("Otros ingresos", "Desembolsos de caja"):
  // the caption, the types of that kind and the company's default among them.
  void SetKind(const std::string& caption);
  void OpenToDecide(const CashDocumentToDecide& chosen);
  void dbltipoChange();
  void dbllocalidadChange();
  // The user's locations of the division (the session's when blank), `loc`
  // chosen (the session location when blank).
  void OpenLocations(const std::string& div, const std::string& loc);
  void editcaj_codigoChange();
  void editcaj_codigoExit();
  void dblconceptoChange();
  void editdec_codigoExit();
  void gettotal();
  void ForgetItbisIncluded();
  void editrncExit();
  void editdec_ncfExit();
  void editcuentaExit();
  void btnOkClick();
  void sgDetalleDblClick();
  void btnCancelClick();
  void btndcClick();
  void btnnuevoClick();
  void btngrabarClick();

  CashKind Kind() const { return kind_; }

  // Authorise or annul mode, opened from the authorisation picker: one of
  // the two buttons, confirmed in the tinted frame; the form closes once the
  // decision is made and stays open, with the reason shown, when it is not.
  ui::Panel pnlautorizaranular{this, "pnlautorizaranular"};
  ui::Button btnautorizar{&pnlautorizaranular, "btnautorizar", "Autorizar"};
  ui::Button btnanular{&pnlautorizaranular, "btnanular", "Anular"};
  core::Tfframeaceptarcancelar frameproceso{this, "frameproceso"};
  void btnautorizarClick();
  void btnanularClick();
  void frameprocesobtnAceptarClick();

  // The document search, its kind preset by the form.
  Tframedesembolsosotrosingresos framefiltro{this, "framefiltro"};
  void btnbuscarClick();
  void framefiltroAceptarClick();

 private:
  // The form's values as the rules read them, and the grid as lines.
  CashHeader Header() const;
  std::vector<AccountLine> Lines() const;
  void ShowLines(const std::vector<AccountLine>& lines);
  void RefreshTotals();
  void Reset(bool keepNumber);
  void LoadDocument();
  std::string Money(double v) const;
  // The status letter kept for the save and its word under the number.
  void ShowStatus(char estado);
  // The document's date box at the server's today.
  void ShowToday();
  // Another type, location or box: no number, pending, dated today.
  void StartOver();
  // A header amount as typed, refused at its box with the save's words.
  double Amount(const ui::Edit& box, const char* field) const;

  CashKind kind_ = CashKind::Disbursement;
  std::string ncfCodigo_, turno_, cuentaCaja_, cuentaConcepto_;
  // The subtotal as typed while the one shown has the included tax taken off.
  std::optional<double> subtotalConItbis_;
  std::string subtotalSinItbis_;
  char estado_ = 0;  // the loaded document's status letter; 0 for a new one
  std::string aFormaPago;
  bool aLocalidadFiscal = true;
  bool editing_ = false;  // the editor holds a line of the grid: "Ok" writes it back there
  void BindDecisionAndSearch();
  void ShowMode();  // the picker's mode: authorise, annul or none
  core::DecisionMode decision_ = core::DecisionMode::None;

  // ---- Attachments, the voucher and the picture print ----
 public:
  ui::Button btnadjunto{&pnlfooter, "btnadjunto", "Adjuntos"};
  ui::Button btnimprimir{&pnlfooter, "btnimprimir", "Imprimir"};
  ui::Panel pnladjunto{this, "pnladjunto"};
  ui::Label lbladjunto{&pnladjunto, "lbladjunto", "Imágenes y documentos adjuntos"};
  ui::Label lbllimite{&pnladjunto, "lbllimite"};  // the upload limit, said before a file is chosen
  db::Query qrydocumento_adjunto;
  ui::DBGrid UniDBGrid1{&pnladjunto, "UniDBGrid1"};
  ui::Button btnDescargar{&pnladjunto, "btnDescargar", "Descargar"};
  ui::FileUpload ufupload{&pnladjunto, "ufupload", "Subir"};  // the button opens the upload dialog
  ui::Button btnborrar{&pnladjunto, "btnborrar", "Borrar"};
  ui::Button btnimprimirimg{&pnladjunto, "btnimprimirimg", "Imprimir"};
  ui::Button UniButton1{&pnladjunto, "UniButton1", "Cerrar"};
  ui::Image UniImage1{&pnladjunto, "UniImage1"};

  void btnadjuntoClick();
  void ufuploadCompleted();
  void UniDBGrid1CellClick();
  void btnDescargarClick();
  void btnborrarClick();
  void frameborrarbtnAceptarClick();
  void btnimprimirimgClick();
  void UniButton1Click();
  void btnimprimirClick();

  // What the last print laid out (null before one): the voucher, the picture.
  report::Report* Voucher() { return voucher_ ? &voucher_->Report() : nullptr; }
  report::Report* PicturePrint() { return picturePrint_.get(); }

 private:
  void SetUpAttachments();
  core::DocKey Document() const;
  void ShowPicture(const std::string& cacheFile, const std::string& name);

  std::unique_ptr<CashVoucher> voucher_;
  std::unique_ptr<report::Report> picturePrint_;
  std::string picture_;  // the cache file of the picture shown; blank when none
};

Tfdesembolsosotrosingresos& fdesembolsosotrosingresos();
// The session's entry form, set to the kind the caption names.
Tfdesembolsosotrosingresos& OpenCashEntry(const std::string& caption);

}  // namespace balemo::receivables
