// The purchase receipt form driven as a buyer drives it: the worked line,
// the supplier's flags, the NCF and invoice checks at save, an informal
// supplier's NCF, the accounting split in the save's transaction, the reload
// at full precision, the order import, and eight sessions saving one invoice.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/menucommands.h"
#include "core/ushowimpresion.h"
#include "inventory/posting/decision.h"
#include "platform/report/render.h"
#include "platform/ui/session.h"
#include "purchasing/purchasesave.h"
#include "purchasing/purchasingforms.h"
#include "purchasing/ucomprasavanzada.h"
#include "purchasing_fixture.h"
#include "testkit/articlepick.h"
#include "testkit/race.h"
#include "testkit/reportcheck.h"

namespace balemo::purchasingtest {
namespace {

using purchasing::Tfcomprasavanzada;
using C = Tfcomprasavanzada::Column;
using V = std::vector<std::string>;

// Keeps one open receipt form and the steps a buyer repeats on it: filling the header, adding a
// line and saving. The tests read results from the form and from the tables, so that both can be
// held against the same figures.
class ReceiptFormTest : public PurchasingTest {
 protected:
  // S4 charges ITBIS on top of its prices, requires an NCF and brings an extra margin of 5; S3 is
  // informal. S1 and S2 get three instalments, while S3 and S4 are inserted afterwards without a
  // count. Both locations start their CO numbers at 0, so the first purchase saved is number 1.
  ReceiptFormTest() {
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_afecta_cxp, tdo_estado, cat_codigo)
 values ('01', 'CO', 'Compra', 'CO', 'E', 'S', 'S', 'S', 'A', '2-CO');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)
 values ('01', '01', 'CO', 0), ('01', '02', 'CO', 0);
update parametros_inv set tdo_compra = 'CO', par_aproximacion = 0 where cia_codigo = '01';
update localidades set loc_tipo_impresion = 'FISCAL' where cia_codigo = '01';
update articulos set art_markup = 30, art_precio = 150 where art_codigo = 'A';
update suplidores set sup_requiere_ncf = 'N', sup_cantidad_cuotas = 3, sup_markup_adicional = 0;
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis,
  sup_ind_informal, sup_requiere_ncf, sup_markup_adicional)
 values ('01', 'S3', 'Chiripero informal', 'N', 'N', 'S', 'N', 0),
        ('01', 'S4', 'Importadora Norte', 'S', 'N', 'N', 'S', 5);
)sql");
    // Set before the form opens. With this flag off, lines carry no ITBIS whatever the supplier
    // charges.
    m().gb_ind_ncf = true;
    f_ = &d_.Open<Tfcomprasavanzada>();
  }
  // The supplier goes first because choosing a different one empties the invoice and NCF boxes.
  // Filled earlier, they would be lost when the supplier box is left.
  void Header(const std::string& sup, const std::string& factura, const std::string& ncf = "") {
    d_.Type(f_->editsup_codigo, sup);
    d_.Leave();
    d_.Run([&] {
      f_->editcpa_codigo.SetText("CON");
      f_->editCondicionPago.SetText("Contado");
    });
    // Set as a paste would: the typing-time checks have a test of their own.
    d_.Run([&] {
      f_->edittri_referencia.SetText(factura);
      f_->edittri_ncf.SetText(ncf);
    });
  }
  // Follows the order of the boxes on purpose: leaving the article code looks the article up and
  // puts its last cost in the cost box, so the cost has to be typed after it. A refused line
  // leaves its message in the driver and adds no row.
  void AddLine(const std::string& art, const std::string& cantidad, const std::string& costo,
               const std::string& descuento = "0") {
    d_.Type(f_->editart_codigo, art);
    d_.Type(f_->editdti_cantidad, cantidad);
    d_.Type(f_->editdti_costo, costo);
    d_.Type(f_->editdti_descuento, descuento);
    d_.Click(f_->btnok);
  }
  // Old messages are cleared first, so the text returned belongs to this save and not to an
  // earlier step.
  std::string Save() {
    d_.ClearMessages();
    d_.Click(f_->btngrabar);
    return d_.LastMessage();
  }
  // A whole purchase of one line of A, ready to save.
  std::string SaveNew(const std::string& sup, const std::string& factura, const std::string& ncf = "") {
    // Starts a new purchase, so the save takes a new number instead of rewriting the purchase
    // still in the form.
    d_.Click(f_->UniButton9);
    Header(sup, factura, ncf);
    AddLine("A", "1", "100");
    return Save();
  }
  // The grid's text for chosen columns of one row. Cell takes the column first and the row second.
  V Row(int r, std::initializer_list<int> cols) {
    V out;
    for (int c : cols) out.push_back(f_->sgdetalle.Cell(c, r));
    return out;
  }
  // Points at the form that the driver opened; the tests do not delete it.
  Tfcomprasavanzada* f_ = nullptr;
};

TEST_F(ReceiptFormTest, TheMenuOpensTheReceiptOnThePurchaseType) {
  // The command and its target are looked up from what is registered, so this has to come first.
  purchasing::RegisterPurchasingForms();
  const core::MenuCommand* cmd = core::FindMenuCommand("Compras1");
  ASSERT_NE(cmd, nullptr);
  ASSERT_TRUE(core::FindMenuTarget(*cmd));
  d_.Run([&] { EXPECT_NE(dynamic_cast<Tfcomprasavanzada*>(&core::FindMenuTarget(*cmd)()), nullptr); });
  EXPECT_EQ(f_->Caption(), "Compras");
  EXPECT_EQ(f_->dbltipo.KeyValue(), "CO");
  EXPECT_EQ(f_->OrderType(), "OC");
  // A new purchase empties every box; the item row's captions come back.
  d_.Click(f_->UniButton9);
  V captions;
  // These captions are edit boxes themselves, so emptying the form's boxes would blank them too if
  // they were not written again.
  for (ui::Edit* e :
       {&f_->lblbonificadas, &f_->lbldescuento, &f_->lblmargen, &f_->lblprecioactual, &f_->lblpreciosugerido})
    captions.push_back(e->Text());
  EXPECT_EQ(captions, (V{"Bonif.", "% Descto", "Margen", "Precio A.", "Precio S."}));
}

