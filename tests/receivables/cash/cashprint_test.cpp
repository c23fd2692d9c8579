// A cash document's attachments, its voucher and the picture print: which
// names show as pictures; files stored, sent under their own name from a
// cache file the server names, and deleted; the voucher's heading, amount in
// words and accounting lines, its half-letter paper, and the refusal to print
// a pending document whose type must be authorised first.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../../platform/report/report_fixture.h"
#include "cash_fixture.h"
#include "core/core_fixture.h"
#include "core/ushowimpresion.h"
#include "receivables/cash/cashattachments.h"
#include "receivables/cash/udesembolsosotrosingresos.h"
#include "testkit/reportcheck.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::Exec;
using receivables::Tfdesembolsosotrosingresos;

// Disbursement DES/7 at location 01 (pending), with two accounting lines.
// HM prints half-letter vouchers, AP must be authorised before it prints.
constexpr const char* kDocuments = R"sql(
update localidades set loc_descripcion = 'Sucursal Centro', loc_direccion = 'Calle El Sol 12',
  loc_telefono = '809-555-0100', loc_fax = '809-555-0101' where cia_codigo = '01' and loc_codigo = '01';
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito,
  tdo_ind_cuadre_caja, tdo_estado, tdo_formato_impresion, tdo_autorizar_imprimir, tdo_autorizar)
  values ('01', 'DES', 'Desembolso de caja', 'DV', 'C', 'S', 'A', 'C', 'N', 'N'),
         ('01', 'HM', 'Desembolso media carta', 'DV', 'C', 'S', 'A', 'M', 'N', 'N'),
         ('01', 'AP', 'Desembolso autorizado', 'DV', 'C', 'S', 'A', 'C', 'S', 'N'),
         ('01', 'AI', 'Desembolso que se autoriza al imprimir', 'DV', 'C', 'S', 'A', 'C', 'N', 'S');
insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values
  ('01', '1101', 'Caja general', 'D'), ('01', '6101', 'Gastos varios', 'D');
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno, cat_codigo) values
  ('01', '01', 'C1', 'Caja uno', 'A', '1', '1101');
insert into desembolsos_caja (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, caj_codigo, dec_fecha,
  dec_beneficiario, dec_rnc, dec_ncf, dec_concepto, dec_subtotal, dec_monto, dec_estado) values
  ('01', '01', 'DES', 7, 'C1', '2026-03-05', 'Juan Perez', '101010101', 'B1300000041', 'Compra de agua', 1234.56, 1234.56, 'P'),
  ('01', '01', 'HM', 8, 'C1', '2026-03-05', 'Ana Gil', null, null, 'Mensajeria', 500, 500, 'P'),
  ('01', '01', 'AP', 9, 'C1', '2026-03-05', 'Luis Mota', null, null, 'Limpieza', 100, 100, 'P'),
  ('01', '01', 'AP', 10, 'C1', '2026-03-05', 'Luis Mota', null, null, 'Limpieza', 115, 115, 'A'),
  ('01', '01', 'AI', 11, 'C1', '2026-03-05', 'Rosa Paz', null, null, 'Pintura', 200, 200, 'P');
insert into desembolsos_caja_dcontable (cia_codigo, loc_codigo, tdo_codigo, dec_codigo, dcd_item, caj_codigo,
  cat_codigo, dec_debito, dec_credito) values
  ('01', '01', 'DES', 7, 1, 'C1', '6101', 1234.56, 0), ('01', '01', 'DES', 7, 2, 'C1', '1101', 0, 1234.56),
  ('01', '01', 'HM', 8, 1, 'C1', '6101', 500, 0), ('01', '01', 'HM', 8, 2, 'C1', '1101', 0, 500),
  ('01', '01', 'AP', 9, 1, 'C1', '6101', 100, 0), ('01', '01', 'AP', 10, 1, 'C1', '6101', 115, 0),
  ('01', '01', 'AI', 11, 1, 'C1', '6101', 200, 0), ('01', '01', 'AI', 11, 2, 'C1', '1101', 0, 200);
)sql";

