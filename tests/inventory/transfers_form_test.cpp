// The transfer form driven as a user drives it: the origin location keying
// types, reload and print; the destination with its default warehouse; the
// save's checks in their order; the stock check of "OK"; the transit split;
// the print that marks the document printed.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "inventory/documents/inventorydocumentforms.h"
#include "inventory/documents/utransferenciadeinventario.h"
#include "inventory/documents/utransferenciadeinventarioporreevaluacion.h"
#include "testkit/articlepick.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::inventorytest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using inventory::Tftransferenciadeinventario;
using testkit::UiDriver;

// Location 01 (warehouse 01, DEMO's) and 02 (default warehouse 02, also 03);
// exit type TS and entry type TE numbered at 01, TS and TX at 02.
class TransfersFormTest : public CoreTest {
 protected:
  // Transfers need more background than one document: two locations with their warehouses, which
  // types are numbered where, two articles on different inventory accounts (X and Y), the transit
  // account T and the entry type TE in the parameters. The subclasses below add their own rows on
  // top, since a base constructor runs before that of the derived class.
  TransfersFormTest() {
    // A has a stock of 5 at 100 and B 10 at 50 in warehouse 01; the tests derive their sums from
    // these. TS is stored with a lowercase s and has to count as an exit type all the same. AS is
    // numbered at location 01 but is an adjustment, so it must not turn up in the list of transfer
    // types.
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_ediario_banco, tdo_afecta_costo, tdo_autorizar_imprimir)
 values ('01', 'TS', 'Salida por transferencia', 'TR', 's', 'E', 'S', 'N');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'TE', 'Entrada por transferencia', 'TR', 'E');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'TX', 'Transferencia a sucursal', 'TR', 'S');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'AS', 'Salida por ajuste', 'AJ', 'S');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'TS');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'TE');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'AS');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '02', 'TS');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '02', 'TX');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Almacén Norte');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '03', 'Almacén Puerto');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, alm_default)
 values ('01', '02', '02', 'Santiago', '02');
insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '03', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'X', 'X');
insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, cat_inventario) values ('01', 'L', 'Y', 'Y');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo)
 values ('01', '01', 'A', 'Tornillo', 'T-1', 'L', 'X');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, lin_codigo, sbl_codigo)
 values ('01', '01', 'B', 'Tuerca', 'T-2', 'L', 'Y');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'A', 5, 100);
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'B', 10, 50);
insert into parametros_con (cia_codigo, cat_inventario_transito) values ('01', 'T');
update parametros_inv set tdo_entrada_transferencia = 'TE' where cia_codigo = '01';
insert into medios_transporte (cia_codigo, mtr_codigo, mtr_descripcion) values ('01', 'M1', 'Camión');
insert into choferes (cia_codigo, cho_codigo, cho_nombres) values ('01', 'C1', 'Juan Pérez');
)sql");
    m().gsAlmDefault = "01";
    m().gsFormat = "#,0.00";
  }

  // The form as its menu command opens it.
  Tftransferenciadeinventario& Open() {
    // The kind TR is handed over without a side, so entry types such as TE are listed along with
    // the exit types. TE can be chosen and its documents loaded, but the form then turns its save
    // button off.
    return d_.Open<Tftransferenciadeinventario>([](auto& f) { f.SetDocTypes({.tipo = "TR"}); });
  }
  // A complete header: exit type at 01, to warehouse 02 of location 02.
  void Header(Tftransferenciadeinventario& f, const std::string& tdo = "TS") {
    // No destination warehouse is chosen: picking location 02 proposes its default, warehouse 02.
    // Transport and driver are needed by this form's save; the revaluation form does without them.
    d_.ChooseKey(f.dbltipo, tdo);
    d_.ChooseKey(f.dbllocalidaddestino, "02");
    d_.ChooseKey(f.dbltransporte, "M1");
    d_.ChooseKey(f.dblchofer, "C1");
  }
  // Types no cost; the line is valued at the warehouse's average, so 1 of A comes to 100. Nothing
  // is asserted here, which lets tests use it for lines that "OK" is expected to refuse as well.
  void AddLine(Tftransferenciadeinventario& f, const std::string& art, const std::string& cantidad) {
    d_.Type(f.editart_codigo, art);
    d_.Type(f.editdti_cantidad, cantidad);
    d_.Click(f.btnok);
  }
  // Leaving the number box starts the search. Tests that want a number in the box without a search
  // set it with SetText instead.
  void Reload(Tftransferenciadeinventario& f, const std::string& numero) {
    d_.Type(f.edittri_codigo, numero);
    d_.Leave();
  }
  std::vector<std::string> Types(Tftransferenciadeinventario& f) {
    std::vector<std::string> codes;
    for (f.qrytiposdocumentos.First(); !f.qrytiposdocumentos.Eof(); f.qrytiposdocumentos.Next())
      codes.push_back(f.qrytiposdocumentos.FieldByName("tdo_codigo").AsString());
    return codes;
  }
  int Count(const std::string& sql) { return std::stoi(Q("select count(*) from " + sql)); }
  // A saved transfer of TS at 01 with lines A 1 × 100 and B 1 × 50.
  std::string Saved(Tftransferenciadeinventario& f) {
    // Goes through the form and not through SQL, so number, kind and entry type are those a real
    // save writes. The save check is an EXPECT: after a failure the test goes on with whatever is
    // in the number box.
    Header(f);
    AddLine(f, "A", "1");
    AddLine(f, "B", "1");
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
    return f.edittri_codigo.Text();
  }

  UiDriver d_;
};

TEST_F(TransfersFormTest, TheTypeListHoldsTheTransferTypesNumberedAtTheOriginLocation) {
  auto& f = Open();
  EXPECT_EQ(f.dbllocalidad.KeyValue(), "01");
  // AS is missing because it is no transfer type, TX because location 01 has no sequence row for
  // it. After the change to 02 below, TE goes and TX comes for the same reason.
  EXPECT_EQ(Types(f), (std::vector<std::string>{"TE", "TS"}));
  Header(f);
  AddLine(f, "A", "2");
  Reload(f, "");
  d_.Run([&] { f.edittri_codigo.SetText("7"); });

  d_.ChooseKey(f.dbllocalidad, "02");
  EXPECT_EQ(Types(f), (std::vector<std::string>{"TS", "TX"}));
  // Warehouse, number and destination go; the type and the lines stay.
  EXPECT_EQ(f.editalm_codigo.Text(), "");
  EXPECT_EQ(f.editAlmacen.Text(), "");
  EXPECT_EQ(f.edittri_codigo.Text(), "");
  EXPECT_EQ(f.dbllocalidaddestino.KeyValue(), "");
  EXPECT_EQ(f.dblalmacendestino.KeyValue(), "");
  EXPECT_EQ(f.dbltipo.KeyValue(), "TS");
  EXPECT_EQ(f.Lines().size(), 1u);

  // "Nueva Trs" puts back the default warehouse only where the user reaches it.
  d_.Click(f.UniButton9);
  EXPECT_EQ(f.editalm_codigo.Text(), "") << "warehouse 01 does not serve location 02";
  EXPECT_EQ(f.dbllocalidad.KeyValue(), "02");
  d_.ChooseKey(f.dbllocalidad, "01");
  d_.Click(f.UniButton9);
  EXPECT_EQ(f.editalm_codigo.Text(), "01");
  EXPECT_EQ(f.editAlmacen.Text(), "Almacén Principal");
}

