// The entries of seized or voluntarily returned goods on the document entry
// machinery: their two types, the invoice whose lines they copy, the invoice
// link and default reference they store, and the summary of the invoice's
// receivable with its printed report.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "core/ushowimpresion.h"
#include "inventory/documents/inventorydocumentforms.h"
#include "inventory/documents/uentradaporincaute.h"
#include "inventory/inventory_fixture.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::Tfentradaporincaute;
using testkit::UiDriver;

// Drives the seizure form as a user would, through UiDriver, and then checks messages, grid cells
// and stored rows. GoogleTest builds a new fixture object for each test, so the constructor's rows
// and parameters are the common starting point. Open shows the form, Header fills type and
// concept, Invoice fills the invoice boxes; copy, save and summary are separate clicks, which lets
// a test look at the form between them.
class SeizuresFormTest : public CoreTest {
 protected:
  SeizuresFormTest() {
    // Invoice FA 7 has state A and is the posted one, FA 8 has state P. FA 7's lines cost 3 ×
    // 10.004 = 30.012 and 1 × 30, which add up to its fac_costo of 60.012; the third decimals tell
    // exact from rounded values later. Article A has an average cost of 99 in the warehouse, so a
    // copied 10.004 can't be mistaken for the current cost. AE is an adjustment entry that the
    // parameters don't name, AS an exit.
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_afecta_costo, tdo_autorizar_imprimir, tdo_requiere_revision)
 values ('01', 'IN', 'Incautes', 'AJ', 'E', 'E', 'S', 'S', 'S');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_afecta_costo, tdo_autorizar_imprimir, tdo_requiere_revision)
 values ('01', 'EV', 'Entregas voluntarias', 'AJ', 'E', 'N', 'N', 'N', 'N');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'AS', 'Salida por ajuste', 'AJ', 'S');
insert into conceptos_debitos_creditos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo)
 values ('01', 'C1', 'Incautacion', 'C');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'X', 'X');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo)
 values ('01', '01', 'A', 'Nevera', 'N-1', 'L', 'X');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo)
 values ('01', '01', 'B', 'Estufa', 'E-1', 'L', 'X');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'A', 0, 99);
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01', 'K1', 'Ana', 'Pérez');
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo, fac_neto, fac_costo,
  fac_inicial) values ('01', '01', 'FA', 7, 'A', 'K1', 200, 60.012, 20);
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario, dfa_costo_total, dfa_neto, dfa_bruto_sin_interes)
 values ('01', '01', 'FA', 7, 1, '01', 'A', 3, 10.004, 30.012, 150, 120);
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario, dfa_costo_total, dfa_neto, dfa_bruto_sin_interes)
 values ('01', '01', 'FA', 7, 2, '01', 'B', 1, 30, 30, 50, 40);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo)
 values ('01', '01', 'FA', 8, 'P', 'K1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario) values ('01', '01', 'FA', 8, 1, '01', 'A', 1, 10);
)sql");
    Parameters("'IN'", "'EV'");
    m().gsAlmDefault = "01";
    m().gsFormat = "#,0.00";
  }

  // The arguments are pasted into the statement as SQL text, so a code brings its own quotes
  // ('IN') and null goes in bare to clear a column. Without a where clause every row of
  // parametros_inv is changed. Call it before opening the form whose type list should follow it.
  void Parameters(const std::string& incaute, const std::string& entrega) {
    Exec(conn(),
         "update parametros_inv set tdo_incaute = " + incaute + ", tdo_entrega_voluntaria = " + entrega);
  }
  // What its menu command hands the form: entry types of the seizure kinds.
  static core::DocTypes Handed() { return {.tipo = "AJ", .entradaSalida = "E", .seizures = true}; }
  Tfentradaporincaute& Open() {
    return d_.Open<Tfentradaporincaute>([](auto& f) { f.SetDocTypes(Handed()); });
  }
  void Header(Tfentradaporincaute& f, const std::string& tdo = "IN") {
    d_.ChooseKey(f.dbltipo, tdo);
    d_.ChooseKey(f.dblconceptodc, "C1");
  }
  // Fills the two boxes and no more: copying needs a click on UniButton5, the summary one on
  // UniButton1, and the save takes the boxes as they stand.
  void Invoice(Tfentradaporincaute& f, const std::string& tipo, const std::string& numero) {
    d_.Type(f.edittdo_factura, tipo);
    d_.Type(f.editfactura, numero);
  }
  std::vector<std::string> Codes(db::Query& q) {
    std::vector<std::string> codes;
    for (q.First(); !q.Eof(); q.Next()) codes.push_back(q.FieldByName("tdo_codigo").AsString());
    return codes;
  }
  std::vector<std::string> LineCodes(const Tfentradaporincaute& f) {
    std::vector<std::string> out;
    for (const auto& l : f.Lines()) out.push_back(l.artCodigo);
    return out;
  }
  int Count(const std::string& from) { return CountRows(conn(), from); }
  double Num(const std::string& sql) { return Number(conn(), sql); }

  UiDriver d_;
};