class CashPrintTest : public coretest::CoreTest {
 protected:
  CashPrintTest() {
    Exec(conn(), kDocuments);
    docs_.Configure(m().dbDocumentos);
    m().dbDocumentos.Connect();
    m().gbAdjunto = true;
  }

  // The form showing the document of this type and number.
  Tfdesembolsosotrosingresos& Show(const std::string& tdo, const std::string& numero) {
    auto& f = OpenEntry(d_, "Desembolsos de caja");
    d_.ChooseKey(f.dbltipo, tdo);
    d_.Run([&] { f.editdec_codigo.SetText(numero); });
    return f;
  }

  std::vector<std::string> PrintVoucher(Tfdesembolsosotrosingresos& f) {
    d_.ClearMessages();
    d_.Click(f.btnimprimir);
    if (!f.Voucher()) return {};
    return report::testing::Texts(report::testing::Lay(*f.Voucher()));
  }

  // The stored names, in order.
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    db::Query q(&m().dbDocumentos);
    q.SQL.SetText("select nombre_archivo from documento_adjunto order by id_documento");
    q.Open();
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("nombre_archivo").AsString());
    return out;
  }

  // Sends a file through the upload button as the browser names it.
  void Upload(Tfdesembolsosotrosingresos& f, const std::string& name, const std::string& content) {
    const std::string path = d_.CachePath() + "upload-" + std::to_string(++uploads_);
    std::ofstream(path, std::ios::binary) << content;
    d_.Run([&] {
      f.ufupload.SetUploaded(name, path);
      f.ufupload.OnCompleted(f.ufupload);
    });
  }

  // The cache files sent as downloads, with the name each is saved under.
  std::vector<std::pair<std::string, std::string>> Downloads() { return d_.Downloads(); }

  testkit::TestDatabase docs_{"documentos"};
  testkit::UiDriver d_;
  int uploads_ = 0;
};

