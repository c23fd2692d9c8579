// The invoice entry screen driven as a user would: the automatic picks of a
// location, the customer and identity look-ups, the type's effects, and the
// price, discount and stock limits of an article line.
#include <gtest/gtest.h>

#include "core/core_fixture.h"
#include "sales/ufacturacion.h"
#include "testkit/uidriver.h"

namespace balemo::salestest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using sales::Tffacturacion;
using testkit::UiDriver;
using V = std::vector<std::string>;

// One active counter register beside a petty-cash one, one invoicing
// warehouse (the second is made a display one), a credit type numbered at
// the location with its condition, a cash type that is not numbered there,
// an inactive type, one receipt class of invoices, and an article costing 100 with its limits.
const char* kRows = R"sql(
insert into parametros_fac (cia_codigo, par_tdo_codigo, par_cpa_codigo, par_controlar_existencia_pos)
 values ('01', 'FX', 'CON', 'S');
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno, caj_ind_cajachica)
 values ('01', '01', 'C2', 'Caja mostrador', 'A', '2', 'N'), ('01', '01', 'CC', 'Caja chica', 'A', '1', 'S');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion, alm_ind_facturable) values ('01', '02', 'Exhibicion', 'N');
insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '02', '01');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_estado,
  tdo_afecta_cxc, tdo_afecta_existencia, tdo_afecta_pagares, ncf_codigo) values
 ('01', 'FC', 'Factura a credito', 'FT', 'D', 'A', 'S', 'S', 's', '01'),
 ('01', 'FX', 'Factura al contado', 'FT', 'D', 'A', 'n', 's', 'N', '02'),
 ('01', 'FN', 'Factura nula', 'FT', 'D', 'I', 'N', 'N', 'N', '02');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'FC'), ('01', '01', 'FN');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias, tdo_codigo) values
 ('01', 'C45', 'Credito 45 dias', 45, 'FC'), ('01', 'CX', 'Contado caja', 0, 'FX');
insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion) values
 ('01', '01', 'Credito fiscal'), ('01', '02', 'Consumidor final');
insert into clases_documentos (cia_codigo, cld_codigo, ncf_codigo) values ('01', 'FT', '01');
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_rnc, clt_cedula, clt_precio_pormayor)
 values ('01', 'MAY', ' Ferreteria ', 'Central', '', '00100000001', 'S'),
        ('01', 'DET', 'Pedro', 'Perez', '101000001', '00100000002', 'N');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo, art_precio,
  art_markup_costo, art_margen_minimo_venta, art_markup_credito, art_margen_minimo_pormayor, art_descuento_maximo,
  art_controla_existencia, art_modificar_precio, art_estado) values
 ('01', '01', 'TAL', 'Taladro', 'T-500', 'UND', 200, 25, 20, 40, 10, 10, 'S', 'S', 'A'),
 ('01', '01', 'SRV', 'Instalacion', 'I-1', 'UND', 50, 0, 0, 0, 0, 0, 'N', 'N', 'A');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio)
 values ('01', '01', '01', 'TAL', 5, 100);
)sql";

// Adds the rows above to those of the core fixture and drives the entry screen through a UiDriver.
// The tests change data and session values before opening the screen when its automatic picks
// depend on them.
class EntryFrameTest : public CoreTest {
 protected:
  EntryFrameTest() {
    Exec(conn(), kRows);
    // Prices and rates are compared as text, such as "50.00" and "1.00", so the number format has
    // to be fixed here.
    m().gsFormat = "#,0.00";
  }
  // Gives FX a sequence at the location. Without it the type is not offered there, so a test that
  // picks FX calls this before it opens the screen.
  void NumberCashType() {
    Exec(conn(),
         "insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', "
         "'FX')");
  }

