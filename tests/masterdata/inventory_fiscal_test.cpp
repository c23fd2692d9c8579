// Fiscal receipt types and document classes, and the inventory catalogues'
// own rules: units and their base conversion, sub-line accounts under the
// parameters' inventory account, warehouses, models of a brand.
#include "../core/core_fixture.h"
#include "masterdata/ualmacenes.h"
#include "masterdata/uclasesdedocumentos.h"
#include "masterdata/ucomprobantesfiscales.h"
#include "masterdata/ulineassublineas.h"
#include "masterdata/umarcasmodelos.h"
#include "masterdata/uunidadesmedidas.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::masterdata;
using testkit::UiDriver;

// The tests drive the catalogue forms through d_ and then read the tables back with SQL, so a rule
// is checked in the stored row and not only on screen. Rows a test depends on are inserted before
// Open, since the forms are expected to list them as soon as they are shown. Nothing typed counts
// as saved until btnguardar is clicked.
class CatalogueRulesTest : public CoreTest {
 protected:
  // The accessor is handed over uncalled so that fetching the form and showing it both happen
  // inside d_.Run. The form type is deduced from the accessor, which gives the tests its own
  // members without a cast.
  template <class F>
  F& Open(F& (*accessor)()) {
    F* f = nullptr;
    d_.Run([&] {
      f = &accessor();
      f->Show();
    });
    return *f;
  }
  // Starts a row and fills it without saving, so a test can still look at the refusal or the
  // stored result. Level 1 is the main grid and level 2 the second tab's grid; columns count from
  // 0. Columns left out keep whatever the form or the table supplies, which is how the defaults
  // are tested. It suits only forms edited in a grid; the others are typed into their edit boxes.
  void New(TCatalogueForm& f, int level, const std::vector<std::pair<int, std::string>>& cells) {
    d_.Click(f.framenavegador1.btnnuevo);
    for (auto& [col, text] : cells) d_.TypeCell(f.Grid(level), f.Grid(level).EditingRow(), col, text);
  }
  UiDriver d_;
};

TEST_F(CatalogueRulesTest, ReceiptTypeCodesAreStoredUpperCasedBehindZerosAndNeverCut) {
  struct Case {
    const char* typed;
    const char* stored;  // nullptr: refused
  };
  // Codes are filled up to 11 characters: "b01" has 3, so 8 zeros go before B01. The second code
  // already has 11 and is only upper-cased. The third has 12 and must be refused, because cutting
  // it would store a different code.
  const Case cases[] = {{"b01", "00000000B01"}, {"a0100100101", "A0100100101"}, {"A01001001012", nullptr}};
  auto& f = Open(&fcomprobantesfiscales);
  EXPECT_EQ("Nuevo tipo de comprobannte", f.framenavegador1.btnnuevo.Caption());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Messages pile up across cases, and the checks below count those of the current case only.
    d_.ClearMessages();
    New(f, 1, {{0, c.typed}, {1, "Factura"}, {2, "S"}});
    d_.Click(f.framenavegador1.btnguardar);
    if (c.stored) {
      EXPECT_TRUE(d_.Messages().empty());
      // The S was typed in column 2; the A was not, so it shows the state a new receipt type
      // starts with.
      EXPECT_EQ("S|A",
                Q(std::string("select ncf_ind_credito_fiscal || '|' || ncf_estado from comprobantes_fiscales "
                              "where ncf_codigo = '") +
                  c.stored + "'"));
    } else {
      ASSERT_EQ(1u, d_.Messages().size());
      EXPECT_NE(std::string::npos, d_.LastMessage().find("11 caracteres"));
      // A refused row stays in insert for the user to correct. It has to be cancelled here, or the
      // pending row would still be open when the next case begins.
      EXPECT_EQ(db::DataSetState::Insert, f.qrydatos.State());
      d_.Click(f.framenavegador1.btncancelar);
    }
  }
  EXPECT_EQ("2", Q("select count(*) from comprobantes_fiscales"));
}

