/*
 * Collects the filters, runs the suggested-order query and shows the result in a grid that can be
 * exported. btnbuscarClick checks the dates and day counts, fills a PedidoFiltro and hands it to
 * AbrirPedidoSugerido, which opens qrysugerido; grid and export both read that query. Export
 * therefore stays disabled until a search has returned rows. The four picker frames share the
 * grid's area, so the grid is hidden while one of them is open and shown again on either way out.
 */
#include "inventory/posting/upedidosugerido.h"

#include <tuple>

#include "core/articlecriteria.h"
#include "core/gridexport.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

using util::IsBlank;
using util::Trim;

// The session's number format applies when there is one; grid and spreadsheet both take their mask
// from here.
std::string NumberMask() { return m().gsFormat.empty() ? "#,0.00" : m().gsFormat; }

struct OrderColumn {
  const char *field, *title;
  int width;  // pixels on the screen
  bool number;
};
// One table drives both the grid and the spreadsheet, so a column added here appears in both, in
// this order. Each field must be a column of qrysugerido, and the constructor looks up existencia,
// ordenadas and dias_cobertura by name to colour them.
constexpr OrderColumn kColumns[] = {
    {"art_codigo", "Código", 90, false},         {"art_descripcion", "Descripción", 220, false},
    {"art_referencia", "Referencia", 90, false}, {"existencia", "Existencia", 80, true},
    {"ultimo_costo", "Ultimo costo", 90, true},  {"ordenadas", "Ordenadas", 80, true},
    {"compradas", "Compradas", 80, true},        {"vendidas", "Vendidas", 80, true},
    {"venta_diaria", "Vta por día", 80, true},   {"dias_cobertura", "Cobertura(días)", 90, true},
    {"cantidad_sugerida", "Sugerido", 80, true},
};

}  // namespace

Tfpedidosugerido& fpedidosugerido() { return ui::GetFormInstance<Tfpedidosugerido>(); }

