// Every filter panel built from the place and party pickers, run with the
// same typed choices: each returns them in its struct (places as chosen,
// codes trimmed, a company change forgetting the location and the parties;
// a panel of the session company returns no company), and each refuses its
// bad input with its message on the box.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>

#include "core/core_fixture.h"
#include "core/daterange.h"
#include "receivables/reports/uframefiltrocxc.h"
#include "receivables/reports/uframefiltrotrscxc.h"
#include "reports/sales/uframefiltrofacart.h"
#include "sales/uframefiltrodesactualizar.h"
#include "sales/uframefiltrodev.h"
#include "sales/uframefiltrofac.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {
namespace {

using coretest::CoreTest;
using coretest::Exec;
using testkit::UiDriver;

// A second division with its location, and a second company the user works in.
const char* kPlaces = R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('01', '02', '02', 'Santiago');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Otra');
insert into usuario_compania (usr_codigo, cia_codigo) values ('DEMO', '02');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '07', 'Sur');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '09', '07', 'Barahona');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('02', 'DEMO', '09');
insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos) values ('01', 'C1', 'Ana', 'Diaz');
insert into vendedores (cia_codigo, ven_codigo, ven_nombre) values ('01', 'V1', 'Luis');
insert into cobradores (cia_codigo, cob_codigo, cob_nombre) values ('01', 'K1', 'Pedro');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_debito_credito, tdo_estado) values
 ('01', 'FT', 'Factura', 'FT', 'D', 'A'), ('02', 'FT', 'Factura', 'FT', 'D', 'A');
)sql";

// What every panel's struct says of the shared choices; the second party is
// the salesperson or the collector, whichever the panel offers.
struct Shared {
  core::ScopeChoice lugar;
  std::string cliente, otro;
  bool operator==(const Shared&) const = default;
};

// The boxes a panel shares with the others, and how its struct is read.
struct Boxes {
  ui::DBLookupComboBox *compania, *division, *localidad;
  ui::Edit *cliente = nullptr, *clienteNombre = nullptr, *otro = nullptr, *otroNombre = nullptr;
  std::function<Shared()> value;
};

template <class Frame>
class Host : public ui::Form {
 public:
  Frame frame{this, "frafiltro"};
  Host() : Form("fhostfiltro") {
    OnCreate = [this](ui::Control&) {
      if constexpr (requires { frame.UniFrameCreate(); }) frame.UniFrameCreate();
    };
  }
};

// The boxes of a panel with a customer and a second party, `otro` read from
// its struct; `compania` is null on a panel of the session company.
template <class Frame, class Filtro>
Boxes PanelBoxes(Frame& f, ui::DBLookupComboBox* compania, ui::Edit& otro, ui::Edit& otroNombre,
                 std::string Filtro::*otroDe) {
  return {compania,
          &f.lugares.division,
          &f.lugares.localidad,
          &f.cliente.code,
          &f.cliente.name,
          &otro,
          &otroNombre,
          [&f, otroDe] {
            const auto v = f.Value();
            return Shared{v.lugar, v.cliente, v.*otroDe};
          }};
}

Boxes Of(sales::Tfframefiltrofac& f) {
  return PanelBoxes(f, f.lugares.compania.get(), f.vendedor.code, f.vendedor.name,
                    &sales::Tfframefiltrofac::Filtro::vendedor);
}
Boxes Of(receivables::Tfframefiltrocxc& f) {
  return PanelBoxes(f, f.lugares.compania.get(), f.cobrador.code, f.cobrador.name,
                    &receivables::CxcFiltro::cobrador);
}
Boxes Of(reports::Tfframefiltrofacart& f) {
  return PanelBoxes(f, f.lugares.compania.get(), f.vendedor.code, f.vendedor.name,
                    &reports::Tfframefiltrofacart::Filtro::vendedor);
}
// The returns and collector receipts panels keep to the session company.
Boxes Of(sales::Tfframefiltrodev& f) {
  return PanelBoxes(f, nullptr, f.vendedor.code, f.vendedor.name, &sales::Tfframefiltrodev::Filtro::vendedor);
}
Boxes Of(receivables::Tfframefiltrotrscxc& f) {
  return PanelBoxes(f, nullptr, f.cobrador.code, f.cobrador.name,
                    &receivables::Tfframefiltrotrscxc::Filtro::cobrador);
}
// The reversal panel asks for one document: its type and number are filled
// (as the user would) where the test left them blank.
Boxes Of(sales::Tfframefiltrodesactualizar& f) {
  return {f.lugares.compania.get(),
          &f.lugares.division,
          &f.lugares.localidad,
          nullptr,
          nullptr,
          nullptr,
          nullptr,
          [&f] {
            if (f.dbltipodocmto.KeyValue().empty()) f.dbltipodocmto.SetKeyValue("FT");
            if (f.editnumero.Text().empty()) f.editnumero.SetText("1");
            return Shared{f.Value().lugar, "", ""};
          }};
}

// A panel of the table: opens its host and hands back its boxes; bad input
// is typed by `spoil` and refused with `refusal`.
struct Panel {
  const char* name;
  const char* otro;  // the second party's code, as the panel's list holds it
  std::function<Boxes(UiDriver&)> open;
  std::function<void(UiDriver&)> spoil;
  const char* refusal;
};

template <class Frame>
Frame& Opened(UiDriver& d) {
  return d.Open<Host<Frame>>().frame;
}