// 10 at 118.00 with ITBIS inside, 10 % off, 18 % ITBIS, margin 30.
TEST_F(ReceiptFormTest, TheWorkedExampleIsPricedShownAndSaved) {
  Header("S1", "F-1");
  d_.Type(f_->editart_codigo, "A");
  d_.Type(f_->editdti_cantidad, "10");
  d_.Type(f_->editdti_costo, "118");
  d_.Type(f_->editdti_descuento, "10");
  // Leaving the discount box makes the form price the item row, so its figures can be read before
  // the line is accepted.
  d_.Leave();
  // 10 x 118.00 is 1,180.00, less 10 % is 1,062.00. The suggested price is the discounted unit
  // price with its ITBIS plus the margin of 30 %: 106.20 x 1.30 = 138.06.
  EXPECT_EQ(f_->editdti_total.Text(), "1,062.00");
  EXPECT_EQ(f_->editpreciosugerido.Text(), "138.06");
  // A typed suggestion is replaced at OK.
  d_.Type(f_->editpreciosugerido, "999");
  d_.Click(f_->btnok);
  // The unit cost is after the discount and before ITBIS: 118 / 1.18 = 100, less 10 % is 90. The
  // last two cells carry no mask, so they read "100" and "900" without decimals.
  EXPECT_EQ(Row(0, {C::kCantidad, C::kCosto, C::kDescuento, C::kTotal, C::kMargen, C::kPrecioActual,
                    C::kPrecioSugerido, C::kItbis, C::kGravado, C::kCostoUnitario, C::kUnidad,
                    C::kMontoDescuento, C::kSubtotal}),
            (V{"10.00", "118.00", "10.00", "1,062.00", "30.00", "150.00", "138.06", "162.00", "S", "90.00",
               "UND", "100", "900"}));
  EXPECT_EQ(f_->editsubtotal.Text(), "900.00");
  EXPECT_EQ(f_->edititbis.Text(), "162.00");
  EXPECT_EQ(f_->edittotal.Text(), "1,062.00");
  EXPECT_EQ(f_->editmontocuotas.Text(), "354.00") << "three instalments of the supplier";

  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
  EXPECT_EQ(
      Q("select concat(sup_codigo, '|', cpa_codigo, '|', tri_referencia, '|', tri_cantidad_cuotas, '|', "
        "tdo_codigo_orden, '|', tri_estado) from transacciones_inv"),
      "S1|CON|F-1|3|OC|P");
  // The column names need care. dti_costo_bruto is the price as typed, 118 with ITBIS inside;
  // dti_costo_unitario is 90, after the discount; dti_costo_total is 1000, before the discount.
  // The discount of 100 and ITBIS of 162 then lead to the net of 1062.
  struct Stored {
    const char *column, *table;
    double value;
  } stored[] = {
      {"tri_costo_bruto", "transacciones_inv", 1000},
      {"tri_total_descuento", "transacciones_inv", 100},
      {"tri_total_itbis", "transacciones_inv", 162},
      {"tri_costo_neto", "transacciones_inv", 1062},
      {"tri_monto_cuota", "transacciones_inv", 354},
      {"dti_cantidad", "transacciones_inv_detalle", 10},
      {"dti_costo_bruto", "transacciones_inv_detalle", 118},
      {"dti_costo_unitario", "transacciones_inv_detalle", 90},
      {"dti_costo_total", "transacciones_inv_detalle", 1000},
      {"dti_monto_descuento", "transacciones_inv_detalle", 100},
      {"dti_descuento", "transacciones_inv_detalle", 10},
      {"dti_monto_itbis", "transacciones_inv_detalle", 162},
      {"dti_costo_neto", "transacciones_inv_detalle", 1062},
      {"art_markup", "transacciones_inv_detalle", 30},
      {"art_precio_actual", "transacciones_inv_detalle", 150},
      {"art_precio_sugerido", "transacciones_inv_detalle", 138.06},
  };
  for (const auto& c : stored)
    EXPECT_NEAR(Num(std::string("select ") + c.column + " from " + c.table), c.value, 1e-9) << c.column;
  EXPECT_EQ(Q("select unm_codigo from transacciones_inv_detalle"), "UND");
}

