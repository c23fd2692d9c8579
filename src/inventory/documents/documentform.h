#pragma once
// The inventory document entry form every document kind is typed in: a header
// naming the document, an item row where one line is typed, the line grid,
// totals, save, print and "Nueva Trs". A member (adjustments, seizures,
// transfers, revaluations, divisions, purchases) states only what differs:
// its types and picker condition, the document's location, the direction and
// counter account, extra header and line columns, its own checks, the print
// layout and whether printing marks the document printed.
//
// Lines keep quantity and cost as typed or looked up; the grid only shows
// them, so a cost of 12.3456 shows 12.35 and is saved as 12.3456.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/uframearticulos.h"
#include "core/uframeconsultageneral.h"
#include "inventory/documents/adjustments.h"
#include "inventory/documents/documentsave.h"
#include "inventory/documents/owntables.h"
#include "inventory/documents/uframetransaccionesinv.h"
#include "platform/db/query.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/ui.h"

namespace balemo::ui {
class Layout;
}

namespace balemo::core {
class TUniMainModule;
}

namespace balemo::inventory {

// An invoice number box: 0 when empty, nothing when it holds no whole number
// (thousands separators are allowed).
std::optional<int64_t> InvoiceNumber(const std::string& text);

// The boxes naming the customer invoice a document's goods come from: a
// caption, the invoice's type (upper case) and number, and the button that
// brings the invoice's lines in. A document form that takes them inherits
// them after TDocumentForm, so that they are its first controls.
class InvoiceBoxes {
 public:
  InvoiceBoxes(ui::Control* form, const char* caption, const char* numberCaption);

  ui::Label lblfactura;
  ui::Captioned<ui::Edit> edittdo_factura;
  ui::Captioned<ui::Edit> editfactura;
  ui::Button UniButton5;

  // Places them on a new row of `row`, the caption, the type's caption, the
  // type, the number's caption and the number as wide as `widths` says in
  // that order; the form places what else the row holds after them.
  ui::Layout& PlaceInvoiceRow(ui::Layout& row, const int (&widths)[5]);
};

class TDocumentForm : public ui::Form {
 public:
  TDocumentForm(std::string name, const std::string& caption);

  // Header.
  ui::Captioned<ui::DBLookupComboBox> dbltipo{this, "dbltipo", "lbltipo", "Tipo doc."};
  ui::Captioned<ui::Edit> edittri_codigo{this, "edittri_codigo", "lbltri_codigo", "No. trs"};
  ui::Button UniButton4{this, "UniButton4"};
  ui::Captioned<ui::DateEdit> edittri_fecha{this, "edittri_fecha", "lblfecha", "Fecha"};
  ui::Captioned<ui::Edit> editalm_codigo{this, "editalm_codigo", "lblalmacen", "Almacén"};
  ui::Button UniButton3{this, "UniButton3"};
  ui::Edit editAlmacen{this, "editAlmacen"};
  ui::Captioned<ui::Edit> edittri_referencia{this, "edittri_referencia", "lblreferencia", "Referencia"};
  ui::Captioned<ui::DBLookupComboBox> dblconceptodc{this, "dblconceptodc", "lblconceptodc", "Concepto DC"};
  ui::Captioned<ui::Edit> edittri_concepto{this, "edittri_concepto", "lblconcepto", "Concepto"};
  ui::Edit editestado{this, "editestado"};
  ui::Edit editmon_codigo{this, "editmon_codigo"};
  ui::Edit editmon_tasa{this, "editmon_tasa"};

  // Item row: the column captions are read-only boxes above it.
  ui::Edit lblcodigo{this, "lblcodigo"};
  ui::Edit lbldescripcion{this, "lbldescripcion"};
  ui::Edit lblcantidad{this, "lblcantidad"};
  ui::Edit lblcosto{this, "lblcosto"};
  ui::Edit lbltotal{this, "lbltotal"};
  ui::Edit editart_codigo{this, "editart_codigo"};
  ui::Button btnarticulo{this, "btnarticulo"};
  ui::Edit editart_descripcion{this, "editart_descripcion"};
  ui::Edit editdti_cantidad{this, "editdti_cantidad"};
  ui::Edit editdti_costo{this, "editdti_costo"};
  ui::Edit editdti_total{this, "editdti_total"};
  ui::Button btnok{this, "btnok", "OK"};
  ui::Button UniButton11{this, "UniButton11"};