TEST_F(TransfersFormTest, TheDestinationProposesItsDefaultWarehouseUnlessItIsTheOrigin) {
  auto& f = Open();
  d_.ChooseKey(f.dbllocalidaddestino, "02");
  EXPECT_EQ(f.dblalmacendestino.KeyValue(), "02");
  // The proposed 02 is replaced by hand with 03, so the next step can tell a kept choice from a
  // proposed one.
  d_.ChooseKey(f.dblalmacendestino, "03");
  // Location 01's default is the origin warehouse: the choice stays.
  d_.ChooseKey(f.dbllocalidaddestino, "01");
  EXPECT_EQ(f.dblalmacendestino.KeyValue(), "03");
  std::vector<std::string> offered;
  for (f.qryalmacenes.First(); !f.qryalmacenes.Eof(); f.qryalmacenes.Next())
    offered.push_back(f.qryalmacenes.FieldByName("alm_codigo").AsString());
  EXPECT_EQ(offered, std::vector<std::string>{"01"});

  d_.ClearMessages();
  // Leaving the list checks the warehouse against the origin: 03 passes without a message, while
  // 01 further down is refused because it is the warehouse the goods come from.
  d_.Focus(f.dblalmacendestino);
  d_.Leave();
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  d_.ChooseKey(f.dblalmacendestino, "01");
  d_.Focus(f.dblalmacendestino);
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"almacen no valido"});
}

// Each step spoils one more field, from the last check to the first: the
// message is always the earliest check that fails, and nothing is written.
TEST_F(TransfersFormTest, TheSaveChecksComeInTheirOrderAndWriteNothing) {
  auto& f = Open();
  Header(f);
  AddLine(f, "A", "1");
  // act damages the form further and is never undone, so later steps carry the faults of the
  // earlier ones. The expected message is therefore that of the newest fault, which the save must
  // reach before the older ones: with driver and transport both missing it says transporte no
  // valido.
  struct Step {
    const char* spoil;
    std::function<void()> act;
    const char* message;
  };
  const Step steps[] = {
      {"no lines",
       [&] {
         d_.SelectCell(f.sgdetalle, 0, 0);
         d_.Click(f.UniButton11);
       },
       "total no valido"},
      {"no driver", [&] { d_.Run([&] { f.dblchofer.SetKeyValue(""); }); }, "chofer no valido"},
      {"no transport", [&] { d_.Run([&] { f.dbltransporte.SetKeyValue(""); }); }, "transporte no valido"},
      {"destination is the origin",
       [&] {
         // Location 01 does not propose warehouse 01, since that is the origin, so the key is set
         // directly to bring about the same warehouse on both sides.
         d_.ChooseKey(f.dbllocalidaddestino, "01");
         d_.Run([&] { f.dblalmacendestino.SetKeyValue("01"); });
       },
       "almacen no valido"},
      {"no destination warehouse", [&] { d_.Run([&] { f.dblalmacendestino.SetKeyValue(""); }); },
       "almacen no valido"},
      {"no destination", [&] { d_.Run([&] { f.dbllocalidaddestino.SetKeyValue(""); }); },
       "localidad no valida"},
      {"no origin warehouse", [&] { d_.Run([&] { f.editalm_codigo.SetText(" "); }); }, "almacen no valido"},
      {"no type", [&] { d_.Run([&] { f.dbltipo.SetKeyValue(""); }); }, "tipo no valido"},
      {"no origin location", [&] { d_.Run([&] { f.dbllocalidad.SetKeyValue(""); }); }, "localidad no valida"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.spoil);
    s.act();
    d_.ClearMessages();
    // The button depends on the chosen type, and a disabled one would not get as far as the
    // checks. Turning it on by hand makes the click reach them, also once the type is gone.
    d_.Run([&] { f.btngrabar.SetEnabled(true); });
    d_.Click(f.btngrabar);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{s.message});
    EXPECT_EQ(Count("transacciones_inv"), 0);
    EXPECT_EQ(Count("proceso_ejecutado"), 0);
  }
}

TEST_F(TransfersFormTest, ASavedTransferCarriesItsDestinationAndSplitsAgainstTransit) {
  auto& f = Open();
  const std::string numero = Saved(f);
  EXPECT_EQ(numero, "1");
  // TE was never typed: it comes from tdo_entrada_transferencia in the parameters and is stored
  // with the transfer for the destination's entry. The kind is written as NORMAL and the state as
  // P, still to be posted.
  EXPECT_EQ(Q("select loc_codigo || '|' || alm_codigo || '|' || loc_destino || '|' || alm_destino || '|' || "
              "tdo_codigo_entrada || '|' || mtr_codigo || '|' || cho_codigo || '|' || tri_tipo || '|' || "
              "tri_estado from transacciones_inv"),
            "01|01|02|02|TE|M1|C1|NORMAL|P");
  db::Query q(&conn());
  q.SQL.SetText(
      "select tdc_item, cat_codigo, tdc_debito, tdc_credito from transacciones_inv_contable order by "
      "tdc_item");
  q.Open();
  // One debit to transit account T per line, then one credit per line to its article's own
  // inventory account: X for A with 100, Y for B with 50. Both sides come to 150, and the debits
  // are not merged although they share an account.
  struct Entry {
    const char* account;
    double debit, credit;
  } expected[] = {{"T", 100, 0}, {"T", 50, 0}, {"X", 0, 100}, {"Y", 0, 50}};
  for (const auto& e : expected) {
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("cat_codigo").AsString(), e.account);
    EXPECT_DOUBLE_EQ(q.FieldByName("tdc_debito").AsFloat(), e.debit);
    EXPECT_DOUBLE_EQ(q.FieldByName("tdc_credito").AsFloat(), e.credit);
    q.Next();
  }
  EXPECT_TRUE(q.Eof());

  // Reloaded with its destination, transport and driver.
  d_.Click(f.UniButton9);
  EXPECT_EQ(f.dbltransporte.KeyValue(), "M1") << "Nueva Trs keeps the lists' choices";
  // Since UniButton9 keeps these choices, they are emptied by hand. Otherwise the checks after the
  // reload would pass on what was left over and not on what was read.
  d_.Run([&] {
    f.dbllocalidaddestino.SetKeyValue("");
    f.dbltransporte.SetKeyValue("");
    f.dblchofer.SetKeyValue("");
  });
  d_.ChooseKey(f.dbltipo, "TS");
  Reload(f, numero);
  EXPECT_EQ(f.dbllocalidaddestino.KeyValue(), "02");
  EXPECT_EQ(f.dblalmacendestino.KeyValue(), "02");
  EXPECT_EQ(f.dbltransporte.KeyValue(), "M1");
  EXPECT_EQ(f.dblchofer.KeyValue(), "C1");
  EXPECT_EQ(f.Lines().size(), 2u);
}

