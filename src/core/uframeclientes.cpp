/*
 * Finds customers of the session's company by one line of text and shows them a window at a time.
 * Enter rewrites the statement of qryclientes, and encontrados, which stands between that query
 * and the grid, opens it. The search fields, the order and the company are all read at that
 * moment. Both buttons just hide the frame, leaving the query open for the host to read.
 */
#include "core/uframeclientes.h"

#include "core/searchframe.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

namespace {

constexpr SearchOrder kOrdenes[] = {{"Código", "clt_codigo"},
                                    {"Nombre", "clt_nombres"},
                                    {"Cedula", "clt_cedula"},
                                    {"Dirección", "clt_direccion"}};
// Position in kOrdenes counted from 0, so 1 is "Nombre"; it must follow if the rows are moved.
constexpr int kPorNombre = 1;

}  // namespace

Tfframeclientes::Tfframeclientes(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryclientes(&UniMainModule().dbConnection) {
  SetUpSearchFrame(*this, {editbuscar, rgOrden, UniDBGrid1, btnaceptar, btncancelar}, qryclientes,
                   {.width = 860,
                    .height = 470,
                    .buscarWidth = 400,
                    .ordenHeight = 48,
                    .ordenes = kOrdenes,
                    .ordenInicial = kPorNombre,
                    .gridHint = "Doble click para seleccionar",
                    .gridHeight = 360});
  encontrados.KeyFields = "cia_codigo;clt_codigo";
  UniDBGrid1.SetDataSource(&encontrados);
  UniDBGrid1.AddColumn("clt_codigo", "Código", 90);
  UniDBGrid1.AddColumn("clt_nombre_completo", "Nombre", 240);
  UniDBGrid1.AddColumn("clt_telefono", "Teléfono", 100);
  UniDBGrid1.AddColumn("clt_celular", "Celular", 100);
  UniDBGrid1.AddColumn("clt_cedula", "Cédula", 110);
  UniDBGrid1.AddColumn("clt_direccion", "Dirección", 200);
  editbuscar.OnKeyDown = ui::BindKey(this, &Tfframeclientes::editbuscarKeyDown);
  btnaceptar.OnClick = ui::Bind(this, &Tfframeclientes::btnaceptarClick);
  btncancelar.OnClick = ui::Bind(this, &Tfframeclientes::btncancelarClick);
}

void Tfframeclientes::editbuscarKeyDown(ui::Control&, int& key) {
  // Other keys pass through, and Enter on a blank line leaves the present list as it is.
  if (key != ui::VK_RETURN || IsBlank(editbuscar.Text())) return;
  qryclientes.Close();
  qryclientes.SQL.SetText(R"sql(
    select cia_codigo,clt_codigo,clt_nombres,clt_apellidos,clt_telefono,clt_descripcion,
    clt_celular,clt_cedula,clt_direccion,concat(clt_nombres,' ',clt_apellidos) clt_nombre_completo,
    cob_codigo,ven_codigo,cpa_codigo,cgr_codigo,tcl_codigo,stc_codigo,loc_codigo,
    pro_codigo,sec_codigo,clt_apodo,clt_paga_itbis,clt_sexo,clt_estado_civil
    from clientes
    where cia_codigo = :cia_codigo)sql");
  // One line of text searched in names, code, identity number and telephones.
  const std::string p = std::string(" like :buscar") + db::kLikeEscape;
  // The parentheses keep the "or" terms within the company's customers. Each column is matched
  // alone: "Ana Mota" does not find a customer with "Ana" as name and "Mota" as surname.
  qryclientes.SQL.Add("and (clt_nombres" + p);
  for (const char* c : {"clt_apellidos", "clt_codigo", "clt_cedula", "clt_telefono"})
    qryclientes.SQL.Add(std::string("or ") + c + p);
  qryclientes.SQL.Add("or clt_celular" + p + ")");
  const std::string orden = ChosenOrder(rgOrden, kOrdenes, kPorNombre).column;
  qryclientes.SQL.Add(" order by " + orden);
  qryclientes.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
  qryclientes.ParamByName("buscar").SetAsString(db::LikeContains(editbuscar.Text()));
  // The window must be told the same order the statement uses, before it opens.
  encontrados.OrderFields = orden;
  encontrados.Open();
}

void Tfframeclientes::btnaceptarClick() { Hide(); }
void Tfframeclientes::btncancelarClick() { Hide(); }

}  // namespace balemo::core