// The list holds the entry types the company's parameters name for seizures
// and voluntary returns; a list of one chooses it with all that choosing does.
TEST_F(SeizuresFormTest, TypeListFollowsTheInventoryParameters) {
  // Null is passed as the SQL word, not as a quoted string. Two offered types leave the key empty
  // for the user to choose; a single one is chosen at once, whether the other parameter is null or
  // names the exit type AS.
  struct Case {
    const char *incaute, *entrega;
    std::vector<std::string> types;
    const char* chosen;
  } cases[] = {
      {"'IN'", "'EV'", {"EV", "IN"}, ""},
      {"'IN'", "null", {"IN"}, "IN"},
      {"'AS'", "'EV'", {"EV"}, "EV"},  // an exit type named by mistake is not offered
      {"null", "null", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.incaute) + "/" + c.entrega);
    Parameters(c.incaute, c.entrega);
    Tfentradaporincaute* f = nullptr;
    d_.Run([&] { f = new Tfentradaporincaute(); });
    std::unique_ptr<Tfentradaporincaute> owner(f);
    d_.Run([&] {
      f->SetDocTypes(Handed());
      f->UniFormCreate();
    });
    EXPECT_EQ(Codes(f->qrytiposdocumentos), c.types);
    EXPECT_EQ(f->dbltipo.KeyValue(), c.chosen);
  }
}

TEST_F(SeizuresFormTest, ASingleTypeIsChosenWithItsFlagsAndSavesWithThem) {
  // With the voluntary return type set to null, IN is the sole type on offer and opening the form
  // chooses it. Header is not used here: it would choose the type again and hide whether the
  // automatic choice had set the flags.
  Parameters("'IN'", "null");
  auto& f = Open();
  ASSERT_EQ(f.dbltipo.KeyValue(), "IN");
  EXPECT_TRUE(f.arevisar);
  EXPECT_TRUE(f.aAutorizarImprimir);
  EXPECT_TRUE(f.aEd);
  EXPECT_FALSE(f.editdti_costo.ReadOnly());
  d_.ChooseKey(f.dblconceptodc, "C1");
  d_.Type(f.editart_codigo, "A");
  d_.Type(f.editdti_cantidad, "1");
  d_.Type(f.editdti_costo, "5");
  d_.Click(f.btnok);
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(Q("select tri_ind_revisada || tri_ind_autorizada || tri_tipo from transacciones_inv"),
            "NNINCAUTE-E.V.");
  // An entry: the inventory account is debited and the concept's credited.
  EXPECT_EQ(Q("select cat_codigo || ':' || tdc_debito || ':' || tdc_credito from transacciones_inv_contable "
              "order by tdc_item limit 1"),
            Q("select 'X:' || 5.00 || ':' || 0.00"));
  // Item 1 carries X, the inventory account of subline L/X to which article A belongs; item 2
  // carries C, the account stored with concept C1.
  EXPECT_EQ(Q("select cat_codigo from transacciones_inv_contable where tdc_item = 2"), "C");
  d_.ClearMessages();
  d_.Click(f.UniButton8);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no autorizada"});
}

