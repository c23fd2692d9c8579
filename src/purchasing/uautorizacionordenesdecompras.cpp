#include "purchasing/uautorizacionordenesdecompras.h"

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::purchasing {

using util::IsBlank;
using util::Trim;

namespace {

std::function<std::string(const db::Value&)> Mask(const std::string& mask) {
  return [mask](const db::Value& v) {
    if (v.IsNull()) return std::string();
    return mask.empty() ? util::FloatToText(v.AsFloat()) : util::FormatFloat(mask, v.AsFloat());
  };
}

// The order's header on the document tab: caption and view column.
const std::pair<const char*, const char*> kHeaderFields[] = {
    {"Fecha", "tri_fecha"},
    {"Tipo Orden", "tdo_codigo"},
    {"No. Orden", "tri_codigo"},
    {"Suplidor", "sup_codigo"},
    {"", "sup_nombre"},
    {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},
    {"Solicitado por", "usr_codigo_add"},
    {"Monto de la orden", "tri_costo_neto"},
    {"Concepto", "tri_concepto"},
    {"Almacén", "alm_codigo"},
    {"", "alm_descripcion"},
};

constexpr const char* kKeyFields[] = {"cia_codigo", "loc_codigo", "tdo_codigo", "tri_codigo"};

}  // namespace

Tfautorizacionordenesdecompras& fautorizacionordenesdecompras() {
  return ui::GetFormInstance<Tfautorizacionordenesdecompras>();
}

Tfautorizacionordenesdecompras::Tfautorizacionordenesdecompras() : Form("fautorizacionordenesdecompras") {
  core::TUniMainModule& m = core::UniMainModule();
  for (db::Query* q : {&qrycompanias, &qrydivisiones, &qrylocalidades, &qryorden, &qrydetalle,
                       &qryordenespendientes, &qryCambiarestado})
    q->SetConnection(&m.dbConnection);
  SetClientSize(980, 600);
  UniPageControl1.SetAlign(ui::Align::Client);

  ui::Layout filtro;
  filtro.Row(lblcompania, dblcompania, 320)
      .Row(lbldivision, dbldivision, 320)
      .Row(lbllocalidad, dbllocalidad, 320)
      .Row(lblsuplidor, editsup_codigo, 120)
      .Beside(editsuplidor, 300)
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(UniSpeedButton1, 120);
  editsuplidor.SetReadOnly(true);
  qrycompanias.SQL.SetText(
      "select cia_codigo, cia_descripcion from viewcompania_usuario where usr_codigo = :usr"
      " order by upper(cia_descripcion)");
  qrydivisiones.SQL.SetText(
      "select div_codigo, max(div_descripcion) div_descripcion from viewlocalidad_usuario"
      " where cia_codigo = :cia and usr_codigo = :usr group by div_codigo order by div_codigo");
  qrylocalidades.SQL.SetText(
      "select loc_codigo, loc_descripcion from viewlocalidad_usuario"
      " where cia_codigo = :cia and usr_codigo = :usr order by upper(loc_descripcion)");
  const std::tuple<ui::DBLookupComboBox*, db::Query*, const char*, const char*> lists[] = {
      {&dblcompania, &qrycompanias, "cia_codigo", "cia_descripcion"},
      {&dbldivision, &qrydivisiones, "div_codigo", "div_descripcion"},
      {&dbllocalidad, &qrylocalidades, "loc_codigo", "loc_descripcion"}};
  for (auto [combo, q, key, shown] : lists) {
    combo->SetListSource(q);
    combo->SetKeyField(key);
    combo->SetListField(shown);
  }

  gridtransacciones.SetAlign(ui::Align::Client);
  gridtransacciones.SetDataSource(&qryorden);
  gridtransacciones.AddColumn("tri_fecha", "Fecha", 90);
  gridtransacciones.AddColumn("tdo_codigo", "Tipo", 60);
  gridtransacciones.AddColumn("tri_codigo", "Número", 80);
  gridtransacciones.AddColumn("sup_codigo", "Suplidor", 90);
  gridtransacciones.AddColumn("sup_nombre", "Nombre del suplidor", 220);
  gridtransacciones.AddColumn("tri_costo_neto", "Monto", 110).Format = Mask(m.gsFormat);
  gridtransacciones.AddColumn("loc_descripcion", "Localidad", 160);

  pnlDatos.SetAlign(ui::Align::Top);
  pnlDatos.SetHeight(200);
  ui::Layout datos;
  for (const auto& [caption, field] : kHeaderFields) {
    auto edit = std::make_unique<ui::Edit>(&pnlDatos, std::string("dbedit") + field);
    edit->SetReadOnly(true);
    if (*caption) {
      headerLabels_.push_back(std::make_unique<ui::Label>(&pnlDatos, std::string("lbl") + field, caption));
      datos.Row(*headerLabels_.back(), *edit, 200);
    } else {
      datos.Beside(*edit, 260);
    }
    headerFields_.emplace_back(field, std::move(edit));
  }

  // Costs show to every user here.
  griddetalle.SetAlign(ui::Align::Client);
  griddetalle.SetDataSource(&qrydetalle);
  griddetalle.SetPageSize(100);
  griddetalle.AddColumn("art_codigo", "Producto", 90);
  griddetalle.AddColumn("art_descripcion", "Descripción", 220);
  griddetalle.AddColumn("unm_codigo", "UNM", 50);
  for (auto [field, title] : {std::pair{"dti_cantidad", "Cantidad"},
                              {"dti_costo_digitado", "Costo Unitario"},
                              {"dti_costo_neto", "Costo Neto"},
                              {"ara_existencia", "Existencia actual"},
                              {"ara_ultimo_costo_masitbis", "Ultimo costo"},
                              {"cantidad_ordenada", "Cantidad ordenada"}})
    griddetalle.AddColumn(field, title, 100).Format = Mask(m.gsFormat);
  frameexistencia1.SetAlign(ui::Align::Right);
  frameexistencia1.SetWidth(420);
  frameexistencia1.Hide();
  pnlpendientes.SetAlign(ui::Align::Right);
  pnlpendientes.SetWidth(460);
  ui::Layout pend;
  pend.Row(lblproducto, editart_codigo, 120)
      .Row(lbldescripcion, editart_descripcion, 300)
      .Row(lblreferencia, editart_referencia, 200);
  for (ui::Edit* e : {&editart_codigo, &editart_descripcion, &editart_referencia}) e->SetReadOnly(true);
  gridpendientes.SetBounds(0, 110, 456, 260);
  gridpendientes.SetDataSource(&qryordenespendientes);
  gridpendientes.AddColumn("loc_descripcion", "Localidad", 120);
  gridpendientes.AddColumn("alm_codigo", "Almacén", 60);
  gridpendientes.AddColumn("alm_descripcion", "Descripción del almacén", 140);
  gridpendientes.AddColumn("dti_cantidad_pendiente", "Cantidad ordenda", 100).Format = Mask(m.gsFormat);
  btncerrar.SetBounds(356, 376, 100, 32);
  pnlpendientes.Hide();
  pnlProceso.SetAlign(ui::Align::Bottom);
  pnlProceso.SetHeight(44);
  btnaprobar.SetBounds(8, 6, 110, 32);
  btndeclinar.SetBounds(124, 6, 110, 32);
  UniSpeedButton2.SetBounds(260, 6, 140, 32);
  UniSpeedButton3.SetBounds(406, 6, 150, 32);
  frameproceso.SetAlign(ui::Align::Bottom);
  frameproceso.SetHeight(80);
  frameproceso.Hide();

  qrydetalle.SQL.SetText(R"sql(
    select ord.*,
           coalesce((select sum(op.dti_cantidad - (op.dti_cantidad_recibida + op.dti_cantidad_cancelada))
                       from orden_compra_detalle op
                      where op.cia_codigo = ord.cia_codigo
                        and op.art_codigo = ord.art_codigo
                        and op.dti_estado in ('A', 'P')
                        and op.tri_codigo <> ord.tri_codigo
                        and op.dti_cantidad - (op.dti_cantidad_recibida + op.dti_cantidad_cancelada) > 0), 0)
             cantidad_ordenada
      from vieworden_compra_detalle ord
     where ord.cia_codigo = :cia_codigo
       and ord.loc_codigo = :loc_codigo
       and ord.tdo_codigo = :tdo_codigo
       and ord.tri_codigo = :tri_codigo
     order by ord.dti_item)sql");
  qryordenespendientes.SQL.SetText(R"sql(
    select cia_codigo, art_codigo, alm_codigo, max(art_descripcion) art_descripcion,
           max(art_referencia) art_referencia,
           max(loc_descripcion) loc_descripcion, max(alm_descripcion) alm_descripcion,
           sum(dti_cantidad_pendiente) dti_cantidad_pendiente
      from vieworden_compra_detalle
     where cia_codigo = :cia_codigo
       and art_codigo = :art_codigo
       and tri_estado in ('A', 'P')
       and tri_codigo <> :tri_codigo
       and dti_cantidad_pendiente > 0
     group by cia_codigo, art_codigo, alm_codigo
     order by cia_codigo, art_codigo, alm_codigo)sql");
  // The lines are always those of the order shown; moving in them closes the tools.
  qryorden.AfterScroll = [this](db::Query&) { qrydetalle.Close(); };
  qrydetalle.AfterScroll = [this](db::Query&) {
    frameexistencia1.Hide();
    pnlpendientes.Hide();
  };

  OnCreate = ui::Bind(this, &Tfautorizacionordenesdecompras::UniFormCreate);
  // One instance serves both menu entries: each opening takes its mode.
  OnShow = [this](ui::Control&) {
    proceso_ = core::UniMainModule().gsProceso;
    SetCaption(proceso_ + " de ordenes de compras");
    btnaprobar.SetVisible(util::Lower(Trim(proceso_)) != "anulación");
    btndeclinar.Show();
  };
  UniSpeedButton1.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::buscar);
  UniPageControl1.OnChange = ui::Bind(this, &Tfautorizacionordenesdecompras::UniPageControl1Change);
  btnaprobar.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::btnaprobarClick);
  btndeclinar.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::btndeclinarClick);
  frameproceso.btnAceptar.OnClick =
      ui::Bind(this, &Tfautorizacionordenesdecompras::frameprocesobtnAceptarClick);
  frameproceso.btnCancelar.OnClick =
      ui::Bind(this, &Tfautorizacionordenesdecompras::frameprocesobtnCancelarClick);
  UniSpeedButton2.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::UniSpeedButton2Click);
  UniSpeedButton3.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::UniSpeedButton3Click);
  btncerrar.OnClick = ui::Bind(this, &Tfautorizacionordenesdecompras::btncerrarClick);
}

