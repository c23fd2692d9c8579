// The inventory transactions report: the three menu commands in one session,
// each showing the form in its own mode whatever was open before; which
// documents each filter keeps; the article per format; the transfers' type
// and location totals and the destination their documents keep; the
// purchases summary with its returns and the net of each column.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/core_fixture.h"
#include "core/menucommands.h"
#include "reports/reportsforms.h"
#include "reports/stock/ureportetransaccionesinventario.h"
#include "testkit/pdftext.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::reportstest {
namespace {

using coretest::Exec;
using reports::Tfreportetransaccionesinventario;
using V = std::vector<std::string>;

// One article line of a document: Add stores its quantity, its unit cost and their product as the
// line's net.
struct Line {
  const char* art;
  double cantidad, costo;
};

// A document as stored, its net the sum of its lines unless given.
struct Doc {
  const char *loc, *tdo;
  // Numbers repeat across locations and types (AE 1 exists in locations 01, 02 and 03), so a
  // document is told apart by location, type and number together. The days count from today,
  // negative for the past.
  int numero, dias;
  // Designated initializers must name the fields in this declaration order, so moving a field
  // breaks the calls that build a Doc. Pointers left null reach the insert as empty strings.
  const char *estado = "A", *sup = nullptr, *alm = "01", *locDestino = nullptr, *almDestino = nullptr;
  std::vector<Line> lines = {{"A", 1, 10}};
  // A negative gross asks Add for the sum of the lines; zero would be kept as given. Purchases set
  // it themselves, so header and lines can differ: CO-1 has a line of 9 x 10 = 90 under a gross of
  // 100, and its net is 100 - 10 + 16.2 = 106.2.
  double bruto = -1, descuento = 0, itbis = 0;
  const char* cia = "01";
};

// Stores one set of adjustments, transfers, purchases and returns for all the tests, then drives
// the form through its controls. A test calls Command first, then Reset, its own choices and
// Print; Read looks at the rows of that print and Printed at its PDF. The expected totals are sums
// over this whole set, so a document added inside the last week changes them in several tests.
class TransactionReportTest : public coretest::CoreTest {
 protected:
  TransactionReportTest() {
    // Locations 02 and 03 both get documents later, but only 02 is granted to the user here; 03
    // exists to be left out. Company 02 has its own AE type for the same purpose.
    Exec(conn(), R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion)
 values ('01', '02', '02', 'Santiago'), ('01', '03', '01', 'La Vega');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion)
 values ('01', '02', 'Almacén Santiago'), ('01', '03', 'Almacén La Vega');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra compañía');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '01', 'Otra');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Otra');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)
 values ('01', 'AE', 'Entrada por ajuste', 'AJ', 'E'), ('01', 'AS', 'Salida por ajuste', 'AJ', 'S'),
        ('01', 'TE', 'Transferencia', 'TR', 'S'), ('01', 'TS', 'Transferencia a sucursal', 'TR', 'S'),
        ('01', 'CO', 'Compra', 'CO', 'E'), ('01', 'CL', 'Compra local', 'CO', 'E'),
        ('01', 'DC', 'Devolución de compra', 'DC', 'S'), ('02', 'AE', 'Entrada', 'AJ', 'E');
