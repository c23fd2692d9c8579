#include "core/uframefiltrodocumentos.h"

namespace balemo::core {

Tfframefiltrodocumentos::Tfframefiltrodocumentos(ui::Control* parent, std::string instanceName,
                                                 const CompanyListOf& tipos, const std::string& emptyText)
    : Frame(parent, std::move(instanceName)), listas({{&qrytiposdocumentos, &dbltipodocmto, &tipos}}, emptyText) {
  pnlfiltro.SetCaption("Filtro");
}

void Tfframefiltrodocumentos::UniFrameDestroy() { lugares.Close(); }

void Tfframefiltrodocumentos::OfferStatus(ui::ComboBox& box) {
  box.SetItems({"Todos", "Pendientes", "Autorizados", "Nulos"});
  box.SetItemIndex(Todos);
}

Tfframefiltrodocumentos::Status Tfframefiltrodocumentos::StatusOf(const ui::ComboBox& box) {
  const int estado = box.ItemIndex();
  return estado >= Todos && estado <= Nulos ? static_cast<Status>(estado) : Todos;
}

}  // namespace balemo::core
