/*
 * Gives the shared reversal form what is particular to receivables: the search that finds a CXC
 * document by its five key parts, and the step that undoes it. The search is handed over once, at
 * construction; the reversal goes through the Reverse override.
 */
#include "receivables/udesactualizaciontrscxc.h"

#include "receivables/ledger/reversal.h"

namespace balemo::receivables {

namespace {

// A document of several rows is shown by its first.
const sales::ReversalSearch kTransacciones{
    .modulo = "CXC",
    .confirmacion = "Desea DESACTUALIZAR esta transacción",
    .sql = R"sql(select * from vwtransacciones_cxc
where cia_codigo = :cia_codigo
and div_codigo = :div_codigo
and loc_codigo = :loc_codigo
and tdo_codigo = :tdo_codigo
and cxc_codigo = :numero
order by cxc_item)sql",
    .monto = "cxc_monto_original",
    .fecha = "cxc_fecha",
    .estado = "cxc_estado",
    .noActualizada = "Esta transacción no está actualizada.",
};

}  // namespace

Tfdesactualizaciontrscxc& fdesactualizaciontrscxc() { return ui::GetFormInstance<Tfdesactualizaciontrscxc>(); }

Tfdesactualizaciontrscxc::Tfdesactualizaciontrscxc() : TReversalForm("fdesactualizaciontrscxc", kTransacciones) {
  SetCaption("DesActualización de recibos, notas de débitos y créditos");
}

// Adds no check of its own: the outcome of ReverseReceivable goes back to the form unchanged, so a
// refusal has to come from there.
core::Outcome Tfdesactualizaciontrscxc::Reverse(core::TUniMainModule& m, const core::DocKey& key,
                                                const std::string& comentario) {
  return ReverseReceivable(m, key, comentario);
}

}  // namespace balemo::receivables
