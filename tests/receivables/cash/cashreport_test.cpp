// The cash documents report: a search that finds nothing says so once and
// offers no output; the printed list groups by location and type, in the
// search's order within them, with a subtotal for each type and a grand
// total over every row; the status label names the chosen status; the print
// is recorded once the file is written. The menu item opens the form.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "cash_fixture.h"
#include "core/menucommands.h"
#include "platform/report/render.h"
#include "receivables/cash/ureportedesembolsos.h"
#include "receivables/receivablesforms.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"
#include "testkit/xlsxread.h"

namespace balemo::receivablestest {
namespace {

using receivables::CashSearch;
using receivables::Tfreportedesembolsos;
using Strings = std::vector<std::string>;

class CashReportTest : public CashSaveTest {
 protected:
  CashReportTest() {
    receivables::RegisterReceivablesForms();
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01','02')";
    hoy_ = m().ServerToday();
  }
  // A document of location `loc` `dias` days from today.
  void Doc(const char* tdo, int numero, int dias, double monto, const char* estado = "P",
           const char* loc = "01") {
    db::Query q(&conn());
    q.SQL.SetText(
        "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, "
        "cdc_codigo,"
        " dec_fecha, dec_beneficiario, dec_concepto, dec_estado, dec_monto)"
        " values ('01', :loc, :tdo, :numero, 'C1', 'GV', :fecha, :beneficiario, 'Pago', :estado, :monto)");
    q.ParamByName("loc").SetAsString(loc);
    q.ParamByName("tdo").SetAsString(tdo);
    q.ParamByName("numero").SetAsInteger(numero);
    q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(dias));
    q.ParamByName("beneficiario").SetAsString(std::string("Beneficiario ") + tdo + std::to_string(numero));
    q.ParamByName("estado").SetAsString(estado);
    q.ParamByName("monto").SetAsFloat(monto);
    q.ExecSQL();
  }
  Tfreportedesembolsos& Open() {
    f_ = &d_.Open<Tfreportedesembolsos>();
    auto& fr = f_->framedesembolsosotrosingresos1;
    d_.Type(fr.dtpfechainicio, Ddmmyyyy(hoy_.AddDays(-10)));
    d_.Type(fr.dtpfechafin, Ddmmyyyy(hoy_));
    return *f_;
  }
  static std::string Ddmmyyyy(const DateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
    return buf;
  }
  // Prints as XLSX through the output box and reads the sheet back, one
  // string per row: its cells joined by " ".
  Strings PrintXlsx() {
    d_.Click(f_->framesendto.btnxls);
    d_.Click(f_->framesendto.UniButton3);
    const std::string url = m().gsReportname;
    EXPECT_EQ(url.rfind(d_.CacheUrl(), 0), 0u) << url;
    path_ = d_.CachePath() + url.substr(d_.CacheUrl().size());
    const testkit::Sheet sheet = testkit::Read(path_);
    Strings out;
    for (const auto& [r, cells] : sheet.rows) {
      std::string line;
      for (const std::string& c : sheet.Row(r)) line += (line.empty() ? "" : " ") + c;
      out.push_back(line);
    }
    return out;
  }
  std::string Audit() {
    return Rows("select proceso, tdo_codigo, numero, comentario from proceso_ejecutado");
  }

