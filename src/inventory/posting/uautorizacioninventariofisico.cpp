#include "inventory/posting/uautorizacioninventariofisico.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;

namespace {

// The header fields of the count tab: caption and view column.
const std::pair<const char*, const char*> kHeaderFields[] = {
    {"Fecha", "con_fecha"},       {"Tipo Conteo", "tipo_inventario"},
    {"No. Conteo", "con_codigo"}, {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},      {"Concepto", "con_observacion"},
    {"Almacén", "alm_codigo"},    {"", "alm_descripcion"},
    {"Toma", "con_toma"},
};

}  // namespace

Tfautorizacioninventariofisico& fautorizacioninventariofisico() {
  return ui::GetFormInstance<Tfautorizacioninventariofisico>();
}

Tfautorizacioninventariofisico::Tfautorizacioninventariofisico() : Form("fautorizacioninventariofisico") {
  core::TUniMainModule& m = core::UniMainModule();
  for (db::Query* q : {&qrycompanias, &qrylocalidades, &qryalmacenes, &qrytransaccion, &qrydetalle})
    q->SetConnection(&m.dbConnection);
  SetClientSize(900, 560);
  UniPageControl1.SetAlign(ui::Align::Client);

  ui::Layout filtro;
  filtro.Row(lblcompania, dblcompania, 320)
      .Row(lbllocalidad, dbllocalidad, 320)
      .Row(lblalmacen, dblalmacen, 320)
      .Row(lblinicio, dtpinicio, 140)
      .Row(lblfin, dtpfin, 140)
      .Row(lblcon_codigo, editcon_codigo, 120)
      .Row(lbltoma, cbtoma, 60)
      .Row(UniSpeedButton1, 120);
  cbtoma.SetItems({"1", "2", "3"});

  qrycompanias.SQL.Add(
      "select cia_codigo, cia_descripcion from viewcompania_usuario where usr_codigo = :usr");
  qrycompanias.SQL.Add(" order by upper(cia_descripcion)");
  qrylocalidades.SQL.Add("select loc_codigo, loc_descripcion from viewlocalidad_usuario");
  qrylocalidades.SQL.Add(" where cia_codigo = :cia and usr_codigo = :usr order by upper(loc_descripcion)");
  qryalmacenes.SQL.Add("select alm_codigo, alm_descripcion from viewalmacen_localidad_usuario");
  qryalmacenes.SQL.Add(
      " where cia_codigo = :cia and loc_codigo = :loc and usr_codigo = :usr order by alm_codigo");
  const std::tuple<ui::DBLookupComboBox*, db::Query*, const char*, const char*> lists[] = {
      {&dblcompania, &qrycompanias, "cia_codigo", "cia_descripcion"},
      {&dbllocalidad, &qrylocalidades, "loc_codigo", "loc_descripcion"},
      {&dblalmacen, &qryalmacenes, "alm_codigo", "alm_descripcion"}};
  for (const auto& [combo, query, key, field] : lists) {
    combo->SetListSource(query);
    combo->SetKeyField(key);
    combo->SetListField(field);
  }

  gridtransacciones.SetAlign(ui::Align::Client);
  gridtransacciones.SetDataSource(&qrytransaccion);
  gridtransacciones.AddColumn("con_fecha", "Fecha", 90);
  gridtransacciones.AddColumn("tipo_inventario", "Tipo", 90);
  gridtransacciones.AddColumn("con_codigo", "Número de conteo", 120);
  gridtransacciones.AddColumn("con_sumar_existencia", "Sumar existencia", 110);
  gridtransacciones.AddColumn("alm_codigo", "Almacén", 80);
  gridtransacciones.AddColumn("alm_descripcion", "Descripción del almacén", 240);

  pnlDatos.SetAlign(ui::Align::Top);
  pnlDatos.SetHeight(170);
  ui::Layout datos;
  for (const auto& [caption, field] : kHeaderFields) {
    auto edit = std::make_unique<ui::Edit>(&pnlDatos, std::string("dbedit") + field);
    edit->SetReadOnly(true);
    if (*caption) {
      headerLabels_.push_back(
          std::make_unique<ui::Label>(&pnlDatos, std::string("lbldato") + field, caption));
      datos.Row(*headerLabels_.back(), *edit, 200);
    } else {
      datos.Beside(*edit, 260);
    }
    headerFields_.emplace_back(field, std::move(edit));
  }
  griddetalle.SetAlign(ui::Align::Client);
  griddetalle.SetDataSource(&qrydetalle);
  griddetalle.SetPageSize(100);
  griddetalle.AddColumn("art_codigo", "Producto", 100);
  griddetalle.AddColumn("art_descripcion", "Descripción", 300);
  griddetalle.AddColumn("unm_codigo", "UNM", 60);
  griddetalle.AddColumn("dco_cantidad", "Cantidad", 100).Format = [mask = m.gsFormat](const db::Value& v) {
    return v.IsNull() ? std::string() : util::FormatFloat(mask, v.AsFloat());
  };
  pnlProceso.SetAlign(ui::Align::Bottom);
  pnlProceso.SetHeight(44);
  // "Anular" sits where "Aprobar" is: a form shows one of them.
  btnaprobar.SetBounds(10, 6, 120, 32);
  btnaprobar.SetIcon("ok");
  btndeclinar.SetBounds(10, 6, 120, 32);
  btndeclinar.SetIcon("delete");
  frameproceso.SetAlign(ui::Align::Bottom);
  frameproceso.SetHeight(80);
  frameproceso.Hide();
  // The lines are always those of the count shown.
  qrytransaccion.AfterScroll = [this](db::Query&) { qrydetalle.Close(); };

  OnCreate = ui::Bind(this, &Tfautorizacioninventariofisico::UniFormCreate);
  OnActivate = [](ui::Control&) { core::UniMainModule().disablecialoc(); };
  OnClose = [this](ui::Control&, ui::CloseAction&) {
    core::UniMainModule().enablecialoc();
    for (db::Query* q : {&qrydetalle, &qrytransaccion}) q->Close();
  };
  dblcompania.OnChange = ui::Bind(this, &Tfautorizacioninventariofisico::dblcompaniaChange);
  dbllocalidad.OnChange = ui::Bind(this, &Tfautorizacioninventariofisico::dbllocalidadChange);
  UniSpeedButton1.OnClick = ui::Bind(this, &Tfautorizacioninventariofisico::buscar);
  UniPageControl1.OnChange = ui::Bind(this, &Tfautorizacioninventariofisico::UniPageControl1Change);
  btnaprobar.OnClick = ui::Bind(this, &Tfautorizacioninventariofisico::btnaprobarClick);
  btndeclinar.OnClick = ui::Bind(this, &Tfautorizacioninventariofisico::btndeclinarClick);
  frameproceso.btnAceptar.OnClick =
      ui::Bind(this, &Tfautorizacioninventariofisico::frameprocesobtnAceptarClick);
  frameproceso.btnCancelar.OnClick =
      ui::Bind(this, &Tfautorizacioninventariofisico::frameprocesobtnCancelarClick);
}

