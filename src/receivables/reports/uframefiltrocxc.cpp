/*
 * Builds the filter panel of a receivables report and turns its boxes into one CxcFiltro. The
 * constructor places the controls and ties the customer, collector and company-bound lists to the
 * place boxes. The owning form then calls UniFrameCreate to open those boxes, and UniFrameDestroy
 * when it closes. Each run takes its filters from Value.
 */
#include "receivables/reports/uframefiltrocxc.h"

#include "core/openitems.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

using util::IsBlank;

namespace {

// The company's types of debt that go to receivables (invoices and payment
// agreements, the instalments the report lists), and its customer statuses.
const std::string kTiposDeuda =
    "select *,concat('[',tdo_codigo,'] ',tdo_descripcion) documento\nfrom tipos_documentos\n"
    "where cia_codigo = :cia_codigo\nand " +
    core::DeudaCliente() + "\nand tdo_afecta_cxc = 'S'\norder by upper(tdo_descripcion)";
// Takes its text from kTiposDeuda, which must stay defined above it: namespace-level objects of a
// file are initialized in order of definition.
const core::CompanyListOf kTiposFacturaCxc{kTiposDeuda.c_str(), "tdo_codigo", "documento"};
constexpr core::CompanyListOf kStatusCliente{R"sql(
select *,concat('[',stc_codigo,'] ',stc_descripcion) status
from status_clientes
where cia_codigo = :cia_codigo
order by upper(stc_descripcion))sql",
                                             "stc_codigo", "status"};

}  // namespace

// The list table looks up boxes in clase while members are still being initialized, so clase must
// be declared before listas.
Tfframefiltrocxc::Tfframefiltrocxc(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)),
      listas({{&qrytiposdocumentos, &dbltipodocmto, &kTiposFacturaCxc},
              {&qrytipos, &clase["dbltipo"], &core::kTiposCliente},
              {&qrygrupos, &clase["dblgrupo"], &core::kGruposCliente},
              {&qrystatus, &clase["dblstatus"], &kStatusCliente}}) {
  SetBounds(0, 0, 860, 250);
  pnlfiltro.SetBounds(0, 0, 860, 250);
  pnlfiltro.SetBorder(true);
  lbltitulo.SetBounds(8, 4, 200, 20);

  ui::Layout rows({.top = 28, .labelWidth = 90, .controlWidth = 300});
  rows.Row(*lugares.compania).Row(lugares.division).Row(lugares.localidad).Row(dbltipodocmto);
  cliente.Place(rows, 90, 250);
  cobrador.Place(rows, 90, 250);
  clase.Place(rows.NextColumn());
  rows.Row(editddia, 70)
      .Beside(edithdia.label, 16)
      .Beside(edithdia, 70)
      .Beside(lbldias, 100);
  // Starting at 1 leaves out what is not overdue: an instalment due on the cut-off day has age 0
  // and fails "age >= 1".
  editddia.SetText("1");
  edithdia.SetEmptyText("N");
  lugares.SetEmptyText("Todas");
  cliente.ListIn(fracliente);
  cobrador.ListIn(fracobrador);
  lugares.Follow({&cliente, &cobrador}, &listas);
}

void Tfframefiltrocxc::UniFrameCreate() { lugares.Open(); }

void Tfframefiltrocxc::UniFrameDestroy() { lugares.Close(); }

namespace {

// A blank box means no limit. Zero and negative numbers are returned as typed, but the aging
// statement applies only limits above 0.
std::optional<int64_t> Dias(const ui::Edit& e) {
  if (IsBlank(e.Text())) return std::nullopt;
  return e.WholeNumber("Los días vencidos deben ser un número entero");
}

}  // namespace

// The day limits are parsed even for a past cut-off, which then ignores them.
CxcFiltro Tfframefiltrocxc::Value() const {
  CxcFiltro f{.lugar = lugares.Value(),
              .politica = lugares.policy(),
              .tipoDocumento = dbltipodocmto.KeyValue(),
              .cliente = cliente.Value(),
              .cobrador = cobrador.Value(),
              .tipoCliente = clase["dbltipo"].KeyValue(),
              .grupo = clase["dblgrupo"].KeyValue(),
              .status = clase["dblstatus"].KeyValue()};
  f.desdeDias = Dias(editddia);
  f.hastaDias = Dias(edithdia);
  return f;
}

}  // namespace balemo::receivables