TEST_F(CatalogueRulesTest, ClassesGetDefaultDescriptionsAndEightDigitSequences) {
  // FT is seeded for the change of code at the end of the test; the loop adds its own classes
  // beside it.
  Exec(conn(),
       "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion, ncf_secuencia) values "
       "('01', 'FT', 'FACTURA', '00000001');");
  auto& f = Open(&fclasesdedocumentos);
  EXPECT_EQ("Nueva clase", f.framenavegador1.btnnuevo.Caption());
  struct Case {
    const char* clase;
    const char* secuencia;
    const char* stored;  // descripcion|secuencia|final|estado; nullptr: refused
  };
  // The description column is left untyped, so the text must come from the class code. Sequences
  // are filled with zeros to 8 digits: "12" becomes 00000012 and an empty one 00000000, while the
  // 9 digits of the last case are refused rather than shortened.
  const Case cases[] = {{"NC", "12", "NOTA DE CREDITO|00000012|0|A"},
                        {"GM", "", "GASTOS MENORES|00000000|0|A"},
                        {"ND", "123456789", nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clase);
    d_.ClearMessages();
    New(f, 1, {{0, c.clase}, {3, c.secuencia}});
    d_.Click(f.framenavegador1.btnguardar);
    if (c.stored) {
      EXPECT_EQ(c.stored,
                Q(std::string("select cld_descripcion || '|' || ncf_secuencia || '|' || "
                              "ncf_secuencia_final || '|' || cld_estado from clases_documentos where "
                              "cld_codigo = '") +
                  c.clase + "'"));
    } else {
      ASSERT_EQ(1u, d_.Messages().size());
      EXPECT_NE(std::string::npos, d_.LastMessage().find("8 dígitos"));
      d_.Click(f.framenavegador1.btncancelar);
    }
  }
  // An unknown code yields this fixed text instead of an empty description.
  EXPECT_EQ("CLASE NO VALIDA", Tfclasesdedocumentos::getDescripcion("xx"));
  // A class changed to another code keeps the description it has.
  ASSERT_TRUE(f.qrydatos.Locate("cld_codigo", {db::Value("FT")}));
  d_.Click(f.framenavegador1.btneditar);
  // RecNo counts from 1 and grid rows from 0, hence the minus one.
  d_.TypeCell(f.Grid(1), f.qrydatos.RecNo() - 1, 0, "CO");
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("FACTURA", Q("select cld_descripcion from clases_documentos where cld_codigo = 'CO'"));
}

TEST_F(CatalogueRulesTest, LocationCountersBelongToTheChosenLocationAndClass) {
  // The three rows are chosen so that neither filter is enough alone: location 02 has B01 and B04,
  // class NC has B04 and B14. Only both together leave the single row B04.
  Exec(conn(),
       "insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values "
       "('01', '02', '01', 'Sucursal');"
       "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion) values "
       "('01', 'FT', 'FACTURA'), ('01', 'NC', 'NOTA DE CREDITO');"
       "insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo) values "
       "('01', '02', 'FT', 'B01'), ('01', '02', 'NC', 'B04'), ('01', '01', 'NC', 'B14');");
  auto& f = Open(&fclasesdedocumentos);
  // The class is picked on the first tab before switching, because the second tab takes it from
  // there.
  d_.ChooseRow(f.Grid(1), 1);  // NC
  d_.Choose(f.UPC, 1);
  EXPECT_EQ("Nueva secuencia", f.framenavegador1.btnnuevo.Caption());
  EXPECT_FALSE(f.qrydatos2.Active());  // nothing until a location is chosen
  d_.ChooseKey(f.dbllocalidad, "02");
  ASSERT_EQ(1, f.qrydatos2.RecordCount());
  EXPECT_EQ("B04", f.qrydatos2.FieldByName("ncf_codigo").AsString());
  // Neither location nor class is typed; the row must take both from the choices made above. The
  // code is upper-cased to B15 but gets no zeros, and the sequence stays 12, unlike a class's own
  // sequence.
  New(f, 2, {{0, "b15"}, {1, "12"}});
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("02|NC|12|0|A",
            Q("select loc_codigo || '|' || cld_codigo || '|' || ncf_secuencia || '|' || "
              "ncf_secuencia_final || '|' || cdl_estado from clases_documentos_localidad where "
              "ncf_codigo = 'B15'"));
}

