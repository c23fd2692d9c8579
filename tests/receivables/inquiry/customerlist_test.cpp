// The inquiry's customer list reads the instalment table and the few tables
// it shows or filters by: for every filter it lists the same customers with
// the same sums, locations and collectors as the same search over the wide
// receivables view, within the same companies, divisions and locations.
#include "receivables/credit/customerlist.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/scope.h"
#include "inquiry_fixture.h"
#include "platform/db/rowwindow.h"

namespace balemo::receivablestest {
namespace {

using receivables::FiltroClientes;
using receivables::ModoLista;

// Each row as one line of the columns the list takes from the instalments.
std::vector<std::string> Rows(db::Query& q) {
  // A null is written as "-" and an empty text as nothing, so the two sides also differ when one
  // has a null where the other has an empty string. The walk starts from First and leaves the
  // query at its end, so a caller that reads it again must rewind it.
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) {
    std::string line;
    for (const char* c : {"cia_codigo", "clt_codigo", "loc_descripcion", "loc_codigo", "cxc_balance",
                          "cxc_fecha_ultimo_pago", "cob_codigo", "cob_nombre"})
      line += (q.FieldByName(c).IsNull() ? std::string("-") : q.FieldByName(c).AsString()) + "|";
    out.push_back(line);
  }
  return out;
}

// The same search written over the receivables view, every column and
// scope level as the view names it.
std::vector<std::string> OverTheView(db::Connection& c, const FiltroClientes& f) {
  db::Query q(&c);
  // Location, collector and their names are each reduced by their own max, so a code and a name in
  // one row may come from different instalments. The list under test has to reproduce that, not
  // pair them up.
  q.SQL.Add(R"sql(select cxc.cia_codigo, cxc.clt_codigo, max(cxc.loc_descripcion) loc_descripcion,
       max(cxc.loc_codigo) loc_codigo, sum(cxc.cxc_balance) cxc_balance,
       max(cxc.cxc_fecha_ultimo_pago) cxc_fecha_ultimo_pago, max(cxc.cob_codigo) cob_codigo,
       max(cxc.cob_nombre) cob_nombre
  from vwtransacciones_cxc cxc
 where cxc.tdo_tipo = 'FT' and cxc.tdo_debito_credito = 'D')sql");
  // The limit applies to single instalments before they are summed, not to the customer's sum.
  // RC2's 0.3 is dropped here, which removes him from the list, and comes back with balanceCero.
  if (!f.balanceCero) q.SQL.Add("and cxc.cxc_balance > 0.5");
  // The scope adds conditions to the where clause, so it has to come after the select text and
  // before the group by.
  core::AddScope(q, core::ScopePolicy::UserCompaniesDivisionsLocations,
                 {.cia = f.cia, .div = f.div, .loc = f.loc});
  // The first pair is spelled out because it gives the braced list its element type; the others
  // convert to it.
  for (auto [column, value] : {std::pair{"cob_codigo", &f.cob},
                               {"cgr_codigo", &f.cgr},
                               {"clt_codigo", &f.clt},
                               {"clt_cedula", &f.cedula},
                               {"pag_codigo", &f.cuota}}) {
    // An empty text means the filter was not chosen. The column name doubles as the parameter
    // name, so each column can appear once in this list.
    if (value->empty()) continue;
    q.SQL.Add(std::string("and cxc.") + column + " = :" + column);
    q.ParamByName(column).SetAsString(*value);
  }
  // The test is for a number being present, not for its being other than zero: an invoice number 0
  // would still filter.
  if (f.factura) {
    q.SQL.Add("and cxc.cxc_codigo = :cxc_codigo");
    q.ParamByName("cxc_codigo").SetAsInteger(*f.factura);
  }
  // Grouping by company and customer keeps the same code in two companies as two rows. The order
  // matters as much as the grouping, because the callers compare the lists position by position.
  q.SQL.Add("group by cxc.cia_codigo, cxc.clt_codigo order by cxc.cia_codigo, cxc.clt_codigo");
  q.Open();
  return Rows(q);
}

// The same list read as the inquiry reads it: a window read by key, counted
// and summed by the database.
struct Ventana {
  std::vector<std::string> rows;
  int count = 0;
  double total = 0;
};
// The rows come from what the query holds after opening, which is one window. Comparing them with
// the whole list therefore works while a case finds no more customers than a window takes; the
// cases here find five at most.
Ventana InWindows(db::Connection& c, const FiltroClientes& f) {
  db::Query q(&c);
  receivables::PartesLista partes;
  // Passing partes makes the call also hand over the pieces from which the window and count
  // statements are built. It must run before the window is opened, since the two functions below
  // read partes.
  receivables::PrepararListaClientes(q, f, &partes);
  db::RowWindow w(q);
  w.KeyFields = "cia_codigo;clt_codigo";
  w.TotalFields = {"cxc_balance"};
  // Both functions hold references to the locals partes and w, so the window must not outlive this
  // call.
  w.Window = [&] { return partes.Ventana(w.Seek("cxc")); };
  w.CountFrom = [&] { return partes.Cuenta(); };
  w.Open();
  // Braces evaluate from left to right: the rows are read before the count and the total are asked
  // for.
  return {Rows(q), w.Count(), w.Total("cxc_balance")};
}

// The same array writes the view's select and picks the fields to compare, so the two cannot drift
// apart. A name added here must exist in the view and in the query that PrepararResumen builds.
constexpr const char* kResumenColumns[] = {"cia_codigo",
                                           "loc_codigo",
                                           "tdo_codigo",
                                           "cxc_codigo",
                                           "cxc_item",
                                           "pag_codigo",
                                           "cxc_fecha",
                                           "cxc_fecha_vence",
                                           "clt_codigo",
                                           "cxc_mora_pendiente",
                                           "cxc_fecha_ultimo_pago",
                                           "cxc_monto_original",
                                           "cxc_balance",
                                           "cxc_estado",
                                           "clt_fecha_ultimo_pago",
                                           "cgr_indicador_relacionado"};

std::vector<std::string> ResumenRows(db::Query& q) {
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) {
    std::string line;
    for (const char* c : kResumenColumns)
      line += (q.FieldByName(c).IsNull() ? std::string("-") : q.FieldByName(c).AsString()) + "|";
    out.push_back(line);
  }
  return out;
}