void Tfautorizacionordenesdecompras::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  qrycompanias.Close();
  qrycompanias.ParamByName("usr").SetAsString(m.gs_usuario);
  qrycompanias.Open();
  for (db::Query* q : {&qrydivisiones, &qrylocalidades}) {
    q->Close();
    q->ParamByName("cia").SetAsString(m.gs_cia_codigo);
    q->ParamByName("usr").SetAsString(m.gs_usuario);
    q->Open();
  }
  dblcompania.SetKeyValue(m.gs_cia_codigo);
  dbldivision.SetKeyValue(m.gs_div_codigo);
  const std::string hoy = m.GetFechaActual();
  for (ui::DateEdit* d : {&dtpinicio, &dtpfin}) d->SetText(hoy);
  UniPageControl1.SetActivePageIndex(0);
}

// Pending, undecided orders only: declined ('D') and approved ones never show.
void Tfautorizacionordenesdecompras::buscar() {
  core::TUniMainModule& m = core::UniMainModule();
  const auto desde = dtpinicio.AsDateTime(), hasta = dtpfin.AsDateTime();
  if (!desde) ui::Refuse(dtpinicio, "Seleccione la fecha");
  if (!hasta) ui::Refuse(dtpfin, "Seleccione la fecha");
  qryorden.Close();
  qryorden.ClearParams();
  std::string sql =
      "select * from vieworden_compra\nwhere tri_fecha between :dfecha and :hfecha\nand tri_estado = 'P'";
  std::vector<std::pair<std::string, std::string>> values;
  auto narrow = [&](const char* column, const std::string& value) {
    if (IsBlank(value)) return;
    sql += std::string("\nand ") + column + " = :" + column;
    values.emplace_back(column, Trim(value));
  };
  narrow("div_codigo", dbldivision.KeyValue());
  narrow("loc_codigo", dbllocalidad.KeyValue());
  sql += "\nand coalesce(tri_ind_autorizada, 'N') = 'N'";
  narrow("sup_codigo", editsup_codigo.Text());
  if (IsBlank(dblcompania.KeyValue()))
    sql += "\nand cia_codigo in " +
           (IsBlank(m.gsciasusr) ? std::string(core::TUniMainModule::kEmptyInList) : m.gsciasusr);
  else
    narrow("cia_codigo", dblcompania.KeyValue());
  sql += "\norder by tri_fecha,cia_codigo,div_codigo,loc_codigo,tdo_codigo,tri_codigo";
  qryorden.SQL.SetText(sql);
  for (const auto& [name, value] : values) qryorden.ParamByName(name).SetAsString(value);
  qryorden.ParamByName("dfecha").SetAsDateTime(desde->DatePart());
  qryorden.ParamByName("hfecha").SetAsDateTime(hasta->DatePart());
  qryorden.Open();
  if (qryorden.IsEmpty()) {
    ui::ShowMessage(m.mensajesistema("no hay registros"));
    return;
  }
  UniPageControl1.SetActivePageIndex(1);
}

