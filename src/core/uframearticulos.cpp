#include "core/uframearticulos.h"

#include <utility>
#include <vector>

#include "core/searchframe.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/dialect.h"
#include "platform/db/folding.h"
#include "platform/util/utf8.h"

namespace balemo::core {

using namespace detail;

namespace {

// In the order of Tfframearticulos::Orden.
constexpr SearchOrder kOrdenes[] = {{"Código", "art.art_codigo", true},
                                    {"Descripción", "art.art_descripcion"},
                                    {"Referencia", "art.art_referencia"},
                                    {"Codigo barra", "art.art_codigo_barra", true},
                                    {"Ubicación", "art.art_ubicacion"}};

// The index's query for the text as one phrase in the column ("art.art_referencia"
// searches art_referencia): the text's letters in a row, quotes doubled.
std::string TrigramPhrase(const std::string& column, const std::string& text) {
  std::string q = column.substr(column.find('.') + 1) + " : \"";
  for (char c : text) {
    if (c == '"') q += '"';
    q += c;
  }
  return q + "\"";
}

}  // namespace

Tfframearticulos::Tfframearticulos(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)), qryConsulta(&UniMainModule().dbConnection) {
  SetUpSearchFrame(*this, {editbuscar, rgOrden, UniDBGrid1, UniButton2, UniButton1}, qryConsulta,
                   {.width = 740,
                    .height = 470,
                    .titulo = &editbuscar.label,
                    .buscarWidth = 300,
                    .ordenHeight = 56,
                    .ordenes = kOrdenes,
                    .ordenInicial = Descripcion,
                    .gridHint = "Doble click para ver almacenes",
                    .gridHeight = 324});
  // Five orders in two rows: in one, their captions run into each other.
  rgOrden.SetColumns(3);
  // Up to the widest column it searches, the description (100).
  editbuscar.SetMaxLength(100);
  encontrados.KeyFields = "cia_codigo;art_codigo";
  // The first window goes out at once; the list is counted when the grid asks.
  encontrados.CountLater = true;
  UniDBGrid1.SetDataSource(&encontrados);
  UniDBGrid1.AddColumn("art_codigo", "Código", 100);
  UniDBGrid1.AddColumn("art_descripcion", "Descripción", 260);
  UniDBGrid1.AddColumn("art_referencia", "Referencia", 110);
  UniDBGrid1.AddColumn("art_precio", "Precio", 90);
  UniDBGrid1.AddColumn("art_existencia", "Existencia", 90);
  UniDBGrid1.AddColumn("art_ubicacion", "Ubicación", 90);
  // The stock per warehouse takes the grid's place.
  frameara.SetBounds(UniDBGrid1.Left(), UniDBGrid1.Top(), UniDBGrid1.Width(), UniDBGrid1.Height());
  frameara.Hide();

  UniButton2.OnClick = ui::Bind(this, &Tfframearticulos::UniButton2Click);
  UniButton1.OnClick = ui::Bind(this, &Tfframearticulos::UniButton1Click);
  rgOrden.OnChange = ui::Bind(this, &Tfframearticulos::rgOrdenClick);
  editbuscar.OnExit = ui::Bind(this, &Tfframearticulos::editbuscarExit);
  editbuscar.OnKeyDown = ui::BindKey(this, &Tfframearticulos::editbuscarKeyDown);
  UniDBGrid1.OnDblClick = ui::Bind(this, &Tfframearticulos::UniDBGrid1DblClick);
  frameara.UniButton2.OnClick = ui::Bind(this, &Tfframearticulos::framearaUniButton2Click);
  qryConsulta.AfterOpen = [this](db::Query&) { qryConsultaAfterOpen(); };
}

namespace {

// The pick list's columns over articulos art: the stock is summed only for
// the rows read.
constexpr const char* kColumnas = R"sql(
    select art.cia_codigo,art.art_codigo,art.art_descripcion,art.art_referencia,art.art_ubicacion,
    art.art_codigo_barra,art.art_precio,
    (select sum(ara.ara_existencia) from articulos_almacen ara
     where ara.cia_codigo = art.cia_codigo
     and ara.art_codigo = art.art_codigo group by ara.art_codigo) art_existencia)sql";

}  // namespace

