/*
 * Adds, rewrites, looks up and marks rows of cuadre_caja_detalle on the caller's connection. No
 * function here begins or commits a transaction, so joining the line to the rest of the document's
 * work is up to the caller. The box is part of the match when a line is rewritten or takes a
 * decision, but not when it is looked up or annulled.
 */
#include "core/cashregister.h"

#include "platform/db/params.h"
#include "platform/db/query.h"

namespace balemo::core {

namespace {

// Starts with a space because it is appended straight after the last assignment of the update.
constexpr const char* kLineKey =
    " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and caj_codigo = :caj_codigo"
    " and tdo_codigo = :tdo_codigo and trs_numero = :trs_numero and ccd_item = 1";

// Serves the insert and the update, which use the same parameter names; a column added to one
// statement needs its value here and its place in the other.
void BindLine(db::Query& q, const CashLine& l) {
  Bind(q, l.doc, "trs_numero");
  db::SetParams(q, {{"caj_codigo", l.caj}, {"usr_codigo", l.usr}, {"trs_fecha", l.fecha}, {"trs_hora", l.hora},
                   {"trs_monto", l.monto}, {"mon_codigo", l.mon}, {"fpa_codigo", l.fpa}, {"ccd_turno", l.turno},
                   {"beneficiario", l.beneficiario}});
}

}  // namespace

bool CashLineExists(db::Connection& conn, const DocKey& doc) {
  db::Query q(&conn);
  q.SQL.SetText(
      "select 1 from cuadre_caja_detalle where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo"
      " and tdo_codigo = :tdo_codigo and trs_numero = :trs_numero and ccd_item = 1");
  Bind(q, doc, "trs_numero");
  q.Open();
  return !q.IsEmpty();
}

void InsertCashLine(db::Connection& conn, const CashLine& line) {
  db::Query q(&conn);
  q.SQL.SetText(R"sql(insert into cuadre_caja_detalle (cia_codigo, loc_codigo, caj_codigo, tdo_codigo, trs_numero,
  ccd_item, usr_codigo, trs_fecha, trs_hora, trs_monto, mon_codigo, fpa_codigo, ccd_estado, ccd_turno,
  cliente_suplidor_beneficiario)
values (:cia_codigo, :loc_codigo, :caj_codigo, :tdo_codigo, :trs_numero, 1, :usr_codigo, :trs_fecha, :trs_hora,
  :trs_monto, :mon_codigo, :fpa_codigo, 'A', :ccd_turno, :beneficiario))sql");
  BindLine(q, line);
  q.ExecSQL();
}

void WriteCashLine(db::Connection& conn, const CashLine& line) {
  db::Query q(&conn);
  q.SQL.SetText(std::string(R"sql(update cuadre_caja_detalle
   set usr_codigo = :usr_codigo, trs_fecha = :trs_fecha, trs_hora = :trs_hora, trs_monto = :trs_monto,
       mon_codigo = :mon_codigo, fpa_codigo = :fpa_codigo, ccd_estado = 'A', ccd_turno = :ccd_turno,
       cliente_suplidor_beneficiario = :beneficiario)sql") +
                kLineKey);
  BindLine(q, line);
  // No row updated means no item 1 at this box, so the line is added. A line of the document at
  // another box is not matched and stays as it is.
  if (q.ExecSQL() == 0) InsertCashLine(conn, line);
}

// Only ccd_estado changes: the amount and trs_estado keep their values.
void AnnulCashLines(db::Connection& conn, const DocKey& doc) {
  db::Query q(&conn);
  q.SQL.SetText(R"sql(update cuadre_caja_detalle set ccd_estado = 'R'
 where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo
   and trs_numero = :trs_numero)sql");
  Bind(q, doc, "trs_numero");
  q.ExecSQL();
}

void MarkCashDocument(db::Connection& conn, const DocKey& doc, const std::string& caj, char estado) {
  db::Query q(&conn);
  // The amount is cleared for 'R' alone, and a later 'A' does not bring it back. The item is not
  // in the condition, so every item of the document at that box is marked, and ccd_estado is left
  // alone.
  q.SQL.SetText(std::string("update cuadre_caja_detalle set trs_estado = :estado") +
                (estado == 'R' ? ", trs_monto = 0" : "") +
                " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo"
                " and caj_codigo = :caj_codigo and trs_numero = :trs_numero");
  Bind(q, doc, "trs_numero");
  q.ParamByName("caj_codigo").SetAsString(caj);
  q.ParamByName("estado").SetAsString(std::string(1, estado));
  q.ExecSQL();
}

}  // namespace balemo::core
