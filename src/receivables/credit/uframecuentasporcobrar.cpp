/*
 * Shows one customer's debt in steps, from locations to invoices and from an invoice to its
 * instalments, transactions and products, each with its own query and grid. The owner sets the
 * company, customer and smallest balance in the frame's fields and loads the locations; after
 * that, each tab change loads its grid from the current rows of the location and invoice queries.
 * Those two queries are thus the shared state that the deeper tabs depend on. The statements are
 * fixed when the frame is built and only their parameters change. Late charges are not read as
 * such: they are worked out for each instalment after the query has been opened.
 */
#include "receivables/credit/uframecuentasporcobrar.h"

#include "core/framepieces.h"
#include "core/openitems.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::receivables {

namespace {

// The list shows at most ten locations and ten invoices, always the same ten.
// Each list reads the customer's debt of at least the frame's smallest
// balance (Deuda) between its head and its grouping.
constexpr const char* kLocalidades = R"sql(
select max(cxc.cia_descripcion) cia_descripcion, max(cxc.loc_descripcion) loc_descripcion,
       cxc.cia_codigo, cxc.loc_codigo, cxc.clt_codigo,
       max(coalesce(cxc.clt_nombres, '') || ' ' || coalesce(cxc.clt_apellidos, '')) nombre_cliente,
       max(cxc.clt_cedula) clt_cedula, max(cxc.clt_telefono) clt_telefono, max(cxc.clt_celular) clt_celular,
       sum(cxc.cxc_balance) cxc_balance, max(cxc.cxc_fecha_ultimo_pago) cxc_fecha_ultimo_pago
  from vwtransacciones_cxc cxc
 where cxc.cia_codigo = :cia_codigo and cxc.clt_codigo = :clt_codigo)sql";
// Grouping leaves one row for each location code, so the ordering has no ties and the limit cuts
// at a definite place.
constexpr const char* kLocalidadesGrupo = R"sql(
 group by cxc.cia_codigo, cxc.loc_codigo, cxc.clt_codigo
 order by cxc.loc_codigo
 limit 10)sql";

// One row for each invoice, gathered from its instalments: balances are added, the date is the
// earliest and the due date the latest. Instalments of 100 due on 31 January and 150 due on 28
// February show as one invoice of 250 due on 28 February. The descriptive columns go through max
// only because they are not part of the grouping.
constexpr const char* kFacturas = R"sql(
select max(cxc.cia_descripcion) cia_descripcion, max(cxc.loc_descripcion) loc_descripcion,
       cxc.cia_codigo, cxc.loc_codigo, cxc.clt_codigo,
       max(coalesce(cxc.clt_nombres, '') || ' ' || coalesce(cxc.clt_apellidos, '')) nombre_cliente,
       max(cxc.clt_cedula) clt_cedula, max(cxc.clt_telefono) clt_telefono, max(cxc.clt_celular) clt_celular,
       cxc.tdo_codigo, cxc.cxc_codigo, min(cxc.cxc_fecha) cxc_fecha, max(cxc.cxc_fecha_vence) cxc_fecha_vence,
       sum(cxc.cxc_balance) cxc_balance, max(cxc.cxc_fecha_ultimo_pago) cxc_fecha_ultimo_pago
  from vwtransacciones_cxc cxc
 where cxc.cia_codigo = :cia_codigo and cxc.loc_codigo = :loc_codigo and cxc.clt_codigo = :clt_codigo)sql";
// The oldest invoices come first and are the ones kept by the limit; type and number settle the
// order of invoices from the same day.
constexpr const char* kFacturasGrupo = R"sql(
 group by cxc.cia_codigo, cxc.loc_codigo, cxc.clt_codigo, cxc.tdo_codigo, cxc.cxc_codigo
 order by min(cxc.cxc_fecha), cxc.tdo_codigo, cxc.cxc_codigo
 limit 10)sql";

