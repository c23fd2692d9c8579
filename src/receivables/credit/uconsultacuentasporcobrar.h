#pragma once
// "Consulta de cuentas por cobrar": the customers with open invoice
// instalments chosen by a filter (plainly, in follow-up mode or without
// payment in a period), and for the customer picked its receivables frame,
// its follow-up notes and a summary of what it owes. Other forms hand a
// customer over through gs_clt_codigo; the hand-over holds until a search
// finds nothing.
#include <string>

#include "core/uframeclientes.h"
#include "platform/db/query.h"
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

  ui::Panel pnlfiltro{this, "pnlfiltro"};
  ui::Label lblcompania{&pnlfiltro, "lblcompania", "Compañía"};
  ui::DBLookupComboBox dblcompania{&pnlfiltro, "dblcompania"};
  ui::Label lbldivision{&pnlfiltro, "lbldivision", "División"};
  ui::DBLookupComboBox dbldivision{&pnlfiltro, "dbldivision"};
  ui::Label lbllocalidad{&pnlfiltro, "lbllocalidad", "Localidad"};
  ui::DBLookupComboBox dbllocalidad{&pnlfiltro, "dbllocalidad"};
  ui::Label lblcliente{&pnlfiltro, "lblcliente", "Cliente"};
  ui::Edit editcodigocliente{&pnlfiltro, "editcodigocliente"};
  ui::Button btncliente{&pnlfiltro, "btncliente", "..."};
  ui::Edit editcliente{&pnlfiltro, "editcliente"};
  ui::Label lblcedula{&pnlfiltro, "lblcedula", "Cédula"};
  ui::Edit editcedula{&pnlfiltro, "editcedula"};
  ui::Label lblfactura{&pnlfiltro, "lblfactura", "No. factura"};
  ui::Edit editfactura{&pnlfiltro, "editfactura"};
  ui::Label lblcuota{&pnlfiltro, "lblcuota", "No. Cuota"};
  ui::Edit editcuota{&pnlfiltro, "editcuota"};
  ui::Label lbldesde{&pnlfiltro, "lbldesde", "Desde fecha"};
  ui::DateEdit dtpdesde{&pnlfiltro, "dtpdesde"};
  ui::Label lblhasta{&pnlfiltro, "lblhasta", "Hasta fecha"};
  ui::DateEdit dtphasta{&pnlfiltro, "dtphasta"};
  ui::Label lbldesdedias{&pnlfiltro, "lbldesdedias", "Desde dias"};
  ui::Edit editdesdedias{&pnlfiltro, "editdesdedias"};
  ui::Label lblhastadias{&pnlfiltro, "lblhastadias", "Hasta dias"};
  ui::Edit edithastadias{&pnlfiltro, "edithastadias"};
  ui::Label lblcobrador{&pnlfiltro, "lblcobrador", "Cobrador"};
  ui::DBLookupComboBox dblcobrador{&pnlfiltro, "dblcobrador"};
  ui::Label lblgrupo{&pnlfiltro, "lblgrupo", "Grupo de cliente"};
  ui::DBLookupComboBox dblgrupo{&pnlfiltro, "dblgrupo"};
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
  ui::Label lblbalanceactual{&pnlnotas, "lblbalanceactual", "Balance actual"};
  ui::Edit editbalanceactual{&pnlnotas, "editbalanceactual"};
  ui::Label lblnovencido{&pnlnotas, "lblnovencido", "Monto no vencido"};
  ui::Edit editmontonovencido{&pnlnotas, "editmontonovencido"};
  ui::Label lblvencido{&pnlnotas, "lblvencido", "Monto vencido"};
  ui::Edit editmontovencido{&pnlnotas, "editmontovencido"};
  ui::Label lblsinmora{&pnlnotas, "lblsinmora", "Balance sin mora"};
  ui::Edit editbalancesinmora{&pnlnotas, "editbalancesinmora"};
  ui::Label lblmora{&pnlnotas, "lblmora", "Mora"};
  ui::Edit editmora{&pnlnotas, "editmora"};
  ui::Label lblapagar{&pnlnotas, "lblapagar", "Monto a pagar"};
  ui::Edit editmontoapagar{&pnlnotas, "editmontoapagar"};
  ui::Label lblpendientes{&pnlnotas, "lblpendientes", "Cuotas pendientes"};
  ui::Edit editcuotaspendientes{&pnlnotas, "editcuotaspendientes"};
  ui::Label lblnovencidas{&pnlnotas, "lblnovencidas", "Cuotas no vencidas"};
  ui::Edit editcuotasnovencidas{&pnlnotas, "editcuotasnovencidas"};
  ui::Label lblvencidas{&pnlnotas, "lblvencidas", "Cuotas vencidas"};
  ui::Edit editcuotasvencidas{&pnlnotas, "editcuotasvencidas"};
  ui::Label lbldiasatraso{&pnlnotas, "lbldiasatraso", "Días de atraso en pago"};
  ui::Edit editdiasatraso{&pnlnotas, "editdiasatraso"};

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
  void getresumen();

 private:
  FiltroClientes Filtro();
  // Why a search found nothing, when follow-up mode left customers out.
  std::string PorQueVacio(const FiltroClientes& f);
  bool opening_ = false;
  int mostrado_ = 0;  // the list row shown last (1-based), 0 for none since the search
};

Tfconsultacuentasporcobrar& fconsultacuentasporcobrar();

}  // namespace balemo::receivables