TEST_F(SeizuresFormTest, CopiesAPostedInvoicesLinesAsIfTypedKeepingTheirCost) {
  auto& f = Open();
  Header(f);
  Invoice(f, "fa", "7");
  d_.Click(f.UniButton5);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(LineCodes(f), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(f.edittri_concepto.Text(), "Ana Pérez");
  // Cell takes column, then row. The grid shows cents: unit cost 10.004 as 10.00 and total 30.012
  // as 30.01. What is kept underneath is checked after the save.
  EXPECT_EQ(f.sgdetalle.Cell(3, 0), "10.00");
  EXPECT_EQ(f.sgdetalle.Cell(4, 0), "30.01");
  // Copying again adds the lines again; a typed concept stays.
  d_.Type(f.edittri_concepto, "Incautado en su casa");
  d_.Click(f.UniButton5);
  EXPECT_EQ(LineCodes(f), (std::vector<std::string>{"A", "B", "A", "B"}));
  EXPECT_EQ(f.edittri_concepto.Text(), "Incautado en su casa");
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  db::Query q(&conn());
  // Unit cost and total are stored unrounded while the net is held to cents: 3 × 10.004 = 30.012
  // against 30.01. The total is compared with a tolerance because a product of binary fractions
  // need not equal the literal exactly.
  q.SQL.SetText(
      "select dti_costo_unitario, dti_costo_total, dti_costo_neto from transacciones_inv_detalle where "
      "dti_item = 1");
  q.Open();
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario").AsFloat(), 10.004);
  EXPECT_NEAR(q.FieldByName("dti_costo_total").AsFloat(), 30.012, 1e-9);
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_neto").AsFloat(), 30.01);
  // The header adds the lines' rounded nets: 30.01 + 30 + 30.01 + 30 = 120.02. Adding the exact
  // totals would give 120.024.
  EXPECT_DOUBLE_EQ(Num("select tri_costo_neto from transacciones_inv"), 120.02);
}

TEST_F(SeizuresFormTest, AnInvoiceThatCannotBeCopiedSaysWhyAndAddsNothing) {
  // Two different refusals: a number box that holds zero or no number at all, and a proper number
  // for which no posted invoice of that type exists.
  struct Case {
    const char *tipo, *numero, *message;
  } cases[] = {
      {"FA", "0", "digite un numero de factura"}, {"FA", "siete", "digite un numero de factura"},
      {"FA", "8", "factura no encontrada"},  // pending, not posted
      {"FB", "7", "factura no encontrada"},       {"FA", "99", "factura no encontrada"},
  };
  auto& f = Open();
  Header(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tipo) + "-" + c.numero);
    d_.ClearMessages();
    Invoice(f, c.tipo, c.numero);
    d_.Click(f.UniButton5);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(f.Lines().empty());
    EXPECT_EQ(f.edittri_concepto.Text(), "");
  }
  // Either box empty: nothing happens.
  d_.ClearMessages();
  Invoice(f, "", "7");
  d_.Click(f.UniButton5);
  d_.Click(f.UniButton1);
  EXPECT_TRUE(d_.Messages().empty());
  EXPECT_TRUE(f.Lines().empty());
}

