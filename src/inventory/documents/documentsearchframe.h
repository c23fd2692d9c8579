#pragma once
// The frame a form embeds to find one of its saved documents (requisitions,
// purchase orders, purchase returns): a filter panel (company, division,
// location, optionally supplier and status, a date range), "Buscar", a
// read-only result grid and two buttons that hide the frame. The host shows
// the frame, hooks "Aceptar" (UniButton2.OnClick), calls the frame's
// UniButton2Click and reads the current row of the result query.
//
// A member states its view, its date, number and status columns, whether it
// filters by supplier, how far back the period starts, its grid columns and
// button captions; the search is the same for all: rows of the view in the
// period, narrowed by each filter chosen (values bound), of the chosen
// company or else of every company of the user, newest first.
#include <span>
#include <string>

#include "core/pickers.h"
#include "inventory/documents/documentfilters.h"

namespace balemo::inventory {

struct SearchColumn {
  const char* field;
  const char* title;
  int width = 100;
};

struct DocumentSearch {
  const char* view;          // one row per document header
  const char* dateColumn;    // the period filters and orders it
  const char* numberColumn;  // the last ordering column
  // Restricted by the "Status" choice ("Todas" restricts nothing); null:
  // the frame offers no status choice.
  const char* statusColumn = nullptr;
  bool supplier = false;  // a supplier filter with its pick list (sup_codigo)
  int diasAtras = 0;      // the period starts this many days before the server's date
  std::span<const SearchColumn> columns;
  const char* aceptar = "Aceptar";
  const char* cancelar = "Cancelar";  // empty: a back-arrow icon without caption
};

class DocumentSearchFrame : public DocumentFilterFrame {
 public:
  // Items of cbStatus, by index, and the status letter each keeps.
  enum Status { Todas = 0, Pendientes, Actualizadas, Anuladas };

  // The filters it shares with the other document filter panels (the type
  // choice is hidden: each member searches its own kind of document).
  // The frame's own list of the user's companies: choosing one here must not
  // move the session's list, which follows the session's company.
  core::CompanyPicker dblcompania{&pnlfiltro};
  ui::Captioned<ui::ComboBox> cbStatus{&pnlfiltro, "cbStatus", "lblstatus", "Status"};
  ui::Button UniButton1{&pnlfiltro, "UniButton1", "Buscar"};
  ui::DBGrid UniDBGrid1{this, "UniDBGrid1"};
  ui::Button UniButton2{this, "UniButton2"};
  ui::Button UniButton3{this, "UniButton3"};

  // Shortens the result grid so that the whole frame, buttons included, is
  // `height` tall: a host smaller than the frame shows it all.
  void FitHeight(int height);

  // Rebuilds the search from the filters and opens it; no row: "no hay registros".
  void buscar();
  void UniButton1Click() { buscar(); }
  // Both hide the frame; members add what their host relies on.
  virtual void UniButton2Click();
  virtual void UniButton3Click();

 protected:
  DocumentSearchFrame(ui::Control* parent, std::string instanceName, const DocumentSearch& search);
  // The result query; members expose it under their own name.
  db::Query results_;

 private:
  DocumentSearch search_;
};

}  // namespace balemo::inventory