TEST_F(ReceiptFormTest, TheSuppliersFlagsDecideTheLineAndItsHeader) {
  // The same 118.00 gives three results: 100.00 plus 18.00 inside, 118.00 plus 21.24 on top, or
  // 118.00 with no ITBIS. A location without fiscal receipts overrides a supplier that charges it.
  // S4 has no instalment count, so it falls back to 1, and its extra margin of 5 shows in the
  // header.
  struct Case {
    const char* name;
    const char* sup;
    bool fiscal;
    V row;  // total, ITBIS, unit cost before ITBIS
    const char* cuotas;
    const char* margen;
  } cases[] = {
      {"ITBIS inside the price", "S1", true, V{"118.00", "18.00", "100.00"}, "3", "0.00"},
      {"ITBIS on top", "S4", true, V{"139.24", "21.24", "118.00"}, "1", "5.00"},
      {"no ITBIS", "S2", true, V{"118.00", "0.00", "118.00"}, "3", "0.00"},
      {"a location without fiscal receipts", "S1", false, V{"118.00", "0.00", "118.00"}, "3", "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Changed before the new purchase is started, so the line is priced under this case's setting.
    m().gb_ind_ncf = c.fiscal;
    d_.Click(f_->UniButton9);
    Header(c.sup, "F-9");
    AddLine("A", "1", "118");
    EXPECT_EQ(Row(0, {C::kTotal, C::kItbis, C::kCostoUnitario}), c.row);
    EXPECT_EQ(f_->editcuotas.Text(), c.cuotas);
    EXPECT_EQ(f_->edittri_margen_adicional.Text(), c.margen);
  }
  // Another supplier's invoice is not this one's; the same supplier keeps it.
  d_.Click(f_->UniButton9);
  Header("S1", "F-9", "B0100000001");
  // The same code typed again must not count as a change of supplier, or a buyer passing through
  // the box would lose the invoice number.
  d_.Type(f_->editsup_codigo, "S1");
  d_.Leave();
  EXPECT_EQ(f_->edittri_referencia.Text(), "F-9");
  d_.Type(f_->editsup_codigo, "S2");
  d_.Leave();
  EXPECT_EQ(f_->edittri_referencia.Text() + f_->edittri_ncf.Text(), "");
  // Both flags are taken from the supplier just chosen, so they have to follow each change and not
  // keep the previous supplier's value.
  EXPECT_FALSE(f_->aRequiereNCF);
  d_.Type(f_->editsup_codigo, "S4");
  d_.Leave();
  EXPECT_TRUE(f_->aRequiereNCF);
  d_.Type(f_->editsup_codigo, "S3");
  d_.Leave();
  EXPECT_TRUE(f_->aSupInformal);
  d_.Type(f_->editsup_codigo, "NADIE");
  d_.Leave();
  // An unknown code is reported and the box emptied, so that no purchase can go on with it.
  EXPECT_EQ(d_.LastMessage(), "codigo no encontrado");
  EXPECT_EQ(f_->editsup_codigo.Text(), "");
}

TEST_F(ReceiptFormTest, TheNcfIsSavedPaddedAndRefusedWhereItDoesNotBelong) {
  // NCFs are stored at nineteen characters with zeros on the left, and ncf_codigo is the first
  // eleven of the padded text. "B0100000001" has eleven characters, so eight zeros go in front and
  // ncf_codigo becomes "00000000B01". An empty stored text means the save is refused, while "|"
  // means it is saved with both columns blank.
  struct Case {
    const char* name;
    const char* sup;
    const char* tipoImpresion;
    const char* ncf;
    const char* message;
    const char* stored;  // tri_ncf and ncf_codigo
  } cases[] = {
      {"a short NCF is padded", "S1", "FISCAL", "B0100000001", "transaccion grabada correctamente",
       "00000000B0100000001|00000000B01"},
      {"nineteen are kept", "S1", "FISCAL", "B010000000000000002", "transaccion grabada correctamente",
       "B010000000000000002|B0100000000"},
      {"twenty are refused, never cut", "S1", "FISCAL", "B0100000000000000003", "NCF no valido", ""},
      {"an electronic one is padded", "S1", "FISCAL", "E310000000003", "transaccion grabada correctamente",
       "000000E310000000003|000000E3100"},
      {"a letter alone is no NCF", "S1", "FISCAL", "X", "NCF no valido", ""},
      {"nor is a series without its number", "S1", "FISCAL", "B01", "NCF no valido", ""},
      {"nor one with a quote", "S1", "FISCAL", "B01' or 1=1", "NCF no valido", ""},
      {"an administrative location", "S1", "adm", "B0100000004", "NCF no requerido", ""},
      {"in capitals too", "S1", "ADM", "B0100000005", "NCF no requerido", ""},
      {"a supplier that requires one", "S4", "FISCAL", "", "digite un NCF", ""},
      {"a supplier that does not", "S1", "FISCAL", "", "transaccion grabada correctamente", "|"},
  };
  int factura = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The print type belongs to the location and not to the purchase, so it is set again for each
    // case. "adm" and "ADM" must behave alike.
    Exec(conn(), std::string("update localidades set loc_tipo_impresion = '") + c.tipoImpresion +
                     "' where loc_codigo = '01'");
    const int antes = Count("transacciones_inv");
    // A fresh invoice number for each case, so that the check for duplicate invoices cannot be
    // what refuses the save.
    const std::string ref = "F-" + std::to_string(++factura);
    EXPECT_EQ(SaveNew(c.sup, ref, c.ncf), c.message);
    if (*c.stored) {
      EXPECT_EQ(Q("select concat(tri_ncf, '|', ncf_codigo) from transacciones_inv where tri_referencia = '" +
                  ref + "'"),
                c.stored);
    } else {
      // A refusal must leave no row and no number in the form, since a number there would make the
      // next save look like a change to a stored purchase.
      EXPECT_EQ(Count("transacciones_inv"), antes);
      EXPECT_EQ(f_->edittri_codigo.Text(), "");
    }
  }
}

TEST_F(ReceiptFormTest, AnInformalSuppliersNcfIsDrawnOnceAndGivenBackOnRollback) {
  // The sequence stands at 4, so the next receipt is 5. It is built from the eleven characters of
  // ncf_codigo and the eight of the sequence: "B1100000000" and "00000005" give nineteen.
  Exec(conn(), R"sql(
update companias set cia_ncf_cialoc = 'C', cia_ncf_tiposecuencia = 'D' where cia_codigo = '01';
update localidades set loc_ind_ncf = 'S' where cia_codigo = '01';
update tipos_documentos set ncf_codigo = 'B1100000000', ncf_secuencia = '00000004', tdo_ind_ncf = 'S'
 where tdo_codigo = 'CO';
insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion, ncf_ind_credito_fiscal)
 values ('01', 'B1100000000', 'Proveedor informal', 'N');
)sql");
  const std::string seq = "select ncf_secuencia from tipos_documentos where tdo_codigo = 'CO'";
  ASSERT_EQ(SaveNew("S3", "F-1"), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_ncf.Text(), "B110000000000000005");
  EXPECT_EQ(Q("select concat(tri_ncf, '|', ncf_codigo) from transacciones_inv"),
            "B110000000000000005|B1100000000");
  // Saved again: the NCF stays, no receipt number is drawn.
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(Q(seq), "00000005");
  EXPECT_EQ(Q("select tri_ncf from transacciones_inv"), "B110000000000000005");
  // A save refused after the draw gives the number back.
  EXPECT_EQ(SaveNew("S3", "F-1"), "factura o ncf ya existe");
  EXPECT_EQ(Q(seq), "00000005");
  EXPECT_EQ(Count("transacciones_inv"), 1);
  EXPECT_EQ(f_->edittri_ncf.Text(), "");
  // A type without its own receipt sequence cannot give one.
  Exec(conn(), "update tipos_documentos set ncf_codigo = null where tdo_codigo = 'CO'");
  // There is nothing to draw from now, so the purchase is refused instead of being saved without
  // an NCF.
  EXPECT_EQ(SaveNew("S3", "F-2"), "tipo comprobante no valido");
  EXPECT_EQ(Count("transacciones_inv"), 1);
}