// A refusal on the way ends the copy at that line; the lines before it stay.
TEST_F(SeizuresFormTest, ARefusedLineEndsTheCopyThere) {
  struct Case {
    const char* spoil;
    const char* message;
  } cases[] = {
      {"update facturas_detalle set dfa_costo_unitario = 0 where fac_codigo = 7 and dfa_item = 2",
       "total en cero, desea continuar?"},
      {"update facturas_detalle set art_codigo = 'ZZ' where fac_codigo = 7 and dfa_item = 2",
       "codigo no encontrado"},
  };
  auto& f = Open();
  // A third line with the valid article A stands after the damaged one. If the copy skipped a
  // refused line and went on, the grid would show A, A; the expected single A proves that it
  // stops.
  Exec(conn(),
       "insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, "
       "art_codigo, dfa_cantidad, dfa_costo_unitario) values ('01', '01', 'FA', 7, 3, '01', 'A', 1, 1)");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    Exec(conn(), c.spoil);
    d_.Click(f.UniButton9);
    Header(f);
    d_.ClearMessages();
    // Queued before the click, since the question about a total of zero comes up while the copy is
    // running. Answering no is what counts as the refusal in the first case.
    d_.Answer(ui::mrNo);
    Invoice(f, "FA", "7");
    d_.Click(f.UniButton5);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_EQ(LineCodes(f), std::vector<std::string>{"A"});
    Exec(conn(),
         "update facturas_detalle set dfa_costo_unitario = 30, art_codigo = 'B' where fac_codigo = 7 and "
         "dfa_item = 2");
  }
}

// The invoice link and the default reference, saved, reloaded and cleared.
TEST_F(SeizuresFormTest, TheInvoiceLinkIsStoredWholeAndFillsAnEmptyReference) {
  auto& f = Open();
  // In SQL a null joined with || makes the whole string null, so missing parts are replaced first:
  // a dash for type and number, an empty text for the reference.
  const std::string link =
      "select coalesce(tdo_codigo_entrada, '-') || '|' || coalesce(cast(tri_codigo_entrada as varchar(10)), "
      "'-') || "
      "'|' || coalesce(tri_referencia, '') from transacciones_inv";
  // The steps build on each other: each saves the document that the one before has reloaded, so
  // the third really clears a stored FA 7. With an empty reference the first step gets FA-7, made
  // from type and number; a typed reference such as Acta 12 is left alone.
  struct Step {
    const char *tipo, *numero, *referencia, *stored;
  } steps[] = {
      {"FA", "7", "", "FA|7|FA-7"},
      {"FA", "7", "Acta 12", "FA|7|Acta 12"},
      {"FA", "", "Acta 12", "-|-|Acta 12"},  // clearing the number clears the whole link
      {"", "", "", "-|-|"},
  };
  Header(f);
  d_.Type(f.editart_codigo, "A");
  d_.Type(f.editdti_cantidad, "1");
  d_.Click(f.btnok);
  for (const auto& s : steps) {
    SCOPED_TRACE(s.stored);
    Invoice(f, s.tipo, s.numero);
    d_.Type(f.edittri_referencia, s.referencia);
    d_.Click(f.btngrabar);
    ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
    EXPECT_EQ(Q(link), s.stored);
    EXPECT_EQ(Q("select tri_tipo from transacciones_inv"), "INCAUTE-E.V.");
    const std::string numero = f.edittri_codigo.Text();
    d_.Click(f.UniButton9);
    Header(f);
    d_.Type(f.edittri_codigo, numero);
    d_.Leave();
    // In the third step FA was in the type box at the save, yet it comes back empty, because type
    // and number are stored and cleared as a pair.
    EXPECT_EQ(f.edittdo_factura.Text(), std::string(s.numero).empty() ? "" : s.tipo);
    EXPECT_EQ(f.editfactura.Text(), s.numero);
  }
  EXPECT_EQ(Count("transacciones_inv"), 1);
  // An invoice number that is not one is refused and nothing changes.
  d_.ClearMessages();
  Invoice(f, "FA", "7b");
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"digite un numero de factura"});
  EXPECT_EQ(Q(link), "-|-|");
}

TEST_F(SeizuresFormTest, AnAdjustmentIsNotReloadedAsASeizure) {
  // Number 5 has the right type, IN, and even a line, but no tri_tipo. Since type and number
  // match, it is the missing kind INCAUTE-E.V. that must keep it from being loaded.
  Exec(conn(),
       "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_estado) "
       "values ('01', '01', 'IN', 5, 'P');"
       "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
       "tpi_codigo, art_codigo, alm_codigo) values ('01', '01', 'IN', 5, 1, '01', 'A', '01');");
  auto& f = Open();
  Header(f);
  d_.Type(f.edittri_codigo, "5");
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no encontrada"});
  EXPECT_TRUE(f.Lines().empty());
}

