/*
 * Maintains article offers in oferta_articulo in two ways: row by row in a grid for the article
 * looked up, and in bulk for a selection of articles. Bulk generation goes through a confirmation
 * panel, checks the inputs, selects the articles and then writes one offer for each inside a
 * single transaction. The report reads back the offers of one exact period. The member articulo_
 * links lookup and generation: it holds the code last found, and generation does not start while
 * the typed code differs from it.
 */
#include "masterdata/uofertas.h"

#include <iterator>

#include "core/articlecriteria.h"
#include "core/keyedrows.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "platform/report/columns.h"
#include "platform/report/query_rows.h"
#include "platform/report/report.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"

namespace balemo::masterdata {

namespace {

using core::detail::IsBlank;
using core::detail::Trim;

// "Sustituir" keeps the base value, "Aumentar" adds the margin, "Disminuir" takes it off.
struct Efecto {
  const char* caption;
  // Multiplies the typed margin. For a price, 0 leaves the article's price as it is; for a minimum
  // margin, generar treats 0 as replacing the article's own margin with the typed one.
  double factor;
};
// The order is also the order of the radio items, and generar uses the chosen item index to look
// up the factor here.
constexpr Efecto kEfectos[] = {{"Sustituir", 0}, {"Aumentar", 1}, {"Disminuir", -1}};

std::string NumberMask(const std::string& gsFormat) { return gsFormat.empty() ? "#,0.00" : gsFormat; }

// A date typed into the grid arrives as text; the column keeps a date.
void TakeDate(db::Query& q, const char* field, const char* caption) {
  db::Field f = q.FieldByName(field);
  // A value that already is a date needs no conversion and is kept as it stands.
  if (f.AsValue().Kind() == db::ValueKind::Date) return;
  const std::string text = Trim(f.AsString());
  if (!text.empty()) {
    try {
      f.SetAsDateTime(core::detail::FechaOrThrow(text));
      return;
    } catch (const db::ConversionError&) {
    }
  }
  // Reached both by a blank date and by a text that does not convert. Other exceptions are not
  // caught above and go on to the caller.
  ui::Refuse(std::string(caption) + ": fecha no valida (" + text + ")");
}

}  // namespace

void LayoutOffers(report::Report& r) {
  using report::Align;
  using report::SystemValue;
  r.name = "Reporte de Articulos en Oferta";
  r.page = report::PageSetup::LetterLandscape();
  // Letter landscape is 279.4 mm wide; less 6.35 mm on each side this leaves 266.7. The date, time
  // and page fields start 38 before that edge and are 38 wide, so they end exactly on it.
  constexpr double kWidth = 279.4 - 2 * 6.35;
  auto& h = r.pageHeader;
  h.AddField("cia_descripcion", 0, 0, 180, 6).Bold().Size(12);
  h.AddLabel("Fecha:", kWidth - 56, 0, 18, 5);
  h.AddSystem(SystemValue::PrintDate, kWidth - 38, 0, 38, 5);
  h.AddLabel("Hora:", kWidth - 56, 5, 18, 5);
  h.AddSystem(SystemValue::PrintTime, kWidth - 38, 5, 38, 5);
  h.AddLabel("Pagina:", kWidth - 56, 10, 18, 5);
  h.AddSystem(SystemValue::PageNumber, kWidth - 38, 10, 38, 5);
  h.AddLabel("Reporte de Articulos en Oferta", 0, 10, 180, 7).Bold().Size(11);
  const auto amount = [](const char* field, const char* title, const char* mask) {
    return report::Column{.field = field, .title = title, .width = 30, .mask = mask, .align = Align::Right};
  };
  // The description is the one column without a width: the others take 30 + 3 * 30 + 2 * 22 = 164,
  // which leaves 102.7 of the 266.7. Titles and values are both placed from this list, so they
  // stay aligned.
  const report::Columns list(
      {{.field = "art_codigo", .title = "Articulo", .width = 30},
       {.field = "art_descripcion", .title = "Descripcion del artculo"},
       amount("ART_PRECIO", "Precio actual", "#,0.00"),
       amount("precio_oferta", "Precio de oferta", "#,0.00"),
       amount("porciento_descuento", "% Descto", "###,##0.00"),
       {.field = "fecha_inicio", .title = "Fecha Inicio", .width = 22, .mask = "dd/mm/yyyy"},
       {.field = "fecha_fin", .title = "Fecha Fin", .width = 22, .mask = "dd/mm/yyyy"}},
      kWidth);
  list.AddTitles(h, 19);
  h.AddLine(0, 25, kWidth);

  // The groups rely on rows sorted by line and then sub-line, which the order by in imprimir
  // provides; unsorted rows would repeat the headers.
  auto& linea = r.AddGroup("lin_codigo");
  linea.header.AddLabel("Linea:", 0, 1, 16, 5).Bold();
  linea.header.AddField("LIN_CODIGO", 17, 1, 28, 5).Bold();
  linea.header.AddField("lin_descripcion", 47, 1, 120, 5).Bold().Wrap();
  auto& sublinea = r.AddGroup("sbl_codigo");
  sublinea.header.AddLabel("SubLinea:", 6, 0, 18, 5);
  sublinea.header.AddField("SBL_CODIGO", 25, 0, 28, 5);
  sublinea.header.AddField("sbl_descripcion", 55, 0, 120, 5).Wrap();
  list.AddValues(r.detail, 0);
}

Tfofertas& fofertas() { return ui::GetFormInstance<Tfofertas>(); }

Tfofertas::Tfofertas() : Form("fofertas") {
  SetCaption("Creación de ofertas");
  SetClientSize(980, 600);
  core::TUniMainModule& mm = m();
  qryofertas.SetConnection(&mm.dbConnection);
  qryimprimir.SetConnection(&mm.dbConnection);

  ui::Layout rows({.top = 10, .labelWidth = 130, .controlWidth = 200});
  rows.Row(editart_codigo, 120).Beside(editart_descripcion, 300).Beside(btnbuscar, 30);
  rows.Row(dblalmacen).Row(dbllinea).Row(dblsublinea);
  rows.Row(dblmarca);
  rows.Row(editfechainicio, 120).Row(editfechafin, 120);
  rows.Row(editdescuento, 120).Row(editmargen, 120);
  rows.Row(rgsobre, 320, 64).Row(rgefecto, 320, 56);
  rows.Row(editcantidad, 120);
  rows.Gap().Row(btngenerar, 120).Beside(btnimprimir, 120);
  editart_descripcion.SetReadOnly(true);
  for (ui::Edit* e : {&editdescuento, &editmargen, &editcantidad}) e->SetNumeric(true);
  // A quantity of 0 or less has its own message at generation.
  editdescuento.SetNumberRule(util::kPercentage);
  editmargen.SetNumberRule(util::NotNegative(util::kPercentColumn));
  editcantidad.SetNumberRule(util::kCostColumn);
  // The items must keep the order of the enum Sobre, since generar compares the item index with
  // its values.
  rgsobre.SetItems({"Precio", "Costo", "Margen mínimo"});
  rgsobre.SetColumns(2);  // "Margen mínimo" needs a row of its own width
  std::vector<std::string> efectos;
  for (const Efecto& e : kEfectos) efectos.push_back(e.caption);
  rgefecto.SetItems(efectos);
  rgefecto.SetColumns(3);
  // The discount starts above zero, and generar refuses a discount together with a margin, so a
  // user who wants a margin has to set the discount to 0 first.
  editdescuento.SetText("99.99");
  editmargen.SetText("0.00");
  rgsobre.SetItemIndex(Precio);
  rgefecto.SetItemIndex(0);
  editcantidad.SetText("1");

  struct List {
    ui::DBLookupComboBox* combo;
    db::Query* query;
    const char *key, *list;
  };
  // The lists are queries of the main module. UniFormCreate opens those of warehouses, lines and
  // brands; the sub-lines are opened once a line is chosen.
  for (const List& l : {List{&dblalmacen, &mm.qryalmacenes, "alm_codigo", "descripcion"},
                        List{&dbllinea, &mm.qrylineas, "lin_codigo", "lin_descripcion_codigo"},
                        List{&dblsublinea, &mm.qrysublineas, "sbl_codigo", "sbl_descripcion_codigo"},
                        List{&dblmarca, &mm.qrymarcas, "mar_codigo", "mar_descripcion_codigo"}}) {
    l.combo->SetList(l.query, l.key, l.list);
  }

  // The offers of the article shown, written at once on each post.
  core::EditByKey(qryofertas, "oferta_articulo", "cia_codigo;art_codigo", "",
                  "cia_codigo;art_codigo;fecha_inicio;fecha_fin");
  // Company and article belong to the key but have no grid column, so they are filled in here; the
  // two dates are left to the user. The zeros give the number fields a value even when the user
  // skips them, and cantidad_adicional has no column at all.
  qryofertas.OnNewRecord = [this](db::Query& q) {
    q.FieldByName("cia_codigo").SetAsString(m().gs_cia_codigo);
    q.FieldByName("art_codigo").SetAsString(Trim(editart_codigo.Text()));
    q.FieldByName("estado").SetAsString("A");
    for (const char* f :
         {"precio", "porciento_descuento", "cantidad_adicional", "cantidad_vendida", "margen_minimo_venta"})
      q.FieldByName(f).SetAsFloat(0);
  };
  // Both dates are part of the key, so a row with a blank or unreadable date is refused before it
  // reaches the database.
  qryofertas.BeforePost = [this](db::Query& q) {
    grdofertas.CheckRow();
    TakeDate(q, "fecha_inicio", "Fecha inicio");
    TakeDate(q, "fecha_fin", "Fecha fin");
  };
  framenavegador.dtsnavegador.SetDataSet(&qryofertas);
  framenavegador.btnnuevo.SetVisible(false);
  framenavegador.SetBounds(rows.Right() + 20, 10, 420, 40);
  grdofertas.SetBounds(rows.Right() + 20, 56, 440, 420);
  grdofertas.SetDataSource(&framenavegador.dtsnavegador);
  grdofertas.AddColumn("fecha_inicio", "Fecha inicio", 90);
  grdofertas.AddColumn("fecha_fin", "Fecha fin", 90);
  // This is where generar stores the quantity typed in the form; cantidad_adicional is written as
  // 0.
  grdofertas.AddNumberColumn("cantidad_vendida", "Cantidad >=", 80, "#,0.00").Rule =
      util::NotNegative(util::kCostColumn);
  grdofertas.AddNumberColumn("porciento_descuento", "% Descto", 70, NumberMask(mm.gsFormat)).Rule =
      util::kPercentage;
  grdofertas.AddNumberColumn("precio", "Precio", 90, NumberMask(mm.gsFormat)).Rule =
      util::NotNegative(util::kCostColumn);
  grdofertas.AddNumberColumn("margen_minimo_venta", "Margen mínimo", 90, "#,0.00").Rule =
      util::NotNegative(util::kPercentColumn);
  grdofertas.AddColumn("estado", "Estado", 50).UpperCase = true;

  // The article finder covers the area of the grid, which is why btnbuscarClick hides the grid.
  // The confirmation panel begins at 480, where the finder ends.
  framearticulos.SetBounds(rows.Right() + 20, 10, 760, 470);
  framearticulos.aCampoEstado = "A";
  framearticulos.Hide();
  frameaceptarcancelar.SetBounds(rows.Right() + 20, 480, 320, 110);
  frameaceptarcancelar.Hide();

  OnCreate = ui::Bind(this, &Tfofertas::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction&) { UniFormClose(); };
  editart_codigo.OnExit = ui::Bind(this, &Tfofertas::editart_codigoExit);
  btnbuscar.OnClick = ui::Bind(this, &Tfofertas::btnbuscarClick);
  framearticulos.UniButton2.OnClick = ui::Bind(this, &Tfofertas::framearticulosUniButton2Click);
  framearticulos.UniButton1.OnClick = ui::Bind(this, &Tfofertas::framearticulosUniButton1Click);
  dbllinea.OnChange = ui::Bind(this, &Tfofertas::dbllineaChange);
  // Generar only shows the confirmation panel; the offers are written when the panel's accept
  // button is clicked.
  btngenerar.OnClick = [this](ui::Control&) { frameaceptarcancelar.Show(); };
  frameaceptarcancelar.btnAceptar.OnClick = ui::Bind(this, &Tfofertas::frameaceptarcancelarbtnAceptarClick);
  frameaceptarcancelar.btnCancelar.OnClick = [this](ui::Control&) { frameaceptarcancelar.Hide(); };
  btnimprimir.OnClick = ui::Bind(this, &Tfofertas::imprimir);
}

void Tfofertas::UniFormCreate() {
  core::TUniMainModule& mm = m();
  for (db::Query* q : {&mm.qryalmacenes, &mm.qrylineas, &mm.qrymarcas}) mm.Openquery(*q);
  // The date comes from the server rather than the local clock. Both boxes get it, so the period
  // starts out as a single day.
  const DateTime hoy = mm.ServerToday();
  for (ui::DateEdit* e : {&editfechainicio, &editfechafin}) e->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
}

void Tfofertas::UniFormClose() {
  qryofertas.Close();
  qryimprimir.Close();
}

void Tfofertas::OpenOfertas(const std::string& art) {
  // The query is closed before its parameters change, so that opening it again reads the rows of
  // the new article.
  qryofertas.Close();
  qryofertas.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qryofertas.ParamByName("art_codigo").SetAsString(art);
  qryofertas.Open();
}

void Tfofertas::editart_codigoExit() {
  // Closing the query and clearing articulo_ first means that a failed lookup cannot leave the
  // previous article's offers on show or let generar take the code as verified.
  qryofertas.Close();
  articulo_.clear();
  const std::string codigo = Trim(editart_codigo.Text());
  if (codigo.empty()) {
    // An old description left here would act as a search pattern in generar, which uses it when
    // the code is blank.
    editart_descripcion.Clear();
    return;
  }
  db::Query a(&m().dbConnection);
  a.SQL.SetText(R"sql(
    select art_descripcion
      from articulos
     where cia_codigo = :cia_codigo
       and art_codigo = :art_codigo)sql");
  a.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  a.ParamByName("art_codigo").SetAsString(codigo);
  a.Open();
  if (a.IsEmpty()) {
    ui::ShowMessage(m().mensajesistema("codigo no encontrado"));
    ui::Abort();
  }
  editart_descripcion.SetText(a.FieldByName("art_descripcion").AsString());
  // Set only after the article was found; this is the mark that generar compares with the typed
  // code.
  articulo_ = codigo;
  OpenOfertas(codigo);
}

void Tfofertas::btnbuscarClick() {
  grdofertas.Hide();
  framearticulos.Show();
}

void Tfofertas::framearticulosUniButton1Click() {
  // The button's click is bound to this form, so the frame's own method has to be called from
  // here.
  framearticulos.UniButton1Click();
  grdofertas.Show();
}

void Tfofertas::framearticulosUniButton2Click() {
  framearticulos.UniButton2Click();
  grdofertas.Show();
  editart_codigo.SetText(framearticulos.qryConsulta.FieldByName("art_codigo").AsString());
  editart_descripcion.SetText(framearticulos.qryConsulta.FieldByName("art_descripcion").AsString());
  // Setting the text is not the same as leaving the box, so the exit handler is run by hand to
  // load the offers of the chosen article.
  if (!IsBlank(editart_codigo.Text())) editart_codigoExit();
}

void Tfofertas::dbllineaChange() {
  // The line is stored in the main module before the sub-line query is opened, so that the list
  // can follow the choice.
  m().gs_lin_codigo = dbllinea.KeyValue();
  m().Openquery(m().qrysublineas);
}

// The caller's SQL must name the articles "art" and already have a where clause, as each condition
// begins with "and". Column names come from the fixed list, while the chosen values travel as
// parameters. A blank combo adds no condition.
void Tfofertas::AddClassification(db::Query& q) {
  for (const auto& [combo, column] :
       {std::pair{&dbllinea, "lin_codigo"}, {&dblsublinea, "sbl_codigo"}, {&dblmarca, "mar_codigo"}}) {
    if (IsBlank(combo->KeyValue())) continue;
    q.SQL.Add(std::string(" and art.") + column + " = :" + column);
    q.ParamByName(column).SetAsString(combo->KeyValue());
  }
}

void Tfofertas::frameaceptarcancelarbtnAceptarClick() { generar(); }

// Runs in three stages: check the inputs, select the articles, write the offers. The checks come
// first, so a refused input costs no query on the articles and leaves the stored offers untouched.
void Tfofertas::generar() {
  // A code whose exit never ran is looked up first, and the user sees the
  // article it names before its offer is written.
  if (!IsBlank(editart_codigo.Text()) && Trim(editart_codigo.Text()) != articulo_) {
    editart_codigoExit();
    // The user has to accept again after this; the second time articulo_ matches the code and the
    // run goes on.
    ui::Abort();
  }
  core::TUniMainModule& mm = m();
  const double cantidad = editcantidad.Amount();
  if (cantidad <= 0) ui::Refuse(editcantidad, mm.mensajesistema("digite una cantidad"));
  const int sobre = rgsobre.ItemIndex();
  // Also catches an index of -1, when no item is selected.
  if (sobre < Precio || sobre > MargenMinimo) ui::Refuse(mm.mensajesistema("tipo no valido"));
  const std::string almacen = dblalmacen.KeyValue();
  // Costs are read per warehouse, so an offer over cost needs one, while for the other bases the
  // warehouse is only a filter.
  if (sobre == Costo && IsBlank(almacen)) ui::Refuse(mm.mensajesistema("digite un almacen"));
  double descuento = editdescuento.Amount();
  const double margen = editmargen.Amount();
  if (descuento != 0 && margen != 0) ui::Refuse(mm.mensajesistema("descuento o margen no valido"));
  // Any other cost type would price every offer at 0.
  if (sobre == Costo && mm.gs_tipo_costo != "U" && mm.gs_tipo_costo != "P")
    ui::Refuse("tipo de costo no valido para ofertas sobre costo: " + mm.gs_tipo_costo);
  const auto inicio = editfechainicio.AsDateTime();
  const auto fin = editfechafin.AsDateTime();
  // Both dates are optional values and are dereferenced in the loop below, so they must be checked
  // first.
  if (!inicio) ui::Refuse(editfechainicio, "Fecha inicio: fecha no valida");
  if (!fin) ui::Refuse(editfechafin, "Fecha fin: fecha no valida");
  // An index outside the table gives factor 0, the same as "Sustituir".
  const int efectoIndex = rgefecto.ItemIndex();
  const double efecto = efectoIndex >= 0 && efectoIndex < static_cast<int>(std::size(kEfectos))
                            ? kEfectos[efectoIndex].factor
                            : 0;

  db::Query art(&mm.dbConnection);
  art.SQL.Add("select art.*");
  art.SQL.Add("from articulos art ");
  if (!IsBlank(almacen)) {
    // The inner join keeps only the articles that have a row for this warehouse.
    art.SQL.Add("inner join articulos_almacen ara on ara.cia_codigo = art.cia_codigo");
    art.SQL.Add("and ara.alm_codigo = :alm_codigo");
    art.SQL.Add("and ara.tpi_codigo = art.tpi_codigo and ara.art_codigo = art.art_codigo");
    art.ParamByName("alm_codigo").SetAsString(almacen);
  }
  art.SQL.Add("where art.cia_codigo = :cia_codigo");
  art.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  AddClassification(art);
  const std::string codigo = Trim(editart_codigo.Text());
  if (!codigo.empty()) {
    // A typed code wins over the description, which is used only when the code is blank.
    art.SQL.Add("and art.art_codigo = :art_codigo");
    art.ParamByName("art_codigo").SetAsString(codigo);
  } else if (!IsBlank(editart_descripcion.Text())) {
    // The description is the pattern as typed: no wildcards are added.
    art.SQL.Add("and art.art_descripcion like :art_descripcion");
    art.ParamByName("art_descripcion").SetAsString(editart_descripcion.Text());
  }
  art.SQL.Add("order by art.art_codigo");
  art.Open();
  if (art.IsEmpty()) ui::Refuse(mm.mensajesistema("no hay registros"));
  // Offers over cost carry no discount. The box is reset together with the variable, so the form
  // shows what is stored.
  if (sobre == Costo) {
    editdescuento.SetText("0.00");
    descuento = 0;
  }

  try {
    // The commit comes after the last article, so an error on one of them ends the run before the
    // offers already written are committed.
    db::Transaction tx(mm.dbConnection);
    // The offer of the same article and period is rewritten whole: every value, the price of a
    // margin offer too. One statement per article, so the key's index finds it on both engines.
    db::Query upsert(&mm.dbConnection);
    // The conflict clause needs a unique key on exactly these four columns. An existing offer also
    // gets estado 'A' again, even if it had been changed in the grid.
    upsert.SQL.SetText(R"sql(
      insert into oferta_articulo (cia_codigo, art_codigo, fecha_inicio, fecha_fin, margen_minimo_venta,
                                   porciento_descuento, precio, cantidad_adicional, cantidad_vendida, estado)
      values (:cia_codigo, :art_codigo, :fecha_inicio, :fecha_fin, :margen_minimo_venta,
              :porciento_descuento, :precio, 0, :cantidad_vendida, 'A')
      on conflict (cia_codigo, art_codigo, fecha_inicio, fecha_fin) do update
         set margen_minimo_venta = excluded.margen_minimo_venta,
             porciento_descuento = excluded.porciento_descuento,
             precio = excluded.precio,
             cantidad_adicional = 0,
             cantidad_vendida = excluded.cantidad_vendida,
             estado = 'A')sql");
    for (art.First(); !art.Eof(); art.Next()) {
      const std::string articulo = art.FieldByName("art_codigo").AsString();
      // Both start at 0 because a basis sets only one of them: offers over price or cost store a
      // minimum margin of 0, and margin offers store a price of 0.
      double precio = 0, margenMinimo = 0;
      switch (sobre) {
        case Precio:
          // With a price of 200 and a margin of 10, "Aumentar" gives 220, "Disminuir" 180 and
          // "Sustituir" 200. The discount is not worked into the price; it is stored in its own
          // column.
          precio = art.FieldByName("art_precio").AsFloat() * (1 + efecto * margen / 100);
          break;
        case Costo: {
          // The result is left in the main module's qryarticulo_almacen, so it must be read before
          // the call for the next article.
          mm.hayExistencia(almacen, articulo, 0);
          if (mm.qryarticulo_almacen.IsEmpty())
            throw db::DbError("el articulo " + articulo + " no tiene costo en el almacen " + almacen);
          const double costo =
              mm.qryarticulo_almacen
                  .FieldByName(mm.gs_tipo_costo == "U" ? "ara_ultimo_costo" : "ara_costo_promedio")
                  .AsFloat();
          // The two percentages compound: a cost of 100 with a markup of 20 and a margin of 10
          // gives 100 * 1.2 * 1.1 = 132, not 130. The chosen effect plays no part here.
          precio = costo * (1 + art.FieldByName("art_markup_costo").AsFloat() / 100) * (1 + margen / 100);
          break;
        }
        // Only MargenMinimo gets here, since the range of sobre was checked at the start.
        default:
          // With an article margin of 15 and 5 typed, "Sustituir" gives 5, "Aumentar" 20 and
          // "Disminuir" 10.
          margenMinimo =
              efecto == 0 ? margen : art.FieldByName("art_margen_minimo_venta").AsFloat() + margen * efecto;
      }
      // A decrease beyond the whole price or margin leaves nothing to sell at.
      if (auto why = util::NotNegative(util::kCostColumn).Refusal(precio))
        ui::Refuse(editmargen, "Precio de oferta del articulo " + articulo + ": " + *why);
      // Taking 20 off an article margin of 15 would give -5, which is refused. For offers over
      // price or cost the value is still 0 and passes.
      if (auto why = util::NotNegative(util::kPercentColumn).Refusal(margenMinimo))
        ui::Refuse(editmargen, "Margen mínimo del articulo " + articulo + ": " + *why);
      upsert.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
      upsert.ParamByName("art_codigo").SetAsString(articulo);
      upsert.ParamByName("fecha_inicio").SetAsDateTime(*inicio);
      upsert.ParamByName("fecha_fin").SetAsDateTime(*fin);
      upsert.ParamByName("margen_minimo_venta").SetAsFloat(margenMinimo);
      upsert.ParamByName("porciento_descuento").SetAsFloat(descuento);
      upsert.ParamByName("precio").SetAsFloat(precio);
      upsert.ParamByName("cantidad_vendida").SetAsFloat(cantidad);
      upsert.ExecSQL();
    }
    tx.Commit();
  } catch (const ui::EAbort&) {
    // An abort goes on to the caller without the message below, and the confirmation panel stays
    // open.
    throw;
  } catch (const std::exception& e) {
    frameaceptarcancelar.Hide();
    ui::ShowMessage(mm.mensajesistema("proceso cancelado por el sigiente mensaje: ") + ui::FailureText(e));
    // Returning here keeps the closing "proceso terminado" from following the error message.
    return;
  }
  frameaceptarcancelar.Hide();
  // The grid's query is closed when no article has been looked up, and then there is nothing to
  // refresh.
  if (qryofertas.Active()) qryofertas.Refresh();
  ui::ShowMessage(mm.mensajesistema("proceso terminado"));
}

void Tfofertas::imprimir() {
  core::TUniMainModule& mm = m();
  const auto inicio = editfechainicio.AsDateTime();
  const auto fin = editfechafin.AsDateTime();
  if (!inicio) ui::Refuse(editfechainicio, "Fecha inicio: fecha no valida");
  if (!fin) ui::Refuse(editfechafin, "Fecha fin: fecha no valida");
  qryimprimir.Close();
  qryimprimir.SQL.Clear();
  // The text is built anew for each print because AddClassification appends to it. Without the
  // clearing, conditions and parameters of an earlier print, such as a brand no longer chosen,
  // would remain.
  qryimprimir.ClearParams();
  // The period must match on both dates: an offer from the 1st to the 15th is not listed for the
  // 1st to the 31st. The inner joins also drop articles without a matching line, sub-line or
  // brand. The offer's estado is not tested, so offers are listed whatever their state.
  qryimprimir.SQL.Add(R"sql(
    select art.*, lin.lin_descripcion, sbl.sbl_descripcion, mar.mar_descripcion, oar.porciento_descuento,
           oar.fecha_inicio, oar.fecha_fin, cia.cia_descripcion, oar.precio precio_oferta
      from articulos art
           inner join lineas lin on art.cia_codigo = lin.cia_codigo and art.lin_codigo = lin.lin_codigo
           inner join sublineas sbl
             on art.cia_codigo = sbl.cia_codigo and art.lin_codigo = sbl.lin_codigo
            and art.sbl_codigo = sbl.sbl_codigo
           inner join marcas mar on art.cia_codigo = mar.cia_codigo and art.mar_codigo = mar.mar_codigo
           inner join oferta_articulo oar
             on art.cia_codigo = oar.cia_codigo and art.art_codigo = oar.art_codigo
            and oar.fecha_inicio = :fecha_inicio
            and oar.fecha_fin = :fecha_fin
           inner join companias cia on art.cia_codigo = cia.cia_codigo
     where art.cia_codigo = :cia_codigo)sql");
  qryimprimir.ParamByName("fecha_inicio").SetAsDateTime(*inicio);
  qryimprimir.ParamByName("fecha_fin").SetAsDateTime(*fin);
  qryimprimir.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  // Only line, sub-line and brand narrow the report; the warehouse, article code and description
  // boxes are not applied.
  AddClassification(qryimprimir);
  // Added last because the conditions must come before it. Line and sub-line lead the order, as
  // the report groups on them.
  qryimprimir.SQL.Add("order by art.lin_codigo,art.sbl_codigo,art.mar_codigo,art.art_codigo");
  qryimprimir.Open();
  if (qryimprimir.IsEmpty()) ui::Refuse(mm.mensajesistema("no hay registros "));
  // The report receives only a pointer to these rows, and they read from qryimprimir, so both must
  // stay alive and open until printtodevice returns.
  report::QueryRows rows(qryimprimir);
  report::Report r;
  LayoutOffers(r);
  r.SetData(&rows);
  mm.printtodevice(r, false);
}

}  // namespace balemo::masterdata