void Tfautorizacioninventariofisico::UniFormCreate() {
  core::TUniMainModule& m = core::UniMainModule();
  SetCaption(m.gsProceso + " de inventario físico");
  const bool anulacion = util::Lower(Trim(m.gsProceso)) == "anulación";
  btnaprobar.SetVisible(!anulacion);
  btndeclinar.SetVisible(anulacion);
  frameproceso.SetColor(anulacion ? "#ff0000" : "#005ab5");
  m.gsCondicion.clear();
  qrycompanias.Close();
  qrycompanias.ParamByName("usr").SetAsString(m.gs_usuario);
  qrycompanias.Open();
  dblcompania.SetKeyValue(m.gs_cia_codigo);
  dblcompaniaChange();
  const DateTime hoy = DateTime::Now();
  for (ui::DateEdit* d : {&dtpinicio, &dtpfin}) d->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  cbtoma.SetItemIndex(0);
  UniPageControl1.SetActivePageIndex(0);
}

void Tfautorizacioninventariofisico::dblcompaniaChange() {
  core::TUniMainModule& m = core::UniMainModule();
  qrylocalidades.Close();
  qrylocalidades.ParamByName("cia").SetAsString(dblcompania.KeyValue());
  qrylocalidades.ParamByName("usr").SetAsString(m.gs_usuario);
  qrylocalidades.Open();
  dbllocalidad.SetKeyValue("");
  dbllocalidadChange();
}

void Tfautorizacioninventariofisico::dbllocalidadChange() {
  qryalmacenes.Close();
  qryalmacenes.ParamByName("cia").SetAsString(dblcompania.KeyValue());
  qryalmacenes.ParamByName("loc").SetAsString(dbllocalidad.KeyValue());
  qryalmacenes.ParamByName("usr").SetAsString(core::UniMainModule().gs_usuario);
  qryalmacenes.Open();
  dblalmacen.SetKeyValue("");
}

int Tfautorizacioninventariofisico::Toma() const {
  return cbtoma.ItemIndex() < 0 ? 1 : cbtoma.ItemIndex() + 1;
}