TEST_F(SeizuresFormTest, RecoveryOfALineIsItsShareOfWhatTheInvoiceBroughtBack) {
  // The share is line cost over invoice cost, rounded to two decimals, and is applied to what was
  // paid and to the balance. The last figure is the line's part of the payments as a percentage of
  // its own cost: 30 of 60 gives 0.5, 0.5 × 100 = 50, and 50 / 30 × 100 is about 166.67. A line
  // cost or an invoice cost of zero gives four zeros.
  struct Case {
    double costoLinea, costoFactura, pagado, balance;
    inventory::LineRecovery want;
  } cases[] = {
      {30, 60, 100, 50, {0.5, 50, 25, 50.0 / 30 * 100}},
      {10, 30, 90, 0, {0.33, 0.33 * 90, 0, 0.33 * 90 / 10 * 100}},  // the share held to two decimals
      {0, 60, 100, 50, {0, 0, 0, 0}},
      {30, 0, 100, 50, {0, 0, 0, 0}},  // an invoice without cost brings nothing back, no division error
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.costoLinea);
    const auto r = inventory::RecoveryOf(c.costoLinea, c.costoFactura, c.pagado, c.balance);
    EXPECT_DOUBLE_EQ(r.share, c.want.share);
    EXPECT_DOUBLE_EQ(r.pagoInicial, c.want.pagoInicial);
    EXPECT_DOUBLE_EQ(r.balance, c.want.balance);
    EXPECT_DOUBLE_EQ(r.recuperado, c.want.recuperado);
  }
}

TEST_F(SeizuresFormTest, TheSummaryShowsTheReceivableAndPrintsItsReport) {
  // Three instalments of 90 for FA 7: one paid off, one with 60 still open and long overdue, one
  // untouched. The due dates lie in 2020 and in 2999, so what counts as overdue does not depend on
  // the day the test runs.
  Exec(conn(), R"sql(
insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cxc_fecha,
  cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado, cxc_fecha_ultimo_pago)
 values ('01', '01', 'FA', 7, 1, 'K1', '2020-01-10', '2020-02-10', 90, 0, 'A', '2020-02-01');
insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cxc_fecha,
  cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado)
 values ('01', '01', 'FA', 7, 2, 'K1', '2020-01-10', '2020-03-10', 90, 60, 'P');
