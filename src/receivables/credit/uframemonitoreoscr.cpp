#include "receivables/credit/uframemonitoreoscr.h"

#include <vector>

namespace balemo::receivables {

namespace {

constexpr core::MonitorColumn kRequests[] = {
    {"clt_fecha_ingreso", "Fecha", 90},
    {"hora_add", "Hora", 70},
    {"clt_codigo", "Solicitud", 80},
    {"codigo_cliente", "Cliente", 90},
    {"clt_nombres", "Nombre(s)", 160},
    {"clt_apellidos", "Apellido(s)", 160},
    {"clt_cedula", "Cédula", 110},
    {"clt_telefono", "Teléfono", 100},
    {"clt_limite_credito", "Monto", 100, core::MonitorMask::Format},
    {"loc_descripcion", "Localidad", 140},
    {"usr_envia", "Enviada por", 100},
    {"clt_estado", "Status", 60},
};

const LiveList& Requests() {
  static const LiveList shown{.caption = "Monitoreo de solicitudes de créditos",
                              .view = "viewsolicitud_credito",
                              .date = "clt_fecha_ingreso",
                              .condition = {},
                              .order = "clt_fecha_ingreso,cia_codigo,div_codigo,loc_codigo,clt_codigo",
                              .columns = kRequests,
                              .flag = &core::TUniMainModule::gbMonitoreoSCR};
  return shown;
}

// The statuses each choice of a list stands for, by its place in the list;
// none: any.
struct Choice {
  const char* caption;
  std::vector<const char*> values;
};
const Choice kEstados[] = {{"Todas", {}}, {"Pendientes", {"P"}}, {"Aprobadas", {"A"}}, {"Declinadas", {"R", "N"}}};
const Choice kProcesos[] = {{"Todas", {}}, {"Iniciadas", {"S"}}, {"No iniciadas", {"N"}}};

template <size_t N>
void Offer(ui::ComboBox& c, const Choice (&choices)[N], int chosen) {
  std::vector<std::string> items;
  for (const Choice& ch : choices) items.push_back(ch.caption);
  c.SetItems(std::move(items));
  c.SetItemIndex(chosen);
}

// "and column in (:column1, ...)" with the chosen choice's values bound.
template <size_t N>
void AddChosen(db::Query& q, const char* column, const Choice (&choices)[N], int chosen) {
  if (chosen < 0 || chosen >= static_cast<int>(N) || choices[chosen].values.empty()) return;
  const auto& values = choices[chosen].values;
  std::string in;
  for (size_t i = 1; i <= values.size(); ++i) in += (i > 1 ? ", :" : ":") + std::string(column) + std::to_string(i);
  q.SQL.Add(std::string("and ") + column + " in (" + in + ")");
  for (size_t i = 1; i <= values.size(); ++i)
    q.ParamByName(std::string(column) + std::to_string(i)).SetAsString(values[i - 1]);
}

}  // namespace

Tframemonitoreoscr::Tframemonitoreoscr(ui::Control* parent, std::string instanceName)
    : TLiveMonitorFrame(parent, std::move(instanceName), Requests(), 2),
      aTimer(core::UniMainModule().gbMonitoreoSCR) {
  ui::Layout rows(ExtraRows());
  rows.Row(lblestado, cbEstado, 160).Row(lblproceso, cbProceso, 160);
  Offer(cbEstado, kEstados, 1);
  Offer(cbProceso, kProcesos, 2);
  // A week back from the server's today.
  if (const auto fin = dtpfin.AsDateTime()) {
    const DateTime inicio = fin->AddDays(-7);
    dtpinicio.SetDate(inicio.Year(), inicio.Month(), inicio.Day());
  }
}

void Tframemonitoreoscr::AsRequestSearch() {
  pnltitulo.SetCaption("Solicitudes de créditos");
  chkfecha.SetChecked(true);
}

void Tframemonitoreoscr::UniButton2Click() {
  TLiveMonitorFrame::UniButton2Click();
  Hide();
}

void Tframemonitoreoscr::FilterConditions(db::Query& q) {
  AddChosen(q, "clt_estado", kEstados, cbEstado.ItemIndex());
  AddChosen(q, "clt_iniciada", kProcesos, cbProceso.ItemIndex());
}

}  // namespace balemo::receivables