// mora and balance_total are worked out per row once the instalments are read.
constexpr const char* kCuotas = R"sql(
select cxc.cia_descripcion, cxc.loc_descripcion, cxc.cia_codigo, cxc.loc_codigo, cxc.clt_codigo,
       coalesce(cxc.clt_nombres, '') || ' ' || coalesce(cxc.clt_apellidos, '') nombre_cliente,
       cxc.clt_cedula, cxc.clt_telefono, cxc.clt_celular, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item,
       cxc.pag_codigo, cxc.cxc_fecha, cxc.cxc_fecha_vence, cxc.cxc_balance, cxc.cxc_fecha_ultimo_pago,
       coalesce(cxc.cxc_mora_pendiente, 0) cxc_mora_pendiente,
       datediff('day', cxc.cxc_fecha_vence, :hoy) dias_vencidos,
       datediff('day', cxc.cxc_fecha_vence, coalesce(cxc.cxc_fecha_ultimo_pago, cxc.cxc_fecha_vence)) dias_atraso_pago,
       cxc.cxc_balance mora, cxc.cxc_balance balance_total
  from vwtransacciones_cxc cxc
 where cxc.cia_codigo = :cia_codigo and cxc.loc_codigo = :loc_codigo and cxc.tdo_codigo = :tdo_codigo
   and cxc.cxc_codigo = :cxc_codigo and cxc.clt_codigo = :clt_codigo)sql";
// The conditions fix every column here but cxc_item, so the instalments come in item order. There
// is no limit, as the rows belong to a single invoice.
constexpr const char* kCuotasOrden = R"sql(
 order by cxc.cia_codigo, cxc.clt_codigo, cxc.loc_codigo, cxc.tdo_codigo, cxc.cxc_codigo, cxc.cxc_item)sql";

// The invoice is matched through the reference columns, since tdo_codigo and cxc_codigo are here
// the transaction's own type and number. No status is filtered out, which is why the grid has to
// show it.
constexpr const char* kTransacciones = R"sql(
select cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_fecha, tdo_codigo_referencia, cxc_codigo_referencia,
       pag_codigo_referencia, dcc_monto, dcc_descuento, dcc_cargo, cxc_estado
  from viewtransacciones_cxc_detalle
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo_referencia = :tdo_codigo
   and cxc_codigo_referencia = :cxc_codigo and clt_codigo = :clt_codigo
 order by cia_codigo, loc_codigo, tdo_codigo_referencia, cxc_codigo_referencia, pag_codigo_referencia,
          cxc_fecha, tdo_codigo, cxc_codigo)sql";

// fac_codigo is given the number that the invoice list holds as cxc_codigo. The customer is not
// asked for: company, location, type and number select the lines.
constexpr const char* kProductos = R"sql(
select cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_fecha, art_codigo, art_descripcion, art_referencia,
       dfa_cantidad, dfa_precio_itbis, dfa_neto
  from vwfacturas_detalle
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo
   and fac_codigo = :fac_codigo
 order by cia_codigo, loc_codigo, tdo_codigo, fac_codigo)sql";

struct Col {
  const char* field;
  const char* title;
  int width;
};

// The amounts name fields that are also among the columns, so the columns are added first and
// given their amount format afterwards.
void Columns(ui::DBGrid& g, std::initializer_list<Col> cols, std::initializer_list<const char*> amounts) {
  for (const Col& c : cols) g.AddColumn(c.field, c.title, c.width);
  core::AmountColumns(g, amounts);
}

using core::detail::Reopen;

// The invoice query stays closed until its tab is first visited, so being open is tested before
// being empty.
bool Listed(db::Query& q) { return q.Active() && !q.IsEmpty(); }

// Head and tail are joined around the debt conditions, so a head must end inside its where clause
// and a tail must start with grouping or ordering. The balance is tested on single rows, before
// any sum: with a smallest balance of 1, instalments of 0.40 and 200 add up to 200, not 200.40.
// Each statement built here must name the view cxc, the alias that the conditions use.
std::string Deuda(const char* cabeza, const char* resto) {
  return std::string(cabeza) + "\n   and " + core::DeudaCliente("cxc") +
         " and cxc.cxc_balance >= :cxc_balance" + resto;
}

}  // namespace

