/*
 * Looks up one cash box and opens a box for a user and a shift. An opening runs inside one
 * transaction: the user is checked first, then the box is claimed location by location, then the
 * opening row, the user's box and the audit row are written, and the commit comes last. Every
 * refusal inside is thrown, so leaving early skips the commit. The public entry turns those
 * exceptions into a result value and a line in the server log.
 */
#include "receivables/cash/cashledger.h"

#include <stdexcept>
#include <vector>

#include "core/decide.h"
#include "core/wording.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using db::Query;

// Only the box code is trimmed; company and location are compared as they are given.
std::optional<CashBox> FindCashBox(db::Connection& conn, const std::string& cia, const std::string& loc,
                                   const std::string& caj) {
  Query q(&conn);
  q.SQL.SetText(
      "select loc_codigo, caj_codigo, caj_descripcion, caj_estado, caj_turno, cat_codigo from caja"
      " where cia_codigo = :cia and loc_codigo = :loc and caj_codigo = :caj");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("loc").SetAsString(loc);
  q.ParamByName("caj").SetAsString(util::Trim(caj));
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  // The values are taken by position, so the order of the select list must stay that of CashBox's
  // members: loc, caj, descripcion, estado, turno, cuenta.
  return CashBox{q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsString(),
                 q.Fields(3).AsString(), q.Fields(4).AsString(), q.Fields(5).AsString()};
}

// The limits are compared on the wide type before the narrowing, so a huge typed number gives 9
// instead of wrapping. 12 gives 9, 0 and -3 give 1, 4 stays 4.
int ClampShift(long long typed) { return typed > 9 ? 9 : typed < 1 ? 1 : static_cast<int>(typed); }