void Tfframearticulos::OpenConsulta() {
  const std::string t = editbuscar.Text();
  qryConsulta.Close();
  // The values, bound once the statement is written.
  std::vector<std::pair<const char*, std::string>> valores{{"cia_codigo", UniMainModule().gs_cia_codigo}};
  std::string filtro = "art.cia_codigo = :cia_codigo";
  bool porTrigramas = false;
  if (!aCampoEstado.empty()) {
    filtro += "\nand art.art_estado = :art_estado";
    valores.emplace_back("art_estado", aCampoEstado);
  }
  // Code and barcode need the exact value; the others match anywhere, with the
  // typed text taken literally.
  const SearchOrder& mode = ChosenOrder(rgOrden, kOrdenes, Descripcion);
  if (mode.exact) {
    filtro += std::string("\nand ") + mode.column + " = :buscar";
    valores.emplace_back("buscar", t);
  } else {
    // The trigram table narrows the search to the articles holding the text
    // (it folds more letters than LIKE does, so it finds every one LIKE
    // would); LIKE still decides. The table leads the join: led by the keys,
    // it would be asked once per article.
    const db::Connection& conn = *qryConsulta.connection();
    porTrigramas = db::NarrowsTextSearchByTrigramTable(conn) && util::Utf8Length(t) >= 3;
    if (porTrigramas) {
      filtro +=
          "\nand art.art_codigo in (select k.art_codigo from articulos_busqueda b cross join "
          "articulos_busqueda_clave k where " +
          db::TrigramMatch(conn, "articulos_busqueda", ":trigramas") +
          " and k.id = " + db::RowNumberOf(conn, "b") + " and k.cia_codigo = :cia_codigo)";
      valores.emplace_back("trigramas", TrigramPhrase(mode.column, t));
    }
    filtro += "\nand " + db::LikeCaseBlind(*qryConsulta.connection(), mode.column, ":buscar");
    valores.emplace_back("buscar", db::LikeContains(t));
  }
  filtro_ = filtro;
  // Where the trigram table leads, the engine would read every article it
  // finds, stock and all, before sorting them: the window's keys are sorted
  // first instead, and the other columns read for them alone.
  encontrados.Window = nullptr;
  if (porTrigramas)
    encontrados.Window = [this] { return Ventana(); };
  qryConsulta.SQL.SetText(std::string(kColumnas) + "\n    from articulos art\n    where " + filtro);
  for (const auto& [name, value] : valores) qryConsulta.ParamByName(name).SetAsString(value);
  // The order's column as the list names it, without the table's alias.
  encontrados.OrderFields = std::string(mode.column).substr(std::string_view(mode.column).find('.') + 1);
  encontrados.Open();
}

std::string Tfframearticulos::Ventana() const {
  // The list's order: the chosen column, then the key.
  std::string orden = "art." + encontrados.OrderFields;
  for (const char* k : {"cia_codigo", "art_codigo"})
    if (encontrados.OrderFields != k) orden += std::string(", art.") + k;
  // The window's articles first, found and sorted on their key and order
  // column alone; their other columns and stock only for them.
  return "with bw_art as (select art.cia_codigo, art.art_codigo from articulos art\nwhere " + filtro_ +
         "\nand " + encontrados.Seek("art") + "\norder by " + orden + "\nlimit :bw_rows offset :bw_from)" +
         kColumnas +
         "\n    from bw_art w join articulos art on art.cia_codigo = w.cia_codigo and art.art_codigo = "
         "w.art_codigo\norder by " +
         orden;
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

// The search runs when the line is left; Enter leaves it for the list, as
// Tab does, so that the search runs on either key.
void Tfframearticulos::editbuscarKeyDown(ui::Control&, int& key) {
  if (key == ui::VK_ESCAPE) Hide();
  if (key == ui::VK_RETURN) UniDBGrid1.SetFocus();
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