  static Tffacturacion& Open(UiDriver& d) {
    auto& f = d.Open<Tffacturacion>();
    // A non-fatal check is needed because the function returns a reference; the fatal kind works
    // only in functions returning void.
    EXPECT_TRUE(d.Messages().empty()) << d.LastMessage();
    return f;
  }
  // A type left and a customer typed, ready for an article line.
  static sales::Tframefacturacion& ReadyForLine(UiDriver& d, const std::string& clt, const std::string& tdo) {
    auto& fr = Open(d).fraft;
    // The type takes effect when its box is left, which happens as the focus moves to the
    // customer. The key must therefore be chosen between the two Focus calls.
    d.Focus(fr.dbltipo);
    d.ChooseKey(fr.dbltipo, tdo);
    d.Focus(fr.editclt_codigo);
    d.Type(fr.editclt_codigo, clt);
    d.Leave();
    // Drops whatever the header steps reported, so that later checks see only the messages of the
    // article line.
    d.ClearMessages();
    return fr;
  }
  // The article typed on a ready line.
  static void Article(UiDriver& d, sales::Tframefacturacion& fr, const std::string& art) {
    d.Focus(fr.editart_codigo);
    d.Type(fr.editart_codigo, art);
    d.Leave();
  }
};

TEST_F(EntryFrameTest, ALocationWithOneOfEachIsFilledOnItsOwn) {
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  // C2 is picked because the other register, CC, is marked as petty cash.
  EXPECT_EQ(fr.editcaj_codigo.Text(), "C2");
  EXPECT_EQ(fr.editcaja.Text(), "Caja mostrador");
  // The hint of the register box carries the register's shift, which is 2 for C2.
  EXPECT_EQ(fr.editcaj_codigo.Hint(), "2");
  EXPECT_EQ(fr.dbltipo.KeyValue(), "FC");  // FX is not numbered at the location, FN inactive
  // C45 is the one payment condition added for FC, so it follows from the type picked above.
  EXPECT_EQ(fr.dblcpa.KeyValue(), "C45");
  EXPECT_EQ(fr.dbltipocf.KeyValue(), "01");
  // Warehouse 02 belongs to the location too but may not invoice, which leaves 01 as the only
  // choice.
  EXPECT_EQ(fr.dblalmacen.KeyValue(), "01");
  EXPECT_EQ(fr.dbllocalidad.KeyValue(), "01");
  EXPECT_EQ(fr.dblmoneda.KeyValue(), "DOP");
  EXPECT_EQ(fr.editmon_tasa.Text(), "1.00");
  // The defaults are read from the parameters even when they are not used: FX is kept here
  // although the list does not offer it.
  EXPECT_EQ(fr.aTdoDefault + "/" + fr.aCpaDefault, "FX/CON");
}

TEST_F(EntryFrameTest, WithTwoOfEachTheParameterDefaultsAndTheSessionWarehouseAreTaken) {
  // Adds a second register, lets warehouse 02 invoice, numbers FX, gives FX a second condition and
  // switches the receipt classes to those of the location, of which there are two. No list has a
  // single choice any more.
  Exec(conn(), R"sql(
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_ind_cajachica)
 values ('01', '01', 'C3', 'Caja dos', 'A', 'N');
update almacenes set alm_ind_facturable = 'S' where alm_codigo = '02';
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo) values ('01', '01', 'FX');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_dias, tdo_codigo) values
 ('01', 'CY', 'Contado tarjeta', 0, 'FX');
update companias set cia_ncf_cialoc = 'L';
insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo) values
 ('01', '01', 'FT', '01'), ('01', '01', 'FT', '02');
)sql");
  // Set before the screen opens, because the warehouse is picked while it opens.
  m().gsAlmDefault = "02";
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  // The register has no default to fall back on, so with two candidates the box stays empty for
  // the user to fill.
  EXPECT_EQ(fr.editcaj_codigo.Text(), "");
  EXPECT_EQ(fr.qrytiposdocumentos.RecordCount(), 2);
  EXPECT_EQ(fr.dbltipo.KeyValue(), "FX");
  EXPECT_EQ(fr.qrycondicion.RecordCount(), 2);
  // FX has two conditions, so the parameter's CON is taken in place of an automatic pick.
  EXPECT_EQ(fr.dblcpa.KeyValue(), "CON");
  EXPECT_EQ(fr.qrytipocf.RecordCount(), 2);  // classes of the location
  // Two receipt classes and no default for them leave the choice open.
  EXPECT_EQ(fr.dbltipocf.KeyValue(), "");
  EXPECT_EQ(fr.dblalmacen.KeyValue(), "02");
}