  testkit::UiDriver d_;
  DateTime hoy_;
  Tfreportedesembolsos* f_ = nullptr;
  std::string path_;
};

TEST_F(CashReportTest, TheMenuItemOpensTheReport) {
  const auto* cmd = core::FindMenuCommand("Desembolsosyotrosingresos1");
  ASSERT_NE(cmd, nullptr);
  auto open = core::FindMenuTarget(cmd->target);
  ASSERT_TRUE(open);
  ui::Form* form = nullptr;
  d_.Run([&] { form = &open(); });
  EXPECT_EQ(form, &d_.Form<Tfreportedesembolsos>());
  EXPECT_EQ(form->Caption(), "Reporte de desembolsos y otros ingresos");
  EXPECT_TRUE(d_.Form<Tfreportedesembolsos>().framedesembolsosotrosingresos1.Visible());
}

TEST_F(CashReportTest, ASearchWithoutRowsSaysSoOnceAndOffersNoOutput) {
  Doc("DES", 1, -30, 100);  // outside the period
  auto& f = Open();
  d_.Click(f.framedesembolsosotrosingresos1.btnbuscar);
  EXPECT_EQ(d_.MessageTexts(), Strings{"no hay registros"});
  EXPECT_FALSE(f.framesendto.Visible());
  EXPECT_FALSE(f.framedesembolsosotrosingresos1.pnldesembolso.Visible());
  EXPECT_EQ(Audit(), "");

  // After a search that found rows, one that finds none takes the output away.
  Doc("DES", 2, 0, 100);
  d_.Click(f.framedesembolsosotrosingresos1.btnbuscar);
  EXPECT_TRUE(f.framesendto.Visible());
  d_.Type(f.framedesembolsosotrosingresos1.dtpfechafin, Ddmmyyyy(hoy_.AddDays(-1)));
  d_.ClearMessages();
  d_.Click(f.framedesembolsosotrosingresos1.btnbuscar);
  EXPECT_EQ(d_.MessageTexts(), Strings{"no hay registros"});
  EXPECT_FALSE(f.framesendto.Visible());
}

// Documents of two locations, each numbering its own; by date the types
// and locations alternate. Whatever the order chosen, each location prints
// once under its own name, each type once in it with one subtotal, and the
// chosen order holds within a type: location 02's DES 2 is older than its
// DES 1.
TEST_F(CashReportTest, EachLocationAndTypePrintsOnceWithItsSubtotalWhateverTheOrder) {
  Doc("DES", 1, -4, 100);
  Doc("DGM", 1, -3, 20);
  Doc("DES", 2, -2, 3);
  Doc("DES", 1, -1, 7, "P", "02");
  Doc("DES", 2, -5, 0.5, "P", "02");
  struct Case {
    CashSearch::Orden orden;
    Strings numeros;  // the documents as printed, with their location
  } cases[] = {{CashSearch::PorFecha, {"01 DES1", "01 DES2", "01 DGM1", "02 DES2", "02 DES1"}},
               {CashSearch::PorNumero, {"01 DES1", "01 DES2", "01 DGM1", "02 DES1", "02 DES2"}},
               {CashSearch::PorConcepto, {"01 DES1", "01 DES2", "01 DGM1", "02 DES1", "02 DES2"}}};
  auto& f = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.orden);
    d_.Choose(f.framedesembolsosotrosingresos1.rgorden, c.orden);
    d_.Click(f.framedesembolsosotrosingresos1.btnbuscar);
    ASSERT_TRUE(f.framesendto.Visible());
    EXPECT_FALSE(f.framedesembolsosotrosingresos1.pnldesembolso.Visible()) << "the result list stays hidden";
    const Strings rows = PrintXlsx();
    // The location and type headers and the subtotals in the order printed,
    // and each document under the location heading above it.
    Strings groups, numeros;
    std::string loc;
    for (const std::string& r : rows) {
      if (r.rfind("Localidad: ", 0) == 0) loc = r == "Localidad: Oficina" ? "02" : "01";
      if (r.rfind("Localidad: ", 0) == 0 || r == "Desembolso" || r == "Gasto menor" ||
          r.rfind("Total", 0) == 0)
        groups.push_back(r);
      const size_t b = r.find("Beneficiario ");
      if (b != std::string::npos && r.find("Beneficiario Fecha") == std::string::npos)
        numeros.push_back(loc + " " + r.substr(b + 13, 4));
    }
    EXPECT_EQ(groups,
              (Strings{"Localidad: Oficina Principal", "Desembolso", "Total Desembolso 103|#,##0.00",
                       "Gasto menor", "Total Gasto menor 20|#,##0.00", "Localidad: Oficina", "Desembolso",
                       "Total Desembolso 7.5|#,##0.00", "Total general 130.5|#,##0.00"}))
        << ::testing::PrintToString(rows);
    EXPECT_EQ(numeros, c.numeros) << ::testing::PrintToString(rows);
  }
}

