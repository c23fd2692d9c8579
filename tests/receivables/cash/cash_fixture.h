/*
 * Seeds a company for the cash tests and turns what a save leaves in the tables into text that can
 * be compared whole. The fixture's constructor runs the script over the rows CoreTest already
 * provides; a test can then take the ready draft, change the field it is about and save it. The
 * readers all go through Rows, and Snapshot joins them with the document counters, so that equal
 * text before and after shows that a refused save left no trace there. OpenEntry reaches the same
 * company through the entry form.
 */
#pragma once
// The cash tests' company: locations, boxes, document types, concepts and
// cash parameters, and what the tests read back of the cash tables.
#include <gtest/gtest.h>

#include <string>

#include "core/core_fixture.h"
#include "platform/db/query.h"
#include "receivables/cash/cashsave.h"
#include "receivables/cash/udesembolsosotrosingresos.h"
#include "testkit/uidriver.h"

namespace balemo::receivablestest {

using coretest::Exec;
using receivables::AccountLine;
using receivables::CashDraft;
using receivables::CashKind;
using receivables::CashSaveResult;
using receivables::SaveCashDocument;

// Location 01 prints fiscal documents, 02 is an office ('adm'). Box C1 is
// kept at both, with its own account at each; C9 is closed. DES is a plain
// disbursement type, DGM one with fiscal receipts (minor expenses), OI the
// other-income type.
inline constexpr const char* kCash = R"sql(
update localidades set loc_tipo_impresion = 'FISCAL', loc_ind_ncf = 'S' where cia_codigo = '01';
insert into localidades (cia_codigo, loc_codigo, div_codigo, loc_descripcion, loc_tipo_impresion)
  values ('01', '02', '01', 'Oficina', 'ADM');
update companias set cia_ncf_cialoc = 'L', cia_ncf_tiposecuencia = 'D' where cia_codigo = '01';
insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_ind_ncf, ncf_codigo,
  tdo_debito_credito, tdo_ind_cuadre_caja, tdo_estado)
  values ('01', 'DES', 'Desembolso', 'DV', 'N', null, 'C', 'S', 'A'),
         ('01', 'DGM', 'Gasto menor', 'DV', 'S', 'B1300000000', 'C', 'S', 'A'),
         ('01', 'OI', 'Otro ingreso', 'OI', 'N', null, 'D', 'S', 'A');
insert into comprobantes_fiscales (cia_codigo, ncf_codigo, ncf_descripcion, ncf_ind_credito_fiscal)
  values ('01', 'B1300000000', 'Gastos menores', 'N');
insert into secuencia_documentos_loc (cia_codigo, loc_codigo, tdo_codigo, ncf_codigo, ncf_secuencia, sdl_estado)
  values ('01', '01', 'DGM', 'B1300000000', '00000040', 'A');
insert into catalogo_cuentas (cia_codigo, cat_codigo, cat_descripcion, cat_tipo) values
  ('01', '1101', 'Caja general', 'D'), ('01', '1102', 'Caja oficina', 'D'), ('01', '6101', 'Gastos varios', 'D'),
  ('01', '4101', 'Otros ingresos', 'D');
insert into caja (cia_codigo, loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno, cat_codigo) values
  ('01', '01', 'C1', 'Caja uno', 'A', '3', '1101'),
  ('01', '02', 'C1', 'Caja oficina', 'A', '1', '1102'),
  ('01', '01', 'C9', 'Caja cerrada', 'C', '1', '1101');
insert into desembolsos_conceptos (cia_codigo, cdc_codigo, cdc_descripcion, cat_codigo)
  values ('01', 'GV', 'Gastos varios', '6101'), ('01', 'VR', 'Venta de reciclaje', '4101');
insert into clasificacion_costos_gastos (cia_codigo, ccg_codigo, ccg_descripcion, ccg_estado)
  values ('01', 'G1', 'Gastos de oficina', 'A');
insert into parametro_caja (cia_codigo, tdo_codigo_desembolso, tdo_codigo_otroingreso, fpa_codigo)
  values ('01', 'DES', 'OI', 'EF');
)sql";