  // Columns: code, description and reference, quantity, unit cost, line total, unit (hidden).
  ui::StringGrid sgdetalle{this, "sgdetalle"};

  ui::Button btngrabar{this, "btngrabar", "Grabar"};
  ui::Button UniButton8{this, "UniButton8", "Imprimir"};
  ui::Button UniButton9{this, "UniButton9", "Nueva Trs"};
  ui::Captioned<ui::Edit> edittotal{this, "edittotal", "lbltotalgeneral", "Total"};

  core::Tfframeconsultageneral framealmacen{this, "framealmacen"};
  core::Tfframearticulos framearticulo{this, "framearticulo"};
  // The pending-document picker; "Aceptar" loads the chosen document.
  Tfframetransaccionesinv frametrs{this, "frametrs"};

  db::Query qrytiposdocumentos, qryconceptosdc, qrybuscatransaccion;
  // The layout of the last print, set up anew for each one.
  std::unique_ptr<report::Report> ppReport1;

  // From the chosen type.
  bool arevisar = false, aAutorizarImprimir = false, aEd = false;
  // Running totals of the lines.
  double tricostobruto = 0, tricostoneto = 0, tritotaldescuento = 0, tritotalitbis = 0;

  // The lines as kept, one per grid row above the grid's empty last row.
  const std::vector<DocumentLine>& Lines() const { return lines_; }
  // tri_version of the document as loaded or last saved (the next save must match it).
  int64_t Version() const { return version_; }

  // Handlers.
  void UniFormCreate();
  void UniFormActivate();
  void dbltipoChange();
  void edittri_codigoExit();
  void editart_codigoExit();
  void editdti_cantidadExit();
  void editdti_costoExit();
  void btnokClick();
  void sgdetalleDblClick();
  void UniButton11Click();
  void UniButton9Click();
  void UniButton3Click();
  void btnarticuloClick();
  void framealmacenunibutton2Click();
  void framearticuloUniButton2Click();
  void UniButton4Click();
  void frametrsUniButton2Click();
  void dblconceptodcChange();
  void btngrabarClick();
  void UniButton8Click();

  // The document types the menu item opening the form works on; new types
  // rebuild the type list of a member whose list follows them.
  void SetDocTypes(const core::DocTypes& types);

  // Shared operations.
  void gettotaldetalle(bool aShow);
  void gettotales();
  void showheader();
  // What is on screen as a draft for the save.
  DocumentDraft Draft();

 protected:
  core::TUniMainModule& m() const;

  // The rows a document's header starts with: its number with the search
  // button and the status, then its date; and the warehouse row.
  void NumberAndDateRows(ui::Layout& rows);
  void WarehouseRow(ui::Layout& rows);