// Posting makes the destination's entry under the parameters' entry type:
// without one the transfer could never be approved, so it is not saved. A
// type set in the parameters meanwhile is taken at the next save.
TEST_F(TransfersFormTest, ASaveWithoutTheEntryTypeForTransfersIsRefusedWithTheReason) {
  Exec(conn(), "update parametros_inv set tdo_entrada_transferencia = null");
  auto& f = Open();
  Header(f);
  AddLine(f, "A", "1");
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.MessageTexts().size(), 1u);
  // rfind with position 0 matches at the start alone, so the message must begin with this
  // sentence; the rest has to name the inventory parameters, where the user can mend it.
  EXPECT_EQ(d_.LastMessage().rfind("TDO para la entrada no es válido.", 0), 0u) << d_.LastMessage();
  EXPECT_NE(d_.LastMessage().find("parámetros de inventario"), std::string::npos) << d_.LastMessage();
  EXPECT_EQ(f.edittri_codigo.Text(), "");
  EXPECT_EQ(Count("transacciones_inv") + Count("transacciones_inv_detalle"), 0);
  Exec(conn(), "update parametros_inv set tdo_entrada_transferencia = 'TE'");
  // The form is neither reopened nor reset, so the save has to read the parameter anew. It gets
  // number 1: the refused try used none up.
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(f.edittri_codigo.Text(), "1");
  EXPECT_EQ(Q("select tdo_codigo_entrada from transacciones_inv"), "TE");
}

// Taking a document from the picker acts as choosing its type: an entry
// type's document cannot be saved here, and an exit type's "OK" checks the
// origin stock, whatever type the form held before.
TEST_F(TransfersFormTest, APickedDocumentTakesItsTypesSideForTheSaveAndTheStockCheck) {
  auto& f = Open();
  Saved(f);
  // The entry TE gets the same number 1 and the same date as the saved TS, so it is the type that
  // tells the two documents apart.
  Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado)
 select cia_codigo, loc_codigo, 'TE', 1, tri_fecha, alm_codigo, 'P' from transacciones_inv where tdo_codigo = 'TS';
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad)
 values ('01', '01', 'TE', 1, 1, '01', '01', 'B', 3);
)sql");
  // before is the type on the form while the picker opens and lies on the opposite side of the
  // picked one. If the form kept its old side, the save button and the stock check would both come
  // out the wrong way round.
  struct Case {
    const char *before, *picked;
    bool saves;
    const char* okMessage;  // "OK" with 600 of A, more than the stock of 5
  } cases[] = {{"TS", "TE", false, ""}, {"TE", "TS", true, "cantidad mayor que existencia"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.picked);
    d_.Click(f.UniButton9);
    d_.ChooseKey(f.dbltipo, c.before);
    EXPECT_EQ(f.btngrabar.Enabled(), !c.saves);
    d_.Click(f.UniButton4);
    d_.ChooseKey(f.frametrs.dbltipodocmto, c.picked);
    d_.Click(f.frametrs.btnbuscar);
    ASSERT_EQ(f.frametrs.qrytransacciones.RecordCount(), 1);
    d_.ChooseRow(f.frametrs.UniDBGrid1, 0);
    d_.Click(f.frametrs.UniButton2);
    ASSERT_EQ(f.dbltipo.KeyValue(), c.picked);
    ASSERT_EQ(f.edittri_codigo.Text(), "1");
    EXPECT_EQ(f.btngrabar.Enabled(), c.saves);
    // Taken after the document is loaded, because TS 1 brings two lines and TE 1 brings one. The
    // comparison further down is about the single line that AddLine tries to add.
    const size_t lines = f.Lines().size();
    d_.ClearMessages();
    AddLine(f, "A", "600");
    if (*c.okMessage) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.okMessage});
      EXPECT_EQ(f.Lines().size(), lines);
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(f.Lines().size(), lines + 1);
    }
    // "Nueva Trs" keeps the type and what it allows.
    d_.Click(f.UniButton9);
    EXPECT_EQ(f.btngrabar.Enabled(), c.saves);
  }
  EXPECT_EQ(Q("select count(*) from transacciones_inv where tdo_codigo = 'TE'"), "1");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_detalle where tdo_codigo = 'TE'"), "1");
}

TEST_F(TransfersFormTest, OkChecksTheOriginStockUnderExitTypesAndRefusesAZeroTotal) {
  // Quantities run against the stock of 5 of article A: 6 is refused under TS, 5 just fits, and
  // 600 passes under TE because an entry is not checked. A zero total is refused on both sides,
  // here through an article that costs nothing.
  struct Case {
    const char* tdo;
    const char* cantidad;
    const char* message;  // empty: the line goes in
    bool saveEnabled;
    bool sinCosto = false;     // the article costs nothing in the warehouse
    const char* alSalir = "";  // the refusal on leaving the quantity
  } cases[] = {
      {"TS", "6", "cantidad mayor que existencia", true},
      {"TS", "5", "", true},
      {"TE", "600", "", false},
      {"TS", "1", "stop, total en cero(0)", true, true},
      {"TE", "1", "stop, total en cero(0)", false, true},
      // Last: a refused quantity keeps the focus until it is mended.
      {"TE", "0", "El valor debe ser mayor que cero", false, false, "El valor debe ser mayor que cero"}};
  auto& f = Open();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tdo) + " " + c.cantidad);
    // Sets the cost anew for each case, to 0 or back to 100, so a case without sinCosto does not
    // inherit the zero of the one before.
    Exec(conn(), std::string("update articulos_almacen set ara_costo_promedio = ") +
                     (c.sinCosto ? "0" : "100") + " where art_codigo = 'A'");
    d_.Click(f.UniButton9);
    d_.ChooseKey(f.dbltipo, c.tdo);
    EXPECT_EQ(f.btngrabar.Enabled(), c.saveEnabled);
    d_.ClearMessages();
    d_.Type(f.editart_codigo, "A");
    d_.Type(f.editdti_cantidad, c.cantidad);
    // Leaving the quantity box looks at the quantity itself and not at the stock, which is
    // compared at "OK". So 6 under TS leaves without a message and is refused one click later.
    d_.Leave();
    if (*c.alSalir) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.alSalir});
      d_.ClearMessages();
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << "leaving the quantity checks no stock: " << d_.LastMessage();
    }
    d_.Click(f.btnok);
    if (*c.message) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
      EXPECT_TRUE(f.Lines().empty());
      // A refusal is a plain message. There must be no question waiting, such as one that would
      // let the user go on with a total of zero.
      EXPECT_TRUE(d_.PendingQuestions().empty());
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(f.Lines().size(), 1u);
    }
  }
  // Each line on its own: two lines of 5 against a stock of 5 both go in.
  d_.Type(f.editdti_cantidad, "1");
  d_.Click(f.UniButton9);
  d_.ChooseKey(f.dbltipo, "TS");
  AddLine(f, "A", "5");
  AddLine(f, "A", "5");
  EXPECT_EQ(f.Lines().size(), 2u);
}

TEST_F(TransfersFormTest, NumbersAreFoundByOriginLocationAndKindOnly) {
  auto& f = Open();
  const std::string numero = Saved(f);
  // Next to the saved TS 1 stand TS 2 of kind REEVALUACION at the same location and TS 3 at
  // location 02. Both have a line, so neither can be refused for being empty.
  Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo)
 values ('01', '01', 'TS', 2, '2026-01-05', '01', 'P', 'REEVALUACION');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad)
 values ('01', '01', 'TS', 2, 1, '01', '01', 'A', 1);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado)
 values ('01', '02', 'TS', 3, '2026-01-05', '02', 'P');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad)
 values ('01', '02', 'TS', 3, 1, '02', '01', 'B', 4);
)sql");
  // Not found: the form stays as it was, the number emptied.
  d_.Click(f.UniButton9);
  AddLine(f, "A", "1");
  d_.Run([&] { f.edittri_concepto.SetText("en curso"); });
  // 2 fails on its kind, 3 on its location, and 99 does not exist; the user gets the same message
  // for all three.
  for (const char* other : {"2", "3", "99"}) {
    SCOPED_TRACE(other);
    d_.ClearMessages();
    Reload(f, other);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no encontrada"});
    EXPECT_EQ(f.edittri_codigo.Text(), "");
    EXPECT_EQ(f.edittri_concepto.Text(), "en curso");
    EXPECT_EQ(f.Lines().size(), 1u);
  }
  // Once the origin is 02, the number refused a moment ago is found. The change of location
  // empties the warehouse, so the 02 checked below comes from the loaded document.
  d_.ChooseKey(f.dbllocalidad, "02");
  d_.ChooseKey(f.dbltipo, "TS");
  d_.ClearMessages();
  Reload(f, "3");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_EQ(f.Lines().size(), 1u);
  EXPECT_EQ(f.Lines()[0].artCodigo, "B");
  EXPECT_EQ(f.editalm_codigo.Text(), "02");
  // A transfer saved at location 02 is numbered there.
  d_.ChooseKey(f.dbllocalidad, "01");
  Reload(f, numero);
  EXPECT_EQ(f.Lines().size(), 2u);
}

