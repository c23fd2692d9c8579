/*
 * Puts the catalogue rows, the session and the stored orders in place that the purchasing tests
 * start from. The constructor inserts its rows before it sets up the session, and then takes
 * today's date from the server. AddOrder counts its dates from that day and writes straight to the
 * tables without going through a save, so a test can begin with an order already approved or
 * partly received. Num and Count read single figures back for the checks.
 */
#pragma once
// A signed-in session of company 01 with what purchase orders need: the order
// and requisition types, two locations of two divisions with a warehouse
// each, suppliers, articles with stock, and a helper that stores orders as
// saved ones are stored.
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "testkit/uidriver.h"

namespace balemo::purchasingtest {

using coretest::Exec;

// Today on the database server, which the forms' default dates follow.
inline DateTime ServerDate(db::Connection& c) {
  // getdate() carries the time of day as well. DatePart drops it, so that dates counted from this
  // one are whole days.
  db::Query q(&c);
  q.SQL.SetText("select getdate() ahora");
  q.Open();
  return q.FieldByName("ahora").AsDateTime().DatePart();
}

// Zero-padded day and month with a four-digit year, ten characters in all, which fit the buffer
// with room to spare.
inline std::string Ddmmyyyy(const DateTime& d) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d.Day(), d.Month(), d.Year());
  return buf;
}

// An order line as a test states it. The received quantity is stored as given and is not checked
// against the ordered one.
struct OrderLineRow {
  const char* art;
  double cantidad, costo;
  double recibida = 0;
};

// The defaults describe an open, unauthorised order of S1 for one A at 10. An approved order needs
// both estado "A" and autorizada "S", because one does not follow from the other. Designated
// initialisers must keep the order of these fields.
struct OrderRow {
  const char* loc;
  int numero;
  int dias;  // from today
  const char *estado = "P", *autorizada = "N", *sup = "S1", *alm = "01";
  std::vector<OrderLineRow> lines = {{"A", 1, 10}};
};

class PurchasingTest : public coretest::CoreTest {
 protected:
  // S1 charges ITBIS and has it inside its prices, while S2 charges none, so the two cover
  // different price paths. Article A has a last cost of 100 and a stock of 5, figures the receipt
  // tests count on.
  PurchasingTest() {
    Exec(conn(), R"sql(
insert into divisiones (cia_codigo, div_codigo, descripcion) values ('01', '02', 'Norte');
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_ind_ncf, alm_default)
 values ('01', '02', '02', 'Santiago', 'S', '02');
insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', '02', 'Almacén Santiago');
insert into almacen_localidad (cia_codigo, alm_codigo, loc_codigo) values ('01', '02', '02');
insert into usuarios_localidades (cia_codigo, usr_codigo, loc_codigo) values ('01', 'DEMO', '02');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values ('01', 'OC', 'Orden de compra', 'OC');
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo) values ('01', 'RM', 'Requisición', 'RM');
insert into condiciones_pago (cia_codigo, cpa_codigo, cpa_descripcion, cpa_afecta_suplidor)
 values ('01', 'CON', 'Contado', 'S'), ('01', 'CLI', 'Solo clientes', 'N');
update parametros_inv set par_tdo_orden_compra = 'OC' where cia_codigo = '01';
insert into suplidores (cia_codigo, sup_codigo, sup_nombre, sup_ind_itbis, sup_transparentar_itbis)
 values ('01', 'S1', 'Ferretería Ochoa', 'S', 'S'), ('01', 'S2', 'Cementos del Cibao', 'N', 'N');
insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia, unm_codigo,
  art_porciento_itbis, art_ind_impuesto)
 values ('01', '01', 'A', 'Tornillo', 'T-1', 'UND', 18, 'S'), ('01', '01', 'B', 'Tuerca', 'T-2', 'UND', 18, 'S'),
        ('01', '01', 'C', 'Arandela', 'T-3', 'CAJA', 0, 'N');
insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia, ara_costo_promedio,
  ara_ultimo_costo)
 values ('01', '01', '01', 'A', 5, 100, 100), ('01', '01', '01', 'B', 2, 50, 50), ('01', '01', '01', 'C', 0, 7, 7);
)sql");
    // Runs after the inserts because location 02 and the user's right to it have just been added.
    m().GetDivisionesUsuario("01");
    m().GetLocalidadesUsuario("01");
    // Held as a quoted list in brackets, the form an SQL "in" takes, and not as a bare company
    // code.
    m().gsciasusr = "('01')";
    m().gsAlmDefault = "01";
    m().gsFormat = "#,0.00";
    hoy_ = ServerDate(conn());
  }

  // An order as a save leaves it, with lines worth quantity x cost each.
  void AddOrder(const OrderRow& o) {
    // Lines go in first because the header needs their total. Items are numbered from 1 in the
    // order given.
    double total = 0;
    int item = 0;
    for (const auto& l : o.lines) {
      db::Query q(&conn());
      q.SQL.SetText(R"sql(
insert into orden_compra_detalle (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, dti_fecha, alm_codigo,
  tpi_codigo, art_codigo, art_descripcion, unm_codigo, dti_cantidad, dti_costo_digitado, dti_costo_unitario,
  dti_costo_total, dti_costo_neto, dti_cantidad_recibida, dti_cantidad_cancelada, dti_cantidad_pendiente, dti_estado)
values ('01', :loc, 'OC', :num, :item, :fecha, :alm, '01', :art, :art, 'UND', :q, :c, :c, :t, :t, :r, 0, :q, 'P'))sql");
      q.ParamByName("loc").SetAsString(o.loc);
      q.ParamByName("num").SetAsInteger(o.numero);
      q.ParamByName("item").SetAsInteger(++item);
      q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(o.dias));
      q.ParamByName("alm").SetAsString(o.alm);
      q.ParamByName("art").SetAsString(l.art);
      // One value fills both the ordered and the pending quantity, so pending does not go down for
      // goods already received. An order of 10 with 3 received is stored as 10, 3 and 10.
      q.ParamByName("q").SetAsFloat(l.cantidad);
      q.ParamByName("c").SetAsFloat(l.costo);
      // Also used for both the total and the net cost of the line, as these orders carry neither
      // discount nor ITBIS.
      q.ParamByName("t").SetAsFloat(l.cantidad * l.costo);
      q.ParamByName("r").SetAsFloat(l.recibida);
      q.ExecSQL();
      total += l.cantidad * l.costo;
    }
    db::Query q(&conn());
    q.SQL.SetText(R"sql(
insert into orden_compra (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, sup_codigo,
  cpa_codigo, mon_codigo, mon_tasa, tri_costo_bruto, tri_costo_neto, tri_estado, tri_ind_revisada, tri_ind_autorizada,
  usr_codigo_add)
values ('01', :loc, 'OC', :num, :fecha, :alm, :sup, 'CON', 'DOP', 1, :t, :t, :estado, 'N', :aut, 'DEMO'))sql");
    q.ParamByName("loc").SetAsString(o.loc);
    q.ParamByName("num").SetAsInteger(o.numero);
    q.ParamByName("fecha").SetAsDateTime(hoy_.AddDays(o.dias));
    q.ParamByName("alm").SetAsString(o.alm);
    q.ParamByName("sup").SetAsString(o.sup);
    q.ParamByName("t").SetAsFloat(total);
    q.ParamByName("estado").SetAsString(o.estado);
    q.ParamByName("aut").SetAsString(o.autorizada);
    q.ExecSQL();
  }

  // Returns the first column of the first row, so it suits queries that give a single figure.
  double Num(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    return q.Fields(0).AsFloat();
  }
  // Takes whatever follows "from", so a where clause may come along with the table name.
  int Count(const std::string& from) { return static_cast<int>(Num("select count(*) from " + from)); }

  // Set in the constructor from the server's clock, not the test machine's, so both sides agree on
  // today.
  DateTime hoy_;
  testkit::UiDriver d_;
};

}  // namespace balemo::purchasingtest