insert into suplidores (cia_codigo, sup_codigo, sup_nombre)
 values ('01', 'S1', 'Ferretería Ochoa'), ('01', 'S2', 'Cementos del Cibao');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia)
 values ('01', '01', 'A', 'Tornillo', 'T-1'), ('01', '01', 'B', 'Tuerca', 'T-2'), ('01', '01', 'C', 'Arandela', 'T-3');
)sql");
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
    // The user holds both companies, so the document of company 02 can only stay out because the
    // report keeps to the session's company.
    m().gsciasusr = "('01','02')";
    // Must come before the first Add or Return, which date their documents relative to it.
    // Relative dates keep the data inside the week the tests ask for, whatever day they run.
    hoy_ = m().ServerToday();
    // Adjustments: day -2 and -1 in location 01, day -1 in 02; one in a
    // location the user lacks, one of the other company, one of last month.
    Add({.loc = "01",
         .tdo = "AE",
         .numero = 1,
         .dias = -2,
         .sup = "S1",
         .lines = {{"A", 2, 10}, {"B", 1, 5}}});
    Add({.loc = "01", .tdo = "AS", .numero = 1, .dias = -1, .estado = "P", .lines = {{"C", 1, 7}}});
    Add({.loc = "02",
         .tdo = "AE",
         .numero = 1,
         .dias = -1,
         .estado = "N",
         .alm = "02",
         .lines = {{"B", 3, 4}}});
    Add({.loc = "01", .tdo = "AE", .numero = 2, .dias = -1, .estado = "R", .lines = {{"A", 1, 100}}});
    // Takes the default line, one A at 10. If it were read, location 03 would show up as an extra
    // row and a third total.
    Add({.loc = "03", .tdo = "AE", .numero = 1, .dias = 0, .alm = "03"});
    Add({.loc = "01", .tdo = "AE", .numero = 5, .dias = 0, .cia = "02"});
    // Thirty days back falls outside the seven days that Week types, so this document proves the
    // date range is applied.
    Add({.loc = "01", .tdo = "AE", .numero = 9, .dias = -30});
    // Transfers: in location 01 a TE, a TS and a TE again, day after day.
    Add({.loc = "01",
         .tdo = "TE",
         .numero = 1,
         .dias = -2,
         .locDestino = "02",
         .almDestino = "02",
         .lines = {{"A", 2, 10}, {"B", 1, 5}}});
    Add({.loc = "01",
         .tdo = "TS",
         .numero = 1,
         .dias = -1,
         .locDestino = "01",
         .almDestino = "03",
         .lines = {{"A", 1, 3}}});
    Add({.loc = "01",
         .tdo = "TE",
         .numero = 2,
         .dias = 0,
         .estado = "P",
         .locDestino = "02",
         .almDestino = "02",
         .lines = {{"C", 1, 7}}});
    Add({.loc = "02",
         .tdo = "TE",
         .numero = 1,
         .dias = -1,
         .alm = "02",
         .locDestino = "01",
         .almDestino = "01",
         .lines = {{"B", 2, 4}}});
    // Purchases: CO-1 and CL-1 share their number on following days.
    Add({.loc = "01",
         .tdo = "CO",
         .numero = 1,
         .dias = -2,
         .sup = "S1",
         .lines = {{"A", 9, 10}},
         .bruto = 100,
         .descuento = 10,
         .itbis = 16.2});
    Add({.loc = "01",
         .tdo = "CL",
         .numero = 1,
         .dias = -1,
         .sup = "S2",
         .lines = {{"B", 10, 5}},
         .bruto = 50,
         .itbis = 9});
    Add({.loc = "02",
         .tdo = "CO",
         .numero = 1,
         .dias = -1,
         .estado = "P",
         .sup = "S1",
         .alm = "02",
         .lines = {{"C", 2, 10}},
         .bruto = 20,
         .itbis = 3.6});
    // The return of location 01 nets 10 - 1 + 1.62 = 10.62 and the one of 02 nets 5 + 0.9 = 5.90,
    // together 16.52. The third, of 99, is dated thirty days back and would stand out in any total
    // that ignored the dates.
    Return("01", 1, -1, "S1", "A", 10, 1, 1.62);
    Return("02", 1, -1, "S2", "B", 5, 0, 0.9);
    Return("01", 2, -30, "S1", "A", 99, 0, 0);
    // Command looks up the menu item's target, so the report forms have to be registered before a
    // test starts.
    reports::RegisterReportForms();
  }

  // Writes the lines first, adding up their net on the way, because the header's gross may depend
  // on that sum. The destination warehouse goes both on the lines and on the header; one test
  // blanks it on the lines to see which of the two the report uses.
  void Add(const Doc& d) {
    double neto = 0;
    int item = 0;
    for (const Line& l : d.lines) {
      db::Query q(&conn());
      q.SQL.SetText(R"sql(
insert into transacciones_inv_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, alm_codigo,
  alm_destino, tpi_codigo, art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_neto)
values (:cia, :loc, :tdo, :num, :item, :alm, :almd, '01', :art, :q, :c, :t))sql");
      q.ParamByName("cia").SetAsString(d.cia);
      q.ParamByName("loc").SetAsString(d.loc);
      q.ParamByName("tdo").SetAsString(d.tdo);
      q.ParamByName("num").SetAsInteger(d.numero);
      // Items count from 1 within each document.
      q.ParamByName("item").SetAsInteger(++item);
      q.ParamByName("alm").SetAsString(d.alm);
      q.ParamByName("almd").SetAsString(d.almDestino ? d.almDestino : "");
      q.ParamByName("art").SetAsString(l.art);
      q.ParamByName("q").SetAsFloat(l.cantidad);
      q.ParamByName("c").SetAsFloat(l.costo);
      q.ParamByName("t").SetAsFloat(l.cantidad * l.costo);
      q.ExecSQL();
      neto += l.cantidad * l.costo;
    }
    // The test is for a negative value, not for zero, so a document can be stored with a gross of
    // zero in spite of its lines.
    const double bruto = d.bruto >= 0 ? d.bruto : neto;
    db::Query q(&conn());
    q.SQL.SetText(R"sql(
insert into transacciones_inv (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_referencia,
  tri_concepto, alm_codigo, sup_codigo, loc_destino, alm_destino, tri_costo_bruto, tri_total_descuento,
  tri_total_itbis, tri_costo_neto, tri_estado)
values (:cia, :loc, :tdo, :num, :fecha, :ref, :concepto, :alm, :sup, :locd, :almd, :bruto, :desc, :itbis, :neto,
  :estado))sql");
    q.ParamByName("cia").SetAsString(d.cia);
    q.ParamByName("loc").SetAsString(d.loc);
    q.ParamByName("tdo").SetAsString(d.tdo);
    q.ParamByName("num").SetAsInteger(d.numero);
    q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(d.dias));
    q.ParamByName("ref").SetAsString(std::string("R-") + d.tdo + std::to_string(d.numero));
    q.ParamByName("concepto").SetAsString(std::string("Concepto ") + d.tdo);
    q.ParamByName("alm").SetAsString(d.alm);
    q.ParamByName("sup").SetAsString(d.sup ? d.sup : "");
    q.ParamByName("locd").SetAsString(d.locDestino ? d.locDestino : "");
    q.ParamByName("almd").SetAsString(d.almDestino ? d.almDestino : "");
    q.ParamByName("bruto").SetAsFloat(bruto);
    q.ParamByName("desc").SetAsFloat(d.descuento);
    q.ParamByName("itbis").SetAsFloat(d.itbis);
    // The header's net comes from gross, discount and tax, not from the lines. For an adjustment
    // or transfer, with no discount or tax, both agree: 2 x 10 + 1 x 5 = 25 for AE 1.
    q.ParamByName("neto").SetAsFloat(bruto - d.descuento + d.itbis);
    q.ParamByName("estado").SetAsString(d.estado);
    q.ExecSQL();
  }

  // A purchase return of one article, its gross, discount and tax.
  void Return(const char* loc, int numero, int dias, const char* sup, const char* art, double bruto,
              double descuento, double itbis) {
    db::Query q(&conn());
    // The location code is bound once and also serves as the warehouse code, so a return can only
    // be made for a location with a warehouse of the same code. The state is fixed at A, which is
    // why choosing updated documents leaves the returns' total unchanged.
    q.SQL.SetText(R"sql(
insert into devolucion_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, tri_referencia,
  alm_codigo, sup_codigo, tri_costo_bruto, tri_total_descuento, tri_total_itbis, tri_costo_neto, tri_estado)
values ('01', :loc, 'DC', :num, :fecha, 'DEV', :loc, :sup, :bruto, :desc, :itbis, :neto, 'A'))sql");
    q.ParamByName("loc").SetAsString(loc);
    q.ParamByName("num").SetAsInteger(numero);
    q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(dias));
    q.ParamByName("sup").SetAsString(sup);
    q.ParamByName("bruto").SetAsFloat(bruto);
    q.ParamByName("desc").SetAsFloat(descuento);
    q.ParamByName("itbis").SetAsFloat(itbis);
    q.ParamByName("neto").SetAsFloat(bruto - descuento + itbis);
    q.ExecSQL();
    db::Query l(&conn());
    l.SQL.SetText(R"sql(
insert into devolucion_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, tpi_codigo,
  art_codigo, dti_cantidad, dti_costo_neto)