TEST_F(CatalogueRulesTest, SeleccionarFillsOnlyTheShownTabsEditedRow) {
  Exec(conn(),
       "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion) values "
       "('01', '00000000B01', 'Crédito fiscal'), ('01', '00000000B02', 'Consumidor final');"
       "insert into clases_documentos (cia_codigo, cld_codigo, cld_descripcion) values ('01', 'FT', "
       "'FACTURA');"
       "insert into clases_documentos_localidad (cia_codigo, loc_codigo, cld_codigo, ncf_codigo) values "
       "('01', '01', 'FT', 'X');");
  auto& f = Open(&fclasesdedocumentos);
  EXPECT_FALSE(f.btnseleccionar.Enabled());
  // Row 1 is the second receipt type, 00000000B02, which the button copies into the class being
  // edited.
  d_.ChooseRow(f.gridcomprobantes, 1);
  d_.Click(f.framenavegador1.btneditar);
  EXPECT_TRUE(f.btnseleccionar.Enabled());
  d_.Click(f.btnseleccionar);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("00000000B02", Q("select ncf_codigo from clases_documentos"));
  EXPECT_FALSE(f.btnseleccionar.Enabled());

  // A class left in edit does not make the button act on the location tab.
  d_.Click(f.framenavegador1.btneditar);
  d_.Choose(f.UPC, 1);
  EXPECT_FALSE(f.btnseleccionar.Enabled());
  d_.ChooseKey(f.dbllocalidad, "01");
  // Both tabs now have a row in edit. B01 is chosen next because it differs from the B02 already
  // stored in the class, so the last two queries reveal which row the button wrote to.
  d_.Click(f.framenavegador1.btneditar);
  EXPECT_TRUE(f.btnseleccionar.Enabled());
  d_.ChooseRow(f.gridcomprobantes, 0);
  d_.Click(f.btnseleccionar);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("00000000B01", Q("select ncf_codigo from clases_documentos_localidad"));
  EXPECT_EQ("00000000B02", Q("select ncf_codigo from clases_documentos"));
}

TEST_F(CatalogueRulesTest, AUnitGetsItsOwnBaseConversionOnce) {
  Exec(conn(),
       "insert into unidades_medidas (unm_codigo, unm_descripcion) values ('DOC', 'Docena');"
       "insert into unidades_medidas_conversion (unm_codigo, unm_codigo_base, unm_cantidad) values "
       "('DOC', 'UND', 12);");
  auto& f = Open(&funidadesmedidas);
  New(f, 1, {{0, "UND"}, {1, "Unidad"}});
  d_.Click(f.framenavegador1.btnguardar);
  // Saving a new unit also writes its conversion to itself, quantity 1 and factor 1. The casts to
  // integer keep the comparison independent of how the decimals are printed.
  EXPECT_EQ("UND|1|1|A",
            Q("select unm_codigo_base || '|' || cast(unm_cantidad as integer) || '|' || "
              "cast(unm_factor as integer) || '|' || unm_estado from unidades_medidas_conversion "
              "where unm_codigo = 'UND'"));
  // Saved again, or a unit that already converts to another base: nothing more.
  d_.Click(f.framenavegador1.btneditar);
  d_.TypeCell(f.Grid(1), f.qrydatos.RecNo() - 1, 1, "Unidades");
  d_.Click(f.framenavegador1.btnguardar);
  ASSERT_TRUE(f.qrydatos.Locate("unm_codigo", {db::Value("DOC")}));
  d_.TypeCell(f.Grid(1), f.qrydatos.RecNo() - 1, 1, "Docenas");  // typing starts the edit here
  d_.Click(f.framenavegador1.btnguardar);
  // The smallest and largest pairs together with the count of 2 pin down the whole table: DOC
  // keeps only its conversion to UND, and the second save of UND added no duplicate.
  EXPECT_EQ("DOC:UND|UND:UND",
            Q("select min(unm_codigo || ':' || unm_codigo_base) || '|' || "
              "max(unm_codigo || ':' || unm_codigo_base) from unidades_medidas_conversion"));
  EXPECT_EQ("2", Q("select count(*) from unidades_medidas_conversion"));
}