TEST_F(TransfersFormTest, APrintMarksTheTransferPrintedAndARefusalMarksNothing) {
  auto& f = Open();
  const std::string numero = Saved(f);
  // The states add up from case to case, since a statement changes only the columns it names. The
  // second case leaves the authorisation at N from the first, so it also shows that an annulled
  // transfer (R) is reported as annulled and not as unauthorised. In the fourth, a null kind
  // counts as a normal transfer.
  struct Case {
    const char* state;  // statements before the print
    const char* message;
  } cases[] = {
      {"update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'TS';"
       "update transacciones_inv set tri_ind_autorizada = 'N', tri_estado = 'P'",
       "transaccion no autorizada"},
      {"update transacciones_inv set tri_estado = 'R'", "transaccion anulada"},
      {"update transacciones_inv set tri_tipo = 'REEVALUACION', tri_estado = 'P', tri_ind_autorizada = 'S'",
       "transaccion no encontrada"},
      // Posted transfers print whatever their authorisation.
      {"update transacciones_inv set tri_tipo = null, tri_estado = 'A', tri_ind_autorizada = 'N'", ""},
      {"update transacciones_inv set tri_tipo = 'NORMAL', tri_estado = 'P', tri_ind_autorizada = 'S'", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    d_.Focus(f.edittri_concepto);  // the number is left before the document changes underneath
    Exec(conn(), std::string(c.state) + "; update transacciones_inv set tri_ind_impresa = 'N';");
    d_.Run([&] { f.edittri_codigo.SetText(numero); });
    // Counted before the click because successful prints add up over the cases; the test looks for
    // exactly one more, or for none after a refusal.
    const int audits = Count("proceso_ejecutado where proceso = 'impresion'");
    d_.ClearMessages();
    d_.Click(f.UniButton8);
    if (*c.message) {
      EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
      EXPECT_EQ(Q("select tri_ind_impresa from transacciones_inv"), "N");
      EXPECT_EQ(Count("proceso_ejecutado where proceso = 'impresion'"), audits);
    } else {
      EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
      EXPECT_EQ(Q("select tri_ind_impresa from transacciones_inv"), "S");
      EXPECT_EQ(Count("proceso_ejecutado where proceso = 'impresion' and numero = '" + numero + "'"),
                audits + 1);
      ASSERT_TRUE(f.ppReport1);
      EXPECT_EQ(f.qrybuscatransaccion.RecordCount(), 2);
      EXPECT_EQ(f.qrybuscatransaccion.FieldByName("almacen_destino").AsString(), "Almacén Norte");
      EXPECT_EQ(f.qrybuscatransaccion.FieldByName("cho_nombres").AsString(), "Juan Pérez");
      // Every text in its box and the rows apart, with values as long as their columns hold too.
      EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, false), std::vector<std::string>{});
    }
    EXPECT_FALSE(conn().InTransaction());
  }
  // Costs print only for types that affect cost.
  Exec(conn(), "update tipos_documentos set tdo_afecta_costo = 'N', tdo_formato_impresion = 'C'");
  // The last case left the transfer authorised, so this print goes through. With tdo_afecta_costo
  // at N the total cost field is hidden, and format C gives a page 11 inches high.
  d_.Click(f.UniButton8);
  EXPECT_FALSE(f.ppReport1->Find("dti_costo_total").visible);
  EXPECT_DOUBLE_EQ(f.ppReport1->page.height, report::Inches(11));
}

TEST_F(TransfersFormTest, TheMenuCommandShowsTheForm) {
  inventory::RegisterInventoryDocumentForms();
  const core::MenuCommand* c = core::FindMenuCommand("ransferencias1");
  ASSERT_NE(c, nullptr);
  Tftransferenciadeinventario* f = nullptr;
  // FindMenuTarget gives a callable that yields the form as ui::Form; the cast would return null
  // for another class, and ASSERT_NE stops the test before the pointer is used.
  d_.Run([&] {
    ui::Form& form = core::FindMenuTarget(*c)();
    form.Show();
    f = dynamic_cast<Tftransferenciadeinventario*>(&form);
  });
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->Caption(), "Transferencia de inventario");
  EXPECT_TRUE(m().CompanyChangeLocked());
  d_.CloseForm(*f);
  EXPECT_FALSE(m().CompanyChangeLocked());
  core::UnregisterMenuTarget("fajustesdeinventario");
  core::UnregisterMenuTarget("ftransferenciadeinventario");
}

}  // namespace
}  // namespace balemo::inventorytest

namespace balemo::inventorytest {
namespace {

// A purchase PC 5 at 01 (10 units, net 1180 of which ITBIS 180, and 3 units
// at 33.3333 net), a zero-quantity line in PC 6, a revaluation TS 9.
class TransferImportTest : public TransfersFormTest {
 protected:
  TransferImportTest() {
    // The unit cost of an imported line is net without ITBIS over quantity: (1180 - 180) / 10 =
    // 100 for A, and 100 / 3 = 33.3333 for B, which differs from its warehouse average of 50. In
    // PC 6 the first line is sound and the second has quantity 0, for which there is no such
    // division. TS 9 is a revaluation, which this form must not take.
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'PC', 'Compra', 'CO', 'E');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_concepto, tri_referencia, mon_codigo, mon_tasa)
 values ('01', '01', 'PC', 5, '2026-03-02', '01', 'A', 'Compra de marzo', 'F-77', 'USD', 58.5);
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_neto, dti_monto_itbis)
 values ('01', '01', 'PC', 5, 1, '01', '01', 'A', 'UN', 10, 1180, 180);
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_neto, dti_monto_itbis)
 values ('01', '01', 'PC', 5, 2, '01', '01', 'B', 'CJ', 3, 100, 0);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado)
 values ('01', '01', 'PC', 6, '2026-03-02', '01', 'P');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad, dti_costo_neto, dti_monto_itbis)
 values ('01', '01', 'PC', 6, 1, '01', '01', 'A', 2, 10, 0);
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad, dti_costo_neto, dti_monto_itbis)
 values ('01', '01', 'PC', 6, 2, '01', '01', 'B', 0, 10, 0);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo)
 values ('01', '01', 'TS', 9, '2026-03-02', '01', 'P', 'REEVALUACION');
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad, dti_costo_neto, dti_monto_itbis)
 values ('01', '01', 'TS', 9, 1, '01', '01', 'A', 1, 10, 0);
)sql");
  }
  // btnmas opens the panel with the two boxes, UniButton1 carries out the import. A successful
  // import closes the panel; after a refusal it stays open, so the caller closes it with
  // UniButton2 before importing again.
  void Import(Tftransferenciadeinventario& f, const std::string& tdo, const std::string& numero) {
    d_.Click(f.btnmas);
    d_.Type(f.edittdo_codigo, tdo);
    d_.Type(f.editnumero, numero);
    d_.Click(f.UniButton1);
  }
};

