#include "core/uframeexistencia.h"

#include "core/services_internal.h"
#include "core/uframearticulosalmacen.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"

namespace balemo::core {

using namespace detail;

Tframeexistencia::Tframeexistencia(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryinventario(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 700, 330);
  SetColor("#ffffff");
  dtsinventario.SetDataSet(&qryinventario);
  for (ui::DBEdit* e : {&editart_codigo, &editart_descripcion, &editart_referencia})
    e->SetDataSource(&dtsinventario);
  editart_codigo.SetDataField("art_codigo");
  editart_descripcion.SetDataField("art_descripcion");
  editart_referencia.SetDataField("art_referencia");
  btncerrar.SetIcon("close");
  ui::Layout rows({.left = 8,
                   .top = 6,
                   .right = Width() - 8,
                   .labelHeight = 20,
                   .labelGap = 0,
                   .rowHeight = 30,
                   .rowGap = 8,
                   .columnGap = 8});
  rows.Fields({{editart_codigo, 120},
               {editart_descripcion, 300},
               {editart_referencia, 130}});
  rows.AtEnd(btncerrar, 100, 32);
  rows.Line(UniDBGrid1, 0, 258);
  UniDBGrid1.SetDataSource(&qryinventario);
  UniDBGrid1.AddColumn("alm_codigo", "Almacén", 80);
  UniDBGrid1.AddColumn("alm_descripcion", "Descripción del almacén", 230);
  UniDBGrid1.AddColumn("ara_existencia", "Existencia", 110);
  UniDBGrid1.AddColumn("ara_costo_actual", "Costo sin itbis", 120);
  UniDBGrid1.AddColumn("ara_costo_actual_masitbis", "Costo mas itbis", 120);
  btncerrar.OnClick = ui::Bind(this, &Tframeexistencia::btncerrarClick);
  qryinventario.AfterOpen = [this](db::Query&) { qryinventarioAfterOpen(); };
  Hide();
}

void Tframeexistencia::buscar() {
  OpenStockByWarehouse(qryinventario, UniMainModule().gs_cia_codigo, lsArticulo, lsAlmacen,
                       "ara_costo_actual_masitbis");
}

void Tframeexistencia::qryinventarioAfterOpen() {
  const auto fmt = MaskFormatter(UniMainModule().gsFormat);
  for (const char* f : {"ara_existencia", "ara_costo_actual", "ara_costo_actual_masitbis"})
    UniDBGrid1.SetColumnFormat(f, fmt);
}

void Tframeexistencia::btncerrarClick() {
  lsArticulo.clear();
  lsAlmacen.clear();
  Hide();
}

}  // namespace balemo::core
