// The cash document search: each filter, the status and receipt choices,
// the kind, the three orders, the user's own divisions and locations when
// none is chosen, and a typed beneficiary bound whatever quotes it carries.
// And the authorisation picker: pending documents only, in either mode, the
// chosen one handed to the entry form, which decides it and closes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cash_fixture.h"
#include "receivables/cash/uautorizardesembolsos.h"
#include "receivables/cash/udesembolsosotrosingresos.h"
#include "receivables/cash/uframedesembolsosotrosingresos.h"
#include "receivables/receivablesforms.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using receivables::CashSearch;

class CashSearchTest : public CashSaveTest {
 protected:
  CashSearchTest() {
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01','02')";
    struct Doc {
      const char *loc, *tdo;
      int numero;
      const char* cdc;
      int dia, mes;
      const char *beneficiario, *ncf, *estado;
    } docs[] = {{"01", "DES", 1, "GV", 1, 3, "Juan Perez", "", "P"},
                {"01", "DES", 2, "GV", 2, 3, "O'Neil Ramirez", "B0100000001", "A"},
                {"02", "DES", 3, "VR", 1, 3, "Maria", nullptr, "R"},
                {"01", "DES", 4, "GV", 3, 3, "juana", "", "N"},
                {"01", "OI", 1, "VR", 1, 3, "Cliente", "", "P"},
                {"01", "DES", 5, "GV", 10, 4, "Fuera de fecha", "", "P"}};
    db::Query q(&conn());
    q.SQL.SetText(
        "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, "
        "cdc_codigo,"
        " dec_fecha, dec_beneficiario, dec_ncf, dec_estado, dec_monto)"
        " values ('01', :loc, :tdo, :numero, 'C1', :cdc, :fecha, :beneficiario, :ncf, :estado, 100)");
    for (const Doc& d : docs) {
      q.ParamByName("loc").SetAsString(d.loc);
      q.ParamByName("tdo").SetAsString(d.tdo);
      q.ParamByName("numero").SetAsInteger(d.numero);
      q.ParamByName("cdc").SetAsString(d.cdc);
      q.ParamByName("fecha").SetAsDateTime(DateTime::FromYMD(2026, d.mes, d.dia));
      q.ParamByName("beneficiario").SetAsString(d.beneficiario);
      if (d.ncf)
        q.ParamByName("ncf").SetAsString(d.ncf);
      else
        q.ParamByName("ncf").Clear();
      q.ParamByName("estado").SetAsString(d.estado);
      q.ExecSQL();
    }
  }
  static CashSearch March() {
    CashSearch s;
    s.desde = DateTime::FromYMD(2026, 3, 1);
    s.hasta = DateTime::FromYMD(2026, 3, 31);
    return s;
  }
  // The documents found, as "type-number" in the order given.
  std::string Found(const CashSearch& s) {
    db::Query q(&conn());
    receivables::PrepareCashSearch(q, s, m());
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next())
      out += (out.empty() ? "" : " ") + q.FieldByName("tdo_codigo").AsString() + "-" +
             q.FieldByName("dec_codigo").AsString();
    return out;
  }
};