namespace {

// Box openings say nothing themselves: a box not closed leaves no message,
// a failure its reason, for the server log.
const core::Wording kOpeningWording = core::WordingOf(
    {.cancelled = core::AsIs("cancelada"), .reason = core::ReasonShown::InPlace, .passesAborts = true});

// The locations whose row of the box the opening claims, in key order so
// that two openings of one division take them in the same order.
std::vector<std::string> BoxLocations(db::Connection& conn, const BoxOpening& o) {
  // A chosen location is returned unchecked; if it keeps no such box, the claim in Open is what
  // fails.
  if (!util::IsBlank(o.loc)) return {o.loc};
  Query q(&conn);
  q.SQL.SetText(R"sql(select caj.loc_codigo from caja caj
 where caj.cia_codigo = :cia and caj.caj_codigo = :caj
   and caj.loc_codigo in (select l.loc_codigo from localidades l where l.cia_codigo = :cia and l.div_codigo = :div)
 order by caj.loc_codigo)sql");
  q.ParamByName("cia").SetAsString(o.cia);
  q.ParamByName("caj").SetAsString(o.caj);
  q.ParamByName("div").SetAsString(o.div);
  q.Open();
  std::vector<std::string> out;
  for (q.First(); !q.Eof(); q.Next()) out.push_back(q.Fields(0).AsString());
  return out;
}

// The one refusal the user can act on: the box is open already.
struct BoxAlreadyOpen : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A normal return means the commit was reached; each way of refusing is an exception.
void Open(core::TUniMainModule& m, const BoxOpening& o) {
  db::Connection& conn = m.dbConnection;
  db::Transaction tx(conn);
  Query q(&conn);
  q.SQL.SetText("select 1 from usuario_compania where usr_codigo = :usr and cia_codigo = :cia");
  q.ParamByName("usr").SetAsString(o.usr);
  q.ParamByName("cia").SetAsString(o.cia);
  q.Open();
  if (q.IsEmpty()) throw std::runtime_error("el usuario " + o.usr + " no es de la compania " + o.cia);
  q.Close();

  // The shift is clamped once and the same text goes to the box, the opening row and the audit
  // row, so the three agree.
  const std::string turno = std::to_string(ClampShift(o.turno));
  const std::vector<std::string> locs = BoxLocations(conn, o);
  // Only the division-wide search can come back empty, as a chosen location gives a list of one.
  if (locs.empty()) throw std::runtime_error("la caja " + o.caj + " no existe en la division " + o.div);
  for (const std::string& loc : locs) {
    const core::Key key{.columns = {{"cia_codigo", db::Value(o.cia)},
                                    {"loc_codigo", db::Value(loc)},
                                    {"caj_codigo", db::Value(o.caj)}},
                        .cia = o.cia,
                        .loc = loc,
                        .numero = o.caj};
    // The move from 'C' to 'A' belongs to the "Abrir" action of kCashBoxes; the step below adds
    // only the shift, on the decision's own connection.
    const core::Outcome opened =
        core::Decide(m, kCashBoxes, key, "Abrir", kOpeningWording, [&](core::Decision& d) {
          Query t(&d.conn);
          t.SQL.SetText(
              "update caja set caj_turno = :turno where cia_codigo = :cia and loc_codigo = :loc and "
              "caj_codigo = :caj");
          t.ParamByName("turno").SetAsString(turno);
          t.ParamByName("cia").SetAsString(o.cia);
          t.ParamByName("loc").SetAsString(loc);
          t.ParamByName("caj").SetAsString(o.caj);
          t.ExecSQL();
          return core::End::Go();
        });
    // kOpeningWording has no text for a box that is not closed, so an empty message list is how
    // that case is told from a failure. Giving the wording such a text would send an open box to
    // the general error below, and AlreadyOpen would no longer be returned.
    if (!opened.done && opened.messages.empty()) {
      // The box is read again to tell one already open from one missing or in some other status.
      const auto box = FindCashBox(conn, o.cia, loc, o.caj);
      if (box && box->Open())
        throw BoxAlreadyOpen("la caja " + o.caj + " de la localidad " + loc + " ya estaba abierta");
      throw std::runtime_error("la caja " + o.caj + " de la localidad " + loc + " no estaba cerrada");
    }
    if (!opened.done) throw std::runtime_error(opened.messages.front());
  }

  // One row is written however many locations were claimed above; with no location chosen it
  // carries the session's.
  q.SQL.SetText(
      R"sql(insert into cuadre_caja_moneda (cia_codigo, div_codigo, loc_codigo, usr_codigo, caj_codigo,
  mon_codigo, cca_fecha_inicio, cca_hora_inicio, cca_total_ingreso, cca_balance_inicial, cca_estado, cca_turno)
values (:cia, :div, :loc, :usr, :caj, :mon, :fecha, :hora, 0, 0, 'A', :turno))sql");
  q.ParamByName("cia").SetAsString(o.cia);
  q.ParamByName("div").SetAsString(o.div);
  q.ParamByName("loc").SetAsString(util::IsBlank(o.loc) ? o.locSesion : o.loc);
  q.ParamByName("usr").SetAsString(o.usr);
  q.ParamByName("caj").SetAsString(o.caj);
  q.ParamByName("mon").SetAsString(util::Upper(o.mon));
  q.ParamByName("fecha").SetAsDateTime(o.fecha.DatePart());
  q.ParamByName("hora").SetAsString(o.hora);
  q.ParamByName("turno").SetAsString(turno);
  q.ExecSQL();

  q.SQL.SetText("update usuarios set caj_codigo = :caj where cia_codigo = :cia and usr_codigo = :usr");
  q.ParamByName("caj").SetAsString(o.caj);
  q.ParamByName("cia").SetAsString(o.cia);
  q.ParamByName("usr").SetAsString(o.usr);
  q.ExecSQL();

  m.proceso_ejecutado("aperturacaja", o.caj, turno, "", false, o.locSesion, o.cia);
  tx.Commit();
}

}  // namespace

// BoxAlreadyOpen is a std::runtime_error, so its handler must stand before the one for
// std::exception or it would be reported as Refused. The transaction lives inside Open and has
// ended by the time a handler writes to the log.
BoxOpeningResult OpenCashBox(core::TUniMainModule& m, const BoxOpening& o) {
  try {
    Open(m, o);
    return BoxOpeningResult::Opened;
  } catch (const BoxAlreadyOpen& e) {
    core::ServerLog("apertura de caja " + o.caj + ": " + e.what());
    return BoxOpeningResult::AlreadyOpen;
  } catch (const core::EAbort&) {
    core::ServerLog("apertura de caja " + o.caj + ": cancelada");
  } catch (const std::exception& e) {
    core::ServerLog("apertura de caja " + o.caj + ": " + e.what());
  }
  return BoxOpeningResult::Refused;
}

}  // namespace balemo::receivables
