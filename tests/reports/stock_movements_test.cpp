// The product movements report: only posted lines of the article, one
// section per warehouse whether or not one is chosen (within it by date, a
// day's entries before its exits), a running balance from zero in each, a
// class other than entry and exit counted only as an exit of the balance,
// the opening balance of the last closing strictly before the range (later
// movements added nowhere), the stock of now of each warehouse, the
// location filter, and the refusals without an article or a line.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/menucommands.h"
#include "inventory/posting/posting_fixture.h"
#include "reports/reportsforms.h"
#include "reports/stock/ureportemovimientosporproductos.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::Tfreportemovimientosporproductos;
using Lines = std::vector<std::string>;

// A posted (or not) one-line document of article A.
std::string Movement(const std::string& tdo, int tri, const std::string& fecha, const std::string& estado,
                     const std::string& alm, double qty, const std::string& loc = "01") {
  return "insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, "
         "alm_codigo, "
         "mon_codigo, mon_tasa, tri_estado) values ('01', '" +
         loc + "', '" + tdo + "', " + std::to_string(tri) + ", '" + fecha + "', '" + alm + "', 'DOP', 1, '" +
         estado +
         "');\n"
         "insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, "
         "alm_codigo, tpi_codigo, art_codigo, unm_codigo, dti_cantidad, dti_costo_unitario, dti_estado) "
         "values "
         "('01', '" +
         loc + "', '" + tdo + "', " + std::to_string(tri) + ", 1, '" + alm + "', '01', 'A', 'UND', " +
         std::to_string(qty) + ", 1, '" + estado + "');\n";
}

class StockMovementsTest : public postingtest::PostingTest {
 protected:
  StockMovementsTest() {
    Exec(conn(),
         "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, "
         "tdo_entrada_salida) "
         "values ('01', 'XX', 'Reclasificacion', 'AJ', 'X');"
         "insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');"
         "insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '02', '01');");
    // Warehouse 01: an entry and an exit of one day (the exit's type sorts
    // first by code), a reclassification, a line of location 02; pending,
    // annulled and earlier lines left out. Warehouse 02 moves before and
    // between them.
    Exec(conn(),
         Movement("AS", 1, "2026-03-10", "A", "01", 3) + Movement("TE", 2, "2026-03-10", "A", "01", 10) +
             Movement("XX", 3, "2026-03-11", "A", "01", 2) +
             Movement("AE", 9, "2026-03-15", "A", "01", 5, "02") +
             Movement("AE", 4, "2026-03-12", "P", "01", 100) +
             Movement("AE", 5, "2026-03-12", "N", "01", 100) +
             Movement("AE", 8, "2026-02-20", "A", "01", 50) + Movement("AE", 6, "2026-03-09", "A", "02", 4) +
             Movement("AS", 7, "2026-03-11", "A", "02", 1));
    // Closings of warehouse 01: the latest before the range counts; one on
    // its first day does not.
    Exec(conn(),
         "insert into articulos_almacen_historico (cia_codigo, alm_codigo, fecha_cierre, tpi_codigo, "
         "art_codigo, "
         "ara_existencia) values ('01', '01', '2026-01-31', '01', 'A', 99), ('01', '01', '2026-02-15', '01', "
         "'A', 7),"
         " ('01', '01', '2026-03-01', '01', 'A', 500);" +
             postingtest::StockRow("01", "A", 42, 1, 1));
    f_ = &d_.Open<Tfreportemovimientosporproductos>();
    d_.Type(f_->dtpinicio, "01/03/2026");
    d_.Type(f_->dtpfin, "31/03/2026");
  }

  void PickArticle() {
    d_.Click(f_->UniButton2);
    d_.Type(f_->framearticulo.editbuscar, "Tornillo");
    d_.PressKey(f_->framearticulo.editbuscar, ui::VK_RETURN);
    d_.ChooseRow(f_->framearticulo.UniDBGrid1, 0);
    d_.Click(f_->framearticulo.unibutton2);
  }
  // "warehouse/type-number" of the lines printed, in their order.
  Lines Rows() {
    Lines out;
    auto& q = f_->qrytransacciones;
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("alm_codigo").AsString() + "/" + q.FieldByName("tdo_codigo").AsString() +
                    "-" + q.FieldByName("tri_codigo").AsString());
    return out;
  }
  Lines Print() {
    m().gsReportname.clear();
    d_.ClearMessages();
    d_.Click(f_->UniButton1);
    return testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname));
  }
  static std::string All(const Lines& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
  static long Count(const Lines& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
  }

  testkit::UiDriver d_;
  Tfreportemovimientosporproductos* f_ = nullptr;
};