TEST_F(ReceiptFormTest, ASuppliersInvoiceIsRefusedOnlyWhereItIsAlreadyBilled) {
  // S1's F-100 / B0100000100 at location 02.
  Exec(conn(), R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, sup_codigo,
  tri_referencia, tri_ncf, tri_estado) values ('01', '02', 'CO', 7, '2026-03-01', '02', 'S1', 'F-100',
  '00000000B0100000100', 'P');
)sql");
  // The stored NCF is padded and the typed one is not, so the two match only if the typed one is
  // padded before the comparison. Location does not matter, but the supplier does: S2 may have an
  // F-100 of its own.
  struct Case {
    const char *name, *sup, *factura, *ncf, *message;
  } cases[] = {
      {"the same invoice elsewhere", "S1", "F-100", "", "factura o ncf ya existe"},
      {"the same NCF under another number", "S1", "F-101", "B0100000100", "factura o ncf ya existe"},
      {"another supplier's", "S2", "F-100", "", "transaccion grabada correctamente"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SaveNew(c.sup, c.factura, c.ncf), c.message);
  }
  // While typing, the box left is emptied; either value finds the purchase.
  struct Typed {
    const char *factura, *ncf;
    bool ncfBox;
    const char* message;
  } typed[] = {
      {"F-100", "", false, "factura ya existe"},
      {"F-200", "B0100000100", true, "ncf ya existe"},
      {"F-100", "B0100000999", true, "ncf ya existe"},
  };
  for (const auto& t : typed) {
    SCOPED_TRACE(t.message + std::string(t.ncfBox ? " at the NCF" : " at the invoice"));
    d_.Click(f_->UniButton9);
    d_.Type(f_->editsup_codigo, "S1");
    d_.Leave();
    // Both values are set without leaving a box, so no check runs until the box under test is
    // entered and left.
    d_.Run([&] {
      f_->edittri_referencia.SetText(t.factura);
      f_->edittri_ncf.SetText(t.ncf);
    });
    d_.ClearMessages();
    d_.Focus(t.ncfBox ? static_cast<ui::Control&>(f_->edittri_ncf) : f_->edittri_referencia);
    d_.Leave();
    EXPECT_EQ(d_.LastMessage(), t.message);
    EXPECT_EQ((t.ncfBox ? f_->edittri_ncf : f_->edittri_referencia).Text(), "");
    EXPECT_EQ((t.ncfBox ? f_->edittri_referencia : f_->edittri_ncf).Text(), t.ncfBox ? t.factura : t.ncf);
  }
  // A box left holding no fiscal receipt number is refused and emptied.
  for (const char* malformed : {"X", "B01", "B01' or 1=1"}) {
    SCOPED_TRACE(malformed);
    d_.ClearMessages();
    d_.Type(f_->edittri_ncf, malformed);
    d_.Leave();
    // The whole list is compared, so a second message, for instance from the duplicate check,
    // would fail here.
    EXPECT_EQ(d_.MessageTexts(), V{"NCF no valido"});
    EXPECT_EQ(f_->edittri_ncf.Text(), "");
  }
  d_.Click(f_->UniButton9);
  d_.Type(f_->edittri_referencia, "F-300");
  d_.Leave();
  EXPECT_EQ(d_.LastMessage(), "suplidor no valido") << "no supplier yet";
  EXPECT_EQ(f_->edittri_referencia.Text(), "");
  // Annulled, it blocks nothing; saved again, a purchase is not its own duplicate.
  Exec(conn(), "update transacciones_inv set tri_estado = 'R' where tri_codigo = 7");
  ASSERT_EQ(SaveNew("S1", "F-100"), "transaccion grabada correctamente");
  EXPECT_EQ(Save(), "transaccion grabada correctamente");
  // The two are S2's F-100 from the first loop and the one S1 has just saved. The second save of
  // the latter adds no row.
  EXPECT_EQ(Count("transacciones_inv where tri_referencia = 'F-100' and tri_estado = 'P'"), 2);
}

// When the type asks for authorisation before printing, a new purchase is stored with 'N',
// otherwise with 'S'. That choice belongs to the first save alone.
TEST_F(ReceiptFormTest, APurchaseKeepsItsAuthorisationFlagAfterTheFirstSave) {
  for (const char* flag : {"S", "N"}) {
    SCOPED_TRACE(flag);
    Exec(conn(), std::string("update tipos_documentos set tdo_autorizar_imprimir = '") + flag +
                     "' where tdo_codigo = 'CO'");
    const std::string ref = std::string("F-AUT-") + flag;
    ASSERT_EQ(SaveNew("S1", ref), "transaccion grabada correctamente");
    const std::string sql =
        "select tri_ind_autorizada from transacciones_inv where tri_referencia = '" + ref + "'";
    EXPECT_EQ(Q(sql), std::string(flag) == "S" ? "N" : "S");
    // 'X' is a value neither setting would write, so finding it after the second save proves that
    // the column was left alone.
    Exec(conn(),
         "update transacciones_inv set tri_ind_autorizada = 'X' where tri_referencia = '" + ref + "'");
    ASSERT_EQ(Save(), "transaccion grabada correctamente");
    EXPECT_EQ(Q(sql), "X");
  }
}

TEST_F(ReceiptFormTest, OpenOrdersOfTheArticleAreAskedAboutOnANewPurchaseOnly) {
  // Three of the five units are still open. The order belongs to another location and another
  // supplier than the purchase, so neither keeps the question from being asked.
  AddOrder(
      {.loc = "02", .numero = 9, .dias = -3, .estado = "A", .autorizada = "S", .lines = {{"A", 5, 10, 2}}});
  Header("S2", "F-1");
  // The answer is queued before the box is left, because leaving it raises the question.
  d_.Answer(ui::mrNo);
  d_.Type(f_->editart_codigo, "A");
  d_.Leave();
  EXPECT_EQ(d_.MessageTexts(), V{"hay ordenes pendientes"});
  // "No" takes the article back out: code, description and price are emptied and the cost returns
  // to zero, so nothing is left over for the next article.
  EXPECT_EQ(f_->editart_codigo.Text() + f_->editart_descripcion.Text() + f_->editprecioactual.Text(), "");
  EXPECT_EQ(f_->editdti_costo.Text(), "0.00");
  d_.ClearMessages();
  d_.Answer(ui::mrYes);
  AddLine("A", "2", "10");
  ASSERT_EQ(f_->PurchaseLines().size(), 1u);
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  d_.ClearMessages();
  AddLine("A", "1", "10");
  // The second line goes into a purchase that has its number by now, so the same article raises no
  // question this time.
  EXPECT_EQ(d_.MessageTexts(), V{}) << "a saved purchase is not asked about";
  EXPECT_EQ(f_->PurchaseLines().size(), 2u);
}

TEST_F(ReceiptFormTest, AnImportedReceiptPostsItsStockCostAndTheOrdersReceipt) {
  // Ten ordered and four received leave six to come in, the quantity behind both sums at the end.
  AddOrder(
      {.loc = "01", .numero = 5, .dias = -2, .estado = "A", .autorizada = "S", .lines = {{"A", 10, 100, 4}}});
  d_.Type(f_->editord_codigo, "5");
  // Leaving the order box imports the order. The invoice number is set after it, because the
  // import brings in the supplier, and a change of supplier empties that box.
  d_.Leave();
  d_.Run([&] {
    f_->edittri_referencia.SetText("F-OC5");
    f_->edittri_ncf.SetText("");
  });
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  // Saving does not move stock by itself; the approval does. It raises the stock of A from 5 to 11
  // and the order line's received quantity from 4 to 10, which ties the purchase to the order it
  // came from.
  const auto out = inventory::DecideDocument(m(), {"01", "01", "CO", 1}, inventory::Decision::Aprobar);
  ASSERT_TRUE(out.done) << (out.messages.empty() ? "" : out.messages.back());
  EXPECT_EQ(Q("select tri_estado from transacciones_inv"), "A");
  EXPECT_NEAR(
      Num("select ara_existencia from articulos_almacen where alm_codigo = '01' and art_codigo = 'A'"), 5 + 6,
      1e-9);
  EXPECT_NEAR(Num("select dti_cantidad_recibida from orden_compra_detalle where tri_codigo = 5"), 4 + 6,
              1e-9);
}