TEST_F(CashSearchTest, EachChoiceNarrowsTheSearch) {
  struct Case {
    const char* name;
    std::function<void(CashSearch&)> choose;
    const char* found;
  } cases[] = {
      {"all disbursements by date", [](CashSearch&) {}, "DES-1 DES-3 DES-2 DES-4"},
      {"other income", [](CashSearch& s) { s.tipo = CashSearch::OtrosIngresos; }, "OI-1"},
      {"pending", [](CashSearch& s) { s.estado = CashSearch::Pendientes; }, "DES-1"},
      {"authorised", [](CashSearch& s) { s.estado = CashSearch::Autorizadas; }, "DES-2"},
      {"annulled, 'R' and 'N'", [](CashSearch& s) { s.estado = CashSearch::Anuladas; }, "DES-3 DES-4"},
      {"with receipt number", [](CashSearch& s) { s.ncf = CashSearch::ConNcf; }, "DES-2"},
      {"without, null or blank", [](CashSearch& s) { s.ncf = CashSearch::SinNcf; }, "DES-1 DES-3 DES-4"},
      {"location", [](CashSearch& s) { s.loc = "02"; }, "DES-3"},
      {"division", [](CashSearch& s) { s.div = "01"; }, "DES-1 DES-3 DES-2 DES-4"},
      {"another division", [](CashSearch& s) { s.div = "02"; }, ""},
      {"box", [](CashSearch& s) { s.caj = "C1"; }, "DES-1 DES-3 DES-2 DES-4"},
      {"concept", [](CashSearch& s) { s.cdc = "VR"; }, "DES-3"},
      {"beneficiary, any case and part", [](CashSearch& s) { s.beneficiario = "JUAN"; }, "DES-1 DES-4"},
      {"beneficiary with a quote", [](CashSearch& s) { s.beneficiario = "o'neil"; }, "DES-2"},
      {"a quote that would widen", [](CashSearch& s) { s.beneficiario = "x' or '1'='1"; }, ""},
      {"a quoted location", [](CashSearch& s) { s.loc = "01' or '1'='1"; }, ""},
      {"order by number: concept, then number", [](CashSearch& s) { s.orden = CashSearch::PorNumero; },
       "DES-1 DES-2 DES-4 DES-3"},
      {"order by concept: number, date, concept", [](CashSearch& s) { s.orden = CashSearch::PorConcepto; },
       "DES-1 DES-2 DES-3 DES-4"},
      {"a later range", [](CashSearch& s) { s.desde = s.hasta = DateTime::FromYMD(2026, 4, 10); }, "DES-5"},
  };
  for (const Case& c : cases) {
    CashSearch s = March();
    c.choose(s);
    EXPECT_EQ(Found(s), c.found) << c.name;
  }
  EXPECT_EQ(Q("select count(*) from desembolsos_caja"), "6");
}

// With no location chosen, only the user's own locations are searched.
TEST_F(CashSearchTest, NoLocationChosenMeansTheUsersOwn) {
  m().gslocsusr = "('01')";
  EXPECT_EQ(Found(March()), "DES-1 DES-2 DES-4");
  m().gslocsusr = "";
  EXPECT_EQ(Found(March()), "");
}