TEST_F(TransferImportTest, ImportedLinesKeepTheirExactUnitCostAndTotalOnce) {
  auto& f = Open();
  Header(f);
  AddLine(f, "B", "1");
  // Typed in lower case, and with a line already on the form. The import replaces that line: two
  // lines are expected afterwards, not three.
  Import(f, "pc", "5");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_FALSE(f.pnlmas.Visible());
  EXPECT_EQ(f.edittri_concepto.Text(), "Compra de marzo");
  EXPECT_EQ(f.edittri_referencia.Text(), "F-77");
  EXPECT_EQ(f.editmon_codigo.Text(), "USD");
  EXPECT_EQ(f.editmon_tasa.Text(), "58.50");
  EXPECT_EQ(f.edittri_fecha.Text(), "02/03/2026");
  // The destination chosen in Header is emptied by the import, whereas transport and driver keep
  // their choice.
  EXPECT_EQ(f.dbllocalidaddestino.KeyValue(), "");
  EXPECT_EQ(f.dbltransporte.KeyValue(), "M1") << "transport and driver stay";
  ASSERT_EQ(f.Lines().size(), 2u);
  EXPECT_EQ(f.sgdetalle.Cell(3, 0), "100.00");
  EXPECT_EQ(f.sgdetalle.Cell(4, 0), "1,000.00");
  EXPECT_EQ(f.sgdetalle.Cell(5, 1), "CJ");
  // 33.33 is the rounded display of 33.3333; the total is shown as 100.00, not as 3 × 33.33 =
  // 99.99.
  EXPECT_EQ(f.sgdetalle.Cell(3, 1), "33.33");
  EXPECT_EQ(f.sgdetalle.Cell(4, 1), "100.00");
  EXPECT_EQ(f.edittotal.Text(), "1,100.00");

  // No destination yet: the save says so; once chosen, total and net agree.
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"localidad no valida"});
  d_.ChooseKey(f.dbllocalidaddestino, "02");
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  db::Query q(&conn());
  q.SQL.SetText(
      "select dti_costo_unitario, dti_costo_total, dti_costo_neto, unm_codigo from transacciones_inv_detalle "
      "where tdo_codigo = 'TS' and tri_codigo = 1 order by dti_item");
  q.Open();
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario").AsFloat(), 100);
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_total").AsFloat(), 1000);
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_neto").AsFloat(), 1000);
  EXPECT_EQ(q.FieldByName("unm_codigo").AsString(), "UN");
  q.Next();
  // The stored unit cost may be rounded to its column's decimals, hence the tolerance of 0.0001.
  // The net must be 100, which shows that it was not worked out from a unit cost in cents.
  EXPECT_NEAR(q.FieldByName("dti_costo_unitario").AsFloat(), 100.0 / 3, 1e-4);
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_neto").AsFloat(), 100);
}

TEST_F(TransferImportTest, AnImportThatCannotBeDoneLeavesTheFormAsItWas) {
  // Four ways to fail: a number that is none, one that does not exist, a document of the
  // revaluation kind, and a document with a zero quantity. The last is refused as a whole, its
  // first line included, with the article named in the message.
  struct Case {
    const char *tdo, *numero, *message;
  } cases[] = {
      {"PC", "x1", "Valor numérico no válido"},
      {"PC", "7", "transaccion no encontrada"},
      {"TS", "9", "transaccion no encontrada"},
      {"PC", "6", "El producto B tiene cantidad cero(0) en ese documento; no se puede importar."},
  };
  auto& f = Open();
  Header(f);
  AddLine(f, "A", "2");
  // A marker in the concept: a successful import overwrites the concept, so it shows if a refused
  // one got as far as filling the header.
  d_.Run([&] { f.edittri_concepto.SetText("en curso"); });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numero);
    d_.ClearMessages();
    Import(f, c.tdo, c.numero);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(f.pnlmas.Visible());
    ASSERT_EQ(f.Lines().size(), 1u);
    EXPECT_EQ(f.Lines()[0].artCodigo, "A");
    EXPECT_EQ(f.edittri_concepto.Text(), "en curso");
    EXPECT_EQ(f.dbllocalidaddestino.KeyValue(), "02");
    d_.Click(f.UniButton2);
  }
  // An unknown type code is named on leaving it.
  d_.Click(f.btnmas);
  d_.ClearMessages();
  d_.Type(f.edittdo_codigo, "ZZ");
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"codigo no existe"});
  EXPECT_EQ(f.editdocumento.Text(), "");
  EXPECT_EQ(f.Lines().size(), 1u);
  d_.Type(f.edittdo_codigo, "PC");
  d_.Leave();
  EXPECT_EQ(f.editdocumento.Text(), "Compra");
}

}  // namespace
}  // namespace balemo::inventorytest

namespace balemo::inventorytest {
namespace {

using inventory::Tftransferenciadeinventarioporreevaluacion;

// Used articles carry the suffix U; AU already exists, BU does not.
class RevaluationFormTest : public TransfersFormTest {
 protected:
  // Article AU is stored under inventory type 02, that of the used goods, and not under 01 where A
  // and B are. gsRefArtUs holds the suffix from which the form derives the destination code, so A
  // leads to the existing AU and B to a BU that has to be created.
  RevaluationFormTest() {
    Exec(conn(), R"sql(
insert into tipos_inventario (cia_codigo, tpi_codigo, tpi_descripcion) values ('01', '02', 'Usados');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion) values ('01', '02', 'AU', 'Tornillo usado');
)sql");
    m().gsRefArtUs = "U";
  }
  Tftransferenciadeinventarioporreevaluacion& OpenR() {
    return d_.Open<Tftransferenciadeinventarioporreevaluacion>();
  }
  // Neither transport nor driver is chosen, because the revaluation's save does not ask for them.
  // Location 02 proposes its warehouse as in the plain transfer.
  void HeaderR(Tftransferenciadeinventarioporreevaluacion& f, const std::string& tdo = "TS") {
    d_.ChooseKey(f.dbltipo, tdo);
    d_.ChooseKey(f.dbllocalidaddestino, "02");
  }
  void AddLineR(Tftransferenciadeinventarioporreevaluacion& f, const std::string& art,
                const std::string& cantidad, const std::string& nuevo, const std::string& precio) {
    d_.Type(f.editart_codigo, art);
    d_.Type(f.editdti_cantidad, cantidad);
    Confirm(f, nuevo, precio);
  }
  // The new cost and price of the item row, then "OK".
  void Confirm(Tftransferenciadeinventarioporreevaluacion& f, const std::string& nuevo,
               const std::string& precio) {
    // Kept apart from AddLineR so that a line taken back from the grid, whose code and quantity
    // are already in place, can be completed with the same steps.
    d_.Type(f.editdti_costo_nuevo, nuevo);
    d_.Type(f.editprecio, precio);
    d_.Click(f.btnok);
  }
};

TEST(DestinationCodeTest, EverySuffixIsRemovedCaseSensitivelyThenAppended) {
  // The suffix is taken out wherever it occurs and then put at the end once. AUB loses its U and
  // becomes AB, then ABU; USU without US is U, then UUS. ABC12U comes out unchanged, so a code
  // that already ends in the suffix gets no second one. A lowercase u does not match, and an empty
  // suffix leaves the code alone.
  struct Case {
    const char *codigo, *suffix, *destino;
  } cases[] = {{"ABC12", "U", "ABC12U"},   {"ABC12U", "U", "ABC12U"}, {"AUB", "U", "ABU"},
               {"abc12u", "U", "abc12uU"}, {"ABC12", "", "ABC12"},    {"USU", "US", "UUS"}};
  for (const auto& c : cases)
    EXPECT_EQ(inventory::DestinationCode(c.codigo, c.suffix), c.destino) << c.codigo << " " << c.suffix;
}

TEST_F(RevaluationFormTest, TheDestinationArticleIsFlaggedForCreationOnlyWhenMissing) {
  // S is expected when the derived code has no article yet, as with BU. With an empty suffix the
  // destination is B itself, which exists, so the flag is N.
  struct Case {
    const char* suffix;
    const char *art, *destino, *crear;
  } cases[] = {{"U", "A", "AU", "N"}, {"U", "B", "BU", "S"}, {"", "B", "B", "N"}};
  auto& f = OpenR();
  HeaderR(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.art) + "/" + c.suffix);
    // Changed while the form is open: the suffix has to be read when the code is left and not once
    // at the opening.
    m().gsRefArtUs = c.suffix;
    d_.Type(f.editart_codigo, c.art);
    d_.Leave();
    EXPECT_EQ(f.editart_destino.Text(), c.destino);
    EXPECT_EQ(f.CreationFlag(), c.crear);
  }
  d_.Type(f.editart_codigo, "");
  d_.Leave();
  EXPECT_EQ(f.editart_destino.Text(), "");
  EXPECT_EQ(f.CreationFlag(), "N");
}

