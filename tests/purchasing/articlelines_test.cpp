// Every document entry form with an article code box, driven through the
// same item row: a code typed over the row's article is looked up before the
// line is checked or kept, even when the browser's exit of the code box was
// dropped behind a refusal; the code box stays within reach while no quantity
// is typed; and the save refuses a line whose article data no longer belong
// to its code, keeping what the user typed.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>

#include "inventory/documents/inventorydocumentforms.h"
#include "inventory/documents/uajustesdeinventario.h"
#include "inventory/documents/udivisiondeproductos.h"
#include "inventory/documents/uentradaporincaute.h"
#include "inventory/documents/urequisiciondeinventario.h"
#include "inventory/documents/utransferenciadeinventario.h"
#include "inventory/documents/utransferenciadeinventarioporreevaluacion.h"
#include "inventory/posting/uconteofisico.h"
#include "platform/ui/session.h"
#include "purchasing/ucomprasavanzada.h"
#include "purchasing/uordenesdecompras.h"
#include "purchasing_fixture.h"

namespace balemo::purchasingtest {
namespace {

using inventory::TDocumentForm;
using testkit::UiDriver;

struct Family {
  const char* name;
  std::function<TDocumentForm&(UiDriver&, core::TUniMainModule&)> open;
  // The cost B's row shows (requisitions ask for goods, not at a cost).
  const char* costoB = "50.00";
  // What the member asks for before OK keeps a line, beyond code and quantity.
  std::function<void(UiDriver&, TDocumentForm&)> lineExtras = [](UiDriver&, TDocumentForm&) {};
};
void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

template <class F>
TDocumentForm& Shown(UiDriver& d) {
  return d.Open<F>();
}

const Family kFamilies[] = {
    {"ajustes",
     [](UiDriver& d, core::TUniMainModule& m) -> TDocumentForm& {
       return d.Open<inventory::Tfajustesdeinventario>([](auto& f) { f.SetDirection("aje"); });
     }},
    {"incautes",
     [](UiDriver& d, core::TUniMainModule& m) -> TDocumentForm& {
       return d.Open<inventory::Tfentradaporincaute>(
           [](auto& f) { f.SetDocTypes({.tipo = "AJ", .entradaSalida = "E", .seizures = true}); });
     }},
    {"transferencias",
     [](UiDriver& d, core::TUniMainModule& m) -> TDocumentForm& {
       return d.Open<inventory::Tftransferenciadeinventario>([](auto& f) { f.SetDocTypes({.tipo = "TR"}); });
     }},
    {"reevaluacion",
     [](UiDriver& d, core::TUniMainModule& m) -> TDocumentForm& {
       m.gsRefArtUs = "U";
       return Shown<inventory::Tftransferenciadeinventarioporreevaluacion>(d);
     },
     "50.00",
     [](UiDriver& d, TDocumentForm& f) {
       auto& r = static_cast<inventory::Tftransferenciadeinventarioporreevaluacion&>(f);
       d.Type(r.editdti_costo_nuevo, "40");
       d.Type(r.editprecio, "90");
     }},
    {"division",
     [](UiDriver& d, core::TUniMainModule&) -> TDocumentForm& {
       return Shown<inventory::Tfdivisiondeproductos>(d);
     }},
    {"requisiciones",
     [](UiDriver& d, core::TUniMainModule&) -> TDocumentForm& {
       return Shown<inventory::Tfrequisiciondeinventario>(d);
     },
     "0.00"},
    {"conteo",
     [](UiDriver& d, core::TUniMainModule&) -> TDocumentForm& {
       return Shown<inventory::Tfconteofisico>(d);
     }},
    {"ordenes",
     [](UiDriver& d, core::TUniMainModule&) -> TDocumentForm& {
       return Shown<purchasing::Tfordenesdecompras>(d);
     }},
    {"compras",
     [](UiDriver& d, core::TUniMainModule&) -> TDocumentForm& {
       return Shown<purchasing::Tfcomprasavanzada>(d);
     }},
};

class ArticleLinesTest : public PurchasingTest, public ::testing::WithParamInterface<Family> {
 protected:
  ArticleLinesTest() {
    Exec(conn(), R"sql(
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida,
  tdo_afecta_existencia, tdo_afecta_costo, tdo_estado)
 values ('01', 'CO', 'Compra', 'CO', 'E', 'S', 'S', 'A');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, tdo_secuencia)
 values ('01', '01', 'CO', 0);
update parametros_inv set tdo_compra = 'CO' where cia_codigo = '01';
update articulos set art_precio = 150 where art_codigo = 'A';
update articulos set art_precio = 80 where art_codigo = 'B';
)sql");
    f_ = &GetParam().open(d_, m());
    d_.ClearMessages();
  }