TEST_F(StockMovementsTest, ListsPostedLinesOneSectionPerWarehouseWithARunningBalanceFromZero) {
  PickArticle();
  EXPECT_EQ(f_->editproducto.Hint(), "A");
  EXPECT_EQ(f_->editproducto.Text().rfind("A | Tornillo", 0), 0u) << f_->editproducto.Text();
  const Lines p = Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_EQ(Rows(), (Lines{"01/TE-2", "01/AS-1", "01/XX-3", "01/AE-9", "02/AE-6", "02/AS-7"}));
  // Entry before exit on the 10th; the reclassification leaves the balance
  // but neither column.
  EXPECT_EQ(Count(p, "TE Entrada por transferencia 2 10/03/2026 10.00 0.00 10.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "AS Salida por ajuste 1 10/03/2026 0.00 3.00 7.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "XX Reclasificacion 3 11/03/2026 0.00 0.00 5.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "AE Entrada por ajuste 9 15/03/2026 5.00 0.00 10.00"), 1) << All(p);
  // Warehouse 02 starts again from zero.
  EXPECT_EQ(Count(p, "AE Entrada por ajuste 6 09/03/2026 4.00 0.00 4.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "AS Salida por ajuste 7 11/03/2026 0.00 1.00 3.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Total Almacén Principal 4 Articulo(s)"), 1) << All(p);
  EXPECT_EQ(Count(p, "Total Norte 2 Articulo(s)"), 1) << All(p);
  EXPECT_EQ(Count(p, "Entradas-Salidas del movimiento: 15.00 3.00 10.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Entradas-Salidas del movimiento: 4.00 1.00 3.00"), 1) << All(p);
  // The stock of now of each warehouse, 0 without a stock row.
  EXPECT_EQ(Count(p, "Existencia Actual: 42.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Existencia Actual: 0.00"), 1) << All(p);
  EXPECT_NE(All(p).find("MOVIMIENTOS DE PRODUCTOS"), std::string::npos) << All(p);
  EXPECT_EQ(Count(p, "Fecha Desde el 01/03/2026 hasta el 31/03/2026"), 1) << All(p);
  // Without "Considerar cierre" no opening balance.
  for (const auto& l : p) {
    EXPECT_EQ(l.find("Balance al"), std::string::npos) << l;
    EXPECT_EQ(l.find("Mas B.I."), std::string::npos) << l;
  }
}

TEST_F(StockMovementsTest, TheOpeningBalanceIsTheLastClosingBeforeTheRangeOrZeroAtTheStartDate) {
  PickArticle();
  d_.Check(f_->cbcierre, true);
  const Lines p = Print();
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  // The closing of 15 February; the entry of the 20th is in neither the
  // balance nor the lines.
  EXPECT_EQ(Count(p, "Almacén Principal Balance al 15/02/2026 7.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Mas B.I. 17.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Norte Balance al 01/03/2026 0.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Mas B.I. 3.00"), 1) << All(p);
  EXPECT_EQ(Count(p, "Existencia Actual: 42.00"), 1) << All(p);
  // Every text in its box and apart from the others, with the widest rows too.
  EXPECT_EQ(testkit::LayoutProblems(*f_->repMovimientos, false), Lines{});
}

TEST_F(StockMovementsTest, AChosenWarehouseOrLocationNarrowsTheLines) {
  struct Case {
    const char* div;
    const char* loc;
    const char* alm;
    Lines rows;
  } cases[] = {
      {"", "", "02", {"02/AE-6", "02/AS-7"}},
      {"01", "01", "", {"01/TE-2", "01/AS-1", "01/XX-3", "02/AE-6", "02/AS-7"}},
      {"01", "02", "01", {"01/AE-9"}},
  };
  PickArticle();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.div << "/" << c.loc << "/" << c.alm);
    d_.ChooseKey(f_->lugares.division, c.div);
    d_.ChooseKey(f_->lugares.localidad, c.loc);
    d_.ChooseKey(f_->dblalmacen, c.alm);
    EXPECT_EQ(f_->lugares.localidad.KeyValue(), c.loc);
    Print();
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    EXPECT_EQ(Rows(), c.rows);
  }
}

TEST_F(StockMovementsTest, WithoutAnArticleOrALineNothingIsPrinted) {
  EXPECT_TRUE(Print().empty());
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("seleccione un producto"));
  PickArticle();
  d_.Type(f_->dtpinicio, "01/04/2026");
  d_.Type(f_->dtpfin, "30/04/2026");
  EXPECT_TRUE(Print().empty());
  EXPECT_EQ(d_.LastMessage(), m().mensajesistema("no hay registros"));
}

TEST_F(StockMovementsTest, TheMenuItemOpensTheReport) {
  reports::RegisterReportForms();
  const auto* cmd = core::FindMenuCommand("Movimientosporproductos1");
  ASSERT_NE(cmd, nullptr);
  auto open = core::FindMenuTarget(cmd->target);
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  EXPECT_EQ(form, f_);
  EXPECT_EQ(form->Caption(), "Reporte de movimientos por productos");
}

}  // namespace
}  // namespace balemo::reportstest
