// The customer search and the chart-of-accounts search through a host form.
#include "core_fixture.h"
#include "frame_hosts.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {
namespace {

using namespace balemo::ui;
using V = std::vector<std::string>;

// Company '02' repeats customer code C001 and account code 1, so a search that lost its company
// condition would list an extra row and fail. The form belongs to the driver; f_ and fc_ merely
// point into it.
class ClientesTest : public CoreTest {
 protected:
  ClientesTest() {
    Exec(
        conn(),
        "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_cedula, clt_telefono, "
        "clt_celular, clt_direccion) values "
        "('01', 'C001', 'Ana', 'Pérez', '00112345678', '8095550101', '8295550199', 'Calle 1'),"
        "('01', 'C002', 'Juan', 'Rodríguez', '00298765432', '8095550202', '8495557777', 'Av. 27'),"
        "('01', 'C003', 'María', 'O''Neil', '40211112222', '8095550303', '', 'Zona 50% colonial'),"
        "('02', 'C001', 'Pedro', 'Ana', '00100000000', '8090000000', '', 'Otra');"
        "insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values "
        "('01', '1', 'Activos', 'G'), ('01', '11', 'Caja y bancos', 'G'), ('01', '1101', 'Caja general', "
        "'D'),"
        "('01', '2', 'Pasivos', 'G'), ('01', '21', 'Cuentas por pagar 1', 'D'), ('02', '1', 'Activos', "
        "'G');");
    f_ = &d_.Open<Tfhostclientes>();
    fc_ = &f_->frameclientes;
    d_.Run([&] { fc_->Show(); });
  }
  // Presses Enter after choosing the order, because the choice alone does not search. The codes
  // come back in the order the query lists them, so an expected value checks the sorting as well
  // as the matches.
  V Clientes(const std::string& texto, int orden = 1) {
    d_.Choose(fc_->rgOrden, orden);
    d_.Type(fc_->editbuscar, texto);
    d_.PressKey(fc_->editbuscar, VK_RETURN);
    return Columna(fc_->qryclientes, "clt_codigo");
  }
  // This search has no order to choose. The column is read as CAT_CODIGO here and as cat_codigo
  // further down, so field lookup has to ignore letter case.
  V Cuentas(const std::string& texto) {
    d_.Type(f_->framecuentas.editbuscar, texto);
    d_.PressKey(f_->framecuentas.editbuscar, VK_RETURN);
    return Columna(f_->framecuentas.qryCuentas, "CAT_CODIGO");
  }
  // Walks the cursor to the end and puts it back on the first row, which later reads of the
  // current row rely on. A query that was never opened gives an empty list too, so an expected V{}
  // does not tell "no match" from "not searched".
  static V Columna(db::Query& q, const std::string& campo) {
    V out;
    if (!q.Active()) return out;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName(campo).AsString());
    q.First();
    return out;
  }
  testkit::UiDriver d_;
  Tfhostclientes* f_ = nullptr;
  core::Tfframeclientes* fc_ = nullptr;
};

TEST_F(ClientesTest, OneLineSearchesNamesCodeIdentityAndPhones) {
  struct Case {
    const char* texto;
    int orden;
    // Codes in listed order. By address that is "Av. 27", "Calle 1", "Zona 50% colonial", hence
    // C002, C001, C003; by identity number 001..., 002..., 402... happens to agree with the order
    // by code.
    V expected;
  } cases[] = {
      {"ana", 1, V{"C001"}},        // first name; the other company's Ana is not listed
      {"rodríguez", 1, V{"C002"}},  // surname
      {"C00", 0, V{"C001", "C002", "C003"}},
      {"C00", 2, V{"C001", "C002", "C003"}},      // by identity number
      {"00298765432", 1, V{"C002"}},              // identity number
      {"8095550", 3, V{"C002", "C001", "C003"}},  // telephones, ordered by address
      {"7777", 1, V{"C002"}},                     // mobile
      {"O'Neil", 1, V{"C003"}},
      {"50%", 1, V{}},  // the address is not searched, '%' is literal
      {"C_0", 1, V{}},
  };
  // The cases share one form, so each search must replace the previous result: "50%" comes right
  // after the case that listed C003 and must leave nothing of it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(Clientes(c.texto, c.orden), c.expected);
    EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();
  }
  // Columna left the cursor on the first row, so the field read next is Ana's.
  Clientes("ana");
  EXPECT_EQ(fc_->qryclientes.FieldByName("clt_nombre_completo").AsString(), "Ana Pérez");
}

