#pragma once
// One customer's open receivables of one company, drilled down over five
// tabs: balance per location, the invoices of a location, the instalments of
// an invoice with their late charge, what was applied to the invoice, and its
// goods. It reads only. Hosts set the company, the customer and the smallest
// balance listed, call Balanceporlocalidad and show it.
#include <string>

#include "platform/db/query.h"
#include "platform/ui/captioned.h"
#include "platform/ui/ui.h"
#include "receivables/credit/latecharge.h"

namespace balemo::receivables {

class Tfframecuentasporcobrar : public ui::Frame {
 public:
  explicit Tfframecuentasporcobrar(ui::Control* parent, std::string instanceName = "framecuentasporcobrar");

  std::string aCompania, aCodigo_cliente, aNombre_cliente;
  double aBalance = 0.5;

  db::Query qrybalanceporlocalidades, qrybalanceporfactura, qryBalanceporpagare, qrytransacciones, qryproductos;

  ui::PageControl UniPageControl1{this, "UniPageControl1"};
  ui::TabSheet tslocalidades{&UniPageControl1, "tslocalidades", "Localidades"};
  ui::TabSheet tsfacturas{&UniPageControl1, "tsfacturas", "Facturas"};
  ui::TabSheet tscuotas{&UniPageControl1, "tscuotas", "Cuotas"};
  ui::TabSheet tstransacciones{&UniPageControl1, "tstransacciones", "Transacciones"};
  ui::TabSheet tsproductos{&UniPageControl1, "tsproductos", "Productos"};
  ui::DBGrid gridlocalidades{&tslocalidades, "gridlocalidades"};
  // The grids of one location's documents, each under a label that names the location.
  ui::Captioned<ui::DBGrid> gridfacturas{&tsfacturas, "gridfacturas", "lbllocfacturas", ""};
  ui::Captioned<ui::DBGrid> gridcuotas{&tscuotas, "gridcuotas", "lbllocCuotas", ""};
  ui::Captioned<ui::DBGrid> gridtransacciones{&tstransacciones, "gridtransacciones", "lbllocTransacciones", ""};
  ui::Captioned<ui::DBGrid> gridproductos{&tsproductos, "gridproductos", "lbllocProductos", ""};

  // The customer's locations with an open balance, by location code.
  void Balanceporlocalidad(const std::string& aCliente);
  // The invoices of a location, oldest first; at most ten.
  void Balanceporfactura(const std::string& aLocalidad, const std::string& aCliente);
  // The instalments of an invoice, each with its late charge today.
  void balanceporpagare(const std::string& aLocalidad, const std::string& aTdo, long long aNumero,
                        const std::string& aCliente);
  void gettransacciones(const std::string& aCia, const std::string& aLoc, const std::string& aTdo, long long aNumero,
                        const std::string& aCliente);
  void getproductos(const std::string& acia, const std::string& aLoc, const std::string& aTdo, long long aNum);
  // Opens the list of the tab that became current, from the rows chosen before it.
  void UniPageControl1Change();

 private:
  // The current location row's name above the other tabs' grids.
  void ShowLocation();
};

}  // namespace balemo::receivables