TEST_F(ReceiptFormTest, RowsAreTakenBackPricesKeptAndInstalmentsShared) {
  Header("S2", "F-1");
  d_.Type(f_->editart_codigo, "A");
  d_.Type(f_->editdti_cantidad, "4");
  // Typed box by box because AddLine has no place for a bonus quantity.
  d_.Type(f_->editbonificadas, "1");
  d_.Type(f_->editdti_costo, "25");
  d_.Click(f_->btnok);
  AddLine("B", "2", "10");
  // Taken back and changed, the row is rewritten in place, its bonus kept.
  d_.SelectCell(f_->sgdetalle, 0, 0);
  d_.DblClick(f_->sgdetalle);
  EXPECT_EQ(f_->editbonificadas.Text(), "1.00");
  // The grid is locked while one of its rows is back in the boxes, so a second row cannot be taken
  // out before this one is returned.
  EXPECT_FALSE(f_->sgdetalle.Enabled());
  d_.Type(f_->editdti_cantidad, "5");
  EXPECT_EQ(f_->editdti_costo.Text(), "100.00") << "leaving the code looks the article up again";
  d_.Type(f_->editdti_costo, "25");
  d_.Click(f_->btnok);
  ASSERT_EQ(f_->PurchaseLines().size(), 2u);
  // The bonus unit is not charged: 5 x 25.00 = 125.00. The row is still the first of two, so it
  // was rewritten and not added at the end.
  EXPECT_EQ(Row(0, {C::kCodigo, C::kCantidad, C::kBonificadas, C::kTotal}),
            (V{"A", "5.00", "1.00", "125.00"}));
  EXPECT_EQ(f_->edittotal.Text(), "145.00");
  // Instalments: none or a bad count is one; the amount is the total shared.
  struct Case {
    // Zero and an empty box both turn into one instalment. With two, 145.00 / 2 gives 72.50.
    const char *typed, *shown, *monto;
  } cuotas[] = {{"0", "1", "145.00"}, {"", "1", "145.00"}, {"2", "2", "72.50"}};
  for (const auto& c : cuotas) {
    SCOPED_TRACE(c.typed);
    d_.Type(f_->editcuotas, c.typed);
    d_.Leave();
    EXPECT_EQ(f_->editcuotas.Text(), c.shown);
    EXPECT_EQ(f_->editmontocuotas.Text(), c.monto);
  }
  // Keeping current prices puts each row's current price as its suggestion.
  d_.Click(f_->btnprecioactual);
  EXPECT_TRUE(f_->frameproceso.Visible());
  d_.Click(f_->frameproceso.btnCancelar);
  // 25 x 1.18 x 1.30 = 38.35. The article's ITBIS rate counts in the suggestion even though S2
  // charges none on the line.
  EXPECT_EQ(f_->sgdetalle.Cell(C::kPrecioSugerido, 0), "38.35") << "25 with its ITBIS rate and margin 30";
  d_.Click(f_->btnprecioactual);
  d_.Click(f_->frameproceso.btnAceptar);
  EXPECT_FALSE(f_->frameproceso.Visible());
  EXPECT_EQ(Row(0, {C::kPrecioActual, C::kPrecioSugerido}), (V{"150.00", "150.00"}));
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(Num("select tri_cantidad_cuotas from transacciones_inv"), 2);
  EXPECT_EQ(Num("select dti_cantidad_bonificada from transacciones_inv_detalle where dti_item = 1"), 1);
  EXPECT_NEAR(Num("select art_precio_sugerido from transacciones_inv_detalle where dti_item = 1"), 150, 1e-9);
}

TEST_F(ReceiptFormTest, LineFiguresNoPurchaseHasAreRefusedNotMended) {
  // Each case has one figure out of range, except the last: there quantity and cost are both read
  // as numbers and it is their product, the line total, that is refused. "1e308" is turned down as
  // text that is no valid number, before any range is looked at.
  struct Case {
    const char *cantidad, *costo, *descuento, *refusal;
  } cases[] = {
      {"0", "10", "0", "debe ser mayor que cero"},
      {"-1", "10", "0", "debe ser mayor que cero"},
      {"2", "-10", "0", "no puede ser negativo"},
      {"2", "10", "150", "no puede ser mayor que 100"},
      {"1e308", "10", "0", "Valor numérico no válido"},
      {"999,999,999,999,999", "99,999,999,999", "0", "Total de la línea"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.cantidad) + " x " + c.costo + " - " + c.descuento);
    d_.Click(f_->UniButton9);
    Header("S1", "F-1");
    d_.ClearMessages();
    AddLine("A", c.cantidad, c.costo, c.descuento);
    // Checked first, because without a message there is no last one worth comparing.
    ASSERT_FALSE(d_.Messages().empty());
    EXPECT_NE(d_.LastMessage().find(c.refusal), std::string::npos) << d_.LastMessage();
    // A refused line must not reach the purchase, not even with a corrected figure in place of the
    // one typed.
    EXPECT_TRUE(f_->PurchaseLines().empty());
  }
  EXPECT_EQ(Num("select count(*) from transacciones_inv"), 0);
}

TEST_F(ReceiptFormTest, AnInstalmentCountInWordsIsRefusedOnLeavingAndAtSave) {
  d_.Click(f_->UniButton9);
  Header("S1", "F-1");
  AddLine("A", "1", "100");
  d_.ClearMessages();
  d_.Type(f_->editcuotas, "dos");
  // The refusal on leaving keeps the text in the box, so the save meets the same text and has to
  // refuse it again.
  d_.Leave();
  EXPECT_EQ(d_.LastMessage(), "cantidad de cuotas no valida");
  EXPECT_EQ(Save(), "cantidad de cuotas no valida");
  EXPECT_EQ(Num("select count(*) from transacciones_inv"), 0);
  // Once the count is corrected the same purchase saves, so the two refusals leave nothing behind
  // that blocks it.
  d_.Type(f_->editcuotas, "2");
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(Num("select tri_cantidad_cuotas from transacciones_inv"), 2);
}