// Sets up the queries, then the look of each grid, and opens nothing: the owner has yet to give
// the company and the customer.
Tfframecuentasporcobrar::Tfframecuentasporcobrar(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  db::Connection* conn = &core::UniMainModule().dbConnection;
  for (db::Query* q : {&qrybalanceporlocalidades, &qrybalanceporfactura, &qryBalanceporpagare, &qrytransacciones,
                       &qryproductos})
    q->SetConnection(conn);
  // The text is set once; the loading methods only bind new values and reopen. The first three
  // lists are about debt and share the balance condition, while transactions and products below
  // have no such condition.
  qrybalanceporlocalidades.SQL.SetText(Deuda(kLocalidades, kLocalidadesGrupo));
  qrybalanceporfactura.SQL.SetText(Deuda(kFacturas, kFacturasGrupo));
  qryBalanceporpagare.SQL.SetText(Deuda(kCuotas, kCuotasOrden));
  qrytransacciones.SQL.SetText(kTransacciones);
  qryproductos.SQL.SetText(kProductos);

  SetBounds(0, 0, 900, 420);
  // Starts hidden, so the form that holds the frame has to show it.
  SetVisible(false);
  UniPageControl1.SetAlign(ui::Align::Client);
  gridlocalidades.SetAlign(ui::Align::Client);
  // These labels carry the name of the chosen location, written by ShowLocation. The location grid
  // needs none, as its rows name the locations themselves.
  for (ui::Label* l : {&gridfacturas.label, &gridcuotas.label, &gridtransacciones.label, &gridproductos.label}) {
    l->SetAlign(ui::Align::Top);
    l->SetFontBold(true);
  }
  // Each grid is tied to one query for good, so reopening the query is all a loading method does
  // to refresh its grid.
  for (auto [g, q] : {std::pair{&gridlocalidades, &qrybalanceporlocalidades},
                      {&gridfacturas, &qrybalanceporfactura},
                      {&gridcuotas, &qryBalanceporpagare},
                      {&gridtransacciones, &qrytransacciones},
                      {&gridproductos, &qryproductos}}) {
    g->SetAlign(ui::Align::Client);
    g->SetDataSource(q);
  }
  Columns(gridlocalidades,
          {{"loc_descripcion", "Localidad", 220},
           {"cxc_balance", "Balance", 120},
           {"cxc_fecha_ultimo_pago", "Fecha Ult. Pago", 110}},
          {"cxc_balance"});
  Columns(gridfacturas,
          {{"tdo_codigo", "Tipo", 60},
           {"cxc_codigo", "Factura", 90},
           {"cxc_balance", "Balance", 120},
           {"cxc_fecha", "Fecha FT", 100},
           {"cxc_fecha_vence", "Vence FT", 100},
           {"cxc_fecha_ultimo_pago", "Ult. Pago", 100}},
          {"cxc_balance"});
  // The mora and balance_total columns hold real figures only once balanceporpagare has gone
  // through the rows, so this query should be opened through that method.
  Columns(gridcuotas,
          {{"tdo_codigo", "Tipo", 50},
           {"cxc_codigo", "Factura", 80},
           {"pag_codigo", "Cuota", 60},
           {"cxc_balance", "Balance", 100},
           {"mora", "Mora", 90},
           {"balance_total", "Balance total", 110},
           {"cxc_fecha_vence", "Vence", 90},
           {"cxc_fecha_ultimo_pago", "Ult. Pago", 90},
           {"dias_vencidos", "Días vencidos", 90},
           {"dias_atraso_pago", "Días atraso en pago", 120}},
          {"cxc_balance", "mora", "balance_total"});
  Columns(gridtransacciones,
          {{"cxc_fecha", "Fecha Trs", 90},
           {"tdo_codigo", "Tipo trs", 70},
           {"cxc_codigo", "Número trs", 90},
           {"pag_codigo_referencia", "Cuota", 60},
           {"dcc_monto", "Monto", 110},
           {"dcc_descuento", "Descuento", 110},
           {"dcc_cargo", "Mora", 100},
           {"cxc_estado", "Estado", 90}},
          {"dcc_monto", "dcc_descuento", "dcc_cargo"});
  // A pending or annulled receipt is listed beside those posted: each says
  // which it is (a document with no status is still pending).
  gridtransacciones.SetColumnFormat("cxc_estado", [](const db::Value& v) {
    // A null status becomes "P", and any code other than "A" or "R" also reads as "Pendiente".
    const std::string e = v.IsNull() ? "P" : v.AsString();
    return std::string(e == "A" ? "Autorizado" : e == "R" ? "Anulado" : "Pendiente");
  });
  Columns(gridproductos,
          {{"art_codigo", "Producto", 100},
           {"art_descripcion", "Descripción del producto", 260},
           {"art_referencia", "Referencia", 110},
           {"dfa_cantidad", "Cantidad", 80},
           {"dfa_precio_itbis", "Precio", 100},
           {"dfa_neto", "Total", 110}},
          {"dfa_cantidad", "dfa_precio_itbis", "dfa_neto"});
  UniPageControl1.SetActivePageIndex(0);
  // Bound after the first page has been chosen, so that choice cannot start a load while the frame
  // has no customer yet.
  UniPageControl1.OnChange = ui::Bind(this, &Tfframecuentasporcobrar::UniPageControl1Change);
}