TEST(CashPictureTest, APictureIsNamedByItsLastThreeLetters) {
  const struct {
    const char* name;
    bool picture;
  } cases[] = {
      {"recibo.jpg", true},
      {"FOTO.JPEG", true},
      {"plano.PNG", true},
      {"scan.bmp", true},
      {" factura.jpg  ", true},
      {"recibo.pdf", false},
      {"hoja.xlsx", false},
      {"jpg", true},
      {"pg", false},
      {"", false},
      {"foto.jpg.pdf", false},
      {"notas.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(receivables::IsPicture(c.name), c.picture) << '"' << c.name << '"';
}

TEST(CashPictureTest, AnUploadKeepsTheNameAfterTheUsersFolder) {
  EXPECT_EQ(receivables::UploadedName("C:\\fakepath\\recibo.pdf"), "recibo.pdf");
  EXPECT_EQ(receivables::UploadedName("recibo.pdf"), "recibo.pdf");
  EXPECT_EQ(receivables::UploadedName("../x.pdf"), "../x.pdf");
}

TEST_F(CashPrintTest, AttachmentsWithoutANumberAreNotOpened) {
  auto& f = OpenEntry(d_, "Desembolsos de caja");
  d_.Click(f.btnadjunto);
  EXPECT_EQ(d_.LastMessage(), "digite un numero de trs");
  EXPECT_FALSE(f.pnladjunto.Visible());
}

// Files are stored with their bytes as sent and their names as names, twice
// if sent twice; a download writes a cache file the server names and saves it
// under the stored name; a confirmed delete removes only the current row.
// The panel says how large a file may be before one is chosen, and the upload
// button carries the same limit to the browser, which refuses a larger file.
TEST_F(CashPrintTest, TheAttachmentsPanelStatesTheUploadLimitBeforeAFileIsChosen) {
  auto& f = Show("DES", "7");
  d_.Click(f.btnadjunto);
  ASSERT_TRUE(f.pnladjunto.Visible());
  EXPECT_TRUE(f.lbllimite.Visible());
  EXPECT_EQ(f.lbllimite.Caption(), "Cada archivo, hasta 32 MB.");
  nlohmann::json p;
  f.ufupload.WriteProps(p, ~0u);
  EXPECT_EQ(p.value("max", 0u), 32u << 20);
}

TEST_F(CashPrintTest, AttachmentsAreStoredSentUnderTheirOwnNameAndDeleted) {
  auto& f = Show("DES", "7");
  d_.Click(f.btnadjunto);
  ASSERT_TRUE(f.pnladjunto.Visible());
  const std::string bytes("%PDF\0\x01\xff\x80 fin", 13);
  Upload(f, "../x.pdf", bytes);
  Upload(f, "O'Neil \"copia\".pdf", "segundo");
  Upload(f, "../x.pdf", "otra vez");
  EXPECT_EQ(Stored(), (std::vector<std::string>{"../x.pdf", "O'Neil \"copia\".pdf", "../x.pdf"}));
  EXPECT_EQ(f.qrydocumento_adjunto.RecordCount(), 3);
  EXPECT_EQ(Q("select count(*) from desembolsos_caja where dec_codigo = 7"), "1");

  d_.ChooseRow(f.UniDBGrid1, 0);
  d_.Click(f.btnDescargar);
  auto sent = Downloads();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].second, "../x.pdf");
  EXPECT_EQ(sent[0].first.find(".."), std::string::npos) << sent[0].first;
  std::ifstream in(d_.CachePath() + sent[0].first, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
  EXPECT_FALSE(
      std::filesystem::exists(std::filesystem::path(d_.CachePath()).parent_path().parent_path() / "x.pdf"));

  d_.ChooseRow(f.UniDBGrid1, 1);
  d_.Answer(ui::mrYes);
  d_.Click(f.btnborrar);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"../x.pdf", "../x.pdf"}));
  d_.ChooseRow(f.UniDBGrid1, 0);
  d_.Answer(ui::mrNo);
  d_.Click(f.btnborrar);
  EXPECT_EQ(Stored().size(), 2u);
}

// A picture shows once clicked and prints on one letter page; a PDF is only
// downloadable.
TEST_F(CashPrintTest, APictureShowsAndPrintsAndAPdfOnlyDownloads) {
  auto& f = Show("DES", "7");
  d_.Click(f.btnadjunto);
  // A one-pixel PNG.
  static const char kPng[] =
      "\x89\x50\x4e\x47\x0d\x0a\x1a\x0a\x00\x00\x00\x0d\x49\x48\x44\x52"
      "\x00\x00\x00\x01\x00\x00\x00\x01\x08\x02\x00\x00\x00\x90\x77\x53"
      "\xde\x00\x00\x00\x0c\x49\x44\x41\x54\x78\x9c\x63\xf8\xcf\xc0\x00"
      "\x00\x03\x01\x01\x00\xc9\xfe\x92\xef\x00\x00\x00\x00\x49\x45\x4e"
      "\x44\xae\x42\x60\x82";
  const std::string png(kPng, sizeof kPng - 1);
  Upload(f, "recibo.pdf", "%PDF-1.4");
  Upload(f, "FOTO.PNG", png);
  d_.ChooseRow(f.UniDBGrid1, 0);
  d_.Click(f.UniDBGrid1);
  EXPECT_EQ(f.UniImage1.Url(), "");
  EXPECT_FALSE(f.btnimprimirimg.Visible());
  d_.ChooseRow(f.UniDBGrid1, 1);
  d_.Click(f.UniDBGrid1);
  EXPECT_NE(f.UniImage1.Url(), "");
  ASSERT_TRUE(f.btnimprimirimg.Visible());
  d_.Click(f.btnimprimirimg);
  ASSERT_NE(f.PicturePrint(), nullptr);
  const auto drawn = report::testing::Lay(*f.PicturePrint());
  EXPECT_EQ(std::count_if(drawn.begin(), drawn.end(), [](const auto& x) { return x.text == "<image>"; }), 1);
  EXPECT_EQ(f.PicturePrint()->page.height, report::PageSetup::Letter().height);
  EXPECT_NE(m().gsReportname, "");
}

