/*
 * Reads one article's stock per warehouse into a grid. The host sets the article, the company and
 * whether costs show, then calls OpenConsulta, which sets the cost columns' visibility and hands
 * the query to OpenStockByWarehouse. Opening the query then triggers the handler that gives the
 * number columns the session's formats.
 */
#include "core/uframearticulosalmacen.h"

#include "core/framepieces.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace detail;

void OpenStockByWarehouse(db::Query& q, const std::string& cia, const std::string& art,
                          const std::string& alm, const char* conItbis) {
  // The session's own cost, whichever costing the company uses, as the stock
  // panel shows it.
  const std::string& costo = CheckedCostColumn(UniMainModule().gsFieldCosto);
  q.Close();
  // Column names cannot be bound, so the cost column and conItbis are written into the text;
  // conItbis must be a plain column name. A cost of 200 at 18 percent gives 200*(1+18/100.0) =
  // 236.
  q.SQL.SetText("select *, " + costo + " ara_costo_actual, " + costo + "*(1+(art_porciento_itbis/100.0)) " +
                conItbis +
                "\nfrom viewarticulos_almacen where cia_codigo = :cia_codigo and art_codigo = :art_codigo");
  if (!IsBlank(alm)) q.SQL.Add("and alm_codigo = :alm_codigo");
  q.SQL.Add("order by alm_codigo");
  q.ParamByName("cia_codigo").SetAsString(cia);
  q.ParamByName("art_codigo").SetAsString(art);
  // The same test as above: the parameter exists only when its condition was added.
  if (!IsBlank(alm)) q.ParamByName("alm_codigo").SetAsString(alm);
  q.Open();
}

Tfframearticulosalmacen::Tfframearticulosalmacen(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryConsulta(&UniMainModule().dbConnection) {
  SetBounds(0, 0, 640, 360);
  SetColor("#ffffff");
  UniButton2.SetBounds(8, 8, 36, 30);
  UniButton2.SetIcon("back");
  UniButton2.SetHint("Regresar");
  editbuscar.SetBounds(52, 8, 580, 30);
  editbuscar.SetReadOnly(true);
  UniDBGrid1.SetBounds(8, 46, 624, 306);
  UniDBGrid1.SetDataSource(&qryConsulta);
  UniDBGrid1.AddColumn("alm_codigo", "Almacén", 80);
  UniDBGrid1.AddColumn("alm_descripcion", "Descripción", 220);
  UniDBGrid1.AddColumn("ara_existencia", "Existencia", 100);
  UniDBGrid1.AddColumn("ara_costo_actual", "Costo", 100);
  UniDBGrid1.AddColumn("art_costo_masitbis", "Costo con itbis", 110);

  UniButton2.OnClick = ui::Bind(this, &Tfframearticulosalmacen::UniButton2Click);
  // The line is read-only and shows which article is listed, so leaving it starts no search.
  SearchKeys(*this, editbuscar, SearchOnLeave::No, [this] { OpenConsulta(); });
  qryConsulta.AfterOpen = [this](db::Query&) { qryConsultaAfterOpen(); };
}

void Tfframearticulosalmacen::OpenConsulta() {
  TUniMainModule& m = UniMainModule();
  // Once filled, the company stays: a host that reuses the frame for another one must set
  // aCompania itself.
  if (IsBlank(aCompania)) aCompania = m.gs_cia_codigo;
  // Set at each opening, as hosts change aVercosto after the frame is built.
  UniDBGrid1.SetColumnVisible("ara_costo_actual", aVercosto);
  UniDBGrid1.SetColumnVisible("art_costo_masitbis", aVercosto);
  OpenStockByWarehouse(qryConsulta, aCompania, aCodigo, "", "art_costo_masitbis");
}

void Tfframearticulosalmacen::qryConsultaAfterOpen() {
  TUniMainModule& m = UniMainModule();
  UniDBGrid1.SetColumnFormat("ara_existencia", MaskFormatter(m.gsFormat));
  UniDBGrid1.SetColumnFormat("ara_costo_actual", MaskFormatter(m.gsFormatCosto));
  UniDBGrid1.SetColumnFormat("art_costo_masitbis", MaskFormatter(m.gsFormatCosto));
}

void Tfframearticulosalmacen::UniButton2Click() { Hide(); }

}  // namespace balemo::core