// One customer's summary rows read from the receivables view.
std::vector<std::string> ResumenOverTheView(db::Connection& c, const receivables::FiltroResumen& f) {
  db::Query q(&c);
  std::string columns;
  // The separator goes before each name but the first, giving "cia_codigo, loc_codigo, ..." with
  // no trailing comma.
  for (const char* col : kResumenColumns) columns += (columns.empty() ? "" : ", ") + std::string(col);
  q.SQL.Add("select " + columns + " from vwtransacciones_cxc");
  // No session scope is added, unlike in the list. For card 001-1 in company 02 this gives both of
  // RX1's instalments, 90 and 15, where the list shows him with one of the two locations. The 0.5
  // limit is fixed here, as the summary filter is given no zero-balance switch.
  q.SQL.Add("where tdo_tipo = 'FT' and tdo_debito_credito = 'D' and cxc_balance > 0.5 and cia_codigo = :cia");
  q.ParamByName("cia").SetAsString(f.cia);
  // A card takes precedence over a customer code. Either value is bound to the same :clt, so one
  // binding serves both forms of the condition.
  const bool porCedula = !f.cedula.empty();
  q.SQL.Add(porCedula ? "and clt_cedula = :clt" : "and clt_codigo = :clt");
  q.ParamByName("clt").SetAsString(porCedula ? f.cedula : f.clt);
  for (auto [column, value] :
       {std::pair{"div_codigo", &f.div}, {"loc_codigo", &f.loc}, {"pag_codigo", &f.cuota}}) {
    if (value->empty()) continue;
    q.SQL.Add(std::string("and ") + column + " = :" + column);
    q.ParamByName(column).SetAsString(*value);
  }
  if (f.factura) {
    q.SQL.Add("and cxc_codigo = :cxc");
    q.ParamByName("cxc").SetAsInteger(*f.factura);
  }
  // Instalments are not grouped, so the order goes down to the item to make the comparison
  // repeatable: RC1 gives invoice 1 items 1 and 2 in location 01, then invoice 2 in location 03.
  q.SQL.Add("order by loc_codigo, tdo_codigo, cxc_codigo, cxc_item");
  q.Open();
  return ResumenRows(q);
}