OrderKey Tfautorizacionordenesdecompras::CurrentKey() {
  return {Trim(qryorden.FieldByName("cia_codigo").AsString()),
          Trim(qryorden.FieldByName("loc_codigo").AsString()),
          Trim(qryorden.FieldByName("tdo_codigo").AsString()),
          qryorden.FieldByName("tri_codigo").AsInteger()};
}

bool Tfautorizacionordenesdecompras::getStatus() {
  if (!qryorden.Active() || qryorden.IsEmpty()) return false;
  const OrderKey k = CurrentKey();
  qryCambiarestado.Close();
  qryCambiarestado.SQL.SetText(
      "select tri_estado, coalesce(tri_ind_autorizada, 'N') tri_ind_autorizada from vieworden_compra"
      " where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo and tdo_codigo = :tdo_codigo"
      " and tri_codigo = :tri_codigo");
  qryCambiarestado.ParamByName("cia_codigo").SetAsString(k.cia);
  qryCambiarestado.ParamByName("loc_codigo").SetAsString(k.loc);
  qryCambiarestado.ParamByName("tdo_codigo").SetAsString(k.tdo);
  qryCambiarestado.ParamByName("tri_codigo").SetAsInteger(k.tri);
  qryCambiarestado.Open();
  return !qryCambiarestado.IsEmpty() && Trim(qryCambiarestado.FieldByName("tri_estado").AsString()) == "P" &&
         Trim(qryCambiarestado.FieldByName("tri_ind_autorizada").AsString()) == "N";
}