// The box keeps "dos" after its refusal; "Grabar" pressed from elsewhere must
// judge that text, not the "1" the totals would put in its place.
TEST_F(ReceiptFormTest, TheSaveJudgesTheInstalmentCountAsTypedBeforeTheTotalsRun) {
  d_.Click(f_->UniButton9);
  Header("S1", "F-1");
  AddLine("A", "1", "100");
  // "2.5" and "1e3" can be read as numbers but are no instalment counts, so the save must not cut
  // or convert them.
  for (const char* typed : {"dos", "2.5", "1e3"}) {
    SCOPED_TRACE(typed);
    // Set without leaving the box, so the check on leaving does not run and the save's own check
    // is what answers.
    d_.Run([&] { f_->editcuotas.SetText(typed); });
    EXPECT_EQ(Save(), "cantidad de cuotas no valida");
    EXPECT_EQ(f_->editcuotas.Text(), typed);
    EXPECT_EQ(f_->edittri_codigo.Text(), "");
  }
  EXPECT_EQ(Count("transacciones_inv"), 0);
  EXPECT_EQ(
      Num("select tdo_secuencia from secuencia_documentos_loc where loc_codigo = '01' and tdo_codigo = 'CO'"),
      0)
      << "no number used up";
}

// 10 at 1,800 from a supplier who adds 18 % ITBIS on top: picked or typed,
// the item row and the line come out the same.
TEST_F(ReceiptFormTest, APickedArticleCompletesTheLineAsTheTypedCodeDoes) {
  // Index 0 holds the typed pass and index 1 the picked one. Both passes fill the same figures, so
  // any difference comes from the way the article was entered.
  std::map<std::string, std::string> itemRow[2];
  V line[2];
  for (int picked = 0; picked < 2; ++picked) {
    SCOPED_TRACE(picked ? "picked" : "typed");
    d_.Click(f_->UniButton9);
    Header("S4", "F-1");
    testkit::EnterArticle(d_, f_->editart_codigo, f_->btnarticulo, f_->framearticulo, "A", picked);
    EXPECT_FALSE(f_->framearticulo.Visible());
    // Read before quantity and cost are typed, so the comparison covers just what the article
    // itself filled in.
    itemRow[picked] = testkit::EditBoxes(*f_);
    d_.Type(f_->editdti_cantidad, "10");
    d_.Type(f_->editdti_costo, "1800");
    d_.Click(f_->btnok);
    ASSERT_EQ(f_->PurchaseLines().size(), 1u);
    line[picked] = Row(0, {C::kCodigo, C::kCantidad, C::kCosto, C::kTotal, C::kItbis, C::kGravado, C::kUnidad,
                           C::kMargen, C::kPrecioActual, C::kPrecioSugerido, C::kSubtotal});
  }
  EXPECT_EQ(itemRow[1], itemRow[0]);
  // Goods are 10 x 1,800 = 18,000, ITBIS 3,240 and total 21,240. The suggestion adds the
  // supplier's extra margin to the article's: 1,800 x 1.18 x 1.35 = 2,867.40, although the margin
  // cell shows the article's 30.00 alone.
  EXPECT_EQ(line[0], (V{"A", "10.00", "1,800.00", "21,240.00", "3,240.00", "S", "UND", "30.00", "150.00",
                        "2,867.40", "18000"}));
  EXPECT_EQ(line[1], line[0]);
  EXPECT_EQ(f_->edititbis.Text(), "3,240.00");
}

TEST_F(ReceiptFormTest, APurchasePostedOrAnnulledMeanwhileIsNotOverwritten) {
  ASSERT_EQ(SaveNew("S1", "F-1"), "transaccion grabada correctamente");
  // 'A' is the status an approval leaves, and 'R' the one that marks an annulled purchase.
  for (const char* estado : {"A", "R"}) {
    SCOPED_TRACE(estado);
    Exec(conn(), std::string("update transacciones_inv set tri_estado = '") + estado + "'");
    // A changed text in the concept box gives the save something to write, so a missed refusal
    // would show in the table.
    d_.Run([&] { f_->edittri_concepto.SetText("cambiado"); });
    EXPECT_EQ(Save(), "stop. verifique status trs");
    EXPECT_EQ(Count("transacciones_inv where tri_concepto = 'cambiado'"), 0);
  }
}

TEST_F(ReceiptFormTest, TheLocationChoosesTheTypesNumberedThere) {
  // CI has a number sequence at location 02 only, so it can appear just after the location
  // changes. CX has one there too but is inactive, and must stay out of the list.
  Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_afecta_existencia, tdo_estado)
 values ('01', 'CI', 'Compra importada', 'CO', 'S', 'A'), ('01', 'CX', 'Compra inactiva', 'CO', 'S', 'I');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)
 values ('01', '02', 'CI', 0), ('01', '02', 'CX', 0);
)sql");
  d_.ChooseKey(f_->dbllocalidad, "02");
  V tipos;
  // Reads the list behind the type box, in its own order: "Compra" comes before "Compra
  // importada", so CO is first.
  for (f_->qrytiposdocumentos.First(); !f_->qrytiposdocumentos.Eof(); f_->qrytiposdocumentos.Next())
    tipos.push_back(f_->qrytiposdocumentos.FieldByName("tdo_codigo").AsString());
  EXPECT_EQ(tipos, (V{"CO", "CI"})) << "by description, active ones only";
  // CO is numbered at both locations, so it is still the type chosen after the change.
  EXPECT_EQ(f_->dbltipo.KeyValue(), "CO");
  d_.ChooseKey(f_->dbltipo, "CI");
  // SaveNew starts a new purchase first, so this also shows that clearing the form keeps the
  // chosen location and type.
  ASSERT_EQ(SaveNew("S1", "F-1"), "transaccion grabada correctamente");
  EXPECT_EQ(Q("select concat(loc_codigo, tdo_codigo) from transacciones_inv"), "02CI");
}

TEST_F(ReceiptFormTest, PrintsTheSavedPurchaseWithItsInvoice) {
  ASSERT_EQ(SaveNew("S1", "F-1", "B0100000001"), "transaccion grabada correctamente");
  d_.ClearMessages();
  // Prints the purchase in the form; a successful print raises no message.
  d_.Click(f_->UniButton8);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  ASSERT_TRUE(f_->ppReport1);
  // Four decimals, because a unit cost before ITBIS seldom ends on a cent.
  EXPECT_EQ(f_->ppReport1->Find("dti_costo_unitario").mask, "###,##0.0000");
  EXPECT_TRUE(d_.Form<core::Tfshowimpresion>().Showing());
  // Every text in its box, the NCF whole inside the page and the supplier's
  // rows apart, even with values as long as their columns hold.
  EXPECT_EQ(report::PdfLayoutProblems(*f_->ppReport1), V{});
  EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport1, false), V{});
  // Unlike the other inventory documents, a purchase print leaves no audit row.
  EXPECT_EQ(Q("select count(*) from proceso_ejecutado where proceso = 'impresion'"), "0");
  Exec(conn(),
       "update tipos_documentos set tdo_autorizar_imprimir = 'S' where tdo_codigo = 'CO';"
       "update transacciones_inv set tri_ind_autorizada = 'N'");
  // Neither update alone describes this case: the type now asks for authorisation and the purchase
  // does not have it. The flag is read from the table at print time, as the form was not reloaded.
  d_.ClearMessages();
  d_.Click(f_->UniButton8);
  EXPECT_EQ(d_.LastMessage(), "transaccion no autorizada");
}