const Panel kPanels[] = {
    {"facturas", "V1", [](UiDriver& d) { return Of(Opened<sales::Tfframefiltrofac>(d)); },
     [](UiDriver& d) {
       d.Run([&] {
         d.Form<Host<sales::Tfframefiltrofac>>().frame.editnumero.SetText("123456789012345678901");
       });
     },
     "No hay facturas con un número tan grande"},
    {"cuentas por cobrar", "K1", [](UiDriver& d) { return Of(Opened<receivables::Tfframefiltrocxc>(d)); },
     [](UiDriver& d) {
       d.Run([&] { d.Form<Host<receivables::Tfframefiltrocxc>>().frame.edithdia.SetText("1.5"); });
     },
     "Los días vencidos deben ser un número entero"},
    {"ventas por productos", "V1", [](UiDriver& d) { return Of(Opened<reports::Tfframefiltrofacart>(d)); },
     [](UiDriver& d) {
       d.Run([&] { d.Form<Host<reports::Tfframefiltrofacart>>().frame.dtpinicio.ClearDate(); });
     },
     "Indique la fecha desde"},
    {"desactualizar", "",
     [](UiDriver& d) {
       auto& f = Opened<sales::Tfframefiltrodesactualizar>(d);
       d.Run([&] {
         f.lModulo = "FAC";
         f.opentdos("FAC");
       });
       return Of(f);
     },
     [](UiDriver& d) {
       d.Run([&] { d.Form<Host<sales::Tfframefiltrodesactualizar>>().frame.editnumero.SetText("1x"); });
     },
     "\"Número trs\" debe ser un número de solo dígitos."},
    {"devoluciones", "V1", [](UiDriver& d) { return Of(Opened<sales::Tfframefiltrodev>(d)); },
     [](UiDriver& d) {
       d.Run([&] { d.Form<Host<sales::Tfframefiltrodev>>().frame.numeros["editfactura"].SetText("12a"); });
     },
     "\"No. de factura\" debe ser un número de solo dígitos."},
    {"recibos por cobrador", "K1",
     [](UiDriver& d) { return Of(Opened<receivables::Tfframefiltrotrscxc>(d)); },
     [](UiDriver& d) {
       auto& f = d.Form<Host<receivables::Tfframefiltrotrscxc>>().frame;
       d.Run([&] {
         f.dtpinicio.SetDate(2026, 3, 10);
         f.dtpfin.SetDate(2026, 3, 9);
       });
     },
     core::kRangoFechasInvertido},
};

class FilterPanelsTest : public CoreTest, public ::testing::WithParamInterface<Panel> {
 protected:
  FilterPanelsTest() {
    Exec(conn(), kPlaces);
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01','02')";
    m().gslocsusr = "('01','02')";
  }

  // The shared choices typed: division 02, its location, the customer and
  // the second party with blanks around them.
  Shared TypeShared(UiDriver& d, const Boxes& b) {
    d.ChooseKey(*b.division, "02");
    d.ChooseKey(*b.localidad, "02");
    if (b.cliente) d.Type(*b.cliente, " C1 ");
    if (b.otro) d.Type(*b.otro, std::string(" ") + GetParam().otro);
    d.Leave();
    Shared got;
    d.Run([&] { got = b.value(); });
    return got;
  }
};

TEST_P(FilterPanelsTest, ReturnsTheSameChoicesFromTheSameTypedInput) {
  UiDriver d;
  const Boxes b = GetParam().open(d);
  // The session's company and division to start with, no location; a
  // panel of the session company alone chooses no place to start with.
  Shared start;
  d.Run([&] { start = b.value(); });
  EXPECT_EQ(start.lugar.cia, b.compania ? "01" : "");
  EXPECT_EQ(start.lugar.div, b.compania ? "01" : "");

  const Shared got = TypeShared(d, b);
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{});
  EXPECT_EQ(got.lugar, (core::ScopeChoice{.cia = b.compania ? "01" : "", .div = "02", .loc = "02"}));
  if (b.cliente) {
    // The facts as the statement binds them: codes without the blanks typed around them.
    EXPECT_EQ(got.cliente, "C1");
    EXPECT_EQ(got.otro, GetParam().otro);
    EXPECT_EQ(b.clienteNombre->Text(), "Ana Diaz");
    EXPECT_FALSE(b.otroNombre->Text().empty());
  }

  if (!b.compania) return;
  // Another company: its own division (the session's is not among them),
  // no location, and the parties of the company left behind are forgotten.
  d.ChooseKey(*b.compania, "02");
  Shared other;
  d.Run([&] { other = b.value(); });
  EXPECT_EQ(other.lugar, (core::ScopeChoice{.cia = "02", .div = "", .loc = ""}));
  EXPECT_EQ(other.cliente + other.otro, "");
  d.ChooseKey(*b.division, "07");
  EXPECT_EQ(b.localidad->KeyValue(), "");
  d.ChooseKey(*b.localidad, "09");
  d.Run([&] { other = b.value(); });
  EXPECT_EQ(other.lugar, (core::ScopeChoice{.cia = "02", .div = "07", .loc = "09"}));
}

TEST_P(FilterPanelsTest, RefusesItsBadInputWithItsMessage) {
  UiDriver d;
  const Boxes b = GetParam().open(d);
  TypeShared(d, b);
  GetParam().spoil(d);
  d.ClearMessages();
  bool returned = false;
  d.Run([&] {
    b.value();
    returned = true;
  });
  EXPECT_FALSE(returned) << "the struct is not returned";
  EXPECT_EQ(d.MessageTexts(), std::vector<std::string>{GetParam().refusal});
}

INSTANTIATE_TEST_SUITE_P(Panels, FilterPanelsTest, ::testing::ValuesIn(kPanels),
                         [](const ::testing::TestParamInfo<Panel>& i) {
                           std::string n;
                           for (char c : std::string(i.param.name))
                             n += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                           return n;
                         });

}  // namespace
}  // namespace balemo::receivablestest