  // ---- What a member states ----
  // Direction, counter account, kind (tri_tipo) and whether a concept is required.
  virtual DocumentRules Rules() const = 0;
  // The member's type list: SQL and parameters of q, which the form opens.
  // Its rows must offer tdo_codigo, tdo_descripcion_codigo and the type's flags.
  virtual void PrepareTypes(db::Query& q) = 0;
  // Whether a type list of one type chooses it at once, as the user choosing it would.
  virtual bool PreselectsSingleType() const { return false; }
  // The document types of the pending-document picker (the type's class and
  // side); the form adds its location, so that what is listed can be loaded.
  virtual core::DocTypes PickerTypes() const;
  // Whether the member's type list depends on the types its menu item hands it.
  virtual bool TypesFollowDocTypes() const { return false; }
  // The document's location: the session's unless the member lets the user choose it.
  virtual std::string DocumentLocation() const;
  // A member that lets the user choose the location: its picker lists the
  // documents of every location the user works at, and a document taken
  // from it switches the form to its location first (ChooseLocation).
  virtual bool ChoosesLocation() const { return false; }
  virtual void ChooseLocation(const std::string& loc) {}
  // Header columns of the member's own, written at save; filled back on reload.
  virtual void HeaderColumns(ColumnValues& columns) {}
  virtual void ShowLoaded(const LoadedDocument& doc) {}
  // Opens those columns (a select list) of the loaded document's header row.
  void OpenOwnColumns(db::Query& q, const LoadedDocument& doc, const std::string& columns);
  // Opens those columns of the article of this code.
  void OpenArticle(db::Query& q, const std::string& codigo, const std::string& columns);
  // Line columns of the member's own, given to a line when OK puts it in the grid.
  virtual void LineColumns(DocumentLine& line) {}
  // Checks on leaving the quantity, on OK and at save; each refuses with its message.
  virtual void CheckQuantity(const std::string& alm, const std::string& art, double cantidad) {}
  virtual void CheckLine(const DocumentLine& line) {}
  // A line whose total is zero or less, after CheckLine: the default asks whether it goes in.
  virtual void CheckLineTotal(const DocumentLine& line);
  virtual void CheckSave(const DocumentDraft& draft) {}
  // The print layout over qrybuscatransaccion; the default is the adjustments'.
  virtual void LayoutReport(report::Report& r, const PrintPlan& plan);
  // The page every member's print shares (Letter width, the plan's height,
  // the company, location, address, phone and print time above); returns
  // the width between the margins.
  double LayoutPage(report::Report& r, const PrintPlan& plan);
  // Whether a print marks the document printed (tri_ind_impresa). Such a
  // print runs in its own transaction: a refusal or a failure marks nothing.
  virtual bool MarksPrinted() const { return false; }
  // Whether a print leaves an "impresion" row in the audit log.
  virtual bool AuditsPrint() const { return true; }
  // Whether an unauthorised document is refused only while pending (posted ones print).
  virtual bool AuthorisationWhilePendingOnly() const { return false; }
  // The rows the print reads, keyed by :cia_codigo, :loc_codigo, :tdo_codigo and :tri_codigo.
  virtual std::string PrintQuery() const;
  // Those rows where they are one document's lines of `view`, numbered in
  // its column `number`, in the order of its column `item`.
  static std::string PrintLinesOf(const std::string& view, const std::string& number,
                                  const std::string& item);
  // The origin warehouse a new document starts with.
  virtual std::string DefaultWarehouse() const;
  // How a kept line shows in grid row `row`; the default fills the six columns.
  virtual void ShowLine(int row, const DocumentLine& line);
  // A line taken back into the item row by a double-click: the member's own boxes.
  virtual void TakeBack(const DocumentLine& line) {}
  // Looks the article of the code box up into the item row (description and
  // cost); false when the row already holds that article, which then keeps
  // what the user typed. A member's code exit runs it first and adds its own
  // values only when it is true.
  bool LookUpArticle();
  // A code typed over the row's article whose exit never ran (a refusal of
  // an earlier exit dropped it) is looked up, through the code box's own
  // exit, before anything else reads the row; true when it was.
  bool LookUpChangedCode();
  // The article the item row holds, for a member that fills or empties the row itself.
  void SetItemArticle(const std::string& codigo) { itemCodigo_ = codigo; }
  // The box's number on leaving it: the zero the row was left with (no
  // quantity typed yet) is no refusal, so the user can go back to the code;
  // OK checks it.
  double ExitNumber(const ui::Edit& box) const;
  // What a kept line shows of its article; unset figures the line does not show.
  struct ShownArticle {
    std::string codigo, descripcion, unidad;  // unidad empty: the line carries none
    std::optional<double> porciento, precio;
  };
  // Refuses, naming line `item` (from 1), a line whose article data are not
  // those of its code as stored: what was looked up must belong to the code
  // saved with it. What the user typed is not compared.
  void CheckShownArticle(size_t item, const ShownArticle& shown);
  // What a kept line shows; the default: its code and description.
  virtual ShownArticle ShownOf(const DocumentLine& line) const;
  // The item row was emptied: the member empties its own boxes.
  virtual void ItemRowReset() {}
  // Runs when the form is shown, after the company-change lock.
  virtual void Activated() {}
  // Runs when the form closes, once the company change is released: the
  // member closes its lists and hides its panels.
  virtual void Closing() {}
  // Where the member's documents are kept when not in the inventory document
  // tables: save, reload and the print's checks go through it. Such a member
  // does not mark prints (MarksPrinted writes transacciones_inv).
  virtual DocumentStore* OwnStore() { return nullptr; }
  // The footer's figure once the totals are summed; the default shows the document total.
  virtual void ShowTotals();
  // The unit cost a looked-up article starts with; the default is its cost in the warehouse.
  virtual double ArticleCost(const std::string& alm, const std::string& art);