// Adds the company's accounts, marks type CO with tdo_ediario_banco 'E' and gives S1 the account
// 2-S1, so that a save also writes its accounting rows.
class ReceiptSplitTest : public ReceiptFormTest {
 protected:
  // The base constructor has already opened the form by now, so the save has to read these
  // settings when it runs and not when the form opens.
  ReceiptSplitTest() {
    Exec(conn(), R"sql(
insert into parametros_con (cia_codigo, cat_inventario, cat_itbis_pagado, cat_descuento_compras,
  inventario_periodico) values ('01', '1-INV', '1-ITB', '4-DSC', 'N');
update tipos_documentos set tdo_ediario_banco = 'E' where tdo_codigo = 'CO';
update suplidores set cat_codigo = '2-S1' where sup_codigo = 'S1';
)sql");
  }
};

TEST_F(ReceiptSplitTest, TheSplitIsWrittenWithThePurchaseOrNothingIs) {
  d_.Click(f_->UniButton9);
  Header("S1", "F-1");
  // A comes to 1,062.00 with 18 % inside and C to 3 x 7.77 = 23.31 at a rate of 0. Both fall on
  // 1-INV, so with ITBIS, discount and supplier there are four rows, and the supplier is credited
  // with 1,085.31.
  AddLine("A", "10", "118", "10");
  AddLine("C", "3", "7.77");
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(Q("select count(*) from transacciones_inv_contable"), "4");
  EXPECT_NEAR(Num("select sum(tdc_debito) - sum(tdc_credito) from transacciones_inv_contable"), 0, 1e-9);
  EXPECT_NEAR(Num("select tdc_credito from transacciones_inv_contable where cat_codigo = '2-S1'"),
              1062 + 23.31, 1e-9);

  // Without the ITBIS account nothing of a new purchase stays and its number is not used up.
  Exec(conn(), "update parametros_con set cat_itbis_pagado = null");
  const std::string seq = "select tdo_secuencia from secuencia_documentos_loc where loc_codigo = '01'";
  // Read after the first purchase, so the comparison below shows whether the refused one used up a
  // number.
  const std::string antes = Q(seq);
  d_.Click(f_->UniButton9);
  Header("S1", "F-2");
  AddLine("A", "1", "118");
  EXPECT_EQ(Save(), "transaccion no grabada debido al siguiente mensaje: Cuenta de Itbis no valida.");
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
  // What remains is the first purchase alone: one header, its two lines and its four accounting
  // rows.
  EXPECT_EQ(Count("transacciones_inv"), 1);
  EXPECT_EQ(Count("transacciones_inv_detalle"), 2);
  EXPECT_EQ(Count("transacciones_inv_contable"), 4);
  EXPECT_EQ(Q(seq), antes);
  // Once the account is there the same purchase takes the next number.
  Exec(conn(), "update parametros_con set cat_itbis_pagado = '1-ITB'");
  // The form still holds the refused purchase, so saving again is enough, and the number it takes
  // is 2 and not 3.
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_codigo.Text(), "2");
}

TEST_F(ReceiptFormTest, AReloadKeepsTheUnitCostAtFullPrecision) {
  // 10 with 18 % inside, 7 % off: 7.88135593... per unit before ITBIS.
  Header("S1", "F-1");
  AddLine("A", "3", "10", "7");
  const std::string total = f_->edittotal.Text();
  // Taken from the line's own amounts and not from the grid, whose text is rounded to two
  // decimals.
  const double u = f_->PurchaseLines()[0].montos.costoUnitario;
  EXPECT_NEAR(u, 10 / 1.18 * 0.93, 1e-12);
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  // The form is emptied first, so what is read after typing the number comes from the tables and
  // not from the boxes just filled.
  d_.Click(f_->UniButton9);
  d_.Type(f_->edittri_codigo, "1");
  d_.Leave();
  ASSERT_EQ(f_->PurchaseLines().size(), 1u);
  EXPECT_NEAR(f_->PurchaseLines()[0].montos.costoUnitario, u, 1e-8);
  EXPECT_EQ(f_->editsup_codigo.Text(), "S1");
  EXPECT_EQ(f_->edittotal.Text(), total);
  EXPECT_EQ(f_->edittri_referencia.Text(), "F-1");
  // Saved again unchanged, the stored unit cost does not drift.
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_NEAR(Num("select dti_costo_unitario from transacciones_inv_detalle"), u, 1e-8);
  // The line total is kept before the 7 % discount, 30 / 1.18 = 25.4237, while the unit cost is
  // kept after it. A resave that took the discount from the stored unit cost once more would
  // change both.
  EXPECT_NEAR(Num("select dti_costo_total from transacciones_inv_detalle"), 3 * 10 / 1.18, 1e-4);
}

// A purchase header alone is not a purchase: it would take a number and its
// approval would end having moved nothing.
TEST_F(ReceiptFormTest, APurchaseWithoutLinesIsRefusedAndTakesNoNumber) {
  const std::string seq = "select tdo_secuencia from secuencia_documentos_loc where loc_codigo = '01'";
  const std::string antes = Q(seq);
  Header("S1", "F-1");
  // The constant comes from the inventory module, so the check follows its wording instead of
  // repeating it.
  EXPECT_EQ(Save(), inventory::kNoLinesMessage);
  EXPECT_EQ(f_->edittri_codigo.Text(), "");
  // Adding two counts gives zero only if both are zero: no header and no audit row.
  EXPECT_EQ(Count("transacciones_inv") + Count("proceso_ejecutado where proceso = 'insertando'"), 0);
  EXPECT_EQ(Q(seq), antes);
  // The refused header stays in the form, so a line can be added and the same purchase saved under
  // number 1.
  AddLine("A", "1", "100");
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_EQ(f_->edittri_codigo.Text(), "1");
}