// Every amount, the document's and the totals', stands in the column headed
// "Monto", and the amount keeps its cents in the cell's format.
TEST_F(CashReportTest, AmountsStandUnderTheirHeaderInTheSpreadsheet) {
  Doc("DES", 1, -4, -1234567.5);
  Doc("DGM", 1, -3, 20);
  auto& f = Open();
  d_.Click(f.framedesembolsosotrosingresos1.btnbuscar);
  ASSERT_TRUE(f.framesendto.Visible());
  PrintXlsx();
  const testkit::Sheet sheet = testkit::Read(path_);
  std::string monto;
  int numbers = 0;
  for (const auto& [r, cells] : sheet.rows)
    for (const auto& [col, c] : cells) {
      if (c.text == "Monto") monto = col;
      // The amounts, the subtotals and the total; codes and dates are numbers too.
      if (!c.isNumber || (c.number != -1234567.5 && c.number != 20 && c.number != -1234547.5)) continue;
      ++numbers;
      EXPECT_EQ(col, monto) << "row " << r << ": " << c.number;
      EXPECT_EQ(c.format, "#,##0.00");
    }
  EXPECT_EQ(numbers, 5) << "two documents, two subtotals, the total";
  // The dates' two lines stay in a row tall enough for both, above the
  // location's heading rather than under it.
  int desde = 0, localidad = 0;
  for (const auto& [r, cells] : sheet.rows)
    for (const auto& [col, c] : cells) {
      if (c.text.rfind("Desde el ", 0) == 0) desde = r;
      if (c.text.rfind("Localidad: ", 0) == 0 && !localidad) localidad = r;
    }
  ASSERT_GT(desde, 0);
  EXPECT_GT(localidad, desde);
  ASSERT_EQ(sheet.heights.count(desde), 1u);
  EXPECT_GE(sheet.heights.at(desde), 2 * 8.0);
  EXPECT_EQ(testkit::LayoutProblems(*f.ppReport1, true), Strings{});
}

TEST_F(CashReportTest, TheStatusLabelNamesTheChoiceAndAnnulledListsBothAnnulledStatuses) {
  Doc("DES", 1, 0, 1, "P");
  Doc("DES", 2, 0, 2, "A");
  Doc("DES", 3, 0, 4, "N");
  Doc("DES", 4, 0, 8, "R");
  auto& f = Open();
  auto& fr = f.framedesembolsosotrosingresos1;
  struct Case {
    int estado;
    const char* label;
    const char* total;
  } cases[] = {{CashSearch::Todas, "Estado: (Todas)", "Total general 15|#,##0.00"},
               {CashSearch::Pendientes, "Estado: (Pendientes)", "Total general 1|#,##0.00"},
               {CashSearch::Autorizadas, "Estado: (Autorizadas)", "Total general 2|#,##0.00"},
               {CashSearch::Anuladas, "Estado: (Anuladas)", "Total general 12|#,##0.00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    d_.Choose(fr.rgestado, c.estado);
    d_.Click(fr.btnbuscar);
    const Strings rows = PrintXlsx();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(), [&](const std::string& r) {
      return r.find(c.label) != std::string::npos;
    })) << ::testing::PrintToString(rows);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.back(), c.total) << "the grand total is the last line";
    EXPECT_EQ(f.ppReport1->Find("memfiltro").text,
              "Desde el " + Ddmmyyyy(hoy_.AddDays(-10)) + "\nHasta el " + Ddmmyyyy(hoy_));
  }
}

TEST_F(CashReportTest, ThePrintIsRecordedOnceTheFileIsWritten) {
  Doc("OI", 1, 0, 50);
  auto& f = Open();
  d_.Choose(f.framedesembolsosotrosingresos1.rgtipo, CashSearch::OtrosIngresos);
  d_.Click(f.framedesembolsosotrosingresos1.btnbuscar);
  ASSERT_TRUE(f.framesendto.Visible());
  EXPECT_EQ(Audit(), "") << "a search alone records nothing";
  d_.Click(f.framesendto.btnpdf);
  d_.Click(f.framesendto.UniButton3);
  const std::string url = m().gsReportname;
  ASSERT_EQ(url.rfind(d_.CacheUrl(), 0), 0u) << url;
  EXPECT_TRUE(std::filesystem::exists(d_.CachePath() + url.substr(d_.CacheUrl().size())));
  EXPECT_EQ(Audit(), "reporte_dcaj_oi|DCOI|0|Reporte de desembolsos y otros ingresos; ");
}

}  // namespace
}  // namespace balemo::receivablestest