Tfpedidosugerido::Tfpedidosugerido() : Form("fpedidosugerido") {
  SetCaption("Pedido sugerido");
  SetClientSize(1100, 640);
  core::TUniMainModule& mm = m();
  qrycompanias.SetConnection(&mm.dbConnection);
  qrysugerido.SetConnection(&mm.dbConnection);

  pnlfiltro.SetCaption("Filtro");
  pnlfiltro.SetCollapsible(true);
  pnlfiltro.SetAlign(ui::Align::Top);
  ui::Layout rows({.top = 30, .labelWidth = 110, .controlWidth = 260});
  rows.Row(dblcompania).Row(dbllinea).Row(dblsublinea);
  rows.Row(dblmarca);
  rows.NextColumn();
  for (core::CodeAndName* c : {&articulo, &suplidor, &almacen, &localidad}) {
    c->PlaceRow(rows, 90, 200);
    c->nombre.SetReadOnly(true);
  }
  rows.NextColumn();
  rows.Row(dtpinicio, 120).Row(dtpfin, 120);
  rows.Row(editdiaantiguedad, 80).Row(editdiasProyectados, 80);
  rows.NextColumn();
  rows.Row(rgordenar, 200, 56);
  rows.Row(btnbuscar, 100).Beside(btngrabar, 100);
  rows.Row(btnorden, 206);
  pnlfiltro.SetBounds(0, 0, 1100, rows.Top() + 10);
  for (ui::Edit* e : {&editdiaantiguedad, &editdiasProyectados}) e->SetNumeric(true);
  rgordenar.SetItems({"Código", "Descripción"});
  rgordenar.SetItemIndex(1);
  // Export and order have nothing to work on before the first successful search.
  btngrabar.SetEnabled(false);
  btnorden.SetEnabled(false);

  struct List {
    ui::DBLookupComboBox* combo;
    db::Query* query;
    const char *key, *list;
  };
  // Only the company list has a query of this form's own; the other three use queries that live in
  // the main module.
  for (const List& l : {List{&dblcompania, &qrycompanias, "CIA_CODIGO", "codigo_descripcion"},
                        List{&dbllinea, &mm.qrylineas, "LIN_CODIGO", "LIN_DESCRIPCION"},
                        List{&dblsublinea, &mm.qrysublineas, "SBL_CODIGO", "SBL_DESCRIPCION"},
                        List{&dblmarca, &mm.qrymarcas, "MAR_CODIGO", "MAR_DESCRIPCION"}}) {
    l.combo->SetList(l.query, l.key, l.list);
  }

  dbgrid.SetAlign(ui::Align::Client);
  dbgrid.SetBounds(0, pnlfiltro.Height(), 1100, 640 - pnlfiltro.Height());
  dbgrid.SetDataSource(&qrysugerido);
  for (const OrderColumn& c : kColumns) {
    ui::GridColumn& col = dbgrid.AddColumn(c.field, c.title, c.width);
    if (c.number) col.Format = core::detail::MaskFormatter(NumberMask());
  }
  // Stock on hand in blue, open orders in yellow, coverage red when none is left and green otherwise.
  dbgrid.Column("existencia")->Colors = [](const db::Value& v) {
    return v.AsFloat() > 0 ? ui::CellColors{"#005ab5", "#ffffff"} : ui::CellColors{};
  };
  dbgrid.Column("ordenadas")->Colors = [](const db::Value& v) {
    return v.AsFloat() > 0 ? ui::CellColors{"#ffff00", ""} : ui::CellColors{};
  };
  // Exactly 0 days is red, while any fraction above it, such as 0.5, is green.
  dbgrid.Column("dias_cobertura")->Colors = [](const db::Value& v) {
    return ui::CellColors{v.AsFloat() <= 0 ? "#ff0000" : "#008000", "#ffffff"};
  };

  // An empty status or extra means the picker is set up without that column; only the article
  // picker has both.
  struct Picker {
    core::Tfframeconsultageneral* frame;
    const char *title, *table, *code, *description, *status, *extra;
  };
  for (const Picker& p :
       {Picker{&framearticulo, "Productos", "articulos", "art_codigo", "art_descripcion", "art_estado",
               "art_referencia Referencia"},
        {&framesuplidor, "Suplidores", "suplidores", "sup_codigo", "sup_nombre", "", ""},
        {&framelocalidad, "Localidades", "localidades", "loc_codigo", "loc_descripcion", "", ""},
        {&framealmacen, "Almacenes", "almacenes", "alm_codigo", "alm_descripcion", "", ""}}) {
    p.frame->SetList({p.title, p.table, p.code, p.description, p.status, p.extra});
    p.frame->SetBounds(10, pnlfiltro.Height() + 10, 520, 420);
  }

  OnCreate = ui::Bind(this, &Tfpedidosugerido::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
  dbllinea.OnChange = ui::Bind(this, &Tfpedidosugerido::dbllineaChange);
  articulo.codigo.OnExit = ui::Bind(this, &Tfpedidosugerido::editart_codigoExit);
  suplidor.codigo.OnExit = ui::Bind(this, &Tfpedidosugerido::editsup_codigoExit);
  almacen.codigo.OnExit = ui::Bind(this, &Tfpedidosugerido::editalm_codigoExit);
  localidad.codigo.OnExit = ui::Bind(this, &Tfpedidosugerido::editloc_codigoExit);
  // Ties a picker's button and frame to the two edits it fills. The handlers below capture it by
  // value because the list is temporary; the pointers inside lead to members of the form and stay
  // valid with it.
  struct Pickup {
    ui::Button* button;
    core::Tfframeconsultageneral* frame;
    ui::Edit *code, *name;
  };
  for (const Pickup& p : {Pickup{&articulo.boton, &framearticulo, &articulo.codigo, &articulo.nombre},
                          {&suplidor.boton, &framesuplidor, &suplidor.codigo, &suplidor.nombre},
                          {&almacen.boton, &framealmacen, &almacen.codigo, &almacen.nombre},
                          {&localidad.boton, &framelocalidad, &localidad.codigo, &localidad.nombre}}) {
    p.button->OnClick = [this, p](ui::Control&) { Pick(*p.frame); };
    p.button->SetCssClass("opens-panel");
    p.frame->unibutton2.OnClick = [this, p](ui::Control&) { Picked(*p.frame, *p.code, *p.name); };
    p.frame->unibutton1.OnClick = [this, p](ui::Control&) { ClosePicker(*p.frame); };
  }
  btnbuscar.OnClick = ui::Bind(this, &Tfpedidosugerido::btnbuscarClick);
  btngrabar.OnClick = ui::Bind(this, &Tfpedidosugerido::btngrabarClick);
}

void Tfpedidosugerido::UniFormCreate() {
  core::TUniMainModule& mm = m();
  // Only the companies the user may work in are offered.
  qrycompanias.Close();
  // The text is rebuilt on each creation because the list of companies depends on the user. What
  // CompaniasDelUsuario returns is joined in right after "in", so it has to be a complete operand
  // for it.
  qrycompanias.SQL.SetText(
      "select c.cia_codigo, '[' || c.cia_codigo || '] ' || coalesce(c.cia_descripcion, '') codigo_descripcion"
      " from companias c where c.cia_codigo in " +
      CompaniasDelUsuario(mm) + " order by c.cia_codigo");
  qrycompanias.Open();
  mm.Openquery(mm.qrylineas);
  mm.Openquery(mm.qrymarcas);
  // Sub-lines stay closed until a line is chosen, when dbllineaChange opens them.
  mm.qrysublineas.Close();
  // The article picker is left out on purpose: Pick opens its query when the user asks for it.
  for (auto* f : {&framesuplidor, &framelocalidad, &framealmacen}) f->OpenConsulta();
  const DateTime hoy = mm.ServerToday();
  // Both dates start at the server's current day, so an untouched range gives a history of 0 days.
  for (ui::DateEdit* e : {&dtpinicio, &dtpfin}) e->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

void Tfpedidosugerido::UniFormClose() {
  for (auto* f : {&framearticulo, &framesuplidor, &framelocalidad, &framealmacen}) f->qryConsulta.Close();
}

void Tfpedidosugerido::dbllineaChange() { core::OpenSublines(dbllinea); }

void Tfpedidosugerido::editart_codigoExit() { core::ShowArticleName(articulo.codigo, articulo.nombre); }

void Tfpedidosugerido::editsup_codigoExit() {
  // The name is cleared first, so emptying the code does not leave the previous supplier's name
  // beside it. The name matters beyond the screen, since TitleLines prints it. The warehouse and
  // location exits work the same way.
  suplidor.nombre.Clear();
  const std::string codigo = Trim(suplidor.codigo.Text());
  if (!codigo.empty()) suplidor.nombre.SetText(m().buscarSTR("suplidores", "sup_codigo", codigo, "sup_nombre"));
}

void Tfpedidosugerido::editalm_codigoExit() {
  almacen.nombre.Clear();
  const std::string codigo = Trim(almacen.codigo.Text());
  if (!codigo.empty())
    almacen.nombre.SetText(m().buscarSTR("almacenes", "alm_codigo", codigo, "alm_descripcion"));
}

void Tfpedidosugerido::editloc_codigoExit() {
  localidad.nombre.Clear();
  const std::string codigo = Trim(localidad.codigo.Text());
  if (!codigo.empty()) localidad.nombre.SetText(m().b_localidad(codigo));
}

void Tfpedidosugerido::Pick(core::Tfframeconsultageneral& frame) {
  dbgrid.Hide();
  // Articles are queried again at each opening; the other three lists were opened in
  // UniFormCreate.
  if (&frame == &framearticulo) frame.OpenConsulta();
  frame.Show();
}

void Tfpedidosugerido::Picked(core::Tfframeconsultageneral& frame, ui::Edit& code, ui::Edit& name) {
  frame.Choose(code, name);
  dbgrid.Show();
}

// Runs the frame's own cancel step, which its button no longer calls directly because the
// constructor assigned this handler to it, and then brings the grid back.
void Tfpedidosugerido::ClosePicker(core::Tfframeconsultageneral& frame) {
  frame.unibutton1Click();
  dbgrid.Show();
}

double Tfpedidosugerido::Days(ui::Edit& box) {
  const auto v = box.TypedAmount();
  // Blank text is tested separately, so an empty box is refused whatever TypedAmount makes of it.
  // The dereference below relies on ui::Refuse not returning.
  if (!v || util::IsBlank(box.Text())) ui::Refuse(box, "dias no validos: " + box.Text());
  return *v;
}

void Tfpedidosugerido::btnbuscarClick() {
  core::TUniMainModule& mm = m();
  const auto inicio = dtpinicio.AsDateTime();
  const auto fin = dtpfin.AsDateTime();
  // Each refusal must leave the method, because both dates are dereferenced further down.
  if (!inicio) ui::Refuse(dtpinicio, "Desde fecha: fecha no valida");
  if (!fin) ui::Refuse(dtpfin, "Hasta fecha: fecha no valida");
  // The typed day counts are checked before anything is replaced.
  if (!editdiasProyectados.Text().empty()) Days(editdiasProyectados);
  // Everything is disabled while the query runs. Export and order are enabled again only at the
  // end, so a failed or empty search leaves them off.
  btnbuscar.SetEnabled(false);
  btngrabar.SetEnabled(false);
  btnorden.SetEnabled(false);
  // The history is the difference between the dates, so 1 March to 31 March gives 30. It
  // overwrites whatever the history box held.
  const long long historia = fin->DayNumber() - inicio->DayNumber();
  editdiaantiguedad.SetText(std::to_string(historia));
  // An empty desired-days box takes the history length: with the range above, stock is calculated
  // for 30 days.
  if (editdiasProyectados.Text().empty()) editdiasProyectados.SetText(editdiaantiguedad.Text());

  PedidoFiltro f;
  f.compania = dblcompania.KeyValue();
  f.linea = dbllinea.KeyValue();
  f.sublinea = dblsublinea.KeyValue();
  f.marca = dblmarca.KeyValue();
  // The filter takes the codes, not the names beside them; the names serve the screen and the
  // export titles.
  f.articulo = articulo.codigo.Text();
  f.suplidor = suplidor.codigo.Text();
  f.almacen = almacen.codigo.Text();
  f.localidad = localidad.codigo.Text();
  f.inicio = *inicio;
  f.fin = *fin;
  f.diasHistoria = static_cast<double>(historia);
  // Read only now because the box may just have been filled with the history length.
  f.diasDeseados = Days(editdiasProyectados);
  try {
    AbrirPedidoSugerido(mm, qrysugerido, f);
  } catch (...) {
    btnbuscar.SetEnabled(true);
    throw;
  }
  btnbuscar.SetEnabled(true);
  // The refusal comes after the search button is enabled, so the filters can be changed and the
  // search repeated.
  if (qrysugerido.IsEmpty()) ui::Refuse(mm.mensajesistema("no hay registros"));
  dbgrid.SetPageSize(0);
  btngrabar.SetEnabled(true);
  btnorden.SetEnabled(true);
  // Collapsing the filter leaves the room to the grid.
  pnlfiltro.SetCollapsed(true);
}

// Lists only the filters whose name box is filled. With just a warehouse chosen there are four
// lines: the title, the warehouse, the date range and the day counts.
std::vector<std::string> Tfpedidosugerido::TitleLines() const {
  std::vector<std::string> lines{" Pedido sugerido"};
  for (const auto& [caption, name] : {std::pair{"Localidad: ", &localidad.nombre},
                                      {"Almacén: ", &almacen.nombre},
                                      {"Suplidor: ", &suplidor.nombre}})
    if (!IsBlank(name->Text())) lines.push_back(caption + name->Text());
  lines.push_back("Desde el " + dtpinicio.Text() + " hasta el " + dtpfin.Text());
  lines.push_back("Días de historia: " + editdiaantiguedad.Text() +
                  ". Días deseados: " + editdiasProyectados.Text());
  return lines;
}

void Tfpedidosugerido::btngrabarClick() {
  std::vector<core::ExportColumn> columns;
  // Text columns get an empty mask, so only the numeric ones are formatted.
  for (const OrderColumn& c : kColumns) columns.push_back({c.field, c.title, c.width, c.number ? NumberMask() : ""});
  // Exports the rows of the search already open, without running the query again.
  core::ExportToExcel("pedido sugerido", TitleLines(), qrysugerido, columns);
}

}  // namespace balemo::inventory