// Company and smallest balance come from the frame's fields, so both have to be set before the
// call; only the customer is an argument.
void Tfframecuentasporcobrar::Balanceporlocalidad(const std::string& aCliente) {
  Reopen(qrybalanceporlocalidades,
         {{"cia_codigo", aCompania}, {"clt_codigo", aCliente}, {"cxc_balance", aBalance}});
}

// Narrows the debt to one location of the frame's company, under the same smallest balance as the
// location list, so both lists count the same instalments.
void Tfframecuentasporcobrar::Balanceporfactura(const std::string& aLocalidad, const std::string& aCliente) {
  Reopen(qrybalanceporfactura, {{"cia_codigo", aCompania},
                                {"loc_codigo", aLocalidad},
                                {"clt_codigo", aCliente},
                                {"cxc_balance", aBalance}});
}

// Opens the instalments of one invoice, then visits each row to work out its late charge and its
// total with it.
void Tfframecuentasporcobrar::balanceporpagare(const std::string& aLocalidad, const std::string& aTdo,
                                               long long aNumero, const std::string& aCliente) {
  core::TUniMainModule& mm = core::UniMainModule();
  // One date serves both the overdue days in the statement and the charge computed below, so the
  // two cannot disagree around midnight.
  const DateTime hoy = mm.ServerToday();
  // The charges of the company whose instalments these are.
  const ParametrosMora parametros = LeerParametrosMora(mm.dbConnection, aCompania);
  db::Query& q = qryBalanceporpagare;
  Reopen(q, {{"cia_codigo", aCompania},
             {"loc_codigo", aLocalidad},
             {"tdo_codigo", aTdo},
             {"cxc_codigo", aNumero},
             {"clt_codigo", aCliente},
             {"cxc_balance", aBalance},
             {"hoy", hoy}});
  // The charge depends on several fields of the row and on the company's parameters, so it is
  // worked out here, row by row, and not in the statement.
  for (q.First(); !q.Eof(); q.Next()) {
    const double balance = q.FieldByName("cxc_balance").AsFloat();
    // An instalment never paid has a null date, which is passed on as no payment at all and not as
    // some default day.
    const db::Field pago = q.FieldByName("cxc_fecha_ultimo_pago");
    const double mora = Mora({.balance = balance,
                              .vence = q.FieldByName("cxc_fecha_vence").AsDateTime(),
                              .ultimoPago = pago.IsNull() ? std::nullopt : std::optional(pago.AsDateTime()),
                              .moraPendiente = q.FieldByName("cxc_mora_pendiente").AsFloat()},
                             hoy, parametros);
    // The statement selects the balance under these two names only to have numeric fields to fill.
    // With a balance of 1000 and a charge of 50, mora changes from 1000 to 50 and balance_total
    // from 1000 to 1050.
    q.SetCalculated("mora", mora);
    q.SetCalculated("balance_total", balance + mora);
  }
  // The loop leaves the cursor past the last row; this puts the grid back on the first instalment.
  q.First();
}