// The base constructor runs first and supplies company 02, its location 01, the session's scope
// and hoy_. This one adds customers whose instalments fall on both sides of the filters and
// scopes, so the expected counts in the tests depend on these rows together.
class CustomerListTest : public InquiryTest {
 protected:
  CustomerListTest() {
    // Location 02 of company 01 belongs to division 02, outside the session's division 01. In
    // company 02 the user is given location 02 but not 01.
    coretest::Exec(conn(), R"sql(
update localidades set loc_descripcion = 'Centro' where cia_codigo = '01' and loc_codigo = '01';
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '03', '01', 'Oeste');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '02', '01', 'Sur');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '02');
insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion, cgr_indicador_relacionado)
values ('01', 'G1', 'Grupo uno', 'S');
insert into cobradores (cia_codigo, cob_codigo, cob_nombre) values ('01', 'C1', 'Cobrador uno');
insert into cobradores (cia_codigo, cob_codigo, cob_nombre) values ('01', 'C2', 'Cobrador dos');
insert into cobradores (cia_codigo, cob_codigo, cob_nombre) values ('02', 'C1', 'Otro cobrador');
)sql");
    // Replaces the base fixture's single location. The codes carry no company, so with no company
    // chosen they also match location 01 of company 02.
    m().gslocsusr = "('01','03')";
    // Card 001-1 is shared by RC1, RC2 and RX1 of the other company, and group G1 by RC1 and RC3,
    // so a filter by card or group can find more than one customer.
    Cliente("RC1", "Uno", "001-1", "G1");
    Cliente("RC2", "Dos", "001-1");
    Cliente("RC3", "Tres", "002-2", "G1");
    Cliente("RC4", "Cuatro", "004-4");
    Cliente("RX1", "Ajeno", "001-1", "", "02");
    // Two invoices in two locations of the session's division, by two collectors.
    Cuota({.fac = 1, .item = 1, .pag = "01", .clt = "RC1", .balance = 100});
    Cuota({.fac = 1, .item = 2, .pag = "02", .clt = "RC1", .balance = 60});
    Cuota({.loc = "03", .fac = 2, .clt = "RC1", .balance = 40});
    // A balance under half, and a debit note that is no invoice.
    Cuota({.fac = 3, .clt = "RC2", .balance = 0.3});
    Cuota({.tdo = "ND", .fac = 4, .clt = "RC2", .balance = 80});
    // One invoice in a location of another division, one in the session's.
    Cuota({.loc = "02", .fac = 5, .clt = "RC3", .balance = 70});
    Cuota({.fac = 6, .clt = "RC3", .balance = 30});
    // No collector, no location row.
    Cuota({.loc = "09", .fac = 7, .clt = "RC4", .balance = 20});
    Cuota({.fac = 8, .clt = "RC4", .balance = 25});
    // Company 02: one location the user has there, one he has not.
    Cuota({.cia = "02", .loc = "02", .fac = 9, .clt = "RX1", .balance = 90});
    Cuota({.cia = "02", .loc = "01", .fac = 10, .clt = "RX1", .balance = 15});
    // Collectors are set after the instalments exist, by invoice number. Invoices 7 and 8 are left
    // out on purpose of the first two updates, which keeps RC4 without a collector.
    coretest::Exec(conn(), R"sql(
update transacciones_cxc set cob_codigo = 'C1' where cia_codigo = '01' and cxc_codigo in (1, 5);
update transacciones_cxc set cob_codigo = 'C2' where cia_codigo = '01' and cxc_codigo in (2, 3, 4, 6);
update transacciones_cxc set cob_codigo = 'C1' where cia_codigo = '02';
)sql");
    db::Query pago(&conn());
    // The next statement reuses this query and its :dia without binding it again, so the parameter
    // must keep the same name in both.
    pago.SQL.SetText("update transacciones_cxc set cxc_fecha_ultimo_pago = :dia where cxc_codigo = 2");
    pago.ParamByName("dia").SetAsDateTime(hoy_.AddDays(-3));
    pago.ExecSQL();
    pago.SQL.SetText("update clientes set clt_fecha_ultimo_pago = :dia where clt_codigo = 'RC1'");
    pago.ExecSQL();
  }
};

