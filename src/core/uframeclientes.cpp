#include "core/uframeclientes.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

Tfframeclientes::Tfframeclientes(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryclientes(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 860, 470);
  SetColor("#ffffff");
  editbuscar.SetBounds(10, 14, 400, 30);
  editbuscar.SetEmptyText("Buscar");
  editbuscar.SetClearButton(true);
  rgOrden.SetBounds(420, 4, 430, 48);
  rgOrden.SetItems({"Código", "Nombre", "Cedula", "Dirección"});
  rgOrden.SetColumns(4);
  rgOrden.SetItemIndex(1);
  UniDBGrid1.SetBounds(10, 58, 840, 360);
  UniDBGrid1.SetDataSource(&qryclientes);
  UniDBGrid1.SetHint("Doble click para seleccionar");
  UniDBGrid1.SetShowHint(true);
  UniDBGrid1.SetPageSize(100);
  UniDBGrid1.AddColumn("clt_codigo", "Código", 90);
  UniDBGrid1.AddColumn("clt_nombre_completo", "Nombre", 240);
  UniDBGrid1.AddColumn("clt_telefono", "Teléfono", 100);
  UniDBGrid1.AddColumn("clt_celular", "Celular", 100);
  UniDBGrid1.AddColumn("clt_cedula", "Cédula", 110);
  UniDBGrid1.AddColumn("clt_direccion", "Dirección", 200);
  btnaceptar.SetBounds(646, 428, 96, 32);
  btnaceptar.SetIcon("ok");
  btncancelar.SetBounds(754, 428, 96, 32);
  btncancelar.SetIcon("close");
  editbuscar.OnKeyDown = ui::BindKey(this, &Tfframeclientes::editbuscarKeyDown);
  btnaceptar.OnClick = ui::Bind(this, &Tfframeclientes::btnaceptarClick);
  btncancelar.OnClick = ui::Bind(this, &Tfframeclientes::btncancelarClick);
  Hide();
}

void Tfframeclientes::editbuscarKeyDown(ui::Control&, int& key) {
  if (key != ui::VK_RETURN || IsBlank(editbuscar.Text())) return;
  static const char* const kOrden[] = {"clt_codigo", "clt_nombres", "clt_cedula", "clt_direccion"};
  const int orden = rgOrden.ItemIndex() >= 0 && rgOrden.ItemIndex() <= 3 ? rgOrden.ItemIndex() : 1;
  qryclientes.Close();
  qryclientes.SQL.Clear();
  qryclientes.SQL.Add("select cia_codigo,clt_codigo,clt_nombres,clt_apellidos,clt_telefono,clt_descripcion,");
  qryclientes.SQL.Add(
      "clt_celular,clt_cedula,clt_direccion,concat(clt_nombres,' ',clt_apellidos) clt_nombre_completo,");
  qryclientes.SQL.Add("cob_codigo,ven_codigo,cpa_codigo,cgr_codigo,tcl_codigo,stc_codigo,loc_codigo,");
  qryclientes.SQL.Add("pro_codigo,sec_codigo,clt_apodo,clt_paga_itbis,clt_sexo,clt_estado_civil");
  qryclientes.SQL.Add("from clientes");
  qryclientes.SQL.Add("where cia_codigo = :cia_codigo");
  const std::string p = std::string(" like :buscar") + db::kLikeEscape;
  qryclientes.SQL.Add("and (clt_nombres" + p);
  for (const char* c : {"clt_apellidos", "clt_codigo", "clt_cedula", "clt_telefono"})
    qryclientes.SQL.Add(std::string("or ") + c + p);
  qryclientes.SQL.Add("or clt_celular" + p + ")");
  qryclientes.SQL.Add(std::string(" order by ") + kOrden[orden]);
  qryclientes.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
  qryclientes.ParamByName("buscar").SetAsString(db::LikeContains(editbuscar.Text()));
  qryclientes.Open();
}

void Tfframeclientes::btnaceptarClick() { Hide(); }
void Tfframeclientes::btncancelarClick() { Hide(); }

}  // namespace balemo::core