insert into transacciones_cxc (cia_codigo, loc_codigo, tdo_codigo, cxc_codigo, cxc_item, clt_codigo, cxc_fecha,
  cxc_fecha_vence, cxc_monto_original, cxc_balance, cxc_estado)
 values ('01', '01', 'FA', 7, 3, 'K1', '2020-01-10', '2999-04-10', 90, 90, 'P');
)sql");
  auto& f = Open();
  Invoice(f, "FA", "8");
  d_.Click(f.UniButton1);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no encontrada"});
  EXPECT_FALSE(f.pnlresumen.Visible());

  d_.ClearMessages();
  Invoice(f, "FA", "7");
  d_.Click(f.UniButton1);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_TRUE(f.pnlresumen.Visible());
  db::Query& r = f.qryresumenfactura;
  ASSERT_EQ(r.RecordCount(), 1);
  // Paid is original minus balance over the instalments: 90 + 30 + 0 = 120. The balance is 60 + 90
  // = 150, of which the 60 due in 2020 is overdue.
  EXPECT_DOUBLE_EQ(r.FieldByName("cxc_monto_pagado").AsFloat(), 120);
  EXPECT_DOUBLE_EQ(r.FieldByName("cxc_balance").AsFloat(), 150);
  EXPECT_DOUBLE_EQ(r.FieldByName("monto_vencido").AsFloat(), 60);
  EXPECT_EQ(r.FieldByName("cuotas_vencidas").AsInteger(), 1);
  // The 120 paid on the instalments plus the invoice's initial payment of 20 (fac_inicial).
  EXPECT_DOUBLE_EQ(r.FieldByName("invercion_recuperada").AsFloat(), 140);
  EXPECT_EQ(r.FieldByName("clt_nombre_completo").AsString(), "Ana Pérez");
  EXPECT_EQ(util::FormatDateTime("yyyy-mm-dd", r.FieldByName("cxc_fecha_vence").AsDateTime()), "2999-04-10");
  EXPECT_EQ(util::FormatDateTime("yyyy-mm-dd", r.FieldByName("fecha_ultimo_pago").AsDateTime()),
            "2020-02-01");

  // Printed, also for an invoice whose cost is 0.
  for (const char* costo : {"60.012", "0"}) {
    SCOPED_TRACE(costo);
    Exec(conn(), std::string("update facturas set fac_costo = ") + costo + " where fac_codigo = 7");
    d_.Click(f.UniButton1);
    d_.ClearMessages();
    d_.Click(f.UniButton2);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    ASSERT_TRUE(f.pprep1);
    EXPECT_EQ(f.qrydetalle_factura.RecordCount(), 2);
    EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
    // The last line printed: 30 of the invoice's cost.
    const auto want = inventory::RecoveryOf(30, std::stod(costo), 120, 150);
    // Line B costs 30. With an invoice cost of 60.012 the share 0.4999 rounds to 0.5, so it gets
    // 60 of the 120 paid, 200 percent of its cost, and 75 of the balance. With a cost of 0 both
    // values are 0 and the print must still work.
    EXPECT_DOUBLE_EQ(f.pprep1->Find("recuperado").Number(), want.recuperado);
    EXPECT_DOUBLE_EQ(f.pprep1->Find("balance_linea").Number(), want.balance);
    // Every text in its box, with values as long as their columns hold too.
    EXPECT_EQ(testkit::LayoutProblems(*f.pprep1, false), std::vector<std::string>{});
  }
  d_.Click(f.UniButton6);
  EXPECT_FALSE(f.pnlresumen.Visible());
}

TEST_F(SeizuresFormTest, TheMenuCommandOpensTheFormWithItsPickerCondition) {
  inventory::RegisterInventoryDocumentForms();
  const core::MenuCommand* c = core::FindMenuCommand("Entradaporincaute1");
  ASSERT_NE(c, nullptr);
  Tfentradaporincaute* f = nullptr;
  // The menu target is a callable that returns its form as a plain ui::Form. The cast yields null
  // for another form class, and the ASSERT_NE below stops the test before that pointer is used.
  d_.Run([&] {
    ui::Form& form = core::FindMenuTarget(*c)();
    form.Show();
    f = dynamic_cast<Tfentradaporincaute*>(&form);
  });
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Entrada por incaute o entrega voluntaria");
  EXPECT_TRUE(m().CompanyChangeLocked());
  EXPECT_EQ(Codes(f->qrytiposdocumentos), (std::vector<std::string>{"EV", "IN"}));
  // The picker lists the seizure documents only.
  d_.Click(f->UniButton4);
  db::Query q(&conn());
  const core::DocTypesClause tipos = core::WhereDocTypes(f->frametrs.aTipos, "01");
  // WhereDocTypes returns a piece of SQL with named parameters. Running it over tipos_documentos
  // shows which types the picker's condition lets through: EV and IN, but neither AE nor AS,
  // though they are of kind AJ as well.
  q.SQL.SetText("select tdo_codigo from tipos_documentos where cia_codigo = '01'" + tipos.sql +
                " order by tdo_codigo");
  for (const auto& [name, value] : tipos.params) q.ParamByName(name).SetAsString(value);
  q.Open();
  EXPECT_EQ(Codes(q), (std::vector<std::string>{"EV", "IN"}));
  d_.CloseForm(*f);
  EXPECT_FALSE(m().CompanyChangeLocked());
  core::UnregisterMenuTarget("fentradaporincaute");
}

}  // namespace
}  // namespace balemo::inventorytest