// The picker offers pending documents only, whatever status the browser
// sends, in both modes; "Aceptar" opens the entry form on the chosen
// document in the picker's mode; the decision there closes the form.
TEST_F(CashSearchTest, ThePickerHandsAPendingDocumentToTheFormWhichDecidesIt) {
  receivables::RegisterReceivablesForms();
  Exec(conn(), "delete from desembolsos_caja");
  ASSERT_TRUE(SaveCashDocument(m(), Disbursement()).saved);
  ASSERT_TRUE(SaveCashDocument(m(), Disbursement()).saved);
  Exec(conn(), "update desembolsos_caja set dec_estado = 'A' where dec_codigo = 2");
  struct Case {
    const char* item;  // the menu item that opens the picker
    bool autorizar;
    const char* caption;
    const char* estado;
    const char* trs;
  } cases[] = {
      {"Desembolsosdecaja2", true, "Autorización de desembolsos y otros ingresos", "A", "A|1500"},
      {"Desembolsosyotrosingresos2", false, "Anulación de desembolsos y otros ingresos", "R", "R|0"}};
  for (const Case& c : cases) {
    Exec(conn(), "update desembolsos_caja set dec_estado = 'P' where dec_codigo = 1");
    testkit::UiDriver d;
    const core::MenuCommand* item = core::FindMenuCommand(c.item);
    ASSERT_NE(item, nullptr);
    receivables::Tfautorizardesembolsos* opened = nullptr;
    d.Run([&] {
      opened = dynamic_cast<receivables::Tfautorizardesembolsos*>(&core::FindMenuTarget(*item)());
      opened->Show();
    });
    ASSERT_NE(opened, nullptr);
    auto& p = *opened;
    EXPECT_EQ(p.Caption(), c.caption);
    auto& f = p.framedesembolso;
    EXPECT_EQ(f.rgestado.ItemIndex(), CashSearch::Pendientes);
    d.Choose(f.rgestado, CashSearch::Todas);
    d.Click(f.btnbuscar);
    ASSERT_TRUE(f.pnldesembolso.Visible()) << c.caption;
    EXPECT_EQ(f.qrydatos.RecordCount(), 1) << c.caption;
    EXPECT_EQ(f.qrydatos.FieldByName("dec_codigo").AsString(), "1");
    d.Click(f.Aceptar);
    auto& e = d.Form<receivables::Tfdesembolsosotrosingresos>();
    EXPECT_EQ(e.editdec_codigo.Text(), "1") << c.caption;
    EXPECT_TRUE(e.pnlautorizaranular.Visible());
    EXPECT_EQ(e.btnautorizar.Visible(), c.autorizar);
    EXPECT_EQ(e.btnanular.Visible(), !c.autorizar);
    EXPECT_FALSE(e.btnbuscar.Enabled());
    d.Click(c.autorizar ? e.btnautorizar : e.btnanular);
    EXPECT_TRUE(e.frameproceso.Visible());
    d.ClearMessages();
    d.Click(e.frameproceso.btnAceptar);
    EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{"proceso terminado"}) << c.caption;
    EXPECT_EQ(d.session().FindFormInstance<receivables::Tfdesembolsosotrosingresos>(), nullptr) << c.caption;
    EXPECT_EQ(Rows("select dec_estado from desembolsos_caja where dec_codigo = 1"),
              std::string(c.estado) + "; ");
    EXPECT_EQ(Rows("select trs_estado, trs_monto from cuadre_caja_detalle where trs_numero = 1"),
              std::string(c.trs) + "; ");
    d.CloseForm(p);
  }
}

// A document decided by another session after the picker handed it over:
// the form says so and stays open, nothing written.
TEST_F(CashSearchTest, TheFormStaysOpenWithTheReasonWhenTheDocumentWasDecidedMeanwhile) {
  receivables::RegisterReceivablesForms();
  Exec(conn(), "delete from desembolsos_caja");
  ASSERT_TRUE(SaveCashDocument(m(), Disbursement()).saved);
  testkit::UiDriver d;
  auto& p = d.Open<receivables::Tfautorizardesembolsos>();
  d.Run([&] { p.SetDecision(core::DecisionMode::Authorise); });
  d.Click(p.framedesembolso.btnbuscar);
  d.Click(p.framedesembolso.Aceptar);
  auto& e = d.Form<receivables::Tfdesembolsosotrosingresos>();
  ASSERT_EQ(e.editdec_codigo.Text(), "1");
  Exec(conn(), "update desembolsos_caja set dec_estado = 'R'");
  d.ClearMessages();
  d.Click(e.btnautorizar);
  d.Click(e.frameproceso.btnAceptar);
  EXPECT_EQ(d.LastMessage(), "status trs no valido");
  EXPECT_EQ(d.session().FindFormInstance<receivables::Tfdesembolsosotrosingresos>(), &e);
  EXPECT_TRUE(e.Visible());
  EXPECT_EQ(Rows("select dec_estado from desembolsos_caja"), "R; ");
  EXPECT_EQ(Rows("select distinct dec_estado from desembolsos_caja_dcontable"), "P; ");
  EXPECT_EQ(Rows("select coalesce(trs_estado, '-') from cuadre_caja_detalle"), "-; ");
}