TEST_F(EntryFrameTest, ButtonsWithoutAnActionAreDisabled) {
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  for (ui::Button* b :
       {&fr.btnguardar, &fr.btnimprimir, &fr.btnnueva, &fr.btndesglose, &fr.btnanticipo, &fr.btnok,
        &fr.btnotras, &fr.btnbuscararticulo, &fr.btnborrarlinea, &fr.btnbuscarfactura, &fr.btnclientenuevo})
    EXPECT_FALSE(b->Enabled()) << b->Name();
  for (ui::Button* b : {&fr.UniButton1, &fr.UniButton2, &fr.UniButton5})
    EXPECT_TRUE(b->Enabled()) << b->Name();
}

TEST_F(EntryFrameTest, LeavingTheTypeSetsItsEffects) {
  // With both FC and FX numbered, the screen can switch from a credit type to a cash type in one
  // run.
  NumberCashType();
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  d_.Focus(fr.dbltipo);
  d_.ChooseKey(fr.dbltipo, "FC");
  d_.Leave();
  EXPECT_TRUE(fr.btndesglose.Visible());  // 's' in any case
  EXPECT_TRUE(fr.bFTCredito);
  EXPECT_TRUE(fr.bTdoExistencia);
  // On a credit type the name and identity are locked and have to come from the customer code. On
  // a cash type the name can be typed, as checked further down.
  EXPECT_TRUE(fr.editcliente.ReadOnly());
  EXPECT_TRUE(fr.editclt_rnc.ReadOnly());
  EXPECT_EQ(fr.dblcpa.KeyValue(), "C45");
  EXPECT_EQ(fr.dbltipocf.KeyValue(), "01");
  // A cash type: the receipt type it names is chosen when the list gives none.
  Exec(conn(), "delete from clases_documentos");
  d_.Focus(fr.dbltipo);
  d_.ChooseKey(fr.dbltipo, "FX");
  // Empties the receipt type after FX is chosen, so the "02" found after leaving can only come
  // from the type's own ncf_codigo. With the classes deleted, the list offers nothing to pick.
  fr.dbltipocf.SetKeyValue("");
  d_.Leave();
  EXPECT_FALSE(fr.btndesglose.Visible());
  EXPECT_FALSE(fr.bFTCredito);
  EXPECT_FALSE(fr.editcliente.ReadOnly());
  EXPECT_EQ(fr.atipocfdefault, "02");
  EXPECT_EQ(fr.dbltipocf.KeyValue(), "02");
}

TEST_F(EntryFrameTest, ACustomerCodeBringsNameAndIdentity) {
  struct Case {
    // DET has both identities and the RNC wins. MAY's first name is stored with blanks around it,
    // which must be trimmed before the surname is joined on. An unknown code gives a message and
    // empty boxes.
    const char *code, *name, *identity;
    V messages;
  } cases[] = {
      {"DET", "Pedro Perez", "101000001", {}},
      {"MAY", "Ferreteria Central", "00100000001", {}},  // no RNC: the cédula
      {"NADA", "", "", {"cliente no encontrado"}},
  };
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    d_.ClearMessages();
    // Only the identity is cleared by hand. The name is left from the case before, so the unknown
    // code shows that the look-up itself empties it.
    fr.editclt_rnc.Clear();
    d_.Focus(fr.editclt_codigo);
    d_.Type(fr.editclt_codigo, c.code);
    d_.Leave();
    EXPECT_EQ(fr.editcliente.Text(), c.name);
    EXPECT_EQ(fr.editclt_rnc.Text(), c.identity);
    EXPECT_EQ(d_.MessageTexts(), c.messages);
  }
  // This depends on the order of the cases: MAY is the last customer found, and the failed look-up
  // after it leaves the flag as it was.
  EXPECT_TRUE(fr.bCltPorMayor);  // the last customer found sells wholesale
}

