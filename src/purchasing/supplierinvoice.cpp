/*
 * Checks a supplier's invoice number and NCF for purchasing documents and draws an NCF from a
 * document type's sequence. The checks that refuse do so through ui::Refuse, while the duplicate
 * check answers with a bool and leaves the message to its caller. The database work runs on the
 * connection handed in and nothing here commits. A save that must not race with another calls
 * LockSupplier before SupplierInvoiceExists, inside one transaction.
 */
#include "purchasing/supplierinvoice.h"

#include "platform/db/query.h"
#include "platform/ui/session.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

// substr stops at the end of the text, so a value shorter than 11 characters comes back whole and
// an empty one stays empty.
std::string NcfCodigo(const std::string& ncf) { return ncf.substr(0, 11); }

void CheckNcfRequirement(const std::string& ncf, bool localidadFiscal, bool requiereNcf) {
  const bool blank = util::IsBlank(ncf);
  // A fiscal location whose supplier asks for no NCF passes both ways, blank or filled.
  if (localidadFiscal && blank && requiereNcf) ui::Refuse("digite un NCF");
  if (!localidadFiscal && !blank) ui::Refuse("NCF no requerido");
}

bool SupplierInvoiceExists(db::Connection& conn, const SupplierInvoice& f) {
  const bool porFactura = !util::IsBlank(f.referencia), porNcf = !util::IsBlank(f.ncf);
  // With both values blank the match would be an empty pair of brackets, which is not valid SQL.
  if (!porFactura && !porNcf) return false;
  std::string match = "(";
  if (porFactura) match += "{ref} = :referencia";
  if (porFactura && porNcf) match += " or ";
  if (porNcf) match += "{ncf} = :ncf";
  match += ")";
  auto with = [&](const std::string& ref, const std::string& ncf) {
    // Works on a copy of the pattern, because the same pattern is filled a second time with the
    // other view's column names.
    std::string s = match;
    for (auto [from, to] : {std::pair<std::string, std::string>{"{ref}", ref}, {"{ncf}", ncf}})
      if (auto p = s.find(from); p != std::string::npos) s.replace(p, from.size(), to);
    return s;
  };
  // The document itself is the one with its location, type and number, not
  // any other of the same number.
  db::Query q(&conn);
  q.SQL.SetText(R"sql(select count(*) from vwtransacciones_inv
 where cia_codigo = :cia and sup_codigo = :sup and tdo_tipo = 'CO' and tri_estado <> 'R'
   and )sql" + with("tri_referencia", "tri_ncf") +
                R"sql(
   and not (loc_codigo = :loc and tdo_codigo = :tdo and tri_codigo = :numero))sql");
  // A parameter is bound only when its condition was written into the text; both statements use
  // the same names, so one lambda serves them.
  auto bind = [&] {
    q.ParamByName("cia").SetAsString(f.cia);
    q.ParamByName("sup").SetAsString(f.sup);
    q.ParamByName("loc").SetAsString(f.loc);
    q.ParamByName("tdo").SetAsString(f.tdo);
    q.ParamByName("numero").SetAsInteger(f.numero);
    if (porFactura) q.ParamByName("referencia").SetAsString(f.referencia);
    if (porNcf) q.ParamByName("ncf").SetAsString(f.ncf);
  };
  bind();
  q.Open();
  if (q.Fields(0).AsInteger() > 0) return true;
  q.Close();
  q.SQL.SetText(R"sql(select count(*) from vwfacturas_cxp
 where cia_codigo = :cia and sup_codigo = :sup and fcp_estado <> 'R'
   and )sql" + with("fcp_referencia", "fcp_ncf") +
                R"sql(
   and not (loc_codigo = :loc and tdo_codigo = :tdo and fcp_codigo = :numero))sql");
  bind();
  q.Open();
  return q.Fields(0).AsInteger() > 0;
}

void LockSupplier(db::Connection& conn, const std::string& cia, const std::string& sup) {
  db::Query q(&conn);
  // Setting the column to its own value changes no data but makes the database take the row's
  // write lock.
  q.SQL.SetText(
      "update suplidores set sup_codigo = sup_codigo where cia_codigo = :cia and sup_codigo = :sup");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("sup").SetAsString(sup);
  q.ExecSQL();
}

std::string DrawInformalNcf(core::TUniMainModule& m, const std::string& loc, const std::string& tdo) {
  db::Query q(&m.dbConnection);
  q.SQL.SetText("select ncf_codigo from tipos_documentos where cia_codigo = :cia and tdo_codigo = :tdo");
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("tdo").SetAsString(tdo);
  q.Open();
  const std::string codigo = q.IsEmpty() ? "" : util::Trim(q.Fields(0).AsString());
  if (codigo.empty()) ui::Refuse("tipo comprobante no valido");
  const std::string numero = m.ncf(loc, tdo, codigo, "", "", "");
  if (util::IsBlank(numero)) ui::Refuse("tipo comprobante no valido");
  return numero;
}

}  // namespace balemo::purchasing