// A picked article gets its destination code and creation flag as a typed one does.
TEST_F(RevaluationFormTest, APickedArticleGetsItsDestinationAsTheTypedCodeDoes) {
  auto& f = OpenR();
  HeaderR(f);
  d_.Type(f.editart_codigo, "B");
  d_.Leave();
  // Snapshot of the edit boxes after typing B, to be compared as a whole with those after picking
  // it. The code is emptied in between, so the picked article cannot pass on values left from
  // typing.
  const auto typed = testkit::EditBoxes(f);
  EXPECT_EQ(f.editart_destino.Text() + "/" + f.CreationFlag(), "BU/S");
  d_.Type(f.editart_codigo, "");
  d_.Leave();
  ASSERT_EQ(f.editart_destino.Text(), "");
  testkit::PickArticle(d_, f.btnarticulo, f.framearticulo, "B");
  EXPECT_EQ(testkit::EditBoxes(f), typed);
  EXPECT_EQ(f.CreationFlag(), "S");
}

TEST_F(RevaluationFormTest, OkNeedsANewCostAndAPriceAndTheLineKeepsThemAsTyped) {
  // Zero, 0.00 and an empty box are treated alike. A bad new cost is paired with a valid price and
  // the other way round, so each message can be tied to one field.
  struct Case {
    const char *nuevo, *precio, *message;
  } cases[] = {
      {"0", "10", "costo no valido"}, {"5", "0.00", "precio no valido"}, {"", "10", "costo no valido"}};
  auto& f = OpenR();
  HeaderR(f);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.nuevo) + "/" + c.precio);
    d_.ClearMessages();
    AddLineR(f, "A", "1", c.nuevo, c.precio);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    EXPECT_TRUE(f.Lines().empty());
  }
  d_.ClearMessages();
  AddLineR(f, "B", "3", "12.345", "99.999");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_EQ(f.Lines().size(), 1u);
  EXPECT_EQ(f.sgdetalle.Cell(4, 0), "BU");
  EXPECT_EQ(f.sgdetalle.Cell(5, 0), "12.35");
  EXPECT_EQ(f.sgdetalle.Cell(9, 0), "S");
  EXPECT_EQ(f.editdti_costo_nuevo.Text(), "") << "both start empty after OK";
  EXPECT_EQ(f.editart_destino.Text(), "");

  d_.Type(f.edittdo_factura, "FC");
  d_.Type(f.editfactura, "44");
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  // FC and 44 were typed without importing an invoice; the save stores them as the link in
  // tdo_codigo_orden and ord_codigo. The transport is null, which coalesce turns into a dash so
  // that the joined string does not become null.
  EXPECT_EQ(
      Q("select tri_tipo || '|' || loc_destino || '|' || alm_destino || '|' || tdo_codigo_entrada || '|' || "
        "tdo_codigo_orden || '|' || ord_codigo || '|' || coalesce(mtr_codigo, '-') from transacciones_inv"),
      "REEVALUACION|02|02|TE|FC|44|-");
  db::Query q(&conn());
  q.SQL.SetText(
      "select art_codigo_destino, dti_crear_articulo, dti_costo_unitario_nuevo, art_precio_sugerido, "
      "dti_costo_neto from transacciones_inv_detalle");
  q.Open();
  EXPECT_EQ(q.FieldByName("art_codigo_destino").AsString(), "BU");
  EXPECT_EQ(q.FieldByName("dti_crear_articulo").AsString(), "S");
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario_nuevo").AsFloat(), 12.345);
  EXPECT_DOUBLE_EQ(q.FieldByName("art_precio_sugerido").AsFloat(), 99.999);
  // Net is 3 × 50, the warehouse's current cost of B. The new cost of 12.345 is stored beside it
  // and does not enter the net.
  EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_neto").AsFloat(), 150);

  // Emptying the invoice number clears the invoice at the next save.
  d_.Type(f.editfactura, "");
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(Q("select coalesce(tdo_codigo_orden, '-') || coalesce(cast(ord_codigo as varchar(10)), '-') "
              "from transacciones_inv"),
            "--");
}

TEST_F(RevaluationFormTest, KindsDoNotCrossBetweenTheTwoForms) {
  auto& t = Open();
  // The plain transfer takes number 1 of TS, the revaluation 2. Each form is then asked for the
  // other's number and has to answer as if it did not exist.
  const std::string plain = Saved(t);
  auto& r = OpenR();
  HeaderR(r);
  AddLineR(r, "A", "1", "5", "9");
  d_.Click(r.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  const std::string reval = r.edittri_codigo.Text();
  EXPECT_EQ(reval, "2") << "both kinds share the type's numbers";

  d_.Click(r.UniButton9);
  d_.ClearMessages();
  d_.Type(r.edittri_codigo, plain);
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no encontrada"});
  d_.Type(r.edittri_codigo, reval);
  d_.Leave();
  ASSERT_EQ(r.Lines().size(), 1u);
  EXPECT_EQ(r.sgdetalle.Cell(4, 0), "AU");
  EXPECT_EQ(r.sgdetalle.Cell(6, 0), "9.00");

  d_.Click(t.UniButton9);
  d_.ChooseKey(t.dbltipo, "TS");
  d_.ClearMessages();
  Reload(t, reval);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no encontrada"});

  // The revaluation refuses an unauthorised document even once posted.
  Exec(conn(),
       "update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'TS';"
       "update transacciones_inv set tri_ind_autorizada = 'N', tri_estado = 'A', tri_ind_impresa = 'N'");
  d_.Run([&] { r.edittri_codigo.SetText(reval); });
  d_.ClearMessages();
  d_.Click(r.UniButton8);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"transaccion no autorizada"});
  // Authorising is the sole change between the refusal and the print, so the refusal hung on it. A
  // posted plain transfer prints without authorisation, as the print test above shows.
  Exec(conn(), "update transacciones_inv set tri_ind_autorizada = 'S'");
  d_.ClearMessages();
  d_.Click(r.UniButton8);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(Q("select tri_ind_impresa from transacciones_inv where tri_tipo = 'REEVALUACION'"), "S");
  // The plain transfer has the same type and location, so marking by these two alone would have
  // set it to S as well.
  EXPECT_EQ(Q("select tri_ind_impresa from transacciones_inv where tri_tipo = 'NORMAL'"), "N");
  EXPECT_FALSE(r.ppReport1->Find("mtr_descripcion").visible);
  EXPECT_TRUE(r.ppReport1->Find("art_codigo_destino").visible);
  // The revaluation's second line per article keeps its texts in their boxes too.
  EXPECT_EQ(testkit::LayoutProblems(*r.ppReport1, false), std::vector<std::string>{});
}