TEST_F(EntryFrameTest, AnIdentityIsLookedUpWithoutDashesAndMustHaveNineOrElevenDigits) {
  // Identities are looked up in a database of their own, over a separate connection that must be
  // set up and open before the button is clicked.
  testkit::TestDatabase dgii("dgii");
  dgii.conn().ExecScript(
      "insert into identificacion (identificacion, descripcion) values ('101000001', 'FERRETERIA DEMO SRL'), "
      "('00100000009', 'JUAN PEREZ')");
  dgii.Configure(m().DBConnectionDGII);
  m().DBConnectionDGII.Connect();
  // The dashes are dropped for the look-up only: "1-01-00000-1" is searched as 101000001, and the
  // box keeps what was typed. "999999999" has a valid length and fails only because no such row
  // exists. A refused identity is emptied, while a blank one is passed over without a message.
  struct Case {
    const char *typed, *name, *left;
    V messages;
  } cases[] = {
      {"1-01-00000-1", "FERRETERIA DEMO SRL", "1-01-00000-1", {}},
      {"001-0000000-9", "JUAN PEREZ", "001-0000000-9", {}},
      {"1-01-00000-12", "", "", {"identificion no valida"}},  // ten digits
      {"12345678", "", "", {"identificion no valida"}},
      {"999999999", "", "", {"identificacion no existe"}},
      {"  ", "", "  ", {}},
  };
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    d_.ClearMessages();
    // Cleared so that a name found in the case before cannot pass for a result of this one.
    fr.editcliente.Clear();
    d_.Type(fr.editclt_rnc, c.typed);
    d_.Click(fr.UniButton5);
    EXPECT_EQ(fr.editcliente.Text(), c.name);
    EXPECT_EQ(fr.editclt_rnc.Text(), c.left);
    EXPECT_EQ(d_.MessageTexts(), c.messages);
  }
}

TEST_F(EntryFrameTest, AnArticleNeedsTheHeaderAndMustExist) {
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  d_.Focus(fr.editart_codigo);
  d_.Type(fr.editart_codigo, "TAL");
  d_.Leave();
  // Without a customer the article is not looked up at all, so the description stays empty even
  // though TAL exists.
  EXPECT_EQ(d_.MessageTexts(), V{"digite un cliente"});
  EXPECT_EQ(fr.editart_descripcion.Text(), "");

  // A second driver opens a fresh screen, free of the message and the text left by the first part.
  UiDriver d2;
  auto& ready = ReadyForLine(d2, "DET", "FC");
  Article(d2, ready, "NOEXISTE");
  EXPECT_EQ(d2.MessageTexts(), V{"producto no encontrado"});
  // After an unknown article the focus goes back to its box, so the user can correct the code at
  // once.
  EXPECT_EQ(d2.Focused(), &ready.editart_codigo);

  d2.ClearMessages();
  Article(d2, ready, "SRV");
  EXPECT_TRUE(d2.Messages().empty()) << d2.LastMessage();
  // The description joins the article's name and its reference with a space: "Instalacion" and
  // "I-1".
  EXPECT_EQ(ready.editart_descripcion.Text(), "Instalacion I-1");
  EXPECT_EQ(ready.linea["editprecio"].Text(), "50.00");
  EXPECT_EQ(ready.linea["editprecio"].Hint(), "50.00");
  EXPECT_TRUE(ready.linea["editprecio"].ReadOnly());  // its price may not be changed
  EXPECT_EQ(ready.linea["dblunm"].Text(), "UND");
  EXPECT_FALSE(ready.bArtCtrlExistencia);
}

