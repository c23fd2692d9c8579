#pragma once
// The search of saved cash documents, in the view of the documents with
// their names: kind, division, location, box, concept, beneficiary, a date
// range, status and whether a fiscal receipt number is present, in a chosen
// order. The entry form embeds it to find a document, the authorisation
// picker to list the pending ones.
#include <string>

#include "core/pickers.h"
#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "platform/util/datetime.h"

namespace balemo::receivables {

// The choices of a search; blank codes choose nothing.
struct CashSearch {
  enum Tipo { Desembolsos = 0, OtrosIngresos };
  enum Estado { Todas = 0, Pendientes, Autorizadas, Anuladas };
  enum Ncf { NcfTodas = 0, ConNcf, SinNcf };
  enum Orden { PorFecha = 0, PorNumero, PorConcepto };
  Tipo tipo = Desembolsos;
  std::string div, loc, caj, cdc, beneficiario;
  DateTime desde, hasta;
  Estado estado = Todas;
  Ncf ncf = NcfTodas;
  Orden orden = PorFecha;
  // Location and type ahead of the chosen order, for a list grouped by them.
  bool porLocalidadYTipo = false;
};

// Sets `q`'s statement and binds every value of `s`: an empty division or
// location looks in the user's own. Without `ordered` the statement has no
// order of its own (a list read through a window orders each window).
void PrepareCashSearch(db::Query& q, const CashSearch& s, core::TUniMainModule& m, bool ordered = true);
// The columns of the search's order, comma-separated.
std::string CashSearchOrder(const CashSearch& s);

class Tframedesembolsosotrosingresos : public ui::Frame {
 public:
  explicit Tframedesembolsosotrosingresos(ui::Control* parent,
                                          std::string instanceName = "framedesembolsosotrosingresos");

  ui::RadioGroup rgtipo{this, "rgtipo", "Tipo"};
  // The user's divisions of the session company, none chosen at first, and
  // the locations of the chosen one.
  core::PlacePicker lugares{this, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::SessionCompanyUserDivisionsLocations};
  ui::Captioned<ui::DBLookupComboBox> dblcaja{this, "dblcaja", "lblcaja", "Caja"};
  ui::Captioned<ui::DBLookupComboBox> dblconcepto{this, "dblconcepto", "lblconcepto", "Concepto"};
  ui::Captioned<ui::Edit> editbeneficiario{this, "editbeneficiario", "lblbeneficiario", "Beneficiario"};
  ui::Captioned<ui::DateEdit> dtpfechainicio{this, "dtpfechainicio", "lbldesde", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtpfechafin{this, "dtpfechafin", "lblhasta", "Hasta fecha"};
  ui::RadioGroup rgestado{this, "rgestado", "Estado trs"};
  ui::RadioGroup rgncf{this, "rgncf", "NCF"};
  ui::RadioGroup rgorden{this, "rgorden", "Ordenado por"};
  ui::Button btnbuscar{this, "btnbuscar", "Buscar"};
  ui::Button UniButton2{this, "UniButton2", "Ocultar"};

  db::Query qrycaja{&core::UniMainModule().dbConnection};
  db::Query qrydatos{&core::UniMainModule().dbConnection};
  // What a search shown in the grid finds, a window of rows at a time: a
  // year of documents may hold tens of thousands.
  db::RowWindow ventana{qrydatos};
  ui::Panel pnldesembolso{this, "pnldesembolso"};
  ui::DBGrid gridDatos{&pnldesembolso, "gridDatos"};
  ui::Button Aceptar{&pnldesembolso, "Aceptar", "Aceptar"};
  ui::Button UniButton1{&pnldesembolso, "UniButton1", "Atrás"};

  // Whether a search that finds rows shows them.
  bool aShowGrid = true;
  // Whether the search sorts by location and type first (CashSearch).
  bool aPorLocalidadYTipo = false;

  // The frame's own handlers; a host that binds a button to its own handler
  // runs these first.
  void UniFrameCreate();
  void btnbuscarClick();
  void AceptarClick() { Hide(); }
  void UniButton1Click();
  void UniButton2Click() { Hide(); }

  // The choices on the frame as a search.
  CashSearch Choices() const;
};

}  // namespace balemo::receivables