// Each form's picker lists its own kind at every location the user works at
// (a transfer stored without a kind is a normal one), never one of a location
// the user does not; "Aceptar" switches the form to the chosen document's
// location and loads it.
TEST_F(RevaluationFormTest, EachPickerListsItsOwnKindAtTheUsersLocationsAndLoadsTheChosenOne) {
  auto& t = Open();
  Saved(t);
  auto& r = OpenR();
  HeaderR(r);
  AddLineR(r, "A", "1", "5", "9");
  d_.Click(r.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  // Number 3 without a kind at 01, number 1 at 02 on the same day, and
  // number 5 at 03, where DEMO does not work.
  Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado)
 select cia_codigo, loc_codigo, tdo_codigo, 3, tri_fecha, alm_codigo, 'P' from transacciones_inv where tri_codigo = 1;
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad)
 values ('01', '01', 'TS', 3, 1, '01', '01', 'B', 7);
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo)
 select cia_codigo, '02', tdo_codigo, 1, tri_fecha, '02', 'P', 'NORMAL' from transacciones_inv where tri_codigo = 1;
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  tpi_codigo, art_codigo, dti_cantidad)
 values ('01', '02', 'TS', 1, 1, '02', '01', 'B', 4);
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '03', '02', 'Puerto');
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_estado,
  tri_tipo)
 select cia_codigo, '03', tdo_codigo, 5, tri_fecha, '03', 'P', 'NORMAL' from transacciones_inv
  where tri_codigo = 1 and loc_codigo = '01' and tdo_codigo = 'TS' and coalesce(tri_tipo, '') <> 'REEVALUACION';
)sql");
  // Guards the check that follows: the row at 03 is made by an insert from a select, and if that
  // found no source, the picker would pass for leaving out a document that does not exist.
  ASSERT_EQ(Q("select count(*) from transacciones_inv where loc_codigo = '03'"), "1");
  const std::vector<std::string> normales{"01-1", "01-3", "02-1"};
  // form points to the transfer class, from which the revaluation form derives, so the same steps
  // run on both. origin must not narrow the list: the second case searches from 02 and still
  // expects both documents of 01.
  struct Case {
    Tftransferenciadeinventario* form;
    const char* origin;  // chosen before the search
    std::vector<std::string> listed;
    const char* chosen;  // location-number
    const char* firstArticle;
    size_t lines;
  } cases[] = {{&t, "01", normales, "01-3", "B", 1},
               {&t, "02", normales, "01-1", "A", 2},
               {&t, "01", normales, "02-1", "B", 1},
               {&r, "02", {"01-2"}, "01-2", "A", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form == &t ? "transfer " : "revaluation ") + c.origin + " " + c.chosen);
    auto& f = *c.form;
    d_.Click(f.UniButton9);
    d_.ChooseKey(f.dbllocalidad, c.origin);
    d_.Click(f.UniButton4);
    ASSERT_TRUE(f.frametrs.Visible());
    d_.ClearMessages();
    d_.Click(f.frametrs.btnbuscar);
    db::Query& listed = f.frametrs.qrytransacciones;
    std::vector<std::string> documents;
    // The row is noted while walking the query, because the sort below orders the copied names and
    // not the grid; ChooseRow needs the position in the query's order.
    int row = -1;
    for (listed.First(); !listed.Eof(); listed.Next()) {
      const std::string doc =
          listed.FieldByName("loc_codigo").AsString() + "-" + listed.FieldByName("tri_codigo").AsString();
      if (doc == c.chosen) row = static_cast<int>(documents.size());
      documents.push_back(doc);
    }
    std::sort(documents.begin(), documents.end());
    EXPECT_EQ(documents, c.listed);
    ASSERT_GE(row, 0);
    d_.ChooseRow(f.frametrs.UniDBGrid1, row);
    d_.Click(f.frametrs.UniButton2);
    EXPECT_FALSE(f.frametrs.Visible());
    const std::string chosen = c.chosen;
    EXPECT_EQ(f.dbllocalidad.KeyValue(), chosen.substr(0, 2));
    EXPECT_EQ(f.dbltipo.KeyValue(), "TS");
    EXPECT_EQ(f.edittri_codigo.Text(), chosen.substr(3));
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{});
    // Number 1 exists at 01 with two lines starting with A and at 02 with one line of B. Line
    // count and first article show that the right one of them was loaded.
    ASSERT_EQ(f.Lines().size(), c.lines);
    EXPECT_EQ(f.Lines()[0].artCodigo, c.firstArticle);
  }
}

// Posted invoice FA 7 at location 01 (A 3 × 10.004, B 1 × 30), pending FA 8
// at 01 and posted FA 9 at 02.
class RevaluationInvoiceTest : public RevaluationFormTest {
 protected:
  RevaluationInvoiceTest() {
    // FA 8 and FA 9 each miss one of the two conditions, state and location, so a refusal can be
    // traced to it. A's invoice cost of 10.004 lies far from the warehouse's 100, which shows
    // later where a cost was taken from.
    Exec(conn(), R"sql(
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01', 'K1', 'Ana', 'Pérez');
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo)
 values ('01', '01', 'FA', 7, 'A', 'K1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario) values ('01', '01', 'FA', 7, 1, '01', 'A', 3, 10.004);
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario) values ('01', '01', 'FA', 7, 2, '01', 'B', 1, 30);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo)
 values ('01', '01', 'FA', 8, 'P', 'K1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario) values ('01', '01', 'FA', 8, 1, '01', 'A', 1, 10);
insert into facturas (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, fac_estado, clt_codigo)
 values ('01', '02', 'FA', 9, 'A', 'K1');
insert into facturas_detalle (cia_codigo, loc_codigo, tdo_codigo, fac_codigo, dfa_item, tpi_codigo, art_codigo,
  dfa_cantidad, dfa_costo_unitario) values ('01', '02', 'FA', 9, 1, '01', 'A', 1, 10);
)sql");
  }
  void Invoice(Tftransferenciadeinventarioporreevaluacion& f, const std::string& tdo,
               const std::string& numero) {
    d_.Type(f.edittdo_factura, tdo);
    d_.Type(f.editfactura, numero);
    d_.Click(f.UniButton5);
  }
  // Takes grid row `row` back into the item row and completes it.
  void Complete(Tftransferenciadeinventarioporreevaluacion& f, int row, const std::string& nuevo,
                const std::string& precio) {
    // A double click takes the selected line back into the item row, and "OK" then writes it to
    // its old place in the grid and not to the end.
    d_.SelectCell(f.sgdetalle, 0, row);
    d_.DblClick(f.sgdetalle);
    Confirm(f, nuevo, precio);
  }
};

