#pragma once
// "Transferencia de inventario": pending transfers of class 'TR' that take
// goods out of a warehouse of an origin location the user chooses and send
// them to a destination location and warehouse, with transport and driver.
// The origin location keys the document everywhere; posting creates the
// entry at the destination from loc_destino, alm_destino and
// tdo_codigo_entrada. The split always leaves against the company's
// inventory-in-transit account, and a print marks the document printed.
#include <string>
#include <utility>
#include <vector>

#include "inventory/documents/documentform.h"
#include "platform/report/fieldrows.h"

namespace balemo::inventory {

// What the transfer-like forms (transfers, revaluations, product divisions)
// share: the origin location chosen among the user's, the types numbered
// there, the transit-account split, their own entry/exit letter for the
// stock check of "OK" and the print that marks the document printed.
class TLocationDocumentForm : public TDocumentForm {
 public:
  TLocationDocumentForm(std::string name, const std::string& caption);

  ui::DBLookupComboBox dbllocalidad{this, "dbllocalidad"};
  db::Query qrylocalidadesusuario;

  void dbllocalidadChange();

 protected:
  // The types of class 'TR' numbered at the chosen location; a member narrows them.
  void PrepareTypes(db::Query& q) override;
  virtual std::string TypeFilter() const { return ""; }
  std::string DocumentLocation() const override { return dbllocalidad.KeyValue(); }
  bool ChoosesLocation() const override { return true; }
  // The picked document's location becomes the origin, as choosing it would.
  void ChooseLocation(const std::string& loc) override;
  std::string DefaultWarehouse() const override;
  bool MarksPrinted() const override { return true; }
  // tdo_entrada_salida of the type chosen in this form, upper-cased.
  const std::string& TypeSide() const { return tdoES_; }
  // The stock of the origin warehouse when this form's type takes goods out.
  void CheckStock(const DocumentLine& line);
  // A line whose total is not above zero: "stop, total en cero(0)".
  void CheckLineTotal(const DocumentLine& line) override;
  // The header checks these forms start their save with, in their order:
  // location, type, warehouse; a blank currency takes the company's at rate 1.
  void CheckHeader(const DocumentDraft& d);
  using HeaderRows = std::vector<std::vector<report::Captioned>>;
  // The print shared by these forms: letter width, page header with company,
  // type, date, page and number; the group per document opening with the
  // member's `rows` above the column titles (and the `lowerTitles` of a
  // second line per article); the lines; the summary's total and "Fecha de
  // Entrega". Costs only where the plan shows them. Returns the lines' columns.
  report::Columns LayoutDocumentReport(report::Report& r, const PrintPlan& plan, const HeaderRows& rows,
                                       const std::vector<std::pair<std::string, std::string>>& lowerTitles = {});
  static constexpr double kReportWidth = 215.9 - 2 * 6.35;
  // The print's lines of the document with its header "h": the line's
  // columns and `columns`, the header's joins and `joins`, of lines whose
  // v.tri_tipo meets `tipo`.
  static std::string PrintLines(const std::string& columns, const std::string& joins,
                                const std::string& tipo);
  // A header row: `left` on the left, a warehouse on the right (caption, code, name).
  static std::vector<report::Captioned> WarehouseRow(report::Captioned left, const std::string& caption,
                                                     const char* codigo, const char* nombre);
  // A signature of the summary at `left`: a dotted line, `caption` centred below.
  static report::Element& Signature(report::Band& s, double left, const std::string& caption);
  // The user printing signs at `left` as the one who dispatches.
  void DispatchedBy(report::Band& s, double left);
  // Runs once the base set-up is done.
  virtual void Created() {}
  // Runs after another origin location was chosen.
  virtual void OriginChanged() {}
  // The type choice of the base, then the save only under exit types.
  void TypeChosen();

 private:
  void Create();
  std::string tdoES_;
};

class Tftransferenciadeinventario : public TLocationDocumentForm {
 public:
  Tftransferenciadeinventario()
      : Tftransferenciadeinventario("ftransferenciadeinventario", "Transferencia de inventario") {}

  ui::Button btnmas{this, "btnmas", "Importar transacción"};
  ui::Captioned<ui::DBLookupComboBox> dbllocalidaddestino{this, "dbllocalidaddestino", "lbllocalidaddestino", "Loc. Destino"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacendestino{this, "dblalmacendestino", "lblalmacendestino", "Alm. Destino"};
  ui::Captioned<ui::DBLookupComboBox> dbltransporte{this, "dbltransporte", "lbltransporte", "Transporte"};
  ui::Captioned<ui::DBLookupComboBox> dblchofer{this, "dblchofer", "lblchofer", "Chofer"};

  db::Query qrylocalidades, qryalmacenes;

  // Import of another document's lines at the origin location: nothing is written.
  ui::Panel pnlmas{this, "pnlmas"};
  ui::Label lbltituloimportar{&pnlmas, "lbltituloimportar", "Importar documento [Compra o Requisición]"};
  ui::Captioned<ui::Edit> edittdo_codigo{&pnlmas, "edittdo_codigo", "lbltdo_codigo", "Tipo doc."};
  ui::Edit editdocumento{&pnlmas, "editdocumento"};
  ui::Captioned<ui::Edit> editnumero{&pnlmas, "editnumero", "lblnumero", "Número"};
  ui::Button UniButton1{&pnlmas, "UniButton1"};
  ui::Button UniButton2{&pnlmas, "UniButton2"};

  void btnmasClick();
  void edittdo_codigoExit();
  void UniButton1Click();
  void UniButton2Click();
  // Takes over the header and lines of a normal document of the origin
  // location; refuses (form unchanged) when there is none or a line has no quantity.
  void getTransaccion(const std::string& aTipo, const std::string& aNumero);

  // The company's entry type for transfers, read when the form is made.
  const std::string& EntryType() const { return tdoEntrada_; }

  void dbllocalidaddestinoChange();
  void dblalmacendestinoExit();

 protected:
  // A member of the transfer kind under its own name and caption.
  Tftransferenciadeinventario(std::string name, const std::string& caption);
  DocumentRules Rules() const override;
  void HeaderColumns(ColumnValues& columns) override;
  void ShowLoaded(const LoadedDocument& doc) override;
  void Closing() override;
  void CheckLine(const DocumentLine& line) override { CheckStock(line); }
  void CheckSave(const DocumentDraft& draft) override;
  bool AuthorisationWhilePendingOnly() const override { return true; }
  std::string PrintQuery() const override;
  void LayoutReport(report::Report& r, const PrintPlan& plan) override;
  // The transfer's print, with the `lowerTitles` of a second line per article.
  report::Columns LayoutTransfer(report::Report& r, const PrintPlan& plan,
                                 const std::vector<std::pair<std::string, std::string>>& lowerTitles);
  void Created() override;
  void OriginChanged() override;
  // Whether the save requires transport and driver.
  virtual bool CarriesTransport() const { return true; }
  // The entry type for transfers a save writes (read again while blank).
  const std::string& CurrentEntryType();

 private:
  void OpenWarehouses(const std::string& loc);
  // The company's entry type for transfers in the inventory parameters.
  std::string ReadEntryType();
  std::string tdoEntrada_;
};

Tftransferenciadeinventario& ftransferenciadeinventario();

}  // namespace balemo::inventory