values ('01', :loc, 'DC', :num, 1, '01', :art, 1, :neto))sql");
    l.ParamByName("loc").SetAsString(loc);
    l.ParamByName("num").SetAsInteger(numero);
    l.ParamByName("art").SetAsString(art);
    // The single line carries the whole net of the return, tax included, so lines and header
    // agree.
    l.ParamByName("neto").SetAsFloat(bruto - descuento + itbis);
    l.ExecSQL();
  }

  // What the menu item does: its form opened with its argument, then shown.
  Tfreportetransaccionesinventario& Command(const char* item) {
    const auto* cmd = core::FindMenuCommand(item);
    EXPECT_NE(cmd, nullptr) << item;
    auto open = core::FindMenuTarget(*cmd);
    EXPECT_TRUE(open) << item;
    ui::Form* form = nullptr;
    d_.Run([&] {
      form = &open();
      form->Show();
    });
    f_ = dynamic_cast<Tfreportetransaccionesinventario*>(form);
    EXPECT_NE(f_, nullptr);
    return *f_;
  }

  static std::string Ddmmyyyy(const DateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
    return buf;
  }
  // Types both ends through the date boxes. The documents dated 0, -1 and -2 days fall inside,
  // those of -30 outside.
  void Week() {
    d_.Type(f_->framefiltro.dtpinicio, Ddmmyyyy(hoy_.AddDays(-7)));
    d_.Type(f_->framefiltro.dtpfin, Ddmmyyyy(hoy_));
  }
  // Back to the start choices, over the last week.
  void Reset() {
    auto& fr = f_->framefiltro;
    d_.Run([&] {
      fr.cbFormato.SetItemIndex(0);
      fr.cbestado.SetItemIndex(0);
      for (auto* l : {&fr.dbllocalidad, &fr.dbldivision, &fr.dbltipodocmto, &fr.dblalmacen,
                      &fr.dbllocalidaddestino, &fr.dblalmacendestino})
        l->SetKeyValue("");
      fr.editsuplidor.SetText("");
      fr.editproducto.SetText("");
    });
    Week();
  }
  // Fills the box as a finished search would: the name to show in the text and the code in the
  // hint. The report filters by the code, so the text only has to be non-blank.
  void Pick(ui::Edit& e, const std::string& shown, const std::string& code) {
    d_.Run([&] {
      e.SetText(shown);
      e.SetHint(code);
    });
  }
  // Clears the messages, the report name and the rows of the previous print before the click.
  // Without that, a print that finds nothing would leave the old file and rows in place and the
  // checks after it would pass on them.
  void Print() {
    d_.ClearMessages();
    m().gsReportname.clear();
    f_->qrytransacciones.Close();
    d_.Click(f_->UniButton1);
  }

  // What the last print read: location/type/number (and the article of lines).
  V Read() {
    // A query that was never opened gives an empty list, the same as one without rows.
    V out;
    auto& q = f_->qrytransacciones;
    if (!q.Active()) return out;
    // Only the detailed format selects the article, so its presence tells the two formats apart: a
    // summary row reads 01/AE/1, a detail row 01/AE/1/A.
    const bool lineas = q.FindField("art_codigo");
    for (q.First(); !q.Eof(); q.Next())
      out.push_back(q.FieldByName("loc_codigo").AsString() + "/" + q.FieldByName("tdo_codigo").AsString() +
                    "/" + q.FieldByName("tri_codigo").AsString() +
                    (lineas ? "/" + q.FieldByName("art_codigo").AsString() : ""));
    return out;
  }
  // The printed lines of the last print, all pages together.
  V Printed() { return testkit::PdfAllLines(testkit::PreviewFile(d_.CachePath(), m().gsReportname)); }
  // Matches the whole printed line, so a column too many or a different amount fails it. Shows
  // accepts the text anywhere within a line.
  static bool Has(const V& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static bool Shows(const V& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(text) != l.npos; });
  }
  // Counts the lines that hold the text, not its occurrences; a line with it twice counts once.
  static int Count(const V& lines, const std::string& text) {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [&](const std::string& l) { return l.find(text) != l.npos; }));
  }
  // Gives the types the filter offers, in the order of its query, and leaves that query at its
  // end.
  V Types() {
    V out;
    auto& q = f_->framefiltro.qrytiposdocumentos;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("tdo_codigo").AsString());
    return out;
  }

  testkit::UiDriver d_;
  DateTime hoy_;
  Tfreportetransaccionesinventario* f_ = nullptr;
};