// Cost 100 with a 25% markup: the floor is 150 for a cash sale (20%), 175 on
// credit (40%) and 137.50 for a wholesale customer on either (10%); the
// discount may reach 10%.
TEST_F(EntryFrameTest, PriceAndDiscountStayWithinTheArticleLimits) {
  // The markups multiply: 100 x 1.25 = 125, then x 1.20 = 150, x 1.40 = 175 or x 1.10 = 137.50.
  // The floor applies to the price after discount, so 160 less 10% is 144 and fails for a cash
  // sale. A discount of 10.5% on 200 leaves 179, above the floor, and is refused for its own
  // limit. Only the box at fault is emptied.
  struct Case {
    const char *clt, *tdo, *precio, *descuento;
    V messages;
    const char *leftPrecio, *leftDescuento;
  } cases[] = {
      {"DET", "FX", "150", "0", {}, "150", "0"},  // exactly the floor
      {"DET", "FX", "149.99", "0", {"precio no valido"}, "", "0"},
      {"DET", "FX", "200", "10", {}, "200", "10"},  // exactly the largest discount
      {"DET", "FX", "200", "10.5", {"descuento no valido"}, "200", ""},
      {"DET", "FX", "160", "10", {"precio no valido"}, "", "10"},  // 144 net
      {"DET", "FC", "170", "0", {"precio no valido"}, "", "0"},
      {"MAY", "FC", "140", "0", {}, "140", "0"},
      {"MAY", "FX", "137.50", "0", {}, "137.50", "0"},
  };
  // Must come before the loop, since each case opens its own screen and some of them choose FX.
  NumberCashType();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.clt) + " " + c.tdo + " " + c.precio + " " + c.descuento);
    UiDriver d;
    auto& fr = ReadyForLine(d, c.clt, c.tdo);
    Article(d, fr, "TAL");
    // Stops here if the article did not load, because the limits below are those of the loaded
    // article.
    ASSERT_TRUE(d.Messages().empty()) << d.LastMessage();
    // The discount goes in before the price, so the price is judged with the discount already on
    // the line.
    d.Type(fr.linea["editpdescto"], c.descuento);
    d.Type(fr.linea["editprecio"], c.precio);
    d.Leave();
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_EQ(fr.linea["editprecio"].Text(), c.leftPrecio);
    EXPECT_EQ(fr.linea["editpdescto"].Text(), c.leftDescuento);
  }
}

// The stock check reads the point-of-sale parameter itself, whatever the
// session flag says.
TEST_F(EntryFrameTest, QuantityBeyondStockIsRefusedWhenThePointOfSaleControlsIt) {
  // TAL has 5 in stock, so 5 passes and 6 is refused and emptied. The session flag is the opposite
  // of the parameter in each case, so a check that followed the flag would fail the first and
  // third.
  struct Case {
    const char *param, *art, *cantidad;
    bool sessionFlag;
    V messages;
    const char* left;
  } cases[] = {
      {"S", "TAL", "6", false, {"cantidad mayor que existencia"}, ""},
      {"S", "TAL", "5", false, {}, "5"},
      {"N", "TAL", "6", true, {}, "6"},
      {"S", "SRV", "6", false, {}, "6"},  // a service controls no stock
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.param) + " " + c.art + " " + c.cantidad);
    Exec(conn(), std::string("update parametros_fac set par_controlar_existencia_pos = '") + c.param + "'");
    UiDriver d;
    auto& fr = ReadyForLine(d, "DET", "FC");
    Article(d, fr, c.art);
    ASSERT_TRUE(d.Messages().empty()) << d.LastMessage();
    // Set after the screen is open and the article loaded, so that the flag holds this value at
    // the moment the quantity is checked.
    m().gbCEPOS = c.sessionFlag;
    d.Type(fr.linea["editdti_cantidad"], c.cantidad);
    d.Leave();
    EXPECT_EQ(d.MessageTexts(), c.messages);
    EXPECT_EQ(fr.linea["editdti_cantidad"].Text(), c.left);
  }
}

TEST_F(EntryFrameTest, AnotherCurrencyTakesItsRateOfTheInvoiceDate) {
  Exec(conn(),
       "insert into monedas_conversion (mon_codigo, mon_codigo_base, fecha, mon_tasa) values "
       "('USD', 'DOP', '2020-01-01', 58.5)");
  UiDriver d_;
  auto& fr = Open(d_).fraft;
  // The rate arrives as soon as the currency is chosen, without leaving the box, and the stored
  // 58.5 is shown with two decimals.
  d_.ChooseKey(fr.dblmoneda, "USD");
  EXPECT_EQ(fr.editmon_tasa.Text(), "58.50");
}

}  // namespace
}  // namespace balemo::salestest
