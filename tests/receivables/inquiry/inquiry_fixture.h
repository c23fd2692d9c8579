#pragma once
// A session of company 01 (location 01) whose user also works for company
// 02, with the sales set-up of both, late charges of 10 % a period from the
// due date in company 01, and builders of customers, open instalments,
// posted receipts and follow-up notes dated from the server's today.
#include <string>

#include "core/core_fixture.h"
#include "testkit/saleskit.h"

namespace balemo::receivablestest {

namespace sales = testkit::sales;

struct CuotaAbierta {
  std::string cia = "01", loc = "01", tdo = "FT";
  long long fac = 1;
  int item = 1;
  std::string pag = "01", clt = "CL1";
  int vence = -1;     // days from today
  int emitida = -60;  // invoice date, days from today
  double balance = 100;
  double moraPendiente = 0;
};

class InquiryTest : public coretest::CoreTest {
 protected:
  InquiryTest() {
    sales::WriteSalesSetup(conn());
    coretest::Exec(conn(), R"sql(
insert into companias (cia_codigo, cia_descripcion) values ('02', 'Segunda');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion) values ('02', '01', '01', 'Este');
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('02', '01', 'Principal');
)sql");
    sales::WriteSalesSetup(conn(), {.cia = "02"});
    Cargos("01", 10);
    Cargos("02", 20);
    m().gsFormat = "#,0.00";
    m().gsciasusr = "('01','02')";
    m().gsdivsusr = "('01')";
    m().gslocsusr = "('01')";
    hoy_ = m().ServerToday();
  }

  // Charges of `cargo` % a period from the due date, no grace, not accumulating.
  void Cargos(const std::string& cia, double cargo) {
    db::Query q(&conn());
    q.SQL.SetText(R"sql(update parametros_cxc set par_cargos_auto = 'S', par_cargos = :cargo,
 par_cargos_gracia = 0, cargo_acumulativo = 'N', cargo_base_ultimo_pago = 'N' where cia_codigo = :cia)sql");
    q.ParamByName("cargo").SetAsFloat(cargo);
    q.ParamByName("cia").SetAsString(cia);
    q.ExecSQL();
  }
  db::Value Dia(int offset) const { return db::Value(hoy_.AddDays(offset)); }

  void Cliente(const std::string& clt, const std::string& nombres, const std::string& cedula = "",
               const std::string& cgr = "", const std::string& cia = "01") {
    sales::Insert(conn(), "clientes",
                  {{"cia_codigo", cia},
                   {"clt_codigo", clt},
                   {"clt_nombres", nombres},
                   {"clt_apellidos", "Apellido"},
                   {"clt_cedula", cedula.empty() ? db::Value() : db::Value(cedula)},
                   {"cgr_codigo", cgr.empty() ? db::Value() : db::Value(cgr)}});
  }
  void Cuota(const CuotaAbierta& c) {
    sales::Insert(conn(), "transacciones_cxc",
                  {{"cia_codigo", c.cia},
                   {"loc_codigo", c.loc},
                   {"tdo_codigo", c.tdo},
                   {"cxc_codigo", c.fac},
                   {"cxc_item", c.item},
                   {"pag_codigo", c.pag},
                   {"clt_codigo", c.clt},
                   {"cxc_fecha", Dia(c.emitida)},
                   {"cxc_fecha_vence", Dia(c.vence)},
                   {"cxc_monto_original", c.balance},
                   {"cxc_balance", c.balance},
                   {"cxc_mora_pendiente", c.moraPendiente},
                   {"cxc_estado", "A"}});
  }
  // A posted receipt of the customer dated `dias` from today.
  void Recibo(const std::string& clt, long long numero, int dias, const std::string& estado = "A") {
    sales::Insert(conn(), "transacciones_cxc",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"tdo_codigo", "RI"},
                   {"cxc_codigo", numero},
                   {"cxc_item", 1},
                   {"clt_codigo", clt},
                   {"cxc_fecha", Dia(dias)},
                   {"cxc_fecha_vence", Dia(dias)},
                   {"cxc_monto_original", 10.0},
                   {"cxc_balance", 0.0},
                   {"cxc_estado", estado}});
  }
  // Note statuses of company 01: 1 counts for follow-up, 2 does not.
  void Estados() {
    coretest::Exec(conn(), R"sql(
insert into status_nota (cia_codigo, status_notaid, descripcion, estado, aplica_seguimiento_cliente)
values ('01', 1, 'Promesa de pago', 'A', 'S');
insert into status_nota (cia_codigo, status_notaid, descripcion, estado, aplica_seguimiento_cliente)
values ('01', 2, 'Llamada', 'A', 'N');
)sql");
  }
  void Compromiso(const std::string& clt, int status, int dias) {
    sales::Insert(conn(), "nota_cliente",
                  {{"cia_codigo", "01"},
                   {"loc_codigo", "01"},
                   {"clt_codigo", clt},
                   {"ncl_codigo", 1},
                   {"ncl_fecha", Dia(0)},
                   {"ncl_fecha_relacion", Dia(dias)},
                   {"status_notaid", status},
                   {"ncl_estado", "A"}});
  }

  DateTime hoy_;
};

}  // namespace balemo::receivablestest