TEST_F(CatalogueRulesTest, SubLineAccountsComeFromUnderTheParameterAccount) {
  // The parameter carries blanks on both sides, which must be trimmed before it is compared. Of
  // the four accounts only 11030001 may be offered: 11030000 and 11030099 are of type G, and
  // 11040001 lies outside the inventory account.
  Exec(conn(),
       "insert into parametros_con (cia_codigo, cat_inventario) values ('01', ' 11030000 ');"
       "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo, cat_clase) values "
       "('01', '11030000', 'Inventarios', 'G', '1'), ('01', '11030001', 'Neveras', 'D', '1'), "
       "('01', '11030099', 'Otros', 'G', '1'), ('01', '11040001', 'Otra', 'D', '1');"
       "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Linea');");
  auto& f = Open(&flineassublineas);
  EXPECT_TRUE(d_.Messages().empty());
  ASSERT_EQ(1, f.fracuentas.qryConsulta.RecordCount());
  EXPECT_EQ("11030001", f.fracuentas.qryConsulta.FieldByName("codigo").AsString());
  d_.Choose(f.UPC, 1);
  d_.Click(f.framenavegador1.btnnuevo);
  EXPECT_TRUE(f.pnlformulario.Visible());
  // A new sub-line starts with the parameter account itself, and the double click further down
  // replaces it with the account selected in the list.
  EXPECT_EQ("11030000", f.qrydatos2.FieldByName("cat_inventario").AsString());
  EXPECT_EQ("Inventarios", f.editdescripcioncuenta.Text());
  d_.Type(f.editcodigo, "S1");
  d_.Type(f.editdescripcion, "Neveras");
  d_.DblClick(f.fracuentas.UniDBGrid1);
  EXPECT_EQ("Neveras", f.editdescripcioncuenta.Text());
  d_.Click(f.framenavegador1.btnguardar);
  // The line L1 comes from the row current on the first tab; state and markup were never entered.
  EXPECT_EQ("L1|11030001|A|0", Q("select lin_codigo || '|' || cat_inventario || '|' || sbl_estado || '|' || "
                                 "cast(sbl_markup_vendedor as integer) from sublineas"));
  EXPECT_FALSE(f.framenavegador1.btnguardar.Enabled());
}

TEST_F(CatalogueRulesTest, ABlankInventoryAccountIsNamedAndTheLinesStillListed) {
  // Two blanks count as no account at all. The message must name the parameter to fill in, and
  // only the account list is hidden, so lines remain usable.
  Exec(conn(),
       "insert into parametros_con (cia_codigo, cat_inventario) values ('01', '  ');"
       "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', 'L1', 'Linea');");
  auto& f = Open(&flineassublineas);
  ASSERT_EQ(1u, d_.Messages().size());
  EXPECT_NE(std::string::npos, d_.LastMessage().find("cat_inventario"));
  EXPECT_EQ(1, f.qrydatos.RecordCount());
  EXPECT_FALSE(f.fracuentas.Visible());
}

TEST_F(CatalogueRulesTest, WarehousesOpenOnTheirTabAndStartActiveInvoiceableNotMain) {
  auto& f = Open(&falmacenes);
  EXPECT_EQ(1, f.UPC.ActivePageIndex());
  EXPECT_EQ("Nuevo almacén", f.framenavegador1.btnnuevo.Caption());
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Type(f.editcodigo, "02");
  d_.Type(f.editdescripcion, "Depósito");
  d_.Click(f.framenavegador1.btnguardar);
  // Only code and description were entered, so all three values are the form's or the table's
  // starting values.
  EXPECT_EQ("A|S|N",
            Q("select alm_estado || '|' || alm_ind_facturable || '|' || alm_ind_principal from almacenes "
              "where alm_codigo = '02'"));
}

TEST_F(CatalogueRulesTest, ANewModelTakesTheBrandCurrentWhenItsTabWasShown) {
  Exec(conn(),
       "insert into marcas (cia_codigo, mar_codigo, mar_descripcion) values ('01', 'M1', 'Uno'), "
       "('01', 'M2', 'Dos');");
  auto& f = Open(&fmarcasmodelos);
  // Row 1 is M2. Picking the second brand rather than the first proves that the model follows the
  // current row and not simply the first one.
  d_.ChooseRow(f.Grid(1), 1);
  d_.Choose(f.UPC, 1);
  EXPECT_EQ("Nuevo Modelo", f.framenavegador1.btnnuevo.Caption());
  d_.Click(f.framenavegador1.btnnuevo);
  d_.Type(f.editcodigo, "X1");
  d_.Choose(f.cbestado, 1);
  d_.Click(f.framenavegador1.btnguardar);
  EXPECT_EQ("M2|I", Q("select mar_codigo || '|' || mod_estado from modelos where mod_codigo = 'X1'"));
}

}  // namespace
}  // namespace balemo::coretest
