#pragma once
// The registration form over the demo company with the customer catalogues,
// two articles (one with a quote in its code), a customer with a province and
// a sector, and helpers that enter a request and its lines as a user would.
#include <string>

#include "../../masterdata/customer_fixture.h"
#include "receivables/credit/usolicituddecredito.h"

namespace balemo::coretest {

class CreditRequestTest : public CustomerCatalogueTest {
 protected:
  CreditRequestTest() {
    Exec(conn(),
         "insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, "
         "art_precio, art_estado) values "
         "('01', '01', 'CR-1', 'Nevera', 'NV-10', 250, 'A'), "
         "('01', '01', 'CR''2', 'Estufa', 'ES''4', 100, 'A');"
         "insert into clientes (cia_codigo, clt_codigo, clt_nombres, clt_apellidos, clt_cedula, clt_telefono, "
         "clt_celular, clt_direccion, clt_descripcion, clt_apodo, cob_codigo, ven_codigo, pro_codigo, "
         "sec_codigo, cpa_codigo, cgr_codigo, stc_codigo, tcl_codigo, clt_paga_itbis, clt_sexo, "
         "clt_estado_civil, clt_estado) values "
         "('01', '7', 'Marta', 'Pérez', '001-1', '809-1', '829-1', 'Calle 1', 'Frente al parque', 'Tata', "
         "'C2', 'V2', 'STI', 'CEN', 'P2', 'G2', 'S2', 'T2', 'N', 'Femenino', 'Casado', 'A');");
  }

  receivables::Tframesolicituddecredito& Editor() { return form_->framesolicituddecredito; }
  receivables::Tfsolicituddecredito& Open() {
    form_ = &d_.Open<receivables::Tfsolicituddecredito>();
    return *form_;
  }
  // A stored request of company 01 with the given status.
  void Stored(const std::string& number, const std::string& estado, const std::string& cliente = "7",
              const std::string& cia = "01") {
    Exec(conn(), "insert into solicitud_credito (cia_codigo, clt_codigo, codigo_cliente, clt_nombres, "
                 "clt_estado, clt_iniciada, monto_inicial, cuotas) values ('" +
                     cia + "', '" + number + "', '" + cliente + "', 'Marta', '" + estado + "', 'N', 10, 2)");
  }
  // Opens a stored request in the editor.
  void Show(const std::string& number, const std::string& cia = "01") {
    Open();
    d_.Run([&] { ASSERT_TRUE(Editor().openSCR(cia, number)); });
  }
  // Enters a line with the article code and quantity typed, and saves it.
  void AddLine(const std::string& code, const std::string& cantidad = "1") {
    auto& e = Editor();
    d_.Click(e.btnaddart);
    d_.Type(e.editart_codigo, code);
    d_.Type(e.cifrasarticulo["editart_cantidad"], cantidad);
    d_.Click(e.btnmodart);
  }
  // Everything stored of requests and their lines, to tell that nothing was written.
  std::string Stored() {
    std::string all;
    for (const char* sql :
         {"select cia_codigo, clt_codigo, clt_estado, clt_nombres, clt_limite_credito, monto_inicial, cuotas, "
          "monto_pendiente, monto_cuota, usr_codigo_mod from solicitud_credito order by cia_codigo, clt_codigo",
          "select cia_codigo, clt_codigo, art_codigo, art_cantidad, art_total from solicitud_credito_articulo "
          "order by sca_id"}) {
      db::Query q(&conn());
      q.SQL.SetText(sql);
      for (q.Open(); !q.Eof(); q.Next()) {
        for (int i = 0; i < q.FieldCount(); ++i) all += q.Fields(i).AsString() + "|";
        all += "\n";
      }
    }
    return all;
  }
  double Number(const std::string& sql) { return std::stod(Q(sql)); }

  testkit::UiDriver d_;
  receivables::Tfsolicituddecredito* form_ = nullptr;
};

}  // namespace balemo::coretest
