#pragma once
// Catalogues the customer forms read, with first entries that differ by name
// and by code, two provinces that share a sector code, and helpers to pick a
// row of a pick list by its code.
#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "../core/core_fixture.h"
#include "core/uframeconsultageneral.h"
#include "testkit/race.h"
#include "testkit/uidriver.h"

namespace balemo::coretest {

class CustomerCatalogueTest : public CoreTest {
 protected:
  CustomerCatalogueTest() {
    Exec(conn(),
         "delete from sectores; delete from provincias_pueblos;"
         "insert into provincias_pueblos (cia_codigo, pro_codigo, pro_descripcion) values "
         "('01', 'STI', 'Santiago'), ('01', 'DN', 'Distrito Nacional'), ('02', 'AA', 'Otra compañía');"
         // Inserted out of code order: the first sector is DN/GAZ whatever the insert order.
         "insert into sectores (cia_codigo, pro_codigo, sec_codigo, sec_descripcion) values "
         "('01', 'STI', 'CEN', 'Centro de la ciudad'), ('01', 'DN', 'NAC', 'Naco'), "
         "('01', 'DN', 'GAZ', 'Gazcue'), ('01', 'DN', 'CEN', 'Ciudad Colonial'), "
         "('02', 'AA', 'AAA', 'Primero de otra compañía');"
         // First by name is never first by code.
         "insert into cobradores (cia_codigo, cob_codigo, cob_nombre) values "
         "('01', 'C1', 'Zoilo'), ('01', 'C2', 'andres');"
         "insert into vendedores (cia_codigo, ven_codigo, ven_nombre) values "
         "('01', 'V1', 'Zenon'), ('01', 'V2', 'Bartolo');"
         "insert into tipos_clientes (cia_codigo, tcl_codigo, tcl_descripcion) values "
         "('01', 'T1', 'Persona'), ('01', 'T2', 'Empresa');"
         "insert into clientes_grupos (cia_codigo, cgr_codigo, cgr_descripcion) values "
         "('01', 'G1', 'Zona norte'), ('01', 'G2', 'General');"
         "insert into status_clientes (cia_codigo, stc_codigo, stc_descripcion) values "
         "('01', 'S1', 'Suspendido'), ('01', 'S2', 'Activo');"
         "insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_estado) values "
         "('01', 'P1', 'Credito 30 dias', 'A'), ('01', 'P2', 'Contado', 'A');"
         "insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion) values "
         "('01', '01', 'Credito fiscal'), ('01', '02', 'Consumidor final');");
  }
  // What the sessions said, and what went wrong outside the messages.
  struct SessionsResult {
    std::vector<std::string> messages, errors;
  };
  // Runs n signed-in sessions on their own threads. Each prepares its form,
  // calls start() and waits there until all have, then does the part that
  // must overlap.
  SessionsResult RunSessionsAtOnce(
      int n, const std::function<void(int, testkit::UiDriver&, const std::function<void()>&)>& run) {
    const auto said = testkit::AtOnce<SessionsResult>(n, [&](int s, const std::function<void()>& start) {
      SessionsResult one;
      try {
        auto mod = SignedInModule(db_);
        core::MainModuleScope scope(*mod);
        testkit::UiDriver d;
        run(s, d, start);
        one.messages = d.MessageTexts();
      } catch (const std::exception& e) {
        one.errors.push_back(e.what());
      }
      return one;
    });
    SessionsResult r;
    for (const SessionsResult& one : said) {
      r.messages.insert(r.messages.end(), one.messages.begin(), one.messages.end());
      r.errors.insert(r.errors.end(), one.errors.begin(), one.errors.end());
    }
    return r;
  }
  // Accepts the row of a pick list whose code (and province, for a sector
  // list) is given, as a user would.
  static void Pick(testkit::UiDriver& d, core::Tfframeconsultageneral& f, const std::string& code,
                   const std::string& province = "") {
    db::Query& q = f.qryConsulta;
    int row = -1, i = 0;
    for (q.First(); !q.Eof(); q.Next(), ++i)
      if (q.FieldByName("codigo").AsString() == code &&
          (province.empty() || q.FieldByName("pro_codigo").AsString() == province))
        row = i;
    ASSERT_GE(row, 0) << code << " is not listed";
    d.ChooseRow(f.UniDBGrid1, row);
    d.Click(f.unibutton2);
  }
};

}  // namespace balemo::coretest
