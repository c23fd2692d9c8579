#pragma once
// The purchase-style document entry form: orders, receipts and returns type
// their lines the same way. It adds to the document entry form the supplier
// (box, picker and its ITBIS flags), the payment condition (box and picker),
// the discount and unit boxes of the item row, the subtotal and ITBIS boxes of
// the footer, and one vector of purchase lines priced by ComputePurchaseLine:
// OK writes the item row into the grid, a double-click takes a row back, the
// remove button drops one, the totals follow every change.
//
// A member states:
//   - its grid columns (set up in its constructor) and how a line shows in a
//     row (ShowPurchaseLine);
//   - which item boxes the user may type into (EditableItemBoxes);
//   - where a line's ITBIS rate comes from (LineRate: the article's by default);
//   - the quantity a typed one stands for (LineQuantity);
//   - its extra line values (bonus, margin, prices...): read from the item row
//     at OK (PurchaseLineExtras), put back by a double-click
//     (TakeBackPurchaseLine), refreshed at each computation (LineComputed);
//   - what it takes from the supplier's row (SupplierRead) and does once the
//     totals change (TotalsShown).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/uframeconsultageneral.h"
#include "inventory/documents/documentform.h"
#include "purchasing/purchaseline.h"

namespace balemo::purchasing {

class TPurchaseDocumentForm : public inventory::TDocumentForm {
 public:
  TPurchaseDocumentForm(std::string name, const std::string& caption);

  ui::Captioned<ui::Edit> editsup_codigo{this, "editsup_codigo", "lblsuplidor", "Suplidor"};
  ui::Button btnsuplidor{this, "btnsuplidor"};
  ui::Edit editsuplidor{this, "editsuplidor"};
  ui::Captioned<ui::Edit> editcpa_codigo{this, "editcpa_codigo", "lblcondicion", "Condición"};
  ui::Button UniButton2{this, "UniButton2"};
  ui::Edit editCondicionPago{this, "editCondicionPago"};

  // Item row beyond the common boxes.
  ui::Edit lblunidad{this, "lblunidad"};
  ui::Edit lbldescuento{this, "lbldescuento"};
  ui::Edit editunm_codigo{this, "editunm_codigo"};
  ui::Edit editdti_descuento{this, "editdti_descuento"};

  ui::Captioned<ui::Edit> editsubtotal{this, "editsubtotal", "lblsubtotal", "Subtotal"};
  ui::Captioned<ui::Edit> edititbis{this, "edititbis", "lblitbis", "ITBIS"};

  core::Tfframeconsultageneral framesuplidores{this, "framesuplidores"};
  // Only conditions that apply to suppliers are listed; the condition's days
  // go into the hint of editcpa_codigo.
  core::Tfframeconsultageneral framecondiciones{this, "framecondiciones"};

  // The supplier charges ITBIS / its prices include it.
  bool aSupItbis = false, aSupTItbis = false;
  double trisubtotal = 0;

  // The lines as kept, one per grid row above the empty last one.
  const std::vector<PurchaseEntryLine>& PurchaseLines() const { return lines_; }

  void editsup_codigoExit();
  void btnsuplidorClick();
  void framesuplidoresunibutton2Click();
  void UniButton2Click();
  void framecondicionesunibutton2Click();
  void editdti_cantidadExit();
  void editdti_costoExit();
  void editdti_descuentoExit();
  void btnokClick();
  void sgdetalleDblClick();
  void UniButton11Click();
  // Computes the item row's line; with aShow it goes into the grid.
  void gettotaldetalle(bool aShow);
  void gettotales();

 protected:
  // The supplier and payment-terms rows: each code with its search button
  // and its name, the name nameWidth wide.
  void SupplierAndTermsRows(ui::Layout& rows, int nameWidth);
  // A loaded document's payment terms, warehouse and currency: each code
  // with the description read with it, and the currency's rate.
  void ShowTermsPlaceAndCurrency(const std::string& cpa, const std::string& cpaDescripcion,
                                 const std::string& alm, const std::string& almDescripcion,
                                 const std::string& mon, double tasa);