// The entry form's search finds a document of the form's kind and loads it.
TEST_F(CashSearchTest, TheEntryFormsSearchLoadsTheChosenDocument) {
  receivables::RegisterReceivablesForms();
  m().qryLocalidadesdivisionesusuario.Close();
  testkit::UiDriver d;
  auto& e = OpenEntry(d, "Desembolsos de caja");
  EXPECT_FALSE(e.pnlautorizaranular.Visible());
  d.Click(e.btnbuscar);
  auto& f = e.framefiltro;
  ASSERT_TRUE(f.Visible());
  EXPECT_EQ(f.rgtipo.ItemIndex(), CashSearch::Desembolsos);
  d.Type(f.dtpfechainicio, "01/03/2026");
  d.Type(f.dtpfechafin, "31/03/2026");
  d.Type(f.editbeneficiario, "o'neil");
  d.Click(f.btnbuscar);
  ASSERT_EQ(f.qrydatos.RecordCount(), 1);
  d.Click(f.Aceptar);
  EXPECT_FALSE(f.Visible());
  EXPECT_EQ(e.editdec_codigo.Text(), "2");
  EXPECT_EQ(e.editdec_beneficiario.Text(), "O'Neil Ramirez");
  // The locations are the form's own list: the session's, which other forms
  // show, is left as it was.
  EXPECT_EQ(e.dbllocalidad.KeyValue(), "01");
  EXPECT_TRUE(e.qrylocalidades.Active());
  EXPECT_FALSE(m().qryLocalidadesdivisionesusuario.Active());
}

// A month of more disbursements than two windows: the frame's grid holds a
// window of them in the search's order, the list counts them all when the
// grid asks, and the document picked at the end of the list is the one the
// entry form loads.
TEST_F(CashSearchTest, ASearchFindingManyHoldsAWindowAndThePickedDocumentIsLoaded) {
  const int muchos = 2 * db::RowWindow::kRows + 40;
  db::Query q(&conn());
  q.SQL.SetText(
      "insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, cdc_codigo,"
      " dec_fecha, dec_beneficiario, dec_ncf, dec_estado, dec_monto)"
      " values ('01', '01', 'DES', :numero, 'C1', 'GV', :fecha, 'Suplidor', '', 'A', 50)");
  for (int i = 0; i < muchos; ++i) {
    q.ParamByName("numero").SetAsInteger(1000 - i);  // numbers against the dates' order
    q.ParamByName("fecha").SetAsDateTime(DateTime::FromYMD(2026, 3, 4 + i % 20));
    q.ExecSQL();
  }
  std::vector<std::string> esperado;  // "DES-number" in the search's order
  {
    const std::string todos = Found(March());
    for (size_t at = 0; at < todos.size();) {
      const size_t end = std::min(todos.find(' ', at), todos.size());
      esperado.push_back(todos.substr(at, end - at));
      at = end + 1;
    }
  }
  ASSERT_GT(esperado.size(), static_cast<size_t>(muchos));
  receivables::RegisterReceivablesForms();
  testkit::UiDriver d;
  auto& e = OpenEntry(d, "Desembolsos de caja");
  d.Click(e.btnbuscar);
  auto& f = e.framefiltro;
  d.Type(f.dtpfechainicio, "01/03/2026");
  d.Type(f.dtpfechafin, "31/03/2026");
  d.Click(f.btnbuscar);
  ASSERT_LE(f.qrydatos.RecordCount(), db::RowWindow::kRows);
  int r = 0;
  for (f.qrydatos.First(); !f.qrydatos.Eof(); f.qrydatos.Next(), ++r)
    ASSERT_EQ(f.qrydatos.FieldByName("tdo_codigo").AsString() + "-" +
                  f.qrydatos.FieldByName("dec_codigo").AsString(),
              esperado[r])
        << "row " << r;
  d.ScrollTo(f.gridDatos, 0);
  EXPECT_EQ(f.ventana.Count(), static_cast<int>(esperado.size()));
  d.ChooseRow(f.gridDatos, static_cast<int>(esperado.size()) - 1);
  d.Click(f.Aceptar);
  EXPECT_EQ("DES-" + e.editdec_codigo.Text(), esperado.back());
  EXPECT_LE(f.qrydatos.RecordCount(), db::RowWindow::kRows);
}

}  // namespace
}  // namespace balemo::receivablestest
