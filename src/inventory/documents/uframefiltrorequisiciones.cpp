/*
 * Finds requisitions through the shared search frame and passes the chosen one to the host form.
 * The choice travels as four text fields, and the detail query is opened from those fields and not
 * from the list, so a host can fill them and get the lines the same way.
 */
#include "inventory/documents/uframefiltrorequisiciones.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

constexpr SearchColumn kColumns[] = {
    {"rem_fecha", "Fecha", 100},           {"rem_codigo", "Número", 90},
    {"alm_descripcion", "Almacén", 200},   {"div_descripcion", "Sucusal", 180},
    {"loc_descripcion", "Localidad", 180}, {"rem_estado", "Status", 70}};

}  // namespace

Tfframefiltrorequisiciones::Tfframefiltrorequisiciones(ui::Control* parent, std::string instanceName)
    : DocumentSearchFrame(parent, std::move(instanceName),
                          {.view = "viewrequisicion_mercancia",
                           .dateColumn = "rem_fecha",
                           .numberColumn = "rem_codigo",
                           .statusColumn = "rem_estado",
                           .columns = kColumns,
                           .aceptar = "Seleccionar",
                           .cancelar = ""}),
      qryRequisicionDetalle(&core::UniMainModule().dbConnection) {
  // Rows without an item number are left out, so a requisition having no others opens as an empty
  // list. The text is set once; later openings change just the parameters.
  qryRequisicionDetalle.SQL.SetText(R"sql(
    select *
      from viewrequisicion_mercancia_detalle
     where cia_codigo = :cia_codigo
       and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo
       and rem_codigo = :rem_codigo
       and rmd_item is not null
     order by rmd_item)sql");
}

void Tfframefiltrorequisiciones::UniButton2Click() {
  const bool row = qryrequisiciones.Active() && !qryrequisiciones.IsEmpty();
  auto field = [&](const char* c) {
    return row ? qryrequisiciones.FieldByName(c).AsString() : std::string();
  };
  // Without a row these become empty, so a host can't pick up the key of an earlier choice.
  aCompania = field("cia_codigo");
  aLocalidad = field("loc_codigo");
  aTipoDocmto = field("tdo_codigo");
  aRequisicion = row ? std::to_string(qryrequisiciones.FieldByName("rem_codigo").AsInteger()) : std::string();
  if (!row) {
    qryRequisicionDetalle.Close();
    return;
  }
  Hide();
  OpenDetalle();
}

void Tfframefiltrorequisiciones::UniButton3Click() {
  // With the list closed, a later UniButton2Click finds no row and clears the fields.
  qryrequisiciones.Close();
  Hide();
}

void Tfframefiltrorequisiciones::OpenDetalle() {
  // Closed before the number is checked, so an unreadable one leaves no lines of the previous
  // requisition behind.
  qryRequisicionDetalle.Close();
  const auto n = util::ParseDocumentNumber(util::Trim(aRequisicion));
  if (!n) return;
  qryRequisicionDetalle.ParamByName("cia_codigo").SetAsString(aCompania);
  qryRequisicionDetalle.ParamByName("loc_codigo").SetAsString(aLocalidad);
  qryRequisicionDetalle.ParamByName("tdo_codigo").SetAsString(aTipoDocmto);
  qryRequisicionDetalle.ParamByName("rem_codigo").SetAsInteger(*n);
  qryRequisicionDetalle.Open();
}

}  // namespace balemo::inventory