class CashSaveTest : public coretest::CoreTest {
 protected:
  CashSaveTest() {
    // The script's first update covers the locations company 01 has at that moment, so it must
    // stay ahead of the insert of location 02, which keeps its own 'ADM'.
    Exec(conn(), kCash);
    m().gs_mon_codigo = "DOP";
  }

  // A draft whose codes all exist in kCash: type DES, box C1 at location 01, concept GV and
  // payment form EF. DES has tdo_ind_ncf 'N'; a test about fiscal receipts has to switch to DGM.
  CashDraft Disbursement() {
    CashDraft d;
    d.kind = CashKind::Disbursement;
    d.loc = "01";
    d.tdo = "DES";
    d.caj = "C1";
    // The date follows the day of the run, which is why the readers below leave dates and times
    // out of their text.
    d.fecha = m().ServerToday();
    d.beneficiario = "Juan Perez";
    d.cdc = "GV";
    d.subtotal = 1500;
    d.fpa = "EF";
    return d;
  }

  // Fields are parted by "|" and each row ends in "; ", so two rows of two fields read "a|b; c|d;
  // " and no rows give an empty string. Queries passed here need an order by, or the text could
  // vary between runs.
  std::string Rows(const std::string& sql) {
    db::Query q(&conn());
    q.SQL.SetText(sql);
    q.Open();
    std::string out;
    for (q.First(); !q.Eof(); q.Next()) {
      for (int i = 0; i < q.FieldCount(); ++i) out += (i ? "|" : "") + q.Fields(i).AsString();
      out += "; ";
    }
    return out;
  }
  std::string Header() {
    return Rows(
        "select loc_codigo, tdo_codigo, dec_codigo, caj_codigo, caj_turno, dec_beneficiario, "
        "coalesce(dec_rnc, ''),"
        " coalesce(dec_ncf, ''), cdc_codigo, dec_concepto, dec_subtotal, dec_monto, fpa_codigo, dec_estado"
        " from desembolsos_caja order by loc_codigo, tdo_codigo, dec_codigo");
  }
  std::string Lines() {
    return Rows(
        "select dec_codigo, dcd_item, cat_codigo, dec_debito, dec_credito, dec_estado, caj_codigo"
        " from desembolsos_caja_dcontable order by dec_codigo, dcd_item");
  }
  // A null trs_estado reads as "-", which keeps it apart from an empty one.
  std::string Register() {
    return Rows(
        "select loc_codigo, caj_codigo, tdo_codigo, trs_numero, ccd_item, usr_codigo, trs_monto, mon_codigo,"
        " fpa_codigo, ccd_estado, coalesce(trs_estado, '-'), ccd_turno, cliente_suplidor_beneficiario"
        " from cuadre_caja_detalle order by trs_numero");
  }
  // The order goes by position: first the process, then the document number.
  std::string Audit() {
    return Rows(
        "select coalesce(proceso, ''), tdo_codigo, numero, comentario from proceso_ejecutado order by 1, 3");
  }
  // Everything a save writes, counters included.
  std::string Snapshot() {
    // The counters are included because a refused save could leave no document and still have used
    // up a number. DGM's fiscal sequence, for one, starts at 00000040 and must still read so after
    // a refusal.
    return Header() + "\n" + Lines() + "\n" + Register() + "\n" + Audit() + "\n" +
           Rows(
               "select tdo_codigo, tdo_secuencia, coalesce(ncf_secuencia, '') from secuencia_documentos_loc"
               " order by tdo_codigo");
  }
};

// The entry form of the kind the caption names, shown as its menu item
// shows it.
inline receivables::Tfdesembolsosotrosingresos& OpenEntry(testkit::UiDriver& d, const std::string& caption) {
  receivables::Tfdesembolsosotrosingresos* f = nullptr;
  // The lambda fills `f`, so the dereference below relies on Run having finished it. The caller
  // gets a reference and does not own the form.
  d.Run([&] {
    f = &receivables::OpenCashEntry(caption);
    f->Show();
  });
  return *f;
}

}  // namespace balemo::receivablestest