// Takes the company as an argument instead of the frame's field, because the caller passes the one
// in the invoice row.
void Tfframecuentasporcobrar::gettransacciones(const std::string& aCia, const std::string& aLoc,
                                               const std::string& aTdo, long long aNumero,
                                               const std::string& aCliente) {
  Reopen(qrytransacciones, {{"cia_codigo", aCia},
                            {"loc_codigo", aLoc},
                            {"tdo_codigo", aTdo},
                            {"cxc_codigo", aNumero},
                            {"clt_codigo", aCliente}});
}

void Tfframecuentasporcobrar::getproductos(const std::string& acia, const std::string& aLoc,
                                           const std::string& aTdo, long long aNum) {
  Reopen(qryproductos,
         {{"cia_codigo", acia}, {"loc_codigo", aLoc}, {"tdo_codigo", aTdo}, {"fac_codigo", aNum}});
}

// Loads the tab just opened, and only that one. Locations need just the customer, invoices need a
// current location, and the remaining tabs need a current invoice too; when the row needed is
// missing, nothing is loaded.
void Tfframecuentasporcobrar::UniPageControl1Change() {
  ui::TabSheet* page = UniPageControl1.ActivePage();
  if (page == &tslocalidades) {
    Balanceporlocalidad(aCodigo_cliente);
    return;
  }
  // Done before the checks below, so the heading follows the current location even when the tab
  // has nothing to load.
  ShowLocation();
  db::Query& loc = qrybalanceporlocalidades;
  db::Query& fac = qrybalanceporfactura;
  if (page == &tsfacturas) {
    if (Listed(loc)) Balanceporfactura(loc.FieldByName("loc_codigo").AsString(), aCodigo_cliente);
    return;
  }
  // The other tabs need an invoice chosen.
  if (!Listed(loc) || !Listed(fac)) return;
  // The invoice row supplies the keys, so the detail belongs to the invoice highlighted in the
  // invoice tab.
  const std::string cia = fac.FieldByName("cia_codigo").AsString();
  const std::string tdo = fac.FieldByName("tdo_codigo").AsString();
  const long long numero = fac.FieldByName("cxc_codigo").AsInteger();
  if (page == &tstransacciones)
    gettransacciones(cia, fac.FieldByName("loc_codigo").AsString(), tdo, numero, aCodigo_cliente);
  else if (page == &tsproductos)
    getproductos(cia, fac.FieldByName("loc_codigo").AsString(), tdo, numero);
  else if (page == &tscuotas)
    balanceporpagare(loc.FieldByName("loc_codigo").AsString(), tdo, numero, aCodigo_cliente);
}

void Tfframecuentasporcobrar::ShowLocation() {
  db::Query& loc = qrybalanceporlocalidades;
  // With no location listed the headings go blank, so the name of an earlier customer's location
  // does not stay on screen.
  const std::string nombre = Listed(loc) ? loc.FieldByName("loc_descripcion").AsString() : "";
  for (ui::Label* l :
       {&gridfacturas.label, &gridcuotas.label, &gridtransacciones.label, &gridproductos.label})
    l->SetCaption(nombre);
}

}  // namespace balemo::receivables