TEST_F(ClientesTest, OnlyEnterOnATextSearches) {
  EXPECT_EQ(Clientes("juan"), V{"C002"});
  // Another order waits for Enter; a blank line and Escape do nothing.
  d_.Choose(fc_->rgOrden, 0);
  EXPECT_EQ(Columna(fc_->qryclientes, "clt_codigo"), V{"C002"});
  // "ana" would list C001, so finding C002 still there proves that neither Escape nor leaving the
  // line ran a search.
  d_.Type(fc_->editbuscar, "ana");
  d_.PressKey(fc_->editbuscar, VK_ESCAPE);
  d_.Leave();
  EXPECT_EQ(Columna(fc_->qryclientes, "clt_codigo"), V{"C002"});
  EXPECT_TRUE(fc_->Visible());
  // Two spaces and Enter keep the earlier result instead of listing all the customers.
  d_.Type(fc_->editbuscar, "  ");
  d_.PressKey(fc_->editbuscar, VK_RETURN);
  EXPECT_EQ(Columna(fc_->qryclientes, "clt_codigo"), V{"C002"});
}

TEST_F(ClientesTest, HostTakesTheCustomerOnAceptarAndCerrarOnlyHides) {
  Clientes("C00", 0);
  // Rows count from 0: in C001, C002, C003 row 2 is C003.
  d_.ChooseRow(fc_->UniDBGrid1, 2);
  d_.Click(fc_->btnaceptar);
  EXPECT_FALSE(fc_->Visible());
  EXPECT_EQ(f_->editclt_codigo.Text(), "C003");
  d_.Run([&] { fc_->Show(); });
  // Row 0 is C001, so the host field still holding C003 shows that closing copies nothing.
  d_.ChooseRow(fc_->UniDBGrid1, 0);
  d_.Click(fc_->btncancelar);
  EXPECT_FALSE(fc_->Visible());
  EXPECT_EQ(f_->editclt_codigo.Text(), "C003");
}

// A text that finds more customers than a window: the list counts them all,
// holds a window, and a customer picked far down is the one the host takes.
TEST_F(ClientesTest, ASearchFindingManyHoldsAWindowAndThePickedCustomerIsTaken) {
  // Two windows of rows, so the result cannot be held at once whatever kRows is.
  const int muchos = db::RowWindow::kRows * 2;
  std::string filas;
  for (int i = 0; i < muchos; ++i) {
    // Starting at 1000 keeps the numbers at four digits, so the order by code as text equals the
    // numeric order and row i is customer V(1000 + i).
    const std::string n = std::to_string(1000 + i);
    filas += std::string(filas.empty() ? "" : ",") + "('01', 'V" + n + "', 'Vendedor', 'Ruta " + n + "')";
  }
  Exec(conn(),
       "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values " + filas + ";");
  d_.Choose(fc_->rgOrden, 0);  // by code
  d_.Type(fc_->editbuscar, "vendedor");
  d_.PressKey(fc_->editbuscar, VK_RETURN);
  EXPECT_EQ(fc_->encontrados.Count(), muchos);
  EXPECT_LE(fc_->qryclientes.RecordCount(), db::RowWindow::kRows);
  // The last row but one, which lies in the second window and is not loaded by the search itself.
  const int lejos = muchos - 2;
  d_.ChooseRow(fc_->UniDBGrid1, lejos);
  d_.Click(fc_->btnaceptar);
  EXPECT_EQ(f_->editclt_codigo.Text(), "V" + std::to_string(1000 + lejos));
  // Reaching the far row must move the window, not let it grow.
  EXPECT_LE(fc_->qryclientes.RecordCount(), db::RowWindow::kRows);
}

TEST_F(ClientesTest, AccountsByCodePrefixOrDescription) {
  struct Case {
    const char* texto;
    // Sorted by code as text, so 1101 comes before 2. An empty line lists the whole chart here,
    // while a blank customer search does nothing; account 1 appears once because the one of
    // company '02' is left out.
    V expected;
  } cases[] = {
      {"1", V{"1", "11", "1101", "21"}},  // codes starting with 1, descriptions holding "1"
      {"caja", V{"11", "1101"}},
      {"", V{"1", "11", "1101", "2", "21"}},  // the whole chart of the company
      {"%", V{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(Cuentas(c.texto), c.expected);
  }
  EXPECT_TRUE(d_.Messages().empty()) << d_.LastMessage();

  // Leaving the line searches; the host takes the account on a double-click.
  auto& fr = f_->framecuentas;
  d_.Type(fr.editbuscar, "pagar");
  d_.Leave();
  EXPECT_EQ(Columna(fr.qryCuentas, "cat_codigo"), V{"21"});
  // The double-click acts on the current row, which Columna has just set back to the first.
  d_.DblClick(fr.UniDBGrid1);
  EXPECT_EQ(f_->editcat_codigo.Text(), "21");
  // Escape hides this frame, whereas the customer frame stays visible on Escape.
  d_.PressKey(fr.editbuscar, VK_ESCAPE);
  EXPECT_FALSE(fr.Visible());
}

}  // namespace
}  // namespace balemo::coretest