TEST_F(CashPrintTest, TheVoucherPrintsTheAmountInWordsAndTheAccountingLines) {
  auto& f = Show("DES", "7");
  const auto texts = PrintVoucher(f);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  auto has = [&](const std::string& t) { return std::count(texts.begin(), texts.end(), t); };
  EXPECT_EQ(has("Sucursal Centro"), 1);
  EXPECT_EQ(has("Calle El Sol 12"), 1);
  EXPECT_EQ(has("809-555-0100"), 1);
  EXPECT_EQ(has("Desembolso de caja"), 1);
  EXPECT_EQ(has("7"), 1);
  EXPECT_EQ(has("05/03/2026"), 1);
  EXPECT_EQ(has("B1300000041"), 1);
  EXPECT_EQ(has("Juan Perez"), 1);
  EXPECT_EQ(has("MIL DOSCIENTOS TREINTA Y CUATRO PESOS CON 56/100"), 1);
  EXPECT_EQ(has("Compra de agua"), 1);
  EXPECT_EQ(has("Gastos varios"), 1);
  EXPECT_EQ(has("Caja general"), 1);
  // The amount in the heading, each line's side and the two sums.
  EXPECT_EQ(has("1,234.56"), 5);
  for (const char* t : {"CODIGO CUENTA", "DESCRIPCION DE LA CUENTA", "DEBITO", "CREDITO", "Autorizado Por",
                        "Recibido Por", "Entregado por"})
    EXPECT_EQ(has(t), 1) << t;
  EXPECT_EQ(f.Voucher()->page.height, report::Inches(11));
  EXPECT_NE(m().gsReportname, "");
  // The PDF is titled after the document, not after the layout's component.
  EXPECT_EQ(f.Voucher()->name, "Desembolso de caja 7");
  const std::string pdf = d_.CachePath() + m().gsReportname.substr(d_.CacheUrl().size());
  std::ifstream in(pdf, std::ios::binary);
  const std::string bytes(std::istreambuf_iterator<char>(in), {});
  EXPECT_NE(bytes.find("/Title (Desembolso de caja 7)"), std::string::npos);
}

TEST_F(CashPrintTest, TheVoucherOfAHalfLetterTypeIsFiveAndAHalfInchesTall) {
  auto& f = Show("HM", "8");
  const auto texts = PrintVoucher(f);
  ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_DOUBLE_EQ(f.Voucher()->page.height, report::Inches(5.5));
  EXPECT_DOUBLE_EQ(f.Voucher()->page.width, report::Inches(8.5));
  EXPECT_NE(std::find(texts.begin(), texts.end(), "QUINIENTOS PESOS CON 00/100"), texts.end());
}

// The letter and the half-letter voucher keep every text in its box and
// their rows apart, with values as long as their columns hold too.
TEST_F(CashPrintTest, TheVoucherKeepsEveryTextInItsBox) {
  for (const char* doc : {"DES/7", "HM/8"}) {
    SCOPED_TRACE(doc);
    const std::string tdo = std::string(doc).substr(0, std::string(doc).find('/'));
    auto& f = Show(tdo, std::string(doc).substr(tdo.size() + 1));
    PrintVoucher(f);
    ASSERT_TRUE(f.Voucher()) << d_.LastMessage();
    EXPECT_EQ(testkit::LayoutProblems(*f.Voucher(), false), std::vector<std::string>{});
  }
}

