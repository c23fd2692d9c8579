#include "core/uframearticulos.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

Tfframearticulos::Tfframearticulos(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryConsulta(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 760, 470);
  SetColor("#ffffff");
  lbltitulo.SetBounds(10, 8, 500, 24);
  lbltitulo.SetFontBold(true);
  editbuscar.SetBounds(10, 36, 300, 30);
  editbuscar.SetEmptyText("Buscar");
  editbuscar.SetClearButton(true);
  rgOrden.SetBounds(318, 30, 432, 40);
  rgOrden.SetItems({"Código", "Descripción", "Referencia", "Codigo barra", "Ubicación"});
  rgOrden.SetColumns(5);
  rgOrden.SetItemIndex(Descripcion);
  UniDBGrid1.SetBounds(10, 76, 740, 340);
  UniDBGrid1.SetDataSource(&qryConsulta);
  UniDBGrid1.SetHint("Doble click para ver almacenes");
  UniDBGrid1.SetShowHint(true);
  UniDBGrid1.SetPageSize(100);
  UniDBGrid1.AddColumn("art_codigo", "Código", 100);
  UniDBGrid1.AddColumn("art_descripcion", "Descripción", 260);
  UniDBGrid1.AddColumn("art_referencia", "Referencia", 110);
  UniDBGrid1.AddColumn("art_precio", "Precio", 90);
  UniDBGrid1.AddColumn("art_existencia", "Existencia", 90);
  UniDBGrid1.AddColumn("art_ubicacion", "Ubicación", 90);
  UniButton2.SetBounds(546, 426, 96, 32);
  UniButton2.SetIcon("ok");
  UniButton1.SetBounds(654, 426, 96, 32);
  UniButton1.SetIcon("close");
  frameara.SetBounds(10, 76, 740, 340);
  frameara.Hide();

  UniButton2.OnClick = ui::Bind(this, &Tfframearticulos::UniButton2Click);
  UniButton1.OnClick = ui::Bind(this, &Tfframearticulos::UniButton1Click);
  rgOrden.OnChange = ui::Bind(this, &Tfframearticulos::rgOrdenClick);
  editbuscar.OnExit = ui::Bind(this, &Tfframearticulos::editbuscarExit);
  editbuscar.OnKeyDown = ui::BindKey(this, &Tfframearticulos::editbuscarKeyDown);
  UniDBGrid1.OnDblClick = ui::Bind(this, &Tfframearticulos::UniDBGrid1DblClick);
  frameara.UniButton2.OnClick = ui::Bind(this, &Tfframearticulos::framearaUniButton2Click);
  qryConsulta.AfterOpen = [this](db::Query&) { qryConsultaAfterOpen(); };
  Hide();
}

void Tfframearticulos::OpenConsulta() {
  const std::string t = editbuscar.Text();
  qryConsulta.Close();
  qryConsulta.SQL.Clear();
  qryConsulta.SQL.Add(
      "select art.cia_codigo,art.art_codigo,art.art_descripcion,art.art_referencia,art.art_ubicacion,");
  qryConsulta.SQL.Add("art.art_codigo_barra,art.art_precio,");
  qryConsulta.SQL.Add("(select sum(ara.ara_existencia) from articulos_almacen ara");
  qryConsulta.SQL.Add("where ara.cia_codigo = art.cia_codigo");
  qryConsulta.SQL.Add("and ara.art_codigo = art.art_codigo group by ara.art_codigo) art_existencia");
  qryConsulta.SQL.Add("from articulos art");
  qryConsulta.SQL.Add("where art.cia_codigo = :cia_codigo");
  qryConsulta.ParamByName("cia_codigo").SetAsString(UniMainModule().gs_cia_codigo);
  if (!aCampoEstado.empty()) {
    qryConsulta.SQL.Add("and art.art_estado = :art_estado");
    qryConsulta.ParamByName("art_estado").SetAsString(aCampoEstado);
  }
  // Code and barcode need the exact value; the others match anywhere, with the
  // typed text taken literally.
  struct Mode {
    const char* column;
    bool exact;
  };
  static const Mode kModes[] = {{"art.art_codigo", true},
                                {"art.art_descripcion", false},
                                {"art.art_referencia", false},
                                {"art.art_codigo_barra", true},
                                {"art.art_ubicacion", false}};
  const int index =
      rgOrden.ItemIndex() >= 0 && rgOrden.ItemIndex() <= Ubicacion ? rgOrden.ItemIndex() : Descripcion;
  const Mode& mode = kModes[index];
  if (mode.exact) {
    qryConsulta.SQL.Add(std::string("and ") + mode.column + " = :buscar");
    qryConsulta.ParamByName("buscar").SetAsString(t);
  } else {
    qryConsulta.SQL.Add(std::string("and ") + mode.column + " like :buscar" + db::kLikeEscape);
    qryConsulta.ParamByName("buscar").SetAsString(db::LikeContains(t));
  }
  qryConsulta.SQL.Add(std::string("order by ") + mode.column);
  qryConsulta.Open();
}

void Tfframearticulos::qryConsultaAfterOpen() {
  const auto fmt = MaskFormatter(UniMainModule().gsFormat);
  UniDBGrid1.SetColumnFormat("art_existencia", fmt);
  UniDBGrid1.SetColumnFormat("art_precio", fmt);
}

void Tfframearticulos::UniButton2Click() {
  if (!qryConsulta.Active() || qryConsulta.IsEmpty()) Abort();
  Hide();
}

void Tfframearticulos::UniButton1Click() { Hide(); }

void Tfframearticulos::rgOrdenClick() {
  if (!IsBlank(editbuscar.Text())) OpenConsulta();
}

void Tfframearticulos::editbuscarExit() {
  if (!IsBlank(editbuscar.Text())) OpenConsulta();
}

// Enter does nothing here: the search runs when the line is left.
void Tfframearticulos::editbuscarKeyDown(ui::Control&, int& key) {
  if (key == ui::VK_ESCAPE) Hide();
}

void Tfframearticulos::UniDBGrid1DblClick() {
  if (!qryConsulta.Active() || qryConsulta.IsEmpty()) Abort();
  UniDBGrid1.Hide();
  frameara.aVercosto = false;
  frameara.aCodigo = qryConsulta.FieldByName("art_codigo").AsString();
  frameara.editbuscar.SetText(qryConsulta.FieldByName("art_codigo").AsString() + " | " +
                              qryConsulta.FieldByName("art_descripcion").AsString() + " | " +
                              qryConsulta.FieldByName("art_referencia").AsString());
  frameara.Show();
  frameara.OpenConsulta();
}

void Tfframearticulos::framearaUniButton2Click() {
  frameara.UniButton2Click();
  UniDBGrid1.Show();
}

}  // namespace balemo::core
