/*
 * Decides how inventory adjustments are offered and whether a saved document may be printed.
 * AdjustmentFor turns the menu's direction into a type class, a side and save rules, and
 * AdjustmentTypes lists the types of the same class and side, so both must keep using AJ with E or
 * S. PlanPrint stands apart: it reads one document by its full key and returns either a refusal or
 * the page settings.
 */
#include "inventory/documents/adjustments.h"

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {
// Strips spaces only, not tabs, so a padded " S " compares equal to "S"; text that is all spaces
// comes back empty.
std::string Flag(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}
}  // namespace

AdjustmentDirection AdjustmentFor(const std::string& tdoTipo) {
  AdjustmentDirection a;
  a.entry = tdoTipo == "aje";
  a.caption = a.entry ? "Entrada de productos" : "Salida de productos";
  a.types = {.tipo = "AJ", .entradaSalida = a.entry ? "E" : "S"};
  a.rules = DocumentRules{a.entry, CounterAccount::Concept, "", true};
  return a;
}

std::vector<TypeChoice> AdjustmentTypes(core::TUniMainModule& m, bool entry) {
  db::Query q(&m.dbConnection);
  q.SQL.SetText(R"sql(
    select tdo_codigo, concat(tdo_descripcion, ' (', tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos
     where cia_codigo = :cia_codigo
       and tdo_tipo = 'AJ'
       and tdo_entrada_salida = :tdo_entrada_salida
     order by tdo_descripcion)sql");
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.ParamByName("tdo_entrada_salida").SetAsString(entry ? "E" : "S");
  q.Open();
  std::vector<TypeChoice> out;
  for (; !q.Eof(); q.Next())
    out.push_back(
        {q.FieldByName("tdo_codigo").AsString(), q.FieldByName("tdo_descripcion_codigo").AsString()});
  return out;
}

PrintPlan PlanPrint(core::TUniMainModule& m, const std::string& tdo, const std::string& numero,
                    const std::string& loc, const PrintRules& rules) {
  PrintPlan p;
  // A missing type or number leaves the plan at its defaults: print off and no message, which
  // tells the caller to stop without showing an error.
  if (util::IsBlank(tdo) || util::IsBlank(numero)) return p;
  const auto n = util::ParseDocumentNumber(Flag(numero));
  if (!n) {
    p.message = m.mensajesistema("numero de transaccion no valido");
    return p;
  }
  // The view is read line by line but only its first row is used, so a document with no row there
  // counts as not found.
  db::Query q(&m.dbConnection);
  q.SQL.SetText(R"sql(
    select tri_estado, tri_tipo, tri_ind_autorizada, tdo_autorizar_imprimir, tdo_ind_logo, tdo_formato_impresion,
           tdo_afecta_costo
      from vwtransacciones_inv_detalle
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo
     order by dti_item)sql");
  q.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(util::IsBlank(loc) ? m.gs_loc_codigo : loc);
  q.ParamByName("tdo_codigo").SetAsString(tdo);
  q.ParamByName("tri_codigo").SetAsInteger(*n);
  q.Open();
  auto flag = [&](const char* c) { return Flag(q.FieldByName(c).AsString()); };
  // Eof is tested first so that no field is read from an empty result. With kind "NORMAL", a
  // stored "" or "NORMAL" passes and any other value is reported as not found.
  const bool otherKind = !q.Eof() && !rules.kind.empty() && flag("tri_tipo") != rules.kind &&
                         !(rules.kind == "NORMAL" && flag("tri_tipo").empty());
  // The first reason that applies wins: not found, then annulled, then not authorised. With
  // pendingOnly set, an unauthorised document in state "A" still prints, while one in state "P" is
  // refused.
  if (q.Eof() || otherKind)
    p.message = m.mensajesistema("transaccion no encontrada");
  else if (flag("tri_estado") == "R")
    p.message = m.mensajesistema("transaccion anulada");
  else if (flag("tdo_autorizar_imprimir") == "S" && flag("tri_ind_autorizada") != "S" &&
           (!rules.pendingOnly || flag("tri_estado") == "P"))
    p.message = m.mensajesistema("transaccion no autorizada");
  if (!p.message.empty()) return p;
  p.print = true;
  p.showNames = flag("tdo_ind_logo") != "S";
  p.heightInches = flag("tdo_formato_impresion") == "C" ? 11.0 : 5.5;
  p.showCosts = flag("tdo_afecta_costo") == "S";
  return p;
}

}  // namespace balemo::inventory
