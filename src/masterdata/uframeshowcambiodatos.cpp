/*
 * Lists the requests that match the filter and lets the user switch between the filter and the
 * grid, which share the same area. The filter's buttons are rewired here, so searching hides the
 * filter, shows the grid and reopens qrysolicitudes with the current choices. Accepting a row is
 * left to the host frame, which assigns btnaceptar its handler and reads the current row of the
 * query.
 */
#include "masterdata/uframeshowcambiodatos.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tframeshowcambiodatos::Tframeshowcambiodatos(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 900, 420);
  qrysolicitudes.SetConnection(&core::UniMainModule().dbConnection);
  btnfiltro.SetBounds(8, 8, 90, 30);
  btnaceptar.SetBounds(104, 8, 90, 30);
  btnocultar.SetBounds(200, 8, 90, 30);
  grdsolicitudes.SetBounds(8, 44, 884, 368);
  grdsolicitudes.SetDataSource(&qrysolicitudes);
  struct Column {
    const char *field, *title;
    int width;
  };
  // The fields must be columns of viewsolicitud_cambio_datos_cliente, which the search selects
  // whole; those ending in _actual hold the customer's current value.
  const Column columns[] = {{"clt_fecha_ingreso", "Fecha", 80},
                            {"clt_codigo", "No. Solicitud", 80},
                            {"codigo_cliente", "Código", 70},
                            {"clt_nombres", "Nombre solicitado", 120},
                            {"clt_nombres_actual", " Nombre actual", 120},
                            {"clt_apellidos", "Apellido solicitado", 120},
                            {"clt_apellidos_actual", " Apellido actual", 120},
                            {"clt_cedula", "Cédula solicitada", 100},
                            {"clt_cedula_actual", " Cédula actual", 100},
                            {"loc_descripcion", "Localidad", 100},
                            {"cia_descripcion", "Compañía", 120},
                            {"clt_estado", "Status", 50}};
  for (const Column& c : columns) grdsolicitudes.AddColumn(c.field, c.title, c.width);
  framefiltro.SetBounds(8, 44, 460, 330);
  framefiltro.Hide();
  btnfiltro.OnClick = ui::Bind(this, &Tframeshowcambiodatos::btnfiltroClick);
  btnfiltro.SetCssClass("opens-panel");
  btnocultar.OnClick = [this](ui::Control&) { Hide(); };
  // Replaces the handlers the filter set for itself; the methods bound here call the filter's own
  // ones first.
  framefiltro.btnbuscar.OnClick = ui::Bind(this, &Tframeshowcambiodatos::framefiltrobtnbuscarClick);
  framefiltro.btnocultar.OnClick = ui::Bind(this, &Tframeshowcambiodatos::framefiltrobtnocultarClick);
}

void Tframeshowcambiodatos::btnfiltroClick() {
  grdsolicitudes.Hide();
  framefiltro.Show();
}

// The query is not touched, so the results of the last search reappear as they were.
void Tframeshowcambiodatos::framefiltrobtnocultarClick() {
  framefiltro.btnocultarClick();
  grdsolicitudes.Show();
}

void Tframeshowcambiodatos::framefiltrobtnbuscarClick() {
  framefiltro.btnbuscarClick();
  Buscar();
}

void Tframeshowcambiodatos::Buscar() {
  core::TUniMainModule& mm = core::UniMainModule();
  grdsolicitudes.Show();
  // Whole days at both ends.
  const auto desde = framefiltro.editdesde.AsDateTime(), hasta = framefiltro.edithasta.AsDateTime();
  // Both dates are dereferenced in the call below, so each must hold a value before that point.
  if (!desde) ui::Refuse(framefiltro.editdesde, "Desde fecha: fecha no valida");
  if (!hasta) ui::Refuse(framefiltro.edithasta, "Hasta fecha: fecha no valida");
  AbrirSolicitudes(qrysolicitudes, mm, framefiltro.Elegido(), *desde, *hasta);
}

}  // namespace balemo::masterdata
