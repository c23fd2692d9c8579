#pragma once
// What the best-selling products and the products without sales share: the
// side panel (dates, "Top", refresh, filter, Excel and close), the filter
// panel pnlmas (the user's companies, the chosen company's divisions and
// warehouses, the line, sub-line and article pickers), the start values, the
// checked "Top", the cost with sales tax and the filter lines that head both
// forms' spreadsheets. Each member adds its grids and its statement.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

#include "core/articlecriteria.h"
#include "core/pickers.h"
#include "core/uframeconsultageneral.h"
#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"
#include "reports/common/reportform.h"

namespace balemo::reports {

class Statement;

class ProductSalesFrame : public ui::Frame {
 public:
  // costAlias: the alias of viewarticulos_almacen in the member's statements.
  ProductSalesFrame(ui::Control* parent, std::string instanceName, std::string costAlias);

  // The cost with sales tax of the member's statements: the session's cost
  // column raised by the article's tax rate, empty for an article without
  // one (set by inicializar).
  std::string lFieldCosto;

  ui::Panel UniPanel2{this, "UniPanel2"};
  ui::Captioned<ui::DateEdit> dtpfecha{&UniPanel2, "dtpfecha", "lblfecha", "Fecha Inicio"};
  ui::Captioned<ui::DateEdit> dtpfechafin{&UniPanel2, "dtpfechafin", "lblfechafin", "Fecha Fin"};
  ui::Captioned<ui::Edit> edittop{&UniPanel2, "edittop", "lbltop", "Top"};
  ui::Button btnrefresh{&UniPanel2, "btnrefresh"};
  ui::Button btnmas{&UniPanel2, "btnmas"};
  ui::Button UniButton2{&UniPanel2, "UniButton2", "Excel"};
  ui::Button UniButton1{&UniPanel2, "UniButton1", "Cerrar"};
  // Where the member's grids go.
  ui::Panel UniPanel3{this, "UniPanel3"};

  ui::Panel pnlmas{this, "pnlmas"};
  core::CompanyPicker dblcompania{&pnlmas, core::CompanyOrder::ByCode};
  ui::Captioned<ui::DBLookupComboBox> dbldivision{&pnlmas, "dbldivision", "lbldivision", "División/Sucursal"};
  ui::Captioned<ui::DBLookupComboBox> dblalmacen{&pnlmas, "dblalmacen", "lblalmacen", "Almacén"};
  // The line and sub-line as picked from their lists; the article typed or
  // picked, or a description to search for.
  core::CodeAndName linea{&pnlmas, "editlin_codigo", "lbllinea", "Linea", "editlinea", "UniButton3"};
  core::CodeAndName sublinea{&pnlmas, "editsbl_codigo", "lblsublinea", "Sublinea", "editsublinea", "UniButton4"};
  core::CodeAndName articulo{&pnlmas, "editart_codigo", "lblproducto", "Producto", "editarticulo", "UniButton5"};
  ui::Button UniButton6{&pnlmas, "UniButton6", "Aceptar"};
  ui::Button UniButton7{&pnlmas, "UniButton7", "Cancelar"};

  core::Tfframeconsultageneral framelineas{this, "framelineas"};
  core::Tfframeconsultageneral framesublinea{this, "framesublinea"};
  core::Tfframeconsultageneral framearticulo{this, "framearticulo"};

  db::Query qrydivisiones, qryalmacenes;

  // Sets the pickers up, then inicializar.
  void UniFrameCreate();
  // The start values: the session company and division, from the first of
  // the server's month to yesterday; the member's queries closed.
  void inicializar();
  // The member's refresh, once the period reads forward.
  void btnrefreshClick();
  void btnmasClick();
  void dblcompaniaChange();
  void UniButton3Click();
  void UniButton4Click();
  void UniButton5Click();
  void UniButton6Click();
  void UniButton7Click();

  // The filters as chosen (trimmed; blank when not chosen).
  struct Filters {
    std::string cia, div, alm, lin, sbl, art, descripcion;
  };
  Filters Chosen() const;
  // "Top" as a whole number of at least 1; blank becomes "10". Refuses
  // anything else before any query runs.
  int64_t Top();
  DateTime Desde() const;
  DateTime Hasta() const;
  // A spreadsheet's heading: its first line, then the chosen company,
  // division and warehouse as their lists show them, then the dates.
  std::vector<std::string> FilterLines(std::string first) const;

  // How a member's statement reaches the invoice lines it counts as sold.
  struct SalesRule {
    bool descriptionSearch;  // a typed description (without a code) narrows them
    bool withArticle;        // the article's row is joined as art
    // The customer's group asked of each invoice apart (not exists) rather
    // than joined: for a sum over many lines, where a server would otherwise
    // join every line to the customer and the group on folded codes.
    bool groupPerInvoice;
    // Each line finds its invoice by the line's key (the lines coming
    // first, as for one article; db::JoinEach): a look-up per line whatever
    // plan the server keeps for the statement, never all the period's
    // invoices hashed.
    bool invoicePerLine;
  };
  // "from ... where ..." of the invoice lines that count: ft the line, fac
  // its invoice, loc its location, art its article when joined or filtered
  // on; authorised invoices of statistics locations only, customers of
  // related-party groups and of groups whose flag is empty left out (one
  // without a group counts), the dates as :dfecha and :hfecha, the chosen
  // company or else the user's, and the panel's filters. extraJoins come
  // after the line's own joins.
  static void SalesLines(Statement& s, const Filters& f, SalesRule rule, const std::string& extraJoins = "");

  // The grid columns of an article: its code, its description under the
  // member's title and its reference, then the member's figures.
  static std::vector<ReportColumn> ArticleColumns(const char* description, std::span<const ReportColumn> figures);

 protected:
  // Places the side panel's controls from top down (the member's own
  // controls stand above).
  void PlaceSidePanel(int top);
  // The member's grids, hidden while the filter panel is up, and its
  // queries, closed on the start values.
  void Shows(std::initializer_list<ui::DBGrid*> grids, std::initializer_list<db::Query*> queries);
  virtual void Refresh() = 0;

 private:
  void OpenCompanyLists();
  void ShowGrids(bool shown);
  std::vector<ui::DBGrid*> grids_;
  std::vector<db::Query*> queries_;
  std::string costAlias_;
};

}  // namespace balemo::reports