  // The values and events of one request, as the browser sends them.
  void Send(std::initializer_list<std::pair<ui::Edit*, const char*>> typed,
            std::initializer_list<std::pair<ui::Control*, ui::EventKind>> events) {
    ui::Batch b;
    for (auto [box, text] : typed)
      b.values.emplace_back(f_->Id(), box->Path(), ui::ClientValue::Of(std::string(text)));
    for (auto [c, kind] : events) b.events.emplace_back(f_->Id(), c->Path(), kind);
    ASSERT_EQ(d_.Send(std::move(b)), "");
  }
  // The row looked A up and the user moved on to the quantity.
  void TypeA() {
    d_.Type(f_->editart_codigo, "A");
    d_.Focus(f_->editdti_cantidad);
    ASSERT_EQ(f_->editart_descripcion.Text(), "Tornillo T-1");
    d_.ClearMessages();
  }
  std::string Cell(int col, int row) { return f_->sgdetalle.Cell(col, row); }

  TDocumentForm* f_ = nullptr;
};

// Back from an untouched quantity to the code box, a new code pasted and Tab:
// both exits come in one request, and nothing stands before the look-up.
TEST_P(ArticleLinesTest, LeavingAnUntypedQuantityForTheCodeRefusesNothingAndTheNewCodeIsLookedUp) {
  TypeA();
  Send({{&f_->editart_codigo, "B"}},
       {{&f_->editdti_cantidad, ui::EventKind::Exit}, {&f_->editart_codigo, ui::EventKind::Exit}});
  EXPECT_EQ(d_.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(f_->editart_descripcion.Text(), "Tuerca T-2");
  EXPECT_EQ(f_->editdti_costo.Text(), GetParam().costoB);
}

// A quantity mistyped, then a new code: the quantity's refusal ends the
// request and its code exit with it, but the row already holds the new article.
TEST_P(ArticleLinesTest, ACodeTypedOverTheRowIsLookedUpBeforeTheQuantityIsChecked) {
  TypeA();
  Send({{&f_->editdti_cantidad, "3x"}, {&f_->editart_codigo, "B"}},
       {{&f_->editdti_cantidad, ui::EventKind::Exit}, {&f_->editart_codigo, ui::EventKind::Exit}});
  EXPECT_EQ(d_.LastMessage(), "Valor numérico no válido");
  EXPECT_EQ(f_->editart_descripcion.Text(), "Tuerca T-2");
  EXPECT_EQ(f_->editdti_costo.Text(), GetParam().costoB);
}

// The code's exit never reached the server and OK is pressed: OK looks the
// code up and waits; the quantity typed stays; the next OK keeps B as B.
TEST_P(ArticleLinesTest, OkLooksUpACodeWhoseExitWasDroppedAndKeepsTheTypedQuantity) {
  TypeA();
  d_.Type(f_->editdti_cantidad, "3");
  d_.Leave();
  Send({{&f_->editart_codigo, "B"}}, {{&f_->btnok, ui::EventKind::Click}});
  EXPECT_EQ(Cell(0, 0), "") << "no line yet";
  EXPECT_EQ(f_->editart_descripcion.Text(), "Tuerca T-2");
  EXPECT_EQ(f_->editdti_cantidad.Text(), "3.00");
  GetParam().lineExtras(d_, *f_);
  d_.Click(f_->btnok);
  EXPECT_EQ(Cell(0, 0), "B");
  EXPECT_EQ(Cell(1, 0), "Tuerca T-2");
}

// A quantity typed, then another article over the code: the row shows the new
// article's cost, and its total is that cost times the quantity, not the
// total of the article it replaced.
TEST_P(ArticleLinesTest, AnotherArticleTypedOverTheQuantityShowsTheTotalAtItsCost) {
  TypeA();
  d_.Type(f_->editdti_cantidad, "3");
  d_.Type(f_->editart_codigo, "B");
  d_.Leave();
  ASSERT_EQ(f_->editart_descripcion.Text(), "Tuerca T-2");
  EXPECT_EQ(f_->editdti_cantidad.Text(), "3.00");
  EXPECT_EQ(f_->editdti_costo.Text(), GetParam().costoB);
  char total[32];
  std::snprintf(total, sizeof total, "%.2f", 3 * std::stod(GetParam().costoB));
  EXPECT_EQ(f_->editdti_total.Text(), total);
}

// A line whose article was changed after it was looked up no longer shows
// that article: the save names it and keeps it as it is.
TEST_P(ArticleLinesTest, TheSaveRefusesALineWhoseDescriptionIsNotItsArticles) {
  d_.Type(f_->editart_codigo, "B");
  d_.Type(f_->editdti_cantidad, "2");
  GetParam().lineExtras(d_, *f_);
  d_.Click(f_->btnok);
  ASSERT_EQ(Cell(0, 0), "B");
  Exec(conn(), "update articulos set art_descripcion = 'Clavo' where art_codigo = 'B'");
  d_.ClearMessages();
  d_.Click(f_->btngrabar);
  EXPECT_EQ(d_.LastMessage(),
            "Línea 1 (B): los datos del artículo (descripción) no corresponden a su código; elimine la "
            "línea y digite el código de nuevo");
  EXPECT_EQ(Cell(1, 0), "Tuerca T-2");
  EXPECT_EQ(Count("transacciones_inv"), 0);
}

INSTANTIATE_TEST_SUITE_P(Forms, ArticleLinesTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace balemo::purchasingtest

namespace balemo::purchasingtest {
namespace {

// A receipt's line also shows the article's ITBIS rate and current sale price,
// from which the suggested price that posting applies is made.
class ReceiptArticleLinesTest : public ArticleLinesTest {};

TEST_P(ReceiptArticleLinesTest, TheSaveRefusesALineWhoseRateOrCurrentPriceIsNotItsArticles) {
  struct Case {
    const char *change, *refusal;
  } cases[] = {
      {"art_precio = 95", "Línea 1 (B): los datos del artículo (precio actual) no corresponden"},
      {"art_porciento_itbis = 16", "Línea 1 (B): los datos del artículo (ITBIS) no corresponden"},
      {"art_precio = 95, art_porciento_itbis = 16, art_referencia = 'T-22'",
       "Línea 1 (B): los datos del artículo (descripción, ITBIS, precio actual) no corresponden"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Exec(conn(),
         "update articulos set art_precio = 80, art_porciento_itbis = 18, art_referencia = 'T-2' "
         "where art_codigo = 'B'");
    d_.Click(f_->UniButton9);
    d_.Type(f_->editart_codigo, "B");
    d_.Type(f_->editdti_cantidad, "4");
    d_.Type(f_->editdti_costo, "60");
    d_.Click(f_->btnok);
    ASSERT_EQ(Cell(0, 0), "B");
    Exec(conn(), std::string("update articulos set ") + c.change + " where art_codigo = 'B'");
    d_.ClearMessages();
    d_.Click(f_->btngrabar);
    EXPECT_EQ(d_.LastMessage().rfind(c.refusal, 0), 0u) << d_.LastMessage();
    // What the user typed stays his.
    EXPECT_EQ(Cell(2, 0), "4.00");
    EXPECT_EQ(Cell(4, 0), "60.00");
    EXPECT_EQ(Count("transacciones_inv"), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, ReceiptArticleLinesTest,
                         ::testing::Values(kFamilies[std::size(kFamilies) - 1]),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace balemo::purchasingtest