TEST_F(TransactionReportTest, EachCommandShowsItsModeAlsoOverTheOpenForm) {
  // What one menu item must produce on the shared form. The rows are expected by location, then
  // date, then type: TS 1 of yesterday stands between TE 1 of two days ago and TE 2 of today.
  struct Mode {
    const char* item;
    const char* caption;
    V types;
    bool destino;
    const char* titulo;  // of the summary
    V read;
  };
  const Mode ajuste{
      "Entradasysalidasdeproductos2",  "Reporte de entradas y salidas de inventario", V{"AE", "AS"}, false,
      "Reporte de entradas y salidas", V{"01/AE/1", "01/AE/2", "01/AS/1", "02/AE/1"}};
  const Mode transferencia{"ransferencias3",
                           "Reporte de transferencias de inventario",
                           V{"TE", "TS"},
                           true,
                           "Reporte de Transferencias entre almacenes",
                           V{"01/TE/1", "01/TS/1", "01/TE/2", "02/TE/1"}};
  const Mode compra{"Compras5", "Reporte de compras", V{"CL", "CO"},
                    false,      "Reporte de Compras", V{"01/CO/1", "01/CL/1", "02/CO/1"}};
  Tfreportetransaccionesinventario* first = nullptr;
  // Each of the three modes comes up at least twice and after a different one, and the last is
  // repeated over itself. The list must end with the adjustments, because the check after the loop
  // expects their caption.
  for (const Mode* mode : {&compra, &ajuste, &transferencia, &compra, &transferencia, &ajuste, &ajuste}) {
    SCOPED_TRACE(mode->item);
    auto& f = Command(mode->item);
    if (!first) first = &f;
    EXPECT_EQ(&f, first) << "one form per session";
    EXPECT_EQ(f.Caption(), mode->caption);
    EXPECT_EQ(Types(), mode->types);
    EXPECT_EQ(f.framefiltro.dbllocalidaddestino.Visible(), mode->destino);
    EXPECT_EQ(f.framefiltro.dblalmacendestino.label.Visible(), mode->destino);
    EXPECT_EQ(f.framefiltro.frasuplidor.Visible(), !mode->destino);
    Reset();
    Print();
    EXPECT_EQ(Read(), mode->read);
    // Stops the test here when there is no report, as the next line dereferences it.
    ASSERT_TRUE(f.ppReport);
    EXPECT_EQ(f.ppReport->Find("lbltitulo").text, mode->titulo);
  }
  // Shown again without a kind word (back from another tab): the mode stays.
  d_.Run([&] { first->Show(); });
  EXPECT_EQ(first->Caption(), ajuste.caption);
}