TEST_F(CustomerListTest, EachFilterListsWhatTheViewLists) {
  struct Case {
    const char* what;
    std::function<void(FiltroClientes&)> choose;
    size_t rows;  // customers found, so that no case compares two empty lists
  };
  // The counts follow from the fixture. Collector C2 finds RC1 by invoice 2 and RC3 by invoice 6,
  // while RC2's documents are too small or no invoice. Division 02 with location 02 finds RC3's
  // 70, which is left out when nothing is chosen. Down to zero adds RC2 with his 0.3, not with the
  // debit note's 80.
  const std::vector<Case> cases = {
      {"nothing chosen", [](FiltroClientes&) {}, 4},
      {"a company", [](FiltroClientes& f) { f.cia = "02"; }, 1},
      {"a company and a location", [](FiltroClientes& f) { f.cia = "01", f.loc = "03"; }, 1},
      {"a division and a location", [](FiltroClientes& f) { f.cia = "01", f.div = "02", f.loc = "02"; }, 1},
      {"an identity card", [](FiltroClientes& f) { f.cedula = "001-1"; }, 2},
      {"an identity card in another company", [](FiltroClientes& f) { f.cia = "02", f.cedula = "001-1"; }, 1},
      {"a group", [](FiltroClientes& f) { f.cgr = "G1"; }, 2},
      {"a group and an identity card", [](FiltroClientes& f) { f.cgr = "G1", f.cedula = "002-2"; }, 1},
      {"a collector", [](FiltroClientes& f) { f.cob = "C2"; }, 2},
      {"a customer", [](FiltroClientes& f) { f.clt = "RC3"; }, 1},
      {"an instalment", [](FiltroClientes& f) { f.cuota = "02"; }, 1},
      {"an invoice", [](FiltroClientes& f) { f.factura = 6; }, 1},
      {"down to zero", [](FiltroClientes& f) { f.balanceCero = true; }, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FiltroClientes f;
    f.modo = ModoLista::Normal;
    c.choose(f);
    db::Query q(&conn());
    // Without the third argument the query is the whole list in one statement, the reference for
    // both the view and the windows.
    receivables::PrepararListaClientes(q, f);
    q.Open();
    const std::vector<std::string> listed = Rows(q);
    EXPECT_EQ(listed, OverTheView(conn(), f));
    EXPECT_EQ(listed.size(), c.rows);
    const Ventana v = InWindows(conn(), f);
    EXPECT_EQ(v.rows, listed);
    EXPECT_EQ(v.count, static_cast<int>(listed.size()));
    double total = 0;
    // Rows left the query at its end, so it is rewound to add up the balances that the window's
    // total must match: 200 + 30 + 25 + 15 = 270 when nothing is chosen.
    for (q.First(); !q.Eof(); q.Next()) total += q.FieldByName("cxc_balance").AsFloat();
    EXPECT_DOUBLE_EQ(v.total, total);
  }
}

// What the session may see of each customer is summed; the location and the
// collector shown are the greatest of his instalments', each on its own.
TEST_F(CustomerListTest, TheSumsKeepTheLocationsAndCollectorsOfTheInstalments) {
  FiltroClientes f;
  f.modo = ModoLista::Normal;
  db::Query q(&conn());
  receivables::PrepararListaClientes(q, f);
  q.Open();
  struct Row {
    std::string clt, loc_descripcion, loc, cob, cob_nombre;
    double balance;
    bool pagado;
  };
  // RC1 sums 100 + 60 + 40 and shows code C2 beside the name of C1, because "Cobrador uno" sorts
  // after "Cobrador dos". RC3 lacks the 70 of the other division, RC4 the 20 whose location has no
  // row. RX1 shows the 15 of location 01, as no company is chosen and the session's location codes
  // decide.
  const std::vector<Row> expected = {
      {"RC1", "Oeste", "03", "C2", "Cobrador uno", 200, true},
      {"RC3", "Centro", "01", "C2", "Cobrador dos", 30, false},
      {"RC4", "Centro", "01", "", "", 25, false},
      {"RX1", "Este", "01", "C1", "Otro cobrador", 15, false},
  };
  // A wrong count ends the test here, before the loop could step past the last row.
  ASSERT_EQ(q.RecordCount(), static_cast<int>(expected.size()));
  q.First();
  for (const Row& e : expected) {
    SCOPED_TRACE(e.clt);
    EXPECT_EQ(q.FieldByName("clt_codigo").AsString(), e.clt);
    EXPECT_EQ(q.FieldByName("loc_descripcion").AsString(), e.loc_descripcion);
    EXPECT_EQ(q.FieldByName("loc_codigo").AsString(), e.loc);
    EXPECT_EQ(q.FieldByName("cob_codigo").AsString(), e.cob);
    EXPECT_EQ(q.FieldByName("cob_nombre").AsString(), e.cob_nombre);
    EXPECT_DOUBLE_EQ(q.FieldByName("cxc_balance").AsFloat(), e.balance);
    // Only the presence of a payment date is compared; RC1 has one through invoice 2.
    EXPECT_EQ(!q.FieldByName("cxc_fecha_ultimo_pago").IsNull(), e.pagado);
    q.Next();
  }
}

TEST_F(CustomerListTest, EachSummaryReadsWhatTheViewReads) {
  struct Case {
    const char* what;
    std::function<void(receivables::FiltroResumen&)> choose;
    size_t rows;
  };
  // RC4's two rows include the instalment in location 09, so the summary must keep instalments
  // that have no location row and customers that have no group. For card 001-1 in company 01 the
  // three rows are RC1's, since RC2 has no invoice above 0.5.
  const std::vector<Case> cases = {
      {"a customer of a related group", [](receivables::FiltroResumen& f) { f.clt = "RC1"; }, 3},
      {"an identity card", [](receivables::FiltroResumen& f) { f.cedula = "001-1"; }, 3},
      {"an identity card in another company",
       [](receivables::FiltroResumen& f) { f.cia = "02", f.cedula = "001-1"; }, 2},
      {"a division", [](receivables::FiltroResumen& f) { f.clt = "RC3", f.div = "02"; }, 1},
      {"a location", [](receivables::FiltroResumen& f) { f.clt = "RC1", f.loc = "03"; }, 1},
      {"an instalment", [](receivables::FiltroResumen& f) { f.clt = "RC1", f.cuota = "02"; }, 1},
      {"an invoice", [](receivables::FiltroResumen& f) { f.clt = "RC3", f.factura = 6; }, 1},
      {"a customer with no group", [](receivables::FiltroResumen& f) { f.clt = "RC4"; }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    receivables::FiltroResumen f;
    // The view's query binds the company in every case, so it is set first and a case may then
    // replace it.
    f.cia = "01";
    c.choose(f);
    db::Query q(&conn());
    receivables::PrepararResumen(q, f);
    q.Open();
    const std::vector<std::string> read = ResumenRows(q);
    EXPECT_EQ(read, ResumenOverTheView(conn(), f));
    EXPECT_EQ(read.size(), c.rows);
  }
}

}  // namespace
}  // namespace balemo::receivablestest