// The menu opens the form modal; the preview of a voucher, pending or
// authorised, opens over it, and its title bar closes it.
TEST_F(CashPrintTest, TheVoucherPreviewOverTheModalFormCloses) {
  auto previewShowing = [&] {
    for (ui::Form* form : d_.session().Forms())
      if (dynamic_cast<core::Tfshowimpresion*>(form) && form->Showing()) return true;
    return false;
  };
  Tfdesembolsosotrosingresos* f = nullptr;
  d_.Run([&] {
    f = &receivables::OpenCashEntry("Desembolsos de caja");
    f->ShowModal();
  });
  ASSERT_TRUE(f->IsModal());
  for (const char* doc : {"DES/7", "AP/10"}) {
    SCOPED_TRACE(doc);
    const std::string tdo = std::string(doc).substr(0, std::string(doc).find('/'));
    d_.ChooseKey(f->dbltipo, tdo);
    d_.Run([&] { f->editdec_codigo.SetText(std::string(doc).substr(tdo.size() + 1)); });
    PrintVoucher(*f);
    ASSERT_TRUE(d_.Messages().empty()) << d_.LastMessage();
    ASSERT_TRUE(previewShowing());
    d_.CloseForm(d_.Form<core::Tfshowimpresion>());
    EXPECT_FALSE(previewShowing());
    EXPECT_TRUE(f->Showing());
  }
}

// A type that must be authorised before printing refuses its pending
// documents and prints its authorised ones; an unknown number is not found,
// nor one beyond what the number column holds.
TEST_F(CashPrintTest, APendingDocumentOfATypeAuthorisedBeforePrintingIsNotPrinted) {
  const struct {
    const char *tdo, *numero, *message;
  } cases[] = {{"AP", "9", "trs no autorizada"},
               {"AP", "10", ""},
               {"DES", "99", "trs no encontrada"},
               {"AP", "4294967306", "trs no encontrada"}};
  for (const auto& c : cases) {
    m().gsReportname.clear();
    auto& f = Show(c.tdo, c.numero);
    const auto texts = PrintVoucher(f);
    EXPECT_EQ(d_.LastMessage(), c.message) << c.tdo << c.numero;
    EXPECT_EQ(f.Voucher() != nullptr, std::string(c.message).empty()) << c.tdo << c.numero;
    EXPECT_EQ(m().gsReportname.empty(), !std::string(c.message).empty()) << c.tdo << c.numero;
  }
  EXPECT_EQ(Q("select dec_estado from desembolsos_caja where tdo_codigo = 'AP' and dec_codigo = 9"), "P");
}

// A type authorised by its print: the pending document is authorised, then
// printed; when the authorisation fails nothing is printed and it stays
// pending.
TEST_F(CashPrintTest, APrintThatAuthorisesStopsWhenTheAuthorisationFails) {
  const std::string estado =
      "select dec_estado from desembolsos_caja where tdo_codigo = 'AI' and dec_codigo = 11";
  Exec(conn(), "drop table proceso_ejecutado");
  {
    auto& f = Show("AI", "11");
    PrintVoucher(f);
    EXPECT_EQ(d_.MessageTexts().front().rfind("proceso cancelado:", 0), 0u) << d_.LastMessage();
    EXPECT_EQ(f.Voucher(), nullptr);
    EXPECT_TRUE(m().gsReportname.empty());
    EXPECT_EQ(Q(estado), "P");
  }
  Exec(conn(),
       "create table proceso_ejecutado (id_proceso integer, proceso varchar(50), cia_codigo varchar(10), "
       "loc_codigo varchar(10), tdo_codigo varchar(20), numero bigint, numero_documento varchar(30), "
       "fecha date, hora varchar(8), usr_codigo varchar(20), nombre_equipo varchar(50), ip_equipo "
       "varchar(50), comentario varchar(500), enviar_notificacion varchar(1))");
  d_.ClearMessages();
  auto& f = Show("AI", "11");
  const auto texts = PrintVoucher(f);
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  EXPECT_NE(f.Voucher(), nullptr);
  EXPECT_FALSE(m().gsReportname.empty());
  EXPECT_EQ(Q(estado), "A");
  EXPECT_NE(std::find(texts.begin(), texts.end(), "DOSCIENTOS PESOS CON 00/100"), texts.end());
}

}  // namespace
}  // namespace balemo::receivablestest