void Tfautorizacioninventariofisico::buscar() {
  if (IsBlank(dblcompania.KeyValue())) ui::Refuse(dblcompania, "compania no valida");
  if (IsBlank(dbllocalidad.KeyValue())) ui::Refuse(dbllocalidad, "localidad no valida");
  if (IsBlank(dblalmacen.KeyValue())) ui::Refuse(dblalmacen, "almacen no valida");
  std::optional<int64_t> numero;
  if (!IsBlank(editcon_codigo.Text())) {
    numero = util::ParseInteger(Trim(editcon_codigo.Text()));
    if (!numero)
      ui::Refuse(editcon_codigo, core::UniMainModule().mensajesistema("numero de conteo no valido"));
  }
  qrytransaccion.Close();
  qrytransaccion.SQL.Clear();
  qrytransaccion.ClearParams();
  qrytransaccion.SQL.Add("select * from vwconteo_fisico");
  qrytransaccion.SQL.Add("where con_fecha between :dfecha and :hfecha");
  qrytransaccion.SQL.Add("and con_estado = 'P'");
  qrytransaccion.SQL.Add("and alm_codigo = :alm and loc_codigo = :loc and cia_codigo = :cia");
  if (numero) qrytransaccion.SQL.Add("and con_codigo = :con");
  qrytransaccion.SQL.Add("order by con_fecha,con_codigo");
  const DateTime hoy = DateTime::Now().DatePart();
  qrytransaccion.ParamByName("dfecha").SetAsDateTime(dtpinicio.AsDateTime().value_or(hoy));
  qrytransaccion.ParamByName("hfecha").SetAsDateTime(dtpfin.AsDateTime().value_or(hoy));
  qrytransaccion.ParamByName("alm").SetAsString(dblalmacen.KeyValue());
  qrytransaccion.ParamByName("loc").SetAsString(dbllocalidad.KeyValue());
  qrytransaccion.ParamByName("cia").SetAsString(dblcompania.KeyValue());
  if (numero) qrytransaccion.ParamByName("con").SetAsInteger(*numero);
  qrytransaccion.Open();
  if (qrytransaccion.IsEmpty())
    ui::ShowMessage("no hay registros");
  else
    UniPageControl1.SetActivePageIndex(1);
}

CountKey Tfautorizacioninventariofisico::Current() {
  return {qrytransaccion.FieldByName("cia_codigo").AsString(),
          qrytransaccion.FieldByName("loc_codigo").AsString(),
          qrytransaccion.FieldByName("con_codigo").AsInteger()};
}

bool Tfautorizacioninventariofisico::getStatus() {
  if (!qrytransaccion.Active() || qrytransaccion.IsEmpty()) return false;
  const CountKey k = Current();
  db::Query q(&core::UniMainModule().dbConnection);
  q.SQL.Add("select con_estado from vwconteo_fisico");
  q.SQL.Add("where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con");
  q.ParamByName("cia").SetAsString(k.cia);
  q.ParamByName("loc").SetAsString(k.loc);
  q.ParamByName("con").SetAsInteger(k.con);
  q.Open();
  return !q.IsEmpty() && Trim(q.Fields(0).AsString()) == "P";
}

// The lines of the count with the quantities of the pass "Aceptar" posts.
void Tfautorizacioninventariofisico::UniPageControl1Change() {
  if (UniPageControl1.ActivePage() != &tsDatos) return;
  const bool rows = qrytransaccion.Active() && !qrytransaccion.IsEmpty();
  for (auto& [field, edit] : headerFields_)
    edit->SetText(rows ? util::FormatValue(qrytransaccion.FieldByName(field).AsValue()) : "");
  qrydetalle.Close();
  if (!rows) return;
  const CountKey k = Current();
  const char* columns[] = {"dco_toma1", "dco_toma2", "dco_toma3"};
  qrydetalle.SQL.Clear();
  qrydetalle.SQL.Add(std::string("select *, ") + columns[Toma() - 1] + " dco_cantidad");
  qrydetalle.SQL.Add("from vwconteo_fisico_detalle");
  qrydetalle.SQL.Add("where cia_codigo = :cia and loc_codigo = :loc and con_codigo = :con");
  qrydetalle.SQL.Add("order by dco_item");
  qrydetalle.ParamByName("cia").SetAsString(k.cia);
  qrydetalle.ParamByName("loc").SetAsString(k.loc);
  qrydetalle.ParamByName("con").SetAsInteger(k.con);
  qrydetalle.Open();
}

void Tfautorizacioninventariofisico::Decidir(int tag) {
  if (!getStatus()) {
    ui::ShowMessage("revise estado de la trs");
    ui::Abort();
  }
  pnlProceso.Hide();
  frameproceso.Show();
  frameproceso.btnAceptar.Tag = tag;
}

void Tfautorizacioninventariofisico::btnaprobarClick() { Decidir(1); }

void Tfautorizacioninventariofisico::btndeclinarClick() { Decidir(2); }

void Tfautorizacioninventariofisico::frameprocesobtnAceptarClick() {
  const int tag = frameproceso.btnAceptar.Tag;
  if (tag == 0 || !qrytransaccion.Active() || qrytransaccion.IsEmpty()) return;
  const DecisionOutcome outcome =
      DecideCount(core::UniMainModule(), Current(), tag == 1 ? Decision::Aprobar : Decision::Anular, Toma());
  frameprocesobtnCancelarClick();
  for (const auto& text : outcome.messages) ui::ShowMessage(text);
  if (!outcome.done) return;
  qrydetalle.Close();
  buscar();
}

void Tfautorizacioninventariofisico::frameprocesobtnCancelarClick() {
  frameproceso.Hide();
  frameproceso.btnAceptar.Tag = 0;
  pnlProceso.Show();
}

}  // namespace balemo::inventory