// A rate of four decimals is stored as typed and survives a reload and a
// save of the reloaded purchase.
TEST_F(ReceiptFormTest, TheExchangeRateKeepsItsDecimalsThroughSaveReloadAndResave) {
  Header("S1", "F-1");
  d_.Run([&] {
    // The currency is set together with its rate and before the line, without the checks that
    // typing would run.
    f_->editmon_codigo.SetText("USD");
    f_->editmon_tasa.SetText("58.4575");
  });
  AddLine("A", "1", "100");
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_NEAR(Num("select mon_tasa from transacciones_inv"), 58.4575, 1e-9);
  d_.Click(f_->UniButton9);
  d_.Type(f_->edittri_codigo, "1");
  d_.Leave();
  // The box must show the four decimals again, since the next save works from the form. At two
  // decimals, 58.46 could replace the stored rate.
  EXPECT_EQ(f_->editmon_tasa.Text(), "58.4575");
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  EXPECT_NEAR(Num("select mon_tasa from transacciones_inv"), 58.4575, 1e-9);
  EXPECT_EQ(Count("transacciones_inv"), 1);
}

TEST_F(ReceiptFormTest, AnOrderComesInWithWhatIsStillOpen) {
  // B gets two markups so that the suggestion shows how they combine: 20 x 1.20 x 1.10 = 26.40.
  // Added together they would give 26.00.
  Exec(conn(), "update articulos set art_markup = 20, art_markup_costo = 10 where art_codigo = 'B'");
  // What is open is 10 - 4 = 6 of A, nothing of the first B and 8 - 3 = 5 of the second. B stands
  // twice on the order, so received quantities must be taken line by line and not by article.
  AddOrder({.loc = "01",
            .numero = 5,
            .dias = -2,
            .estado = "A",
            .autorizada = "S",
            .lines = {{"A", 10, 100, 4}, {"B", 5, 20, 5}, {"B", 8, 20, 3}}});
  d_.Click(f_->UniButton9);
  d_.Type(f_->edittri_referencia, "");
  d_.Type(f_->editord_codigo, "5");
  d_.Leave();
  ASSERT_EQ(f_->PurchaseLines().size(), 2u) << "the fully received line stays out";
  EXPECT_EQ(Row(0, {C::kCodigo, C::kCantidad, C::kCosto}), (V{"A", "6.00", "100.00"}));
  EXPECT_EQ(Row(1, {C::kCodigo, C::kCantidad, C::kPrecioSugerido}), (V{"B", "5.00", "26.40"}))
      << "20 with both markups, no ITBIS";
  EXPECT_EQ(f_->editsup_codigo.Text(), "S1");
  EXPECT_EQ(f_->editcpa_codigo.Text(), "CON");
  EXPECT_TRUE(f_->btngrabar.Enabled());
  d_.Type(f_->edittri_referencia, "F-OC5");
  d_.Leave();
  ASSERT_EQ(Save(), "transaccion grabada correctamente");
  // The purchase keeps the order's type and number, which link the two documents.
  EXPECT_EQ(Q("select concat(tdo_codigo_orden, '-', ord_codigo) from transacciones_inv"), "OC-5");
  // 6 of A and 5 of B, the open quantities and not the 23 ordered.
  EXPECT_EQ(Num("select sum(dti_cantidad) from transacciones_inv_detalle"), 11);
}

TEST_F(ReceiptFormTest, OrdersThatCannotBeReceivedSaySo) {
  // Order 6 is received in full, 7 belongs to location 02 while the form stands at 01, and 8 is
  // not authorised. The one that is not found leaves the save button alone; the other two disable
  // it.
  AddOrder(
      {.loc = "01", .numero = 6, .dias = -2, .estado = "A", .autorizada = "S", .lines = {{"A", 4, 10, 4}}});
  AddOrder({.loc = "02", .numero = 7, .dias = -2, .estado = "A", .autorizada = "S"});
  AddOrder({.loc = "01", .numero = 8, .dias = -2, .autorizada = "N"});
  struct Case {
    const char *numero, *message;
    bool saves;
  } cases[] = {
      {"6", "la orden de compra ya fue recibida completamente", false},
      {"7", "transaccion no encontrada", true},
      {"8", "orden de compra no autorizada", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.numero);
    // A new purchase enables the button again, so each case starts from the same state.
    d_.Click(f_->UniButton9);
    d_.ClearMessages();
    d_.Type(f_->editord_codigo, c.numero);
    d_.Leave();
    EXPECT_EQ(d_.LastMessage(), c.message);
    EXPECT_EQ(f_->btngrabar.Enabled(), c.saves);
  }
  d_.Click(f_->UniButton9);
  EXPECT_TRUE(f_->btngrabar.Enabled()) << "a new purchase may be saved again";
}

TEST_F(ReceiptFormTest, OfEightSessionsSavingOneSupplierInvoiceOneSaves) {
  const std::string seq = "select tdo_secuencia from secuencia_documentos_loc where loc_codigo = '01'";
  // Saves through SavePurchase without a form, because eight sessions have to run side by side.
  // The lambda shares the fixture by reference but just reads hoy_ from it, and each session
  // builds a draft of its own.
  const auto messages = testkit::SessionsAtOnce<std::string>(db_, 8, [&](core::TUniMainModule& session, int) {
    session.gb_ind_ncf = true;
    purchasing::PurchaseDraft d;
    d.doc.locCodigo = "01";
    d.doc.tdoCodigo = "CO";
    d.doc.fecha = hoy_;
    d.doc.referencia = "F-777";
    d.doc.almCodigo = "01";
    d.supCodigo = "S1";
    d.cpaCodigo = "CON";
    d.fechaRecepcion = hoy_;
    d.requiereNcf = false;
    purchasing::PurchaseEntryLine l;
    l.artCodigo = "A";
    l.descripcion = "Tornillo";
    l.cantidad = 1;
    l.costoDigitado = 100;
    // No rate and no flags are given, so the amounts are a plain 100.00 without ITBIS.
    l.montos = purchasing::ComputePurchaseLine({.costo = 100, .cantidad = 1});
    d.lines = {l};
    return purchasing::SavePurchase(session, d).message;
  });
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "transaccion grabada correctamente"), 1);
  // The other seven are refused as duplicates, the same answer a later save would get, and not
  // with a lock or key error from the engine.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "factura o ncf ya existe"), 7);
  EXPECT_EQ(Count("transacciones_inv"), 1);
  EXPECT_EQ(Q("select tri_codigo from transacciones_inv"), "1") << "no number lost";
  // The sequence stands at 1, so the refused sessions did not use up numbers either.
  EXPECT_EQ(Q(seq), "1");
}

}  // namespace
}  // namespace balemo::purchasingtest