  // A search frame larger than the form: the form grows while it is shown,
  // and takes its own size again afterwards.
  void ShowOver(ui::Control& frame);
  void RestoreSize();

  // Refuses a figure of line `item` (from 1, naming its article) that its
  // item box would not take, or a total no line column holds: a line may
  // come from a reload or an import without passing through the boxes.
  void CheckLineFigures(size_t item, const std::string& art, double cantidad, double costo, double total);
  // Refuses a line total (quantity × cost) no line column holds, at `box`.
  void CheckLineTotal(ui::Edit& box, double total);

  // Puts other lines in place of those on screen (an import), with their totals.
  void ReplaceLines(std::vector<DocumentLine> lines);
  // The posted customer invoice the two boxes name, at the document's location,
  // opened over `sql` (keyed by :cia_codigo, :loc_codigo, :tdo_codigo and
  // :numero); a number that is not a positive whole number refuses.
  void OpenByInvoice(db::Query& q, const std::string& sql, const ui::Edit& tdo, ui::Edit& numero);
  // That invoice's lines in their order; a number no posted invoice has refuses.
  void OpenInvoiceLines(db::Query& q, const ui::Edit& tdo, ui::Edit& numero);
  // Opens `q` over the locations the user works at in the session company
  // (loc_codigo, alm_default and descripcion_codigo, the code before the
  // name), lists them in `box` and chooses the session's location.
  void OpenUserLocations(db::Query& q, ui::DBLookupComboBox& box);
  // Re-opens the type list (after the member's direction changed) and clears the choice.
  void ReloadTypes();
  // A member that saves through a path of its own keeps the version that save returned.
  void KeepVersion(int64_t version) { version_ = version; }
  // Shows an exchange rate with every decimal it carries (at least two), so
  // that reading the box back at save gives the rate as typed or stored.
  void ShowRate(double tasa);
  // Shows a document's status letter and enables the save for pending
  // documents of a type this form may save.
  void ShowStatus(const std::string& estado);
  // Whether the chosen type may be saved here (a physical-count type may not;
  // a member may allow one side only). A barred type keeps "Grabar" off
  // through reloads, "Nueva Trs" and the picker until another type is chosen.
  void BarSaveForType(bool barred);
  // One box of the item row under its read-only caption box.
  struct ItemColumn {
    ui::Edit *caption, *box;
    int left, width;
  };
  // Places one box at `top` under its caption, or the whole item row.
  void PlaceItemColumn(const ItemColumn& column, int top);
  void PlaceItemRow(std::span<const ItemColumn> columns, int top) {
    for (const ItemColumn& c : columns) PlaceItemColumn(c, top);
  }
  // Where the member's own header row goes: below the right header column.
  int memberRowTop_ = 0;
  // Where the item row starts; the lines and the bar follow it.
  int ItemTop() const { return itemTop_; }
  // A member whose header ends lower moves the item row, the lines and the
  // bar down to `top`; the form grows by as much.
  void LowerBody(int top);
  // A member whose item row needs more room makes the form `width` wide.
  void WidenBody(int width);

 private:
  core::DocTypes docTypes_;
  int itemTop_ = 0;
  int clientHeight_ = 0, clientWidth_ = 0;
  std::vector<ui::Control*> body_;  // the item row, the lines and the bar
  // A number as typed or looked up, and the text the box shows for it: the
  // value is re-read only when the user changes that text.
  struct Kept {
    double value = 0;
    std::string shown;
  };
  // The box's value; `check` refuses it when the box's rule does not take it
  // (a blank box reads 0 and is checked only then).
  double Take(ui::Edit& box, Kept& kept, bool check);
  void Put(ui::Edit& box, Kept& kept, double value);
  std::string Fmt(double v) const;
  void ResetItemRow();
  void ResetDocument();
  void FillGrid();
  // The kept lines changed: no row is taken back any more, and the grid and
  // the totals show them.
  void LinesChanged();
  void Load(const std::string& numero);
  void SetServerDate();
  void SetDefaultWarehouse();

  report::QueryRows rows_;
  std::vector<DocumentLine> lines_;
  Kept cantidad_, costo_;
  std::string itemCodigo_;  // the article whose description and cost the item row holds
  int editRow_ = -1;        // the grid row a double-click took back into the item row
  int64_t version_ = 0;
  bool typeBarsSave_ = false;
};

}  // namespace balemo::inventory
