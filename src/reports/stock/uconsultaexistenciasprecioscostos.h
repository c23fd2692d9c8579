#pragma once
// "Consulta de existencias, precios y costos": the session company's stock
// rows of the chosen warehouse, or of the user's warehouses, one row per
// warehouse and article, with the warehouse cost (with its sales tax while
// the box is checked) and the price. The salespeople's variant shows the
// cost raised by the salesperson's markup, always with tax.
#include "reports/stock/stockgridform.h"

namespace balemo::reports {

class Tfconsultaexistenciasprecioscostos : public TStockGridForm {
 public:
  Tfconsultaexistenciasprecioscostos();

 protected:
  Tfconsultaexistenciasprecioscostos(std::string name, const std::string& caption);
  StockListFilter Filter() override;
};

class Tfconsultaexistenciasprecioscostosvendedores : public Tfconsultaexistenciasprecioscostos {
 public:
  Tfconsultaexistenciasprecioscostosvendedores();

 protected:
  StockListFilter Filter() override;
};

Tfconsultaexistenciasprecioscostos& fconsultaexistenciasprecioscostos();
Tfconsultaexistenciasprecioscostosvendedores& fconsultaexistenciasprecioscostosvendedores();

}  // namespace balemo::reports
