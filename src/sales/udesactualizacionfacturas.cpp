/*
 * Adapts the general reversal form to invoices. kFacturas supplies the search, messages and column
 * names, and three overrides supply the customer name, the head of the comment and the reversal
 * itself.
 */
#include "sales/udesactualizacionfacturas.h"

#include "platform/util/parse.h"
#include "sales/invoicereversal.h"

namespace balemo::sales {

namespace {

// The left join keeps invoices without a cash customer row, and coalesce turns their missing name
// into ''. Status is not part of the search, so a pending invoice is found too; fac_estado and its
// message are passed for that case.
const ReversalSearch kFacturas{
    .modulo = "FAC",
    .confirmacion = "Desea DESACTUALIZAR esta Factura?",
    .sql = R"sql(select ft.*,coalesce(fco.clt_nombres,'') clt_nombre_factura
from viewfacturas ft left join facturas_clientes_contado fco on
fco.cia_codigo = ft.cia_codigo and fco.loc_codigo = ft.loc_codigo and
fco.tdo_codigo = ft.tdo_codigo and fco.fac_codigo = ft.fac_codigo
where ft.cia_codigo = :cia_codigo
and ft.div_codigo = :div_codigo
and ft.loc_codigo = :loc_codigo
and ft.tdo_codigo = :tdo_codigo
and ft.fac_codigo = :numero)sql",
    .monto = "fac_neto",
    .fecha = "fac_fecha",
    .estado = "fac_estado",
    .noActualizada = "Esta factura no está actualizada.",
};

}  // namespace

Tfdesactualizacionfacturas& fdesactualizacionfacturas() {
  return ui::GetFormInstance<Tfdesactualizacionfacturas>();
}

Tfdesactualizacionfacturas::Tfdesactualizacionfacturas()
    : TReversalForm("fdesactualizacionfacturas", kFacturas) {
  SetCaption("DesActualización de Facturas");
}

std::string Tfdesactualizacionfacturas::Cliente(db::Query& row) {
  // A blank name falls back to the base form's customer.
  const std::string contado = row.FieldByName("clt_nombre_factura").AsString();
  return !util::IsBlank(contado) ? contado : TReversalForm::Cliente(row);
}

std::string Tfdesactualizacionfacturas::CommentHead(const core::DocKey& key) {
  // Company 01 and location 02 give "CIA: 01 | LOC: 02 | " and two carriage returns.
  return "CIA: " + key.cia + " | LOC: " + key.loc + " | \r\r";
}

core::Outcome Tfdesactualizacionfacturas::Reverse(core::TUniMainModule& m, const core::DocKey& key,
                                                  const std::string& comentario) {
  return ReverseInvoice(m, key, comentario);
}

}  // namespace balemo::sales
