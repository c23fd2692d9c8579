#pragma once
// "Consulta de cuentas por cobrar": the customers with open invoice
// instalments chosen by a filter (plainly, in follow-up mode or without
// payment in a period), and for the customer picked its receivables frame,
// its follow-up notes and a summary of what it owes. Other forms hand a
// customer over through gs_clt_codigo; the hand-over holds until a search
// finds nothing.
#include <optional>
#include <string>

#include "core/pickers.h"
#include "core/uframeclientes.h"
#include "platform/db/query.h"
#include "platform/db/rowwindow.h"
#include "platform/ui/fieldtable.h"
#include "platform/ui/ui.h"
#include "receivables/credit/customerlist.h"
#include "receivables/credit/uframecuentasporcobrar.h"
#include "receivables/uframenotasdeclientes.h"

namespace balemo::receivables {

class Tfconsultacuentasporcobrar : public ui::Form {
 public:
  Tfconsultacuentasporcobrar();

  db::Query qrybalancecompania;
  db::Query qryresumen;
  // The customer list, a window of rows at a time: every customer may be listed.
  db::RowWindow listaclientes{qrybalancecompania};

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  // The user's places, none chosen at first; a chosen company keeps the
  // search to the divisions and locations the user has in it.
  core::PlacePicker lugares{&pnlfiltro, core::PlaceLevels::CompanyDivisionLocation,
                            core::ScopePolicy::UserCompaniesDivisionsLocations,
                            core::PlacePicker::CompanyBox::Yes};
  ui::Captioned<ui::Edit> editcodigocliente{&pnlfiltro, "editcodigocliente", "lblcliente", "Cliente"};
  ui::Button btncliente{&pnlfiltro, "btncliente", "..."};
  ui::Edit editcliente{&pnlfiltro, "editcliente"};
  ui::Captioned<ui::Edit> editcedula{&pnlfiltro, "editcedula", "lblcedula", "Cédula"};
  // The invoice and its instalment, as typed.
  ui::FieldTable<ui::Captioned<ui::Edit>> documento{
      &pnlfiltro, {{"editfactura", "", "No. factura", 120}, {"editcuota", "", "No. Cuota", 120}}};
  ui::Captioned<ui::DateEdit> dtpdesde{&pnlfiltro, "dtpdesde", "lbldesde", "Desde fecha"};
  ui::Captioned<ui::DateEdit> dtphasta{&pnlfiltro, "dtphasta", "lblhasta", "Hasta fecha"};
  ui::FieldTable<ui::Captioned<ui::Edit>> dias{
      &pnlfiltro, {{"editdesdedias", "", "Desde dias", 80}, {"edithastadias", "", "Hasta dias", 80}}};
  ui::Captioned<ui::DBLookupComboBox> dblcobrador{&pnlfiltro, "dblcobrador", "lblcobrador", "Cobrador"};
  ui::Captioned<ui::DBLookupComboBox> dblgrupo{&pnlfiltro, "dblgrupo", "lblgrupo", "Grupo de cliente"};
  ui::CheckBox chksinpago{&pnlfiltro, "chksinpago", "Clientes sin pago"};
  ui::CheckBox chkseguimiento{&pnlfiltro, "chkseguimiento", "Modo seguimiento"};
  ui::CheckBox chkbalancecero{&pnlfiltro, "chkbalancecero", "Balance cero"};
  ui::CheckBox chkfiltrarfecha{&pnlfiltro, "chkfiltrarfecha", "Filtrar por fecha"};
  ui::Button btnbuscar{&pnlfiltro, "btnbuscar", "Buscar"};
  core::Tfframeclientes frameclientes{&pnlfiltro, "frameclientes"};

  ui::DBGrid gridclientes{this, "gridclientes"};

  ui::Panel pnlnotas{this, "pnlnotas"};
  ui::DBGrid gridnotas{&pnlnotas, "gridnotas"};
  ui::Button btnvernota{&pnlnotas, "btnvernota", "Ver nota"};
  ui::Label lblresumen{&pnlnotas, "lblresumen", "Resumen por cliente"};
  // What the customer picked owes, shown only.
  ui::FieldTable<ui::Captioned<ui::Edit>> resumen{
      &pnlnotas,
      {{"editbalanceactual", "", "Balance actual", 0},
       {"editmontonovencido", "", "Monto no vencido", 0, "lblnovencido"},
       {"editmontovencido", "", "Monto vencido", 0, "lblvencido"},
       {"editbalancesinmora", "", "Balance sin mora", 0, "lblsinmora"},
       {"editmora", "", "Mora", 0},
       {"editmontoapagar", "", "Monto a pagar", 0, "lblapagar"},
       {"editcuotaspendientes", "", "Cuotas pendientes", 0, "lblpendientes"},
       {"editcuotasnovencidas", "", "Cuotas no vencidas", 0, "lblnovencidas"},
       {"editcuotasvencidas", "", "Cuotas vencidas", 0, "lblvencidas"},
       {"editdiasatraso", "", "Días de atraso en pago", 0}}};

  Tfframenotasdeclientes framenotas{this, "framenotas"};
  Tfframecuentasporcobrar framecuentasporcobrar{this, "framecuentasporcobrar"};

  void UniFormCreate();
  // A customer handed over is looked up and searched for at once.
  void UniFormActivate();
  // The customer's given names beside the code; a blank code stops silently.
  void editcodigoclienteExit();
  void btnclienteClick();
  void frameclientesbtnaceptarClick();
  // Ticking "Clientes sin pago" leaves follow-up mode.
  void chksinpagoChange();
  void btnbuscarClick() { buscar(); }
  void btnvernotaClick();
  void framenotasCerrarClick();
  void buscar();
  // The current customer row in the receivables frame, the notes and the summary.
  void MostrarCliente();
  // The summary of the customer of the current row.
  void getresumen(const std::string& cia, const std::string& clt);

 private:
  FiltroClientes Filtro();
  // The invoice number typed; refused there when it is not one.
  std::optional<long long> Factura() const;
  // Why a search found nothing, when follow-up mode left customers out.
  std::string PorQueVacio(const FiltroClientes& f);
  // The last search's statement, which each window of the list is read from.
  PartesLista partes_;
  bool opening_ = false;
  int mostrado_ = 0;  // the list row shown last (1-based), 0 for none since the search
};

Tfconsultacuentasporcobrar& fconsultacuentasporcobrar();

}  // namespace balemo::receivables