TEST_F(TransactionReportTest, AChosenTypeOfAnotherModeGoesWithTheMode) {
  auto& f = Command("Compras5");
  // CL belongs to the purchases, and the destination is a control that mode hides. Neither may
  // narrow the adjustments opened next: with either left in force the four documents would not all
  // be read.
  d_.ChooseKey(f.framefiltro.dbltipodocmto, "CL");
  d_.ChooseKey(f.framefiltro.dbllocalidaddestino, "02");
  Command("Entradasysalidasdeproductos2");
  EXPECT_EQ(f.framefiltro.dbltipodocmto.KeyValue(), "");
  // Only the dates are set. Reset would clear the type and the destination itself and hide a
  // choice that had survived the change of mode.
  Week();
  Print();
  EXPECT_EQ(Read(), (V{"01/AE/1", "01/AE/2", "01/AS/1", "02/AE/1"}));
}

TEST_F(TransactionReportTest, EachFilterKeepsItsDocuments) {
  Command("Entradasysalidasdeproductos2");
  auto& fr = f_->framefiltro;
  // Each case starts from Reset, so its setter holds just the one filter under test. The first
  // sets none and gives the list the others narrow. With article B the summary keeps 01/AE/1 whole
  // although it also holds A, while the detail drops the line of A. The code with quotes must be
  // compared as one plain value, which no article has.
  struct Case {
    const char* name;
    std::function<void()> set;
    V read;
  } cases[] = {
      {"the week, the user's locations of the session company only", [] {},
       V{"01/AE/1", "01/AE/2", "01/AS/1", "02/AE/1"}},
      {"pending", [&] { d_.Choose(fr.cbestado, 1); }, V{"01/AS/1"}},
      {"updated", [&] { d_.Choose(fr.cbestado, 2); }, V{"01/AE/1"}},
      {"annulled: R and N", [&] { d_.Choose(fr.cbestado, 3); }, V{"01/AE/2", "02/AE/1"}},
      {"division", [&] { d_.ChooseKey(fr.dbldivision, "02"); }, V{"02/AE/1"}},
      {"location", [&] { d_.Run([&] { fr.dbllocalidad.SetKeyValue("01"); }); },
       V{"01/AE/1", "01/AE/2", "01/AS/1"}},
      {"warehouse", [&] { d_.Run([&] { fr.dblalmacen.SetKeyValue("02"); }); }, V{"02/AE/1"}},
      {"type", [&] { d_.ChooseKey(fr.dbltipodocmto, "AS"); }, V{"01/AS/1"}},
      {"supplier", [&] { Pick(fr.editsuplidor, "Ferretería Ochoa", "S1"); }, V{"01/AE/1"}},
      {"a cleared supplier keeps its code in the hint but no longer filters",
       [&] {
         Pick(fr.editsuplidor, "Ferretería Ochoa", "S1");
         d_.Run([&] { fr.editsuplidor.SetText(" "); });
       },
       V{"01/AE/1", "01/AE/2", "01/AS/1", "02/AE/1"}},
      {"summary with an article: whole documents holding it",
       [&] { Pick(fr.editproducto, "Tuerca T-2", "B"); }, V{"01/AE/1", "02/AE/1"}},
      {"detail with an article: only its lines",
       [&] {
         d_.Choose(fr.cbFormato, 1);
         Pick(fr.editproducto, "Tuerca T-2", "B");
       },
       V{"01/AE/1/B", "02/AE/1/B"}},
      {"detail", [&] { d_.Choose(fr.cbFormato, 1); },
       V{"01/AE/1/A", "01/AE/1/B", "01/AE/2/A", "01/AS/1/C", "02/AE/1/B"}},
      {"a quote in a code finds nothing", [&] { Pick(fr.editproducto, "x", "B' or '1'='1"); }, V{}},
      {"from after to", [&] { d_.Type(fr.dtpinicio, Ddmmyyyy(hoy_.AddDays(1))); }, V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.set();
    Print();
    EXPECT_EQ(Read(), c.read);
    // With nothing to print the user gets the message, and the report name stays as empty as Print
    // left it.
    if (c.read.empty()) {
      EXPECT_EQ(d_.MessageTexts(), V{m().mensajesistema("no hay registros")});
      EXPECT_EQ(m().gsReportname, "") << "no file";
    } else {
      EXPECT_NE(m().gsReportname, "");
    }
  }
  // Printing must only read: 7 adjustments, 4 transfers and 3 purchases are still there after all
  // the cases.
  EXPECT_EQ(Q("select count(*) from transacciones_inv"), "14");
}

TEST_F(TransactionReportTest, AdjustmentLayoutsPrintDocumentsAndLocationTotals) {
  Command("Entradasysalidasdeproductos2");
  // The purchases write the same range with a capital in Hasta, so the two texts can't be shared
  // between the tests.
  const std::string rango = "Desde el " + Ddmmyyyy(hoy_.AddDays(-7)) + " hasta el " + Ddmmyyyy(hoy_);
  for (int formato : {0, 1}) {
    SCOPED_TRACE(formato);
    Reset();
    d_.Choose(f_->framefiltro.cbFormato, formato);
    Print();
    const V lines = Printed();
    EXPECT_TRUE(Has(lines, rango)) << "lowercase hasta";
    EXPECT_TRUE(Shows(lines, "Reporte de entradas y salidas"));
    // Location 01: 25 + 100 + 7; location 02: 12.
    EXPECT_TRUE(Has(lines, "TOTAL Oficina Principal 132.00"));
    EXPECT_TRUE(Has(lines, "TOTAL Santiago 12.00"));
    // One total for each of the two locations and no other line with that word, so a closing total
    // in this layout would fail here.
    EXPECT_EQ(Count(lines, "TOTAL "), 2);
    if (formato == 0) {
      // The summary puts the number before the type and shows the state; the detail below has the
      // type first and no state.
      EXPECT_TRUE(Has(lines, Ddmmyyyy(hoy_.AddDays(-2)) + " 1 AE Concepto AE A 25.00"));
      EXPECT_TRUE(Has(lines, Ddmmyyyy(hoy_.AddDays(-1)) + " 1 AE Concepto AE N 12.00"));
    } else {
      EXPECT_TRUE(Has(lines, Ddmmyyyy(hoy_.AddDays(-2)) + " AE 1 Concepto AE"));
      EXPECT_TRUE(Has(lines, "B Tuerca 1.00 5.00 5.00"));
      EXPECT_TRUE(Has(lines, "25.00")) << "the document's total under its lines";
    }
  }
}

TEST_F(TransactionReportTest, TransfersPrintTheirLinesAndTypeTotalsLocationAndEndTotalsOnlyWithAType) {
  Command("ransferencias3");
  // Without a type the totals break each time the type changes in date order, so location 01 gives
  // TE twice, 25 and 7, with TS 3 between them. With TE chosen the two join into 25 + 7 = 32,
  // location 02 adds 8, and the closing total is 40.
  struct Case {
    const char* tipo;
    int formato;
    V totals;       // the type totals, in print order
    bool locTotal;  // location footers and the closing total
    const char* fin;
  } cases[] = {
      {"", 0, V{"TOTAL POR TE 25.00", "TOTAL POR TS 3.00", "TOTAL POR TE 7.00", "TOTAL POR TE 8.00"}, false,
       ""},
      {"", 1, V{"TOTAL POR TE 25.00", "TOTAL POR TS 3.00", "TOTAL POR TE 7.00", "TOTAL POR TE 8.00"}, false,
       ""},
      {"TE", 0, V{"TOTAL POR TE 32.00", "TOTAL POR TE 8.00"}, true, "Fin del Reporte -----> 40.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.tipo) + "/" + std::to_string(c.formato));
    Reset();
    d_.Choose(f_->framefiltro.cbFormato, c.formato);
    d_.ChooseKey(f_->framefiltro.dbltipodocmto, c.tipo);
    Print();
    const V lines = Printed();
    V totals;
    // Keeps only lines that begin with this text. The T is the first letter of both type codes,
    // which leaves out the location totals such as that of Santiago.
    for (const auto& l : lines)
      if (l.rfind("TOTAL POR T", 0) == 0) totals.push_back(l);
    EXPECT_EQ(totals, c.totals);
    EXPECT_EQ(Shows(lines, "TOTAL POR Santiago 8.00"), c.locTotal);
    EXPECT_EQ(Shows(lines, "Fin del Reporte"), c.locTotal);
    if (c.locTotal) {
      EXPECT_TRUE(Has(lines, c.fin));
    }
    // The lines print in the detailed format only.
    EXPECT_EQ(Shows(lines, "B Tuerca 1 5.00 5.00"), c.formato == 1);
  }
  // The destination narrows to the transfers towards it.
  Reset();
  d_.ChooseKey(f_->framefiltro.dbllocalidaddestino, "02");
  Print();
  // The other two transfers, TS 1 and the one leaving location 02, go to location 01.
  EXPECT_EQ(Read(), (V{"01/TE/1", "01/TE/2"}));
}

TEST_F(TransactionReportTest, TransfersShowTheDestinationTheirDocumentKeeps) {
  // The transfer form keeps the destination warehouse on the document only.
  Exec(conn(), "update transacciones_inv_detalle set alm_destino = null");
  Command("ransferencias3");
  struct Case {
    int formato;
    V read;
  } cases[] = {
      {0, V{"01/TE/1", "01/TE/2"}},
      {1, V{"01/TE/1/A", "01/TE/1/B", "01/TE/2/C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formato);
    Reset();
    d_.Choose(f_->framefiltro.cbFormato, c.formato);
    Print();
    // Read from the file before the second Print of this pass replaces it.
    const V lines = Printed();
    EXPECT_TRUE(Shows(lines, "Almacén Principal 02 TE R-TE1 A 25.00")) << testing::PrintToString(lines);
    EXPECT_TRUE(Shows(lines, "Almacén Principal 03 TS R-TS1 A 3.00")) << testing::PrintToString(lines);
    // The destination warehouse chosen finds them too.
    d_.ChooseKey(f_->framefiltro.dblalmacendestino, "02");
    Print();
    // TS 1 goes to warehouse 03 and drops out; in the detailed format the two remaining transfers
    // give three lines.
    EXPECT_EQ(Read(), c.read);
  }
}

TEST_F(TransactionReportTest, PurchasesSummaryNetsTheReturnsOfTheSameChoiceColumnByColumn) {
  Command("Compras5");
  // The columns are gross, discount, gross less discount, tax and total, and the net is purchases
  // minus returns in each. For the week the gross is 100 + 50 + 20 = 170, less 10 + 5 = 15
  // returned, which leaves 155; the totals give 188.80 - 16.52 = 172.28.
  struct Case {
    const char* name;
    std::function<void()> set;
    // Each text is compared as a whole printed line, so one wrong column is enough to fail its
    // case.
    const char *compras, *devoluciones, *neto;
  } cases[] = {
      {"the week", [] {}, "Total Compras 170.00 10.00 160.00 28.80 188.80",
       "Total Devoluciones 15.00 1.00 14.00 2.52 16.52", "Total Neto 155.00 9.00 146.00 26.28 172.28"},
      {"a type narrows the purchases, not the returns",
       [&] { d_.ChooseKey(f_->framefiltro.dbltipodocmto, "CO"); },
       "Total Compras 120.00 10.00 110.00 19.80 129.80", "Total Devoluciones 15.00 1.00 14.00 2.52 16.52",
       "Total Neto 105.00 9.00 96.00 17.28 113.28"},
      {"the supplier narrows both", [&] { Pick(f_->framefiltro.editsuplidor, "Ferretería Ochoa", "S1"); },
       "Total Compras 120.00 10.00 110.00 19.80 129.80", "Total Devoluciones 10.00 1.00 9.00 1.62 10.62",
       "Total Neto 110.00 9.00 101.00 18.18 119.18"},
      {"the article keeps the returns holding it",
       [&] { Pick(f_->framefiltro.editproducto, "Tuerca T-2", "B"); },
       "Total Compras 50.00 0.00 50.00 9.00 59.00", "Total Devoluciones 5.00 0.00 5.00 0.90 5.90",
       "Total Neto 45.00 0.00 45.00 8.10 53.10"},
      {"updated documents only", [&] { d_.Choose(f_->framefiltro.cbestado, 2); },
       "Total Compras 150.00 10.00 140.00 25.20 165.20", "Total Devoluciones 15.00 1.00 14.00 2.52 16.52",
       "Total Neto 135.00 9.00 126.00 22.68 148.68"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    c.set();
    Print();
    const V lines = Printed();
    EXPECT_TRUE(Has(lines, c.compras));
    EXPECT_TRUE(Has(lines, c.devoluciones));
    EXPECT_TRUE(Has(lines, c.neto));
  }
  Reset();
  Print();
  const V lines = Printed();
  EXPECT_TRUE(Shows(lines, "Desde el " + Ddmmyyyy(hoy_.AddDays(-7)) + " Hasta el " + Ddmmyyyy(hoy_)));
  EXPECT_TRUE(Shows(lines, "Todas"));
  EXPECT_TRUE(Shows(lines, "Devoluciones"));
  // CO-1 and CL-1 share the number and follow each other: two documents.
  EXPECT_TRUE(Shows(lines, "S1 Ferretería Ochoa 100.00 10.00 90.00 16.20 106.20"));
  EXPECT_TRUE(Shows(lines, "S2 Cementos del Cibao 50.00 0.00 50.00 9.00 59.00"));
}

// Every layout of the three modes keeps each text in its box and apart from
// the others, dates with their four-digit years included, with the widest rows.
TEST_F(TransactionReportTest, EveryLayoutKeepsItsTextsInTheirBoxes) {
  for (const char* item : {"Entradasysalidasdeproductos2", "ransferencias3", "Compras5"})
    for (int formato : {0, 1}) {
      SCOPED_TRACE(std::string(item) + "/" + std::to_string(formato));
      Command(item);
      Reset();
      d_.Choose(f_->framefiltro.cbFormato, formato);
      // The transfers print location totals and the closing total only with a type chosen, so TE
      // is set to have those texts checked as well.
      d_.ChooseKey(f_->framefiltro.dbltipodocmto, std::string(item) == "ransferencias3" ? "TE" : "");
      Print();
      ASSERT_TRUE(f_->ppReport);
      // Compared with an empty list rather than tested for emptiness, so a failure prints the
      // problems found.
      EXPECT_EQ(testkit::LayoutProblems(*f_->ppReport, false), V{});
    }
}

TEST_F(TransactionReportTest, PurchasesDetailReadsNoReturnsAndPrintsNoNet) {
  Command("Compras5");
  Reset();
  d_.Choose(f_->framefiltro.cbFormato, 1);
  Print();
  EXPECT_EQ(Read(), (V{"01/CO/1/A", "01/CL/1/B", "02/CO/1/C"}));
  // Nothing was printed before in this test, so an open query here could only come from the
  // detailed print.
  EXPECT_FALSE(f_->qrydevoluciones.Active());
  const V lines = Printed();
  EXPECT_TRUE(Shows(lines, "Reporte de Transaccines (Detallado)"));
  EXPECT_FALSE(Shows(lines, "Total Neto"));
  EXPECT_FALSE(Shows(lines, "Devoluciones"));
  // Each location's total names the type of its last document.
  EXPECT_TRUE(Has(lines, "TOTAL Compra local 140.00"));
  EXPECT_TRUE(Has(lines, "TOTAL Compra 20.00"));
  EXPECT_TRUE(Has(lines, "A Tornillo T-1 9.00 10.00 90.00"));
}

}  // namespace
}  // namespace balemo::reportstest