void Tfautorizacionordenesdecompras::ShowHeader() {
  const bool rows = qryorden.Active() && !qryorden.IsEmpty();
  for (auto& [field, edit] : headerFields_)
    edit->SetText(rows ? util::FormatValue(qryorden.FieldByName(field).AsValue()) : "");
}

void Tfautorizacionordenesdecompras::UniPageControl1Change() {
  if (UniPageControl1.ActivePage() != &tsDatos) return;
  ShowHeader();
  qrydetalle.Close();
  if (!qryorden.Active() || qryorden.IsEmpty()) return;
  for (const char* f : kKeyFields) qrydetalle.ParamByName(f) = qryorden.FieldByName(f).AsValue();
  qrydetalle.Open();
}

void Tfautorizacionordenesdecompras::Decidir(OrderDecision decision) {
  if (!getStatus()) {
    ui::ShowMessage(core::UniMainModule().mensajesistema("revise estado de la trs"));
    ui::Abort();
  }
  decision_ = decision;
  pnlProceso.Hide();
  frameproceso.SetColor(decision == OrderDecision::Aprobar ? "#cfe2ff" : "#f8d7da");
  frameproceso.btnAceptar.Tag = decision == OrderDecision::Aprobar ? 1 : 2;
  frameproceso.Show();
}

void Tfautorizacionordenesdecompras::btnaprobarClick() { Decidir(OrderDecision::Aprobar); }

void Tfautorizacionordenesdecompras::btndeclinarClick() { Decidir(OrderDecision::Declinar); }

void Tfautorizacionordenesdecompras::frameprocesobtnAceptarClick() {
  const OrderDecisionOutcome outcome = DecideOrder(core::UniMainModule(), CurrentKey(), decision_);
  frameproceso.Hide();
  frameproceso.btnAceptar.Tag = 0;
  pnlProceso.Show();
  for (const auto& text : outcome.messages) ui::ShowMessage(text);
  if (outcome.done) {
    qrydetalle.Close();
    buscar();
  }
}

void Tfautorizacionordenesdecompras::frameprocesobtnCancelarClick() {
  frameproceso.Hide();
  frameproceso.btnAceptar.Tag = 0;
  pnlProceso.Show();
}

void Tfautorizacionordenesdecompras::UniSpeedButton2Click() {
  if (!qrydetalle.Active() || qrydetalle.IsEmpty()) return;
  frameexistencia1.lsAlmacen.clear();
  frameexistencia1.lsArticulo = Trim(qrydetalle.FieldByName("art_codigo").AsString());
  frameexistencia1.buscar();
  pnlpendientes.Hide();
  frameexistencia1.Show();
}

void Tfautorizacionordenesdecompras::UniSpeedButton3Click() {
  if (!qrydetalle.Active() || qrydetalle.IsEmpty()) return;
  qryordenespendientes.Close();
  qryordenespendientes.ParamByName("cia_codigo")
      .SetAsString(Trim(qrydetalle.FieldByName("cia_codigo").AsString()));
  qryordenespendientes.ParamByName("art_codigo")
      .SetAsString(Trim(qrydetalle.FieldByName("art_codigo").AsString()));
  qryordenespendientes.ParamByName("tri_codigo")
      .SetAsInteger(qrydetalle.FieldByName("tri_codigo").AsInteger());
  qryordenespendientes.Open();
  editart_codigo.SetText(qrydetalle.FieldByName("art_codigo").AsString());
  editart_descripcion.SetText(qrydetalle.FieldByName("art_descripcion").AsString());
  editart_referencia.SetText(qrydetalle.FieldByName("art_referencia").AsString());
  frameexistencia1.Hide();
  pnlpendientes.Show();
}

void Tfautorizacionordenesdecompras::btncerrarClick() { pnlpendientes.Hide(); }

}  // namespace balemo::purchasing
