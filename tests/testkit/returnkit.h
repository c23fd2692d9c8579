#pragma once
// Builders of what the point-of-sale program writes before a sales return
// is posted or annulled: the return types, returns against an invoice with
// their lines, and the instalments a posted invoice left to credit them
// against. Used with the invoice builders of saleskit.h; every value is
// bound.
#include <string>
#include <vector>

#include "platform/db/connection.h"

namespace balemo::testkit::sales {

// Return types of company cia: DV puts the goods back into stock ('E'), DX
// moves no stock; both of class 'DV'.
void WriteReturnTypes(db::Connection& c, const std::string& cia = "01");

struct ReturnKey {
  std::string cia = "01", loc = "01", tdo = "DV";
  long long dev = 1;
};

struct ReturnLine {
  std::string alm = "01", tpi = "01", art{};
  std::string unm{};  // blank: the article's base unit
  double cantidad = 1, precio = 0, costoUnitario = 0;
};

struct SalesReturn {
  ReturnKey key;
  std::string fecha = "2026-03-10";  // ISO date
  std::string clt = "CL1", ven = "V01", mon = "DOP", cpa = "C30", alm = "01";
  std::string estado = "P";
  std::string tdoReferencia = "FT";
  long long facReferencia = 1;
  double neto = -1;  // below 0: the sum of the lines' cantidad x precio
  std::vector<ReturnLine> lines{};
};
// Writes the header and its lines (items 1, 2, ... in order).
void WriteReturn(db::Connection& c, const SalesReturn& r);

// One instalment row of a posted invoice, in company and location cia, loc
// (the invoice's own, or the external ones of its location). A blank pag
// writes a null pag_codigo.
struct Instalment {
  std::string cia = "01", loc = "01", tdo = "FT";
  long long fac = 1;
  int item = 1;
  std::string pag{};
  double original = 0, balance = 0;
  std::string fecha = "2026-03-02";
};
void WriteInstalment(db::Connection& c, const Instalment& i);

}  // namespace balemo::testkit::sales