  // Which item boxes take typing; the others only show.
  struct ItemBoxes {
    bool article = true, cost = true, discount = true;
  };
  virtual ItemBoxes EditableItemBoxes() const { return {}; }
  // The ITBIS rate (percent) of the line in the item row: the article's,
  // kept in the hint of editart_descripcion by the article exit.
  virtual double LineRate() const;
  // The quantity a line is computed with, from the typed one.
  virtual double LineQuantity(double typed) const { return typed; }
  // The member's own values of a line, from the item row, when OK keeps it.
  virtual void PurchaseLineExtras(PurchaseEntryLine& line) {}
  // A line taken back into the item row: the member's own boxes.
  virtual void TakeBackPurchaseLine(const PurchaseEntryLine& line) {}
  // The item row's amounts were computed (on leaving a box or at OK).
  virtual void LineComputed(const PurchaseLine& montos) {}
  // What a kept line shows of its article for the save to compare: code,
  // description and unit; a member adds what else it shows.
  virtual ShownArticle ShownOfPurchase(const PurchaseEntryLine& line) const;
  // How a kept line shows in grid row `row`.
  virtual void ShowPurchaseLine(int row, const PurchaseEntryLine& line) = 0;
  // Where a member's grid shows the figures every purchase line has.
  struct PurchaseColumns {
    int codigo, descripcion, cantidad, unidad, costo, descuento, total, itbis, gravado, costoUnitario;
  };
  // Shows a kept line's code, description, unit, figures and taxable flag in
  // grid row `row`, each in its column.
  void ShowPurchaseCells(int row, const PurchaseEntryLine& line, const PurchaseColumns& columns);
  // The supplier exit read `code`: its row, or nullptr when the code is blank
  // or names no supplier (the exit then refuses with "codigo no encontrado").
  virtual void SupplierRead(const std::string& code, db::Query* row) {}
  // The totals were summed and shown.
  virtual void TotalsShown() {}
  // The captions above the member's own item boxes, written again after a
  // new document empties every box; a member adds its own after the base's.
  virtual void ShowItemCaptions();

  // The item row emptied: the purchase boxes too.
  void ItemRowReset() override;
  // The grid and the footer show the purchase lines only, never the entry
  // form's plain lines.
  void ShowLine(int row, const inventory::DocumentLine& line) override {}
  void ShowTotals() override {}
  // Sets up the lists and the item boxes; members call it once the document
  // entry form's creation has run.
  void PurchaseFormCreate();
  void ApplyItemBoxes();
  // A new document: the supplier's flags, the lines and the item row forgotten.
  void NewPurchaseDocument();
  // Refuses a kept line whose figures the item boxes would not take, a
  // document total no column holds, or a line whose article data are not its
  // code's: the members' saves run it first.
  void CheckPurchaseLines();
  // Empties the item row, keeping the discount for the next line.
  void ClearItemRow();
  // Puts other lines on screen (a reload or an import), with their totals.
  void SetPurchaseLines(std::vector<PurchaseEntryLine> lines);
  std::vector<PurchaseEntryLine>& MutableLines() { return lines_; }
  // Shows the kept lines; the grid ends with the empty row the next line goes into.
  void FillGrid();
  // The kept lines changed: no row is taken back any more, and the grid and
  // the totals show them.
  void LinesChanged();
  void ShowRow(int row) { ShowPurchaseLine(row, lines_[row]); }
  // The grid row a double-click took back into the item row, or -1.
  int EditRow() const { return editRow_; }
  std::string Fmt(double v) const;
  // On a new document, an article that pending or approved orders still bring
  // in asks "hay ordenes pendientes" first; true when the user declines, with
  // the item row emptied.
  bool OpenOrdersDeclined(const std::string& art);

  // Screen pieces every member places alike. The item row laid out from
  // the widths alone: each column's caption above its box (the article
  // search beside the first), OK and the remove button after the last, the
  // grid below with the same widths and `hidden` columns more.
  struct ItemBox {
    ui::Edit *caption, *box;
    int width;
  };
  void LayoutItemRow(int top, std::span<const ItemBox> columns, int hidden);
  // The footer bar at `top`: the buttons side by side from the left, each
  // as wide as given, then the subtotal, ITBIS and total boxes from
  // `totalsLeft`, each after its caption and as wide as given.
  struct BarButton {
    ui::Button* button;
    int width;
  };
  void LayoutFooter(int top, std::initializer_list<BarButton> buttons, int totalsLeft,
                    const int (&totalWidths)[3]);
  // A save's answer shown: once saved, the number the document took and the
  // session currency a blank one took.
  void ShowSaved(bool saved, int64_t numero, const std::string& monCodigo, const std::string& message);
  // Whether a search frame's current row is the session's company and
  // location and of type `tdo`: only such a document is this form's to load.
  bool OfThisLocation(db::Query& row, const std::string& tdo) const;

  double costoUnitario_ = 0;  // the item row's unit cost before ITBIS, whole

 private:
  std::vector<PurchaseEntryLine> lines_;
  int editRow_ = -1;
};

}  // namespace balemo::purchasing