TEST_F(RevaluationInvoiceTest, AnInvoiceThatCannotBeImportedSaysWhyAndChangesNothing) {
  struct Case {
    const char *tipo, *numero, *message;
  } cases[] = {
      {"FA", "0", "digite un numero de factura"},  {"FA", "x1", "digite un numero de factura"},
      {"FA", "-7", "digite un numero de factura"}, {"FA", "8", "factura no encontrada"},  // pending
      {"FB", "7", "factura no encontrada"},        {"FA", "9", "factura no encontrada"},  // posted at 02
  };
  auto& f = OpenR();
  HeaderR(f);
  // A typed line stands first, so a refused import can be seen to have neither removed it nor
  // added to it: the second grid row must stay blank.
  AddLineR(f, "A", "1", "5", "9");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tipo) + "-" + c.numero);
    d_.ClearMessages();
    Invoice(f, c.tipo, c.numero);
    EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{c.message});
    ASSERT_EQ(f.Lines().size(), 1u);
    EXPECT_EQ(f.sgdetalle.Cell(0, 1), "");
  }
  // Either box empty: the button does nothing.
  for (const auto& [tipo, numero] : {std::pair{"", "7"}, std::pair{"FA", " "}}) {
    // A number box with a single space counts as empty and not as an invalid number, so there is
    // no message.
    d_.ClearMessages();
    Invoice(f, tipo, numero);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(f.Lines().size(), 1u);
  }
}

// The invoice's lines follow those typed, without destination, new cost or
// price; the save refuses them until each is completed through the item row,
// which values it at the warehouse's current cost as a typed line is.
TEST_F(RevaluationInvoiceTest, InvoiceLinesAreAppendedAndSavedOnceCompleted) {
  auto& f = OpenR();
  HeaderR(f);
  AddLineR(f, "B", "2", "40", "60");
  d_.ClearMessages();
  Invoice(f, "FA", "7");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_EQ(f.Lines().size(), 3u);
  // Grid rows, with cells in the order of the columns listed below. The typed line is complete,
  // with its total of 2 × 50; the two from the invoice carry the invoice's cost, 10.004 shown as
  // 10.00 and 3 × 10.004 as 30.01, and have blanks for destination, new cost, price and creation
  // flag.
  const char* expected[][8] = {{"B", "2.00", "50.00", "BU", "40.00", "60.00", "100.00", "S"},
                               {"A", "3.00", "10.00", "", "", "", "30.01", ""},
                               {"B", "1.00", "30.00", "", "", "", "30.00", ""}};
  const int columns[] = {0, 2, 3, 4, 5, 6, 7, 9};
  for (int r = 0; r < 3; ++r)
    for (int i = 0; i < 8; ++i) EXPECT_EQ(f.sgdetalle.Cell(columns[i], r), expected[r][i]) << r << "/" << i;
  EXPECT_DOUBLE_EQ(f.Lines()[1].costo, 10.004);

  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"revise los nuevos costos y precios"});
  EXPECT_EQ(Count("transacciones_inv"), 0);

  // Taken back, an invoice line gets its destination as a typed code would.
  d_.SelectCell(f.sgdetalle, 0, 2);
  d_.DblClick(f.sgdetalle);
  EXPECT_EQ(f.editart_destino.Text(), "BU");
  EXPECT_EQ(f.CreationFlag(), "S");
  // The cost box is read-only: it shows the warehouse's current cost, not the invoice's.
  EXPECT_EQ(f.editdti_costo.Text(), "50.00");
  // Row 2 is completed before row 1, yet the saved order stays B, A, B with new costs 40, 12 and
  // 35.
  Confirm(f, "35", "45");
  Complete(f, 1, "12", "20");
  EXPECT_EQ(f.sgdetalle.Cell(4, 1), "AU");
  EXPECT_EQ(f.sgdetalle.Cell(9, 1), "N");
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  ASSERT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  db::Query q(&conn());
  q.SQL.SetText(
      "select art_codigo, art_codigo_destino, dti_crear_articulo, dti_cantidad, dti_costo_unitario, "
      "dti_costo_neto, dti_costo_unitario_nuevo from transacciones_inv_detalle order by dti_item");
  q.Open();
  // Taking a line back replaced the invoice's cost by the warehouse's: A is saved at 100, net 3 ×
  // 100 = 300, and no longer at 10.004. B stands at 50 in both of its lines.
  struct Row {
    const char *art, *destino, *crear;
    double cantidad, costo, neto, nuevo;
  } rows[] = {
      {"B", "BU", "S", 2, 50, 100, 40}, {"A", "AU", "N", 3, 100, 300, 12}, {"B", "BU", "S", 1, 50, 50, 35}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.art);
    ASSERT_FALSE(q.Eof());
    EXPECT_EQ(q.FieldByName("art_codigo").AsString(), row.art);
    EXPECT_EQ(q.FieldByName("art_codigo_destino").AsString(), row.destino);
    EXPECT_EQ(q.FieldByName("dti_crear_articulo").AsString(), row.crear);
    EXPECT_DOUBLE_EQ(q.FieldByName("dti_cantidad").AsFloat(), row.cantidad);
    EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario").AsFloat(), row.costo);
    EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_neto").AsFloat(), row.neto);
    EXPECT_DOUBLE_EQ(q.FieldByName("dti_costo_unitario_nuevo").AsFloat(), row.nuevo);
    q.Next();
  }
  EXPECT_EQ(Q("select tdo_codigo_orden || '-' || ord_codigo from transacciones_inv"), "FA-7");
}

// A transfer under an exit type and a revaluation under an entry type, both
// open: each "OK" follows its own form's type, whichever was chosen last.
TEST_F(RevaluationFormTest, EachFormKeepsItsOwnStockCheck) {
  auto& t = Open();
  auto& r = OpenR();
  d_.ChooseKey(t.dbltipo, "TS");
  HeaderR(r, "TE");
  // The revaluation was given its type last, and its entry type turns off its own save button
  // while that of the transfer stays on. A side shared by the two forms would show here first.
  EXPECT_FALSE(r.btngrabar.Enabled());
  EXPECT_TRUE(t.btngrabar.Enabled());
  d_.ClearMessages();
  AddLineR(r, "A", "600", "5", "9");
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(r.Lines().size(), 1u);
  AddLine(t, "A", "600");
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"cantidad mayor que existencia"});
  EXPECT_TRUE(t.Lines().empty());
}

TEST_F(RevaluationFormTest, TheSaveChecksNewCostsAndPricesButNeitherTransportNorDriver) {
  auto& f = OpenR();
  HeaderR(f);
  AddLineR(f, "A", "1", "5", "9");
  // With the one line removed, the missing total is what the save reports; no message about
  // transport or driver comes up, though neither was chosen. The next save, with a line, goes
  // through without them too.
  d_.SelectCell(f.sgdetalle, 0, 0);
  d_.Click(f.UniButton11);
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{"total no valido"});
  AddLineR(f, "A", "1", "5", "9");
  d_.ClearMessages();
  d_.Click(f.btngrabar);
  EXPECT_EQ(d_.LastMessage(), "transaccion grabada correctamente");
  EXPECT_EQ(Count("transacciones_inv"), 1);
}

}  // namespace
}  // namespace balemo::inventorytest
