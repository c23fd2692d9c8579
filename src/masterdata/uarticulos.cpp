/*
 * Edits one article on top of the master record form and, around the saved article, its
 * components, unit prices, purchases, stock, state and copies. The constructor does the wiring; a
 * save then passes through CheckRecord, AssignCode and WriteDerived, which repeats the row in the
 * other companies when articles are shared. Classification has two pairs, line with subline and
 * brand with model, and picking the upper code empties the lower one. Component and price rows
 * take their key from the article shown, so their panels close when an edit begins or a row is
 * shown again. UniFormCreate reads the parameters that new records and prices depend on.
 */
#include "masterdata/uarticulos.h"

#include <cstddef>
#include <string_view>

#include "core/keyedrows.h"
#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/db/transaction.h"
#include "platform/ui/failure.h"
#include "platform/ui/layout.h"

namespace balemo::masterdata {

namespace {

// An empty string counts as blank too, since the search finds no other character in it.
bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// Puts the only row a list offers (when it offers one) into the record's
// column and its description into the box; answers its code.
std::optional<std::string> Take(const std::optional<std::pair<std::string, std::string>>& row, db::Query& q,
                                const char* column, ui::Edit& box) {
  // Without a row the column and the box are left untouched. The code is handed back so that the
  // caller can go on to the level below, as NewRecord does from line to subline.
  if (!row) return std::nullopt;
  q.FieldByName(column).SetAsString(row->first);
  box.SetText(row->second);
  return row->first;
}

// Cuts spaces at both ends: in "  A-1 " the first character kept is at 2 and the last at 4, so 3
// characters remain, "A-1". A text of spaces alone gives an empty string.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  return b == std::string::npos ? "" : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The rights, messages and audit layout that the base form works from. The update key includes
// tpi_codigo although a load goes by company and code. The labels of image are written into the
// audit text as they stand, so renaming one changes how later audit rows read.
MasterRecordKind ArticleKind() {
  return {.table = "articulos",
          .keyFields = "cia_codigo;tpi_codigo;art_codigo",
          .codeField = "art_codigo",
          .newCaption = "Nuevo",
          .create = {"usr_crea_articulo", "no tiene acceso"},
          .modify = {"usr_modifica_articulo", "no puede modificar"},
          .remove = {"usr_borra_articulo", "no puede borrar articulos"},
          .blankCode = "codigo no valido",
          .process = "articulo",
          .auditKind = "art",
          .image = {{"CODIGO", "art_codigo"},
                    {"DESCRIPCION", "art_descripcion"},
                    {"REFERENCIA", "art_referencia"},
                    {"CODIGO BARRA", "art_codigo_barra"},
                    {"LINEA", "lin_codigo"},
                    {"SUBLINEA", "sbl_codigo"},
                    {"MARCA", "mar_codigo"},
                    {"MODELO", "mod_codigo"},
                    {"PRECIO", "art_precio"},
                    {"PRECIO POR MAYOR", "art_otro_precio"},
                    {"MARKUP COSTO", "art_markup_costo"},
                    {"MARGEN DE VENTA", "art_markup"},
                    {"MARGEN MINIMO CONTADO", "art_margen_minimo_venta"},
                    {"MARGEN MINIMO CREDITO", "art_markup_credito"},
                    {"MARKUP VENDEDOR", "art_markup_vendedor"},
                    {"DESCTO MAXIMO", "art_descuento_maximo"},
                    {"ITBIS", "art_porciento_itbis"},
                    {"IND ITBIS", "art_ind_impuesto"},
                    {"IND EXITENCIA", "art_controla_existencia"},
                    {"IND DEBAJO COSTO", "art_facturar_debajo_costo"},
                    {"IND MODIFICAR PRECIO", "art_modificar_precio"},
                    {"IND APLICA DESCTO", "art_aplica_descuento"},
                    {"IND FACTURABLE", "art_ind_facturable"},
                    {"IND DESPACHO", "art_despacho_conduce"}}};
}

}  // namespace

Tfarticulos& farticulos() { return ui::GetFormInstance<Tfarticulos>(); }

// The rule picks the prefix, and the prefix picks the counter, so each line or subline numbers its
// articles separately. With rule "L", line "12" and a counter giving 7, then 8, while "12-7" is in
// use, the result is "12-8" with 8. Rules other than "L" and "S" use the plain "ART" counter. The
// loop ends only when inUse answers false.
std::pair<std::string, int> NextArticleCode(core::TUniMainModule& m, const std::string& rule,
                                            const std::string& lin, const std::string& sbl,
                                            const std::function<bool(const std::string&)>& inUse) {
  const std::string prefix = rule == "L" ? lin + "-" : rule == "S" ? sbl + "-" : "";
  for (;;) {
    const int n = m.b_siguiente("ART" + prefix, true);
    const std::string code = prefix + std::to_string(n);
    if (!inUse(code)) return {code, n};
  }
}

// Order counts in places here: fields are laid out before the pick buttons, whose position is
// computed from them, and Describe and the grids rely on the data sources being members of the
// form.
Tfarticulos::Tfarticulos()
    : TMasterRecordForm("farticulos", "Creación de artículos, productos o s servicios", ArticleKind()) {
  SetClientSize(990, 640);
  // Articles are never deleted here: documents and stock keep referring to them.
  framenavegador1.btnborrar.OnClick = [](ui::Control&) {};
  ui::Layout rows({.top = 48, .labelWidth = 130, .controlWidth = 140});
  rows.Row(dbCodigo).Beside(btnarticulo, 30);
  textos.Place(rows);
  rows.Row(editunm, 90).Beside(editunidadmedida, 220);
  rows.Row(editlin, 90).Beside(editlinea, 220);
  rows.Row(editsbl, 90).Beside(editsublinea, 220);
  rows.Row(editmar, 90).Beside(editmarca, 220);
  rows.Row(editmod, 90).Beside(editmodelo, 220);
  rows.Row(UniDBEdit6, 90).Beside(editcuenta, 220);
  margenes.Place(rows);
  rows.Row(chkitbis, 200).Row(chkdescuento, 200).Row(chkexistencia, 200).Row(chkauto, 200);
  // Binds the code boxes by hand. editubicacion is bound here too although it is placed later, on
  // the panel opened by btnmas, and it is not among the boxes locked below.
  const std::pair<ui::DBEdit*, const char*> edits[] = {{&dbCodigo, "art_codigo"},
                                                       {&editunm, "unm_codigo"},
                                                       {&editlin, "lin_codigo"},
                                                       {&editsbl, "sbl_codigo"},
                                                       {&editmar, "mar_codigo"},
                                                       {&editmod, "mod_codigo"},
                                                       {&UniDBEdit6, "cat_codigo"},
                                                       {&editubicacion, "art_ubicacion"}};
  for (auto [e, f] : edits) {
    e->SetDataSource(&dtsdatos);
    e->SetDataField(f);
  }
  // Classification and account come from their pick lists only.
  for (ui::DBEdit* e : {&dbCodigo, &editunm, &editlin, &editsbl, &editmar, &editmod, &UniDBEdit6})
    e->SetLocked(true);
  // Prices and margins are never negative; rates and discounts are percentages.
  using util::kPercentage;
  const util::NumberRule precio = util::NotNegative(util::kCostColumn),
                         margen = util::NotNegative(util::kPercentColumn);
  textos.Bind(&dtsdatos);
  for (auto* table : {&margenes, &margenesmas}) {
    table->Bind(&dtsdatos);
    // The rule is chosen by the name of the box: two prices, four percentages, and the margin rule
    // for the rest. A box added to either table under a new name therefore falls under the margin
    // rule until it is listed here.
    for (std::size_t i = 0; i < table->size(); ++i) {
      const std::string_view box = table->field(i).name;
      ui::DBNumberEdit& e = table->box(i);
      e.Caption = table->field(i).caption;
      if (box == "editprecio" || box == "editotroprecio")
        e.SetNumberRule(precio);
      else if (box == "edititbis" || box == "editdescuento" || box == "editestandar" || box == "editcomision")
        e.SetNumberRule(kPercentage);
      else
        e.SetNumberRule(margen);
    }
  }
  for (auto [c, f] : {std::pair{&chkitbis, "art_ind_impuesto"},
                      {&chkdescuento, "art_aplica_descuento"},
                      {&chkexistencia, "art_controla_existencia"}}) {
    c->Link.SetDataSource(&dtsdatos);
    c->Link.SetDataField(f);
  }
  marcasmas.Bind(&dtsdatos);
  SetEnterMovesFocus(true);
  // The look-ups below keep this reference, so the module has to outlive the form's handlers.
  core::TUniMainModule& mm = m();
  Describe(editunm, "unm_codigo", editunidadmedida, [&mm](const std::string& c) {
    return mm.buscarSTR("unidades_medidas", "unm_codigo", c, "unm_descripcion");
  });
  Describe(editlin, "lin_codigo", editlinea, [&mm](const std::string& c) {
    return mm.buscarSTR("lineas", "lin_codigo", c, "lin_descripcion");
  });
  // A subline code has meaning only inside its line, so the line is read from the row at the
  // moment of the look-up and not when the handler is set up.
  Describe(editsbl, "sbl_codigo", editsublinea, [this, &mm](const std::string& c) {
    return mm.buscarSTR("sublineas", "sbl_codigo", c, "sbl_descripcion", "",
                        {{"lin_codigo", qrydatos.FieldByName("lin_codigo").AsString()}});
  });
  Describe(editmar, "mar_codigo", editmarca, [&mm](const std::string& c) {
    return mm.buscarSTR("marcas", "mar_codigo", c, "mar_descripcion");
  });
  // Models hang on the brand in the same way: the brand now in the row narrows the search for the
  // description.
  Describe(editmod, "mod_codigo", editmodelo, [this, &mm](const std::string& c) {
    return mm.buscarSTR("modelos", "mod_codigo", c, "mod_descripcion", "",
                        {{"mar_codigo", qrydatos.FieldByName("mar_codigo").AsString()}});
  });
  Describe(UniDBEdit6, "cat_codigo", editcuenta, [&mm](const std::string& c) {
    return mm.buscarSTR("catalogo_cuentas", "cat_codigo", c, "cat_descripcion");
  });
  // Leaving this margin box proposes the sale price again from the cost.
  margenes["UniDBEdit11"].OnExit = [this](ui::Control&) { UniDBEdit11Exit(); };

  struct Pick {
    ui::Button* button;
    ui::Control* code;
    core::Tfframeconsultageneral* frame;
    const char *title, *table, *field, *desc, *estado;
  };
  // The member called code points at the description box, not at the code box, because the pick
  // button is placed to the right of the description.
  const Pick picks[] = {
      {&btnunidad, &editunidadmedida, &frameunm, "Unidades de medidas", "unidades_medidas", "unm_codigo",
       "unm_descripcion", "unm_estado"},
      {&btnlinea, &editlinea, &framelineas, "Lineas", "lineas", "lin_codigo", "lin_descripcion",
       "lin_estado"},
      {&btnsublinea, &editsublinea, &framesublinea, "Sublineas", "sublineas", "sbl_codigo", "sbl_descripcion",
       "sbl_estado"},
      {&btnmarca, &editmarca, &framemarca, "Marcas", "marcas", "mar_codigo", "mar_descripcion", "mar_estado"},
      {&btnmodelo, &editmodelo, &framemodelo, "Modelos", "modelos", "mod_codigo", "mod_descripcion",
       "mod_estado"},
      {&btncuenta, &editcuenta, &framecuenta, "Cuentas contables", "catalogo_cuentas", "cat_codigo",
       "cat_descripcion", "cat_estado"}};
  for (const Pick& p : picks) {
    // Reads the bounds of the box, so the layout rows above must have been placed first.
    p.button->SetBounds(p.code->Left() + p.code->Width() + 4, p.code->Top(), 30, 28);
    p.frame->SetList({p.title, p.table, p.field, p.desc, p.estado});
    p.frame->SetWidth(400);
    p.frame->SetHeight(400);
    AddPickList(*p.frame, 480, 48);
    EnableWhile(*p.button, WorksWhile::Editing);
    // Frame and field are copied into locals because the handlers outlive picks, an array that
    // ends with the constructor.
    core::Tfframeconsultageneral* frame = p.frame;
    const std::string field = p.field;
    p.button->OnClick = [this, frame, field](ui::Control&) {
      if (!Editing()) return;
      // The narrowing is set at each click, since the line or brand of the row may have changed
      // after the list was last opened.
      if (field == "sbl_codigo")
        frame->aNarrowing = {{"lin_codigo", {qrydatos.FieldByName("lin_codigo").AsString()}}};
      if (field == "mod_codigo")
        frame->aNarrowing = {{"mar_codigo", {qrydatos.FieldByName("mar_codigo").AsString()}}};
      frame->OpenConsulta();
      ShowOnly(frame);
    };
    // The refusal comes before the frame's own handler and before TakePick, so a summary account
    // leaves both the list and the article as they were. The double click below follows the same
    // order.
    frame->unibutton2.OnClick = [this, frame](ui::Control&) {
      RefuseSummaryAccount(*frame);
      frame->unibutton2Click();
      TakePick(*frame);
    };
    frame->UniDBGrid1.OnDblClick = [this, frame](ui::Control&) {
      RefuseSummaryAccount(*frame);
      frame->UniDBGrid1DblClick();
      TakePick(*frame);
    };
  }
  framesublinea.aCampo3 = "sbl_markup_vendedor";

  // This one search serves two purposes, finding an article to show and choosing a component;
  // gbEnsamblado tells its handlers which of them is running.
  AddPickList(framearticulos, 130, 48);
  EnableWhile(btnarticulo, WorksWhile::Browsing);
  btnarticulo.OnClick = ui::Bind(this, &Tfarticulos::btnarticuloClick);
  framearticulos.UniButton2.OnClick = ui::Bind(this, &Tfarticulos::framearticulosUniButton2Click);
  framearticulos.UniButton1.OnClick = ui::Bind(this, &Tfarticulos::framearticulosUniButton1Click);

  rows.Row(btnmas, 120);
  pnlmas.SetBounds(480, 48, 440, 480);
  pnlmas.SetCaption("Más");
  pnlmas.SetCssClass("over");  // shown over the article's fields until "back"
  pnlmas.SetVisible(false);
  btnmasregresar.SetBounds(8, 8, 32, 30);
  btnmasregresar.SetIcon("back");
  btnmasregresar.OnClick = [this](ui::Control&) { pnlmas.Hide(); };
  ui::Layout mas({.top = 44, .labelWidth = 160, .controlWidth = 120});
  mas.Row(editubicacion, 200);
  margenesmas.Place(mas);
  costos.Place(mas);
  // Costs are kept by purchasing and costing, never typed here.
  costos.ForEach([](ui::Edit& e) { e.SetReadOnly(true); });
  marcasmas.Place(mas);
  btnmas.OnClick = [this](ui::Control&) { pnlmas.Show(); };
  btnmas.SetCssClass("opens-panel");

  rows.Gap().Row(btnestado, 120).Beside(btncopiar, 120).Beside(btncomponente, 120).Beside(btnExistencia, 120);
  frameara.SetBounds(560, 48, 640, 360);
  frameara.editbuscar.SetVisible(false);
  frameara.Hide();
  btnExistencia.OnClick = ui::Bind(this, &Tfarticulos::btnExistenciaClick);
  btnExistencia.SetCssClass("opens-panel");
  rows.Row(btnCompras, 120);
  qrycompras.SetConnection(&m().dbConnection);
  // A unit cost of 100 with a rate of 18 gives 100*(1+18/100.0) = 118. The 100.0 forces a decimal
  // division; with whole numbers 18/100 would be 0. The newest purchases come first.
  qrycompras.SQL.SetText(R"sql(
    select *, dti_costo_unitario*(1+(art_porciento_itbis/100.0)) costo_masitbis
      from vwtransacciones_inv_detalle
     where tri_estado in ('P','A')
       and cia_codigo = :cia_codigo
       and tdo_tipo = 'CO'
       and art_codigo = :art_codigo
     order by tri_fecha desc, tdo_codigo, tri_codigo)sql");
  pnlcompras.SetBounds(560, 48, 760, 360);
  pnlcompras.SetCaption("Compras");
  pnlcompras.SetVisible(false);
  btncomprasregresar.SetBounds(8, 8, 36, 30);
  btncomprasregresar.SetIcon("back");
  grdcompras.SetBounds(8, 46, 744, 306);
  grdcompras.SetDataSource(&qrycompras);
  grdcompras.AddColumn("tri_fecha", "Fecha", 90);
  grdcompras.AddColumn("tdo_codigo", "Tipo", 50);
  grdcompras.AddColumn("tri_codigo", "Número", 70);
  grdcompras.AddColumn("dti_cantidad", "Cantidad", 80);
  grdcompras.AddColumn("dti_costo_unitario", "Costo", 80);
  grdcompras.AddColumn("costo_masitbis", "Costo mas itbis", 100);
  grdcompras.AddColumn("sup_nombre", "Suplidor", 150);
  grdcompras.AddColumn("loc_descripcion", "Localidad", 100);
  grdcompras.AddColumn("alm_descripcion", "Almacén", 100);
  grdcompras.AddColumn("tri_estado", "Estado", 50);
  btnCompras.OnClick = ui::Bind(this, &Tfarticulos::btnComprasClick);
  btnCompras.SetCssClass("opens-panel");
  // The rows are let go together with the panel; btnComprasClick opens them again for the article
  // shown at that time.
  btncomprasregresar.OnClick = [this](ui::Control&) {
    pnlcompras.Hide();
    qrycompras.Close();
  };
  for (ui::Control* c : std::initializer_list<ui::Control*>{&btnestado, &btncopiar, &btncomponente,
                                                            &btnExistencia, &btnCompras, &btnprecio})
    EnableWhile(*c, WorksWhile::RowShown);
  frameestado.SetBounds(560, 48, 320, 120);
  frameestado.SetVisible(false);
  btnestado.OnClick = [this](ui::Control&) {
    if (!qrydatos.Active() || qrydatos.IsEmpty()) return;
    frameestado.Show();
  };
  frameestado.btnCancelar.OnClick = [this](ui::Control&) { frameestado.Hide(); };
  // Hides the question first, then changes the article now in the row. The direction is not passed
  // along: cambiarestado takes it from the caption of btnestado.
  frameestado.btnAceptar.OnClick = [this](ui::Control&) {
    frameestado.Hide();
    cambiarestado(qrydatos.FieldByName("art_codigo").AsString());
  };
  pnlcopiar.SetBounds(560, 180, 360, 80);
  pnlcopiar.SetVisible(false);
  btncopiarregresar.SetBounds(8, 8, 32, 28);
  btncopiarregresar.SetIcon("back");
  btncopiarregresar.OnClick = [this](ui::Control&) { pnlcopiar.Hide(); };
  editcodigo.label.SetBounds(46, 10, 100, 22);
  editcodigo.SetBounds(148, 8, 120, 28);
  btncopiarok.SetBounds(274, 8, 76, 28);
  btncopiar.SetHint("Copiar producto");
  chkauto.SetHint("Auto completar (sublinea+marca+modelo)");
  btncopiar.OnClick = [this](ui::Control&) {
    if (!Editing() && qrydatos.Active() && !qrydatos.IsEmpty()) pnlcopiar.Show();
  };
  // A code of spaces alone does nothing and leaves the panel open for another try.
  btncopiarok.OnClick = [this](ui::Control&) {
    if (!Trim(editcodigo.Text()).empty()) copiar(Trim(editcodigo.Text()));
  };

  // Components of a kit, posted row by row.
  qryarticulo_ensamblado.SetConnection(&m().dbConnection);
  // Rows are selected by the three key columns of the kit and updated by four, the fourth being
  // the component. The component code is thus what tells the rows of one kit apart.
  core::EditByKey(qryarticulo_ensamblado, "articulos_ensamblados", "cia_codigo;tpi_codigo;art_codigo", "",
                  "cia_codigo;tpi_codigo;art_codigo;art_codigo_componente");
  // A new component starts with a quantity of 1 and a cost of 0. The total set here is a starting
  // value, as BeforePost computes it again.
  qryarticulo_ensamblado.OnNewRecord = [this](db::Query& c) {
    TakeArticleKey(c);
    c.FieldByName("art_cantidad").SetAsFloat(1);
    c.FieldByName("art_costo").SetAsFloat(0);
    c.FieldByName("art_total").SetAsFloat(0);
    c.FieldByName("are_estado").SetAsString("A");
  };
  qryarticulo_ensamblado.BeforePost = [this](db::Query& c) {
    // A kit cannot hold itself: selling it would move its own stock as a part.
    if (Trim(c.FieldByName("art_codigo_componente").AsString()) ==
        Trim(c.FieldByName("art_codigo").AsString()))
      ui::Refuse(m().mensajesistema("Un artículo no puede ser componente de sí mismo"));
    // A typed code gets the component's description as a picked one does.
    if (Blank(c.FieldByName("art_descripcion").AsString())) {
      // Name and reference are joined by a space, as framearticulosUniButton2Click does for a
      // picked component. A code that names no article of the company leaves the description as it
      // was.
      db::Query d(&m().dbConnection);
      d.SQL.SetText(R"sql(
        select art_descripcion, art_referencia from articulos
         where cia_codigo = :cia_codigo and art_codigo = :art_codigo)sql");
      d.ParamByName("cia_codigo") = c.FieldByName("cia_codigo").AsValue();
      d.ParamByName("art_codigo") = c.FieldByName("art_codigo_componente").AsValue();
      d.Open();
      if (!d.IsEmpty())
        c.FieldByName("art_descripcion")
            .SetAsString(d.FieldByName("art_descripcion").AsString() + " " +
                         d.FieldByName("art_referencia").AsString());
    }
    // The stored total follows cost and quantity at each save: a cost of 12.5 and a quantity of 3
    // give 37.5.
    c.FieldByName("art_total")
        .SetAsFloat(c.FieldByName("art_costo").AsFloat() * c.FieldByName("art_cantidad").AsFloat());
  };
  SetUpSubPanel(pnlarticuloensamblado, "Componentes", grdcomponentes, dtsarticulo_ensamblado,
                qryarticulo_ensamblado, componentes);
  grdcomponentes.AddColumn("art_codigo_componente", "Código", 80);
  grdcomponentes.AddColumn("art_descripcion", "Descripción del componente", 200).ReadOnly = true;
  // Masked when shown: amounts, and costs under the user's cost mask.
  grdcomponentes.AddNumberColumn("art_cantidad", "Cantidad", 60, "").Rule = util::Positive(util::kCostColumn);
  grdcomponentes.AddNumberColumn("art_costo", "Costo", 60, "").Rule = util::NotNegative(util::kCostColumn);
  componentes.Place({&btncompbuscar});
  // The search button is added to the controls that work during an edit, since it writes its
  // choice into the component row being edited.
  SubRecordButtons componentButtons = componentes.Buttons();
  componentButtons.whileEditing = {&btncompbuscar};
  FollowSubRecord(dtsarticulo_ensamblado, componentButtons);
  btncompbuscar.OnClick = ui::Bind(this, &Tfarticulos::btncompbuscarClick);
  btncomponente.OnClick = ui::Bind(this, &Tfarticulos::btncomponenteClick);

  // Sale prices per unit of measure, posted row by row.
  rows.Row(btnprecio, 120);
  qryunidad_medida_articulo.SetConnection(&m().dbConnection);
  // The rows are read by company and article, while an update also needs tpi_codigo and the unit,
  // hence the longer KeyFields below. TakeArticleKey fills the article's part of that key in a new
  // row.
  qryunidad_medida_articulo.SQL.SetText(R"sql(
    select cia_codigo, tpi_codigo, art_codigo, unm_codigo, uma_estado, art_precio, unm_descripcion
      from unidades_medidas_articulos
     where cia_codigo = :cia_codigo and art_codigo = :art_codigo
     order by art_codigo)sql");
  qryunidad_medida_articulo.UpdateTable = "unidades_medidas_articulos";
  qryunidad_medida_articulo.KeyFields = "cia_codigo;tpi_codigo;art_codigo;unm_codigo";
  qryunidad_medida_articulo.OnNewRecord = [this](db::Query& u) {
    TakeArticleKey(u);
    u.FieldByName("art_precio").SetAsFloat(0);
    u.FieldByName("uma_estado").SetAsString("A");
  };
  // The unit's description is kept with the price as it reads at each save.
  qryunidad_medida_articulo.BeforePost = [this](db::Query& u) {
    // Units are looked up without a company because their catalogue has none. If the unit is not
    // found, the description is set to an empty value and does not keep its former text.
    db::Query d(&m().dbConnection);
    d.SQL.SetText("select unm_descripcion from unidades_medidas where unm_codigo = :unm_codigo");
    d.ParamByName("unm_codigo") = u.FieldByName("unm_codigo").AsValue();
    d.Open();
    u.FieldByName("unm_descripcion")
        .SetValue(d.IsEmpty() ? db::Value() : d.FieldByName("unm_descripcion").AsValue());
  };
  SetUpSubPanel(pnlpreciounm, "Precios por unidades de medidas", grdpreciounm, dtsunidad_medida_articulo,
                qryunidad_medida_articulo, precios);
  // The list is the module's units query, which btnprecioClick reopens before the panel is shown.
  grdpreciounm.AddLookUpColumn("unm_codigo", "Unidad de medida", &m().qryunidades_medidas, "unm_codigo",
                               "unm_descripcion", 160);
  grdpreciounm.AddNumberColumn("art_precio", "Precio de venta", 100, "").Rule =
      util::NotNegative(util::kAmountColumn);
  // The words differ in their first letter, the form in which the state is kept; a new row starts
  // with "A".
  grdpreciounm.AddPickColumn("uma_estado", "Estado", {"Activo", "Inactivo"}, 80, ui::ColumnKind::FirstLetter);
  precios.Place();
  FollowSubRecord(dtsunidad_medida_articulo, precios.Buttons());
  btnprecio.OnClick = ui::Bind(this, &Tfarticulos::btnprecioClick);
  btnprecio.SetCssClass("opens-panel");
}

// Values are copied as values, not as text, so they keep their type. qrydatos must stand on the
// saved article the new row belongs to.
void Tfarticulos::TakeArticleKey(db::Query& row) {
  for (const char* k : {"cia_codigo", "tpi_codigo", "art_codigo"})
    row.FieldByName(k).SetValue(qrydatos.FieldByName(k).AsValue());
}

// Shared by the component and price panels, which get the same place on the form. Going back
// cancels a row still being edited, so none stays open behind a hidden panel. The handler holds
// references to its arguments, which therefore have to live as long as the form.
void Tfarticulos::SetUpSubPanel(ui::Panel& panel, const char* caption, ui::DBEditGrid& grid,
                                db::DataSource& source, db::Query& q, SubRecordBar& bar) {
  source.SetDataSet(&q);
  panel.SetBounds(560, 270, 420, 300);
  panel.SetCaption(caption);
  panel.SetVisible(false);
  grid.SetBounds(4, 40, 410, 250);
  grid.SetDataSource(&source);
  bar.regresar.OnClick = [&panel, &source, &q](ui::Control&) {
    if (source.Editing()) q.Cancel();
    panel.Hide();
  };
}

// Clearing gbEnsamblado marks the search as one for the record, so accepting it loads an article
// instead of filling a component.
void Tfarticulos::btnarticuloClick() {
  if (Editing()) return;
  gbEnsamblado = false;
  // Inactive articles are found too: they are shown to be activated.
  framearticulos.aCampoEstado.clear();
  ShowOnly(&framearticulos);
}

// Needs a component row in edit, as the choice has to land somewhere. The panel is hidden while
// the search is open, the row stays in edit, and both ways out of the search show the panel again.
void Tfarticulos::btncompbuscarClick() {
  if (!dtsarticulo_ensamblado.Editing()) return;
  gbEnsamblado = true;
  framearticulos.aCampoEstado.clear();
  pnlarticuloensamblado.Hide();
  ShowOnly(&framearticulos);
}

// The frame's own handler runs first and the chosen row is read afterwards. For a record search
// the article is loaded only if no edit is under way; for a component the panel returns and the
// edit state is tested again before the row is written.
void Tfarticulos::framearticulosUniButton2Click() {
  framearticulos.UniButton2Click();
  ShowOnly(nullptr);
  db::Query& chosen = framearticulos.qryConsulta;
  if (!gbEnsamblado) {
    if (!Editing()) getArticulo(chosen.FieldByName("art_codigo").AsString());
    return;
  }
  pnlarticuloensamblado.Show();
  if (!dtsarticulo_ensamblado.Editing()) return;
  // The description is filled along with the code, so BeforePost finds it present and skips its
  // own look-up.
  qryarticulo_ensamblado.FieldByName("art_codigo_componente")
      .SetValue(chosen.FieldByName("art_codigo").AsValue());
  qryarticulo_ensamblado.FieldByName("art_descripcion")
      .SetAsString(chosen.FieldByName("art_descripcion").AsString() + " " +
                   chosen.FieldByName("art_referencia").AsString());
}

// Backing out of a component search has to bring back the panel that btncompbuscarClick hid; a
// record search has none to restore.
void Tfarticulos::framearticulosUniButton1Click() {
  framearticulos.UniButton1Click();
  ShowOnly(nullptr);
  if (gbEnsamblado) pnlarticuloensamblado.Show();
}

// Pending component and price rows are cancelled before their panels are hidden; otherwise an edit
// would go on unseen against an article that may no longer be the one shown. Shown and
// StateChanged both come here.
void Tfarticulos::CloseArticlePanels() {
  for (auto [ds, q] : {std::pair{&dtsunidad_medida_articulo, &qryunidad_medida_articulo},
                       {&dtsarticulo_ensamblado, &qryarticulo_ensamblado}})
    if (ds->Editing()) q->Cancel();
  for (ui::Control* c : std::initializer_list<ui::Control*>{&pnlpreciounm, &pnlarticuloensamblado,
                                                            &pnlcompras, &frameara, &frameestado, &pnlcopiar})
    c->Hide();
}

// Reached on each pass of FollowState, so it may run several times in one edit; closing panels
// that are already closed changes nothing.
void Tfarticulos::StateChanged() {
  if (Editing()) CloseArticlePanels();
}

// A margin other than zero is taken as already decided and is not replaced. The subline is
// searched under the line now in the row, so lin_codigo must be set before this is called; a
// subline that is not found changes nothing.
void Tfarticulos::ProposeMargin(const std::string& sbl) {
  if (qrydatos.FieldByName("art_markup").AsFloat() != 0) return;
  db::Query q(&m().dbConnection);
  q.SQL.SetText(R"sql(
    select sbl_markup_vendedor from sublineas
     where cia_codigo = :cia_codigo and lin_codigo = :lin_codigo and sbl_codigo = :sbl_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("lin_codigo").SetAsString(qrydatos.FieldByName("lin_codigo").AsString());
  q.ParamByName("sbl_codigo").SetAsString(sbl);
  q.Open();
  if (q.IsEmpty()) return;
  const double markup = q.FieldByName("sbl_markup_vendedor").AsFloat();
  qrydatos.FieldByName("art_markup").SetAsFloat(markup);
  // A minimum margin below zero would let cash and credit sales go under cost.
  const double minimo = markup - 5 > 0 ? markup - 5 : 0;
  // Cash and credit get the same minimum, five points under the margin: a margin of 30 gives 25, a
  // margin of 3 gives 0.
  qrydatos.FieldByName("art_margen_minimo_venta").SetAsFloat(minimo);
  qrydatos.FieldByName("art_markup_credito").SetAsFloat(minimo);
}

// Only a detail account takes an article's entries: a summary account is
// refused when it is chosen, with the save's own words, and the search stays
// open for another.
void Tfarticulos::RefuseSummaryAccount(core::Tfframeconsultageneral& frame) {
  // Only the account list is checked; the other pick lists pass straight through, and so does an
  // empty result.
  if (&frame != &framecuenta || !Editing()) return;
  db::Query& q = frame.qryConsulta;
  if (!q.Active() || q.IsEmpty()) return;
  const std::string code = Trim(q.FieldByName("codigo").AsString());
  std::string why;
  if (!AccountAcceptable(m().dbConnection, m().gs_cia_codigo, code, {}, &why))
    ui::Refuse(m().mensajesistema(why) + ": " + code);
}

// Puts the pick into the article. The lower code is emptied first, then the new code is set and
// described, and only then is the level below searched. ProposeMargin depends on that order
// because it reads the line back from the row.
void Tfarticulos::TakePick(core::Tfframeconsultageneral& frame) {
  ShowOnly(nullptr);
  if (!Editing()) return;
  const std::string code = frame.qryConsulta.FieldByName("codigo").AsString();
  const std::string field = frame.aCampoCodigo;
  // The old subline belonged to the previous line, so code and description go together. Without
  // this the save would test the old subline against the new line.
  if (field == "lin_codigo") {
    qrydatos.FieldByName("sbl_codigo").SetAsString("");
    editsublinea.Clear();
  }
  if (field == "mar_codigo") {
    qrydatos.FieldByName("mod_codigo").SetAsString("");
    editmodelo.Clear();
  }
  qrydatos.FieldByName(field).SetAsString(code);
  Redescribe(field);
  if (field == "lin_codigo") {
    // When the new line has exactly one active subline, it is taken without asking, and the margin
    // is proposed as if it had been picked by hand.
    if (auto sbl = Take(OnlyRow("sublineas", "sbl_codigo", "sbl_descripcion", "lin_codigo", code), qrydatos,
                        "sbl_codigo", editsublinea))
      ProposeMargin(*sbl);
  } else if (field == "sbl_codigo") {
    ProposeMargin(code);
  } else if (field == "mar_codigo") {
    // A single model is filled in likewise, but no margin is proposed, as margins come from the
    // subline.
    Take(OnlyRow("modelos", "mod_codigo", "mod_descripcion", "mar_codigo", code), qrydatos, "mod_codigo",
         editmodelo);
  }
}

void Tfarticulos::btnprecioClick() {
  if (!qrydatos.Active() || qrydatos.IsEmpty() || Editing()) return;
  // Units are chosen by description from the list as it stands now.
  m().qryunidades_medidas.Close();
  m().qryunidades_medidas.Open();
  grdpreciounm.Column("art_precio")->Mask = m().gsFormat;
  // The query is closed and bound again at each opening, so the prices are those of the article
  // now shown.
  qryunidad_medida_articulo.Close();
  qryunidad_medida_articulo.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qryunidad_medida_articulo.ParamByName("art_codigo") = qrydatos.FieldByName("art_codigo").AsValue();
  qryunidad_medida_articulo.Open();
  ShowOnly(nullptr);
  pnlarticuloensamblado.Hide();
  pnlpreciounm.Show();
}

// Like the price panel, it works only on a saved article that is not being edited, because new
// rows copy their key from it. The masks are set at each opening from the session's formats.
void Tfarticulos::btncomponenteClick() {
  if (!qrydatos.Active() || qrydatos.IsEmpty() || Editing()) return;
  qryarticulo_ensamblado.Close();
  for (const char* k : {"cia_codigo", "tpi_codigo", "art_codigo"})
    qryarticulo_ensamblado.ParamByName(k) = qrydatos.FieldByName(k).AsValue();
  grdcomponentes.Column("art_cantidad")->Mask = m().gsFormat;
  grdcomponentes.Column("art_costo")->Mask = m().gsFormatCosto;
  qryarticulo_ensamblado.Open();
  pnlarticuloensamblado.Show();
}

// Stock or pending documents of the article keep it from being inactivated.
void Tfarticulos::RefuseWhileInUse(const std::string& aCodigo) {
  // Stock in one warehouse may be balanced by a negative stock in another.
  const std::pair<const char*, const char*> checks[] = {
      {R"sql(select abs(sum(ara.ara_existencia)) existencia
                 from articulos art inner join articulos_almacen ara
                   on art.cia_codigo = ara.cia_codigo and art.art_codigo = ara.art_codigo
                where art.cia_codigo = :cia_codigo and art.art_codigo = :art_codigo
                  and ara.ara_existencia <> 0
               having abs(sum(ara.ara_existencia)) > 0)sql",
       "stop!!! hay existencia"},
      {R"sql(select f.fac_estado from facturas f inner join facturas_detalle d
                 on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo
                and f.tdo_codigo = d.tdo_codigo and f.fac_codigo = d.fac_codigo
              where f.cia_codigo = :cia_codigo and f.fac_estado = 'P' and d.art_codigo = :art_codigo)sql",
       "stop!!! hay fts pendientes"},
      {R"sql(select f.dev_estado from devoluciones_ventas f inner join devoluciones_ventas_detalle d
                 on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo
                and f.tdo_codigo = d.tdo_codigo and f.dev_codigo = d.dev_codigo
              where f.cia_codigo = :cia_codigo and f.dev_estado = 'P' and d.art_codigo = :art_codigo)sql",
       "stop!!! hay dv pendientes"},
      {R"sql(select f.tri_estado from transacciones_inv f inner join transacciones_inv_detalle d
                 on f.cia_codigo = d.cia_codigo and f.loc_codigo = d.loc_codigo
                and f.tdo_codigo = d.tdo_codigo and f.tri_codigo = d.tri_codigo
              where f.cia_codigo = :cia_codigo and f.tri_estado = 'P' and d.art_codigo = :art_codigo)sql",
       "stop!!! hay tri pendientes"}};
  // The first query that returns a row refuses with its own message. In the stock query 5 and -5
  // add up to 0 and return nothing, while a total of -3 counts as stock because of abs. A query
  // added to the list must use both parameters bound here.
  for (const auto& [sql, message] : checks) {
    db::Query c(&m().dbConnection);
    c.SQL.SetText(sql);
    c.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
    c.ParamByName("art_codigo").SetAsString(aCodigo);
    c.Open();
    if (!c.IsEmpty()) ui::Refuse(m().mensajesistema(message));
  }
}

void Tfarticulos::cambiarestado(const std::string& aCodigo) {
  // The caption is copied before the save because Post leads to Shown, which sets the button's
  // caption for the new state. The copy decides the direction and is also the process word of the
  // audit row.
  const std::string caption = btnestado.Caption();
  const std::string target = caption == "Activar" ? "A" : "I";
  // The save with its copies, its audit row and the state change's own audit row commit together.
  try {
    db::Transaction tx(m().dbConnection);
    if (target == "I") {
      // The checks run inside the change's transaction, once the article's
      // row is locked: a document saved before that is found, and the change
      // never commits on what an earlier look found.
      db::Query lock(&m().dbConnection);
      // Writes the state onto itself: the value does not change, but the update holds the
      // article's row until the transaction ends.
      lock.SQL.SetText(
          "update articulos set art_estado = art_estado where cia_codigo = :cia_codigo and art_codigo = "
          ":art_codigo");
      lock.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
      lock.ParamByName("art_codigo").SetAsString(aCodigo);
      lock.ExecSQL();
      RefuseWhileInUse(aCodigo);
    }
    // Edit runs the base form's BeforeEdit, so changing the state needs the user's right to modify
    // articles.
    if (qrydatos.State() != db::DataSetState::Edit) qrydatos.Edit();
    qrydatos.FieldByName("art_estado").SetAsString(target);
    try {
      // This is the ordinary save: a state change meets the same checks as an edit and is carried
      // to the other companies by WriteDerived when articles are shared.
      qrydatos.Post();
    } catch (const ui::ERefusal& r) {
      // The save's own checks cancel the change as any failure of the save does.
      qrydatos.Cancel();
      ui::ShowMessage(m().mensajesistema("proceso cancelado") + " :" + r.text);
      return;
    }
    // By now AfterPost has cleared the images, so the row for the state change follows the save's
    // own audit row without them.
    m().proceso_ejecutado(caption, "art", aCodigo, "");
    tx.Commit();
  } catch (const ui::EAbort&) {
    // An abort is caught ahead of the general handler: the edit is undone and the exception goes
    // on, without the log entry and message that other failures get below.
    qrydatos.Cancel();
    throw;
  } catch (const std::exception& e) {
    qrydatos.Cancel();
    core::ServerLog(e.what());
    ui::ShowMessage(m().mensajesistema("proceso cancelado") + " :" + ui::FailureText(e));
    return;
  }
  ui::ShowMessage("proceso completado");
  // Loads the article again after the commit, so the form shows what was stored.
  getArticulo(aCodigo);
}

// Needs the right to create, as a copy is a new article. Only the session company is searched for
// the code; if it is taken there, that article is shown before the refusal, so the user sees what
// holds it.
void Tfarticulos::copiar(const std::string& aCodigo) {
  if (!MayCreate()) ui::Refuse(m().mensajesistema("no tiene acceso"));
  if (!qrydatos.Active() || qrydatos.IsEmpty()) return;
  if (!Holder(aCodigo, false).empty()) {
    pnlcopiar.Hide();
    getArticulo(aCodigo);
    ui::Refuse(m().mensajesistema("El código nuevo ya existe") + ": " + aCodigo);
  }
  // The copy keeps the barcode and the state of its source and is not sent to other companies.
  db::Transaction tx(m().dbConnection);
  std::string cols, vals;
  db::Query w(&m().dbConnection);
  // Builds the insert from the columns the row has, so a column added to the table is copied
  // without a change here. Two fields give "cia_codigo, tpi_codigo" and ":cia_codigo,
  // :tpi_codigo". art_id is left out, so the copy does not carry the number of its source.
  for (int i = 0; i < qrydatos.FieldCount(); ++i) {
    const std::string& f = qrydatos.FieldName(i);
    if (f == "art_id") continue;
    cols += (cols.empty() ? "" : ", ") + f;
    vals += (vals.empty() ? ":" : ", :") + f;
    w.ParamByName(f) = qrydatos.Fields(i).AsValue();
  }
  // Must follow the loop, which has just bound the source's own code to this parameter.
  w.ParamByName("art_codigo").SetAsString(aCodigo);
  w.SQL.Add("insert into articulos (" + cols + ")");
  w.SQL.Add("values (" + vals + ")");
  w.ExecSQL();
  const std::string fuente = qrydatos.FieldByName("art_codigo").AsString();
  // The insert goes around qrydatos and its handlers, so the audit row is written here by hand.
  // The images are cleared first, as they do not describe the copy.
  m().gsBeforeEdit.clear();
  m().gsAfterPost.clear();
  m().proceso_ejecutado("Copiar articulo", "art", aCodigo, "copia de " + fuente);
  tx.Commit();
  pnlcopiar.Hide();
  getArticulo(aCodigo);
}

// The parameters are read before the base opens the form. NewRecord and AssignCode depend on the
// default account and the code rule, and UniDBEdit11Exit on the rounding. Without an accounting
// row the default account is blank.
void Tfarticulos::UniFormCreate() {
  m().buscar_parametros("CNT");
  cuentaDefault_ = m().qryUtility.IsEmpty() ? "" : m().qryUtility.FieldByName("cat_inventario").AsString();
  const core::ParametrosInv inv = core::LeerParametrosInv(m().dbConnection, m().gs_cia_codigo);
  tipo_secuencia = inv.par_secuencia_articulos;
  giAproximacion = inv.par_aproximacion;
  for (auto* table : {&margenes, &margenesmas})
    table->ForEach([this](ui::DBNumberEdit& e) { e.Mask = m().gsFormat; });
  TMasterRecordForm::UniFormCreate();
}

std::optional<std::pair<std::string, std::string>> Tfarticulos::OnlyRow(const std::string& table,
                                                                        const std::string& code,
                                                                        const std::string& desc,
                                                                        const std::string& where,
                                                                        const std::string& value) {
  db::Query q(&m().dbConnection);
  q.SQL.Add("select " + code + " codigo, " + desc + " descripcion from " + table);
  // The state column is named from the first three letters of the code column: lin_codigo gives
  // lin_estado. A table passed here must follow that pattern.
  q.SQL.Add("where " + code.substr(0, 3) + "_estado = 'A'");
  // Units of measure belong to no company.
  if (table != "unidades_medidas") q.SQL.Add("and cia_codigo = :cia_codigo");
  if (!where.empty()) q.SQL.Add("and " + where + " = :valor");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("valor").SetAsString(value);
  q.Open();
  // None or several rows give no answer, so a value is proposed only when there is no choice to
  // make.
  if (q.RecordCount() != 1) return std::nullopt;
  return std::pair{q.FieldByName("codigo").AsString(), q.FieldByName("descripcion").AsString()};
}

// Runs after the base has set the company and emptied the description boxes, so the descriptions
// put in by Take remain. The lock left by a previous article with posted lines is lifted first,
// and the costs are cleared by hand because their boxes are not bound to the row.
void Tfarticulos::NewRecord(db::Query& q) {
  LockPosted(false);
  costos.ForEach([](ui::Edit& e) { e.Clear(); });
  q.FieldByName("tpi_codigo").SetAsString(m().gs_tpi_codigo);
  Take(OnlyRow("unidades_medidas", "unm_codigo", "unm_descripcion", ""), q, "unm_codigo", editunidadmedida);
  // The subline is searched only when the line itself was settled; with several active lines both
  // stay open for the user.
  if (auto lin = Take(OnlyRow("lineas", "lin_codigo", "lin_descripcion", ""), q, "lin_codigo", editlinea))
    Take(OnlyRow("sublineas", "sbl_codigo", "sbl_descripcion", "lin_codigo", *lin), q, "sbl_codigo",
         editsublinea);
  if (auto mar = Take(OnlyRow("marcas", "mar_codigo", "mar_descripcion", ""), q, "mar_codigo", editmarca))
    Take(OnlyRow("modelos", "mod_codigo", "mod_descripcion", "mar_codigo", *mar), q, "mod_codigo",
         editmodelo);
  q.FieldByName("art_descripcion").SetAsString("");
  q.FieldByName("art_referencia").SetAsString("");
  q.FieldByName("art_codigo_barra").SetAsString("");
  // A margin of 0 also means "not set" to ProposeMargin, so picking a subline later can fill the
  // margins in.
  for (const char* f : {"art_precio", "art_otro_precio", "art_markup", "art_margen_minimo_venta",
                        "art_markup_credito", "art_margen_minimo_pormayor", "art_markup_vendedor",
                        "art_porciento_estandar", "art_descuento_maximo"})
    q.FieldByName(f).SetAsFloat(0);
  // The session's ITBIS rate goes into both the cost markup and the tax rate. getPrecio works with
  // the first of them.
  q.FieldByName("art_markup_costo").SetAsFloat(m().gr_itbis);
  q.FieldByName("art_porciento_itbis").SetAsFloat(m().gr_itbis);
  for (const char* f : {"art_ind_impuesto", "art_aplica_descuento", "art_controla_existencia",
                        "art_modificar_precio", "art_ind_facturable"})
    q.FieldByName(f).SetAsString("S");
  for (const char* f :
       {"art_facturar_peso", "art_despacho_conduce", "art_ind_precio_unm", "art_facturar_debajo_costo",
        "art_ind_ensamblado", "art_ind_serial", "art_serie_automatica", "art_control_serie_despacho",
        "art_ajustar_comision", "art_ind_generico"})
    q.FieldByName(f).SetAsString("N");
  q.FieldByName("art_estado").SetAsString("A");
  // The code can be typed only under the manual rule "M"; under the others AssignCode gives it at
  // the save. Shown locks the box again once a row is displayed.
  dbCodigo.SetLocked(tipo_secuencia != "M");
  // A typed code is asked for first.
  if (tipo_secuencia == "M") dbCodigo.SetFocus();
  q.FieldByName("cat_codigo").SetAsString(cuentaDefault_);
  // Remembered as the starting account, so CheckRecord sees a change only if the user picks
  // another.
  cuentaAntes_ = cuentaDefault_;
  editcuenta.SetText(Blank(cuentaDefault_) ? "" : m().bCuentaContable(cuentaDefault_));
}

// Covers the description, the reference and the stock-control box together, so BeforeEditing and
// NewRecord switch the same set.
void Tfarticulos::LockPosted(bool locked) {
  textos["editdescripcion"].SetLocked(locked);
  textos["editreferencia"].SetLocked(locked);
  chkexistencia.SetEnabled(!locked);
}

// Posted document lines fix what the article was when they were written.
void Tfarticulos::BeforeEditing(db::Query& q) {
  // Keeps the account as it was before the edit; CheckRecord tests it only if it differs at the
  // save.
  cuentaAntes_ = q.FieldByName("cat_codigo").AsString();
  db::Query p(&m().dbConnection);
  // One posted line is enough for the answer, so the query stops at the first.
  p.SQL.SetText(R"sql(
    select 1 from transacciones_inv_detalle
     where cia_codigo = :cia_codigo and art_codigo = :art_codigo and dti_estado = 'A'
     limit 1)sql");
  p.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  p.ParamByName("art_codigo").SetAsString(q.FieldByName("art_codigo").AsString());
  p.Open();
  LockPosted(!p.IsEmpty());
}

// Fills in a blank description, then requires the five codes, then checks that they exist, and
// looks at the account last. The first failure ends the save before a code is assigned.
void Tfarticulos::CheckRecord(db::Query& q) {
  if (Blank(q.FieldByName("art_descripcion").AsString())) {
    const bool automatic = chkauto.Checked();
    std::string d;
    // The description is built from the texts on screen, not from the codes. With chkauto ticked
    // and boxes reading "Mesa", "Roble" and "M1" it becomes "Mesa Roble M1"; without the tick the
    // line takes the first place and the model is left out.
    ui::Edit* const withModel[] = {&editsublinea, &editmarca, &editmodelo};
    ui::Edit* const withLine[] = {&editlinea, &editsublinea, &editmarca};
    for (ui::Edit* box : automatic ? withModel : withLine) d += (d.empty() ? "" : " ") + box->Text();
    q.FieldByName("art_descripcion").SetAsString(d);
  }
  // The system's message names the code; the box that stops the save says
  // what to do, so that "STOP!!!" never stands alone.
  struct Required {
    const char *field, *message, *what;
  };
  const Required required[] = {{"unm_codigo", "unidad de medida", "la unidad de medida"},
                               {"lin_codigo", "linea", "la línea"},
                               {"sbl_codigo", "sublinea", "la sublínea"},
                               {"mar_codigo", "marca", "la marca"},
                               {"mod_codigo", "modelo", "el modelo"}};
  for (const Required& r : required) {
    if (!Blank(q.FieldByName(r.field).AsString())) continue;
    ui::ShowMessage(m().mensajesistema(r.message));
    ui::Refuse(std::string("STOP!!! El artículo no se grabó: indique ") + r.what + " y grabe de nuevo");
  }
  // Comes after the required fields because CheckCatalogueCodes passes over blank codes. Subline
  // and model name their parent column, so a code that exists only under another line or brand is
  // refused.
  CheckCatalogueCodes(m(), q,
                      {{"unm_codigo", "unidades_medidas", "la unidad de medida", false},
                       {"lin_codigo", "lineas", "la línea"},
                       {"sbl_codigo", "sublineas", "la sublínea en la línea", true, "lin_codigo"},
                       {"mar_codigo", "marcas", "la marca"},
                       {"mod_codigo", "modelos", "el modelo en la marca", true, "mar_codigo"}});
  // A changed account must be a detail account; the one the row had (or the
  // company's default, for a new article) stays as it is.
  if (q.FieldByName("cat_codigo").AsString() != cuentaAntes_) CheckChangedAccount("cat_codigo");
}

// Articles are shared when company '0' holds the "ART" sequence. AssignCode then looks for a code
// in use across companies, and UpdateEmpresas copies the row.
bool Tfarticulos::Shared() {
  db::Query s(&m().dbConnection);
  s.SQL.SetText("select 1 from secuencias where cia_codigo = '0' and sec_codigo = 'ART'");
  s.Open();
  return !s.IsEmpty();
}

// Answers the company that holds the code, or an empty string. The session company sorts first:
// with the code in companies 1 and 2 and a session in 2, the answer is 2, which lets AssignCode
// tell its own duplicate from another company's. The ordering uses :cia_codigo in both forms of
// the query.
std::string Tfarticulos::Holder(const std::string& code, bool anyCompany) {
  db::Query h(&m().dbConnection);
  h.SQL.Add("select cia_codigo from articulos where art_codigo = :art_codigo");
  if (!anyCompany) h.SQL.Add("and cia_codigo = :cia_codigo");
  h.SQL.Add("order by case when cia_codigo = :cia_codigo then 0 else 1 end, cia_codigo");
  h.ParamByName("art_codigo").SetAsString(code);
  h.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  h.Open();
  return h.IsEmpty() ? "" : h.FieldByName("cia_codigo").AsString();
}

// Under rule "M" the typed code is trimmed, tested and stored back; under the others the counter
// supplies it. The two ways search the same companies, widened when articles are shared, because
// UpdateEmpresas will write the code there as well.
void Tfarticulos::AssignCode(db::Query& q) {
  const bool shared = Shared();
  if (tipo_secuencia == "M") {
    const std::string code = Trim(q.FieldByName("art_codigo").AsString());
    if (code.empty()) ui::Abort();
    const std::string holder = Holder(code, shared);
    if (holder == m().gs_cia_codigo)
      ui::Refuse(m().mensajesistema("El código de artículo ya existe") + ": " + code);
    if (!holder.empty())
      ui::Refuse(m().mensajesistema("El código de artículo ya existe en la compañía") + " " + holder + ": " +
                 code);
    q.FieldByName("art_codigo").SetAsString(code);
  } else {
    // A code typed earlier by hand, here or in another company sharing articles, is passed over.
    const auto [code, n] = NextArticleCode(m(), tipo_secuencia, q.FieldByName("lin_codigo").AsString(),
                                           q.FieldByName("sbl_codigo").AsString(),
                                           [&](const std::string& c) { return !Holder(c, shared).empty(); });
    q.FieldByName("art_codigo").SetAsString(code);
    // The counter's number is kept beside the code without its prefix; a typed code has none to
    // keep.
    q.FieldByName("art_id").SetAsInteger(n);
  }
  // Stands after both branches because it needs the final code: an article saved without a barcode
  // gets its own code as one.
  if (Blank(q.FieldByName("art_codigo_barra").AsString()))
    q.FieldByName("art_codigo_barra").SetAsString(q.FieldByName("art_codigo").AsString());
}

void Tfarticulos::WriteDerived(db::Query& q) { UpdateEmpresas(q); }

// Runs at each save of the form, so an edit or a state change reaches the other companies as a new
// article does. It works inside the save's transaction, and a failure in one company undoes the
// save as a whole.
void Tfarticulos::UpdateEmpresas(db::Query& q) {
  if (!Shared()) return;
  db::Query cias(&m().dbConnection);
  cias.SQL.SetText("select cia_codigo from companias where cia_codigo <> :cia_codigo order by cia_codigo");
  cias.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  cias.Open();
  std::string sets, cols, vals;
  std::vector<std::string> copied;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const std::string& f = q.FieldName(i);
    // The three key columns are bound separately, with the target company in place of the
    // session's. art_id is not copied, so the other companies' rows do not receive it.
    if (f == "art_id" || f == "cia_codigo" || f == "tpi_codigo" || f == "art_codigo") continue;
    copied.push_back(f);
    sets += (sets.empty() ? "" : ", ") + f + " = :" + f;
    cols += ", " + f;
    vals += ", :" + f;
  }
  for (cias.First(); !cias.Eof(); cias.Next()) {
    const std::string cia = cias.FieldByName("cia_codigo").AsString();
    db::Query w(&m().dbConnection);
    w.SQL.Add("update articulos set " + sets);
    w.SQL.Add("where cia_codigo = :cia_codigo and tpi_codigo = :tpi_codigo and art_codigo = :art_codigo");
    auto bind = [&] {
      w.ParamByName("cia_codigo").SetAsString(cia);
      w.ParamByName("tpi_codigo") = q.FieldByName("tpi_codigo").AsValue();
      w.ParamByName("art_codigo") = q.FieldByName("art_codigo").AsValue();
      for (const auto& f : copied) w.ParamByName(f) = q.FieldByName(f).AsValue();
    };
    bind();
    // An update that touches a row is enough. Where it touches none, the company lacks the article
    // and the insert below adds it; new and edited articles thus need no separate handling.
    if (w.ExecSQL() > 0) continue;
    w.SQL.Clear();
    // The statement is reused for the insert, so the old parameters are dropped before bind sets
    // them again.
    w.ClearParams();
    w.SQL.Add("insert into articulos (cia_codigo, tpi_codigo, art_codigo" + cols + ")");
    w.SQL.Add("values (:cia_codigo, :tpi_codigo, :art_codigo" + vals + ")");
    bind();
    w.ExecSQL();
  }
}

// Proposes a sale price from the cost in the main warehouse. The price in the row is handed back
// unchanged when the margin is zero or negative, or when the article has no cost row there. A
// warehouse with no value in its main flag counts as not main.
double Tfarticulos::getPrecio(const std::string& aCodigo) {
  double precio = qrydatos.FieldByName("art_precio").AsFloat();
  if (qrydatos.FieldByName("art_markup").AsFloat() <= 0) return precio;
  db::Query c(&m().dbConnection);
  c.SQL.SetText(R"sql(
    select ara.ara_ultimo_costo, ara.ara_costo_promedio
      from articulos_almacen ara
           inner join almacenes alm
             on alm.cia_codigo = ara.cia_codigo and alm.alm_codigo = ara.alm_codigo
            and coalesce(alm.alm_ind_principal, 'N') = 'S'
     where ara.cia_codigo = :cia_codigo
       and ara.art_codigo = :art_codigo)sql");
  c.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  c.ParamByName("art_codigo").SetAsString(aCodigo);
  c.Open();
  // Without a cost row in the main warehouse there is nothing to propose from.
  if (c.IsEmpty()) return precio;
  // "U" uses the last cost; any other setting uses the average.
  const double costo = m().gs_tipo_costo == "U" ? c.FieldByName("ara_ultimo_costo").AsFloat()
                                                : c.FieldByName("ara_costo_promedio").AsFloat();
  // The two percentages are applied one after the other: a cost of 100 with a cost markup of 18
  // and a margin of 30 gives 100 * 1.18 * 1.30 = 153.40.
  return costo * (qrydatos.FieldByName("art_markup_costo").AsFloat() / 100 + 1) *
         (qrydatos.FieldByName("art_markup").AsFloat() / 100 + 1);
}

// Writes the price over whatever was typed once the margin is above zero and a cost exists. A new
// article whose code is still blank finds no cost, so its price is only rounded.
void Tfarticulos::UniDBEdit11Exit() {
  if (!Editing()) return;
  qrydatos.FieldByName("art_precio")
      .SetAsFloat(m().aproximar(getPrecio(qrydatos.FieldByName("art_codigo").AsString()), giAproximacion));
}

// Called by the base after open, scroll, post and cancel. It closes the side panels first, since
// their rows belong to the article shown before.
void Tfarticulos::Shown() {
  CloseArticlePanels();
  // Costs under the user's cost mask: users who may not see costs get the mask's text.
  const auto costo = core::detail::MaskFormatter(m().gsFormatCosto);
  const bool row = qrydatos.Active() && !qrydatos.IsEmpty();
  for (std::size_t i = 0; i < costos.size(); ++i)
    costos.box(i).SetText(row ? costo(qrydatos.FieldByName(costos.field(i).column).AsValue()) : "");
  if (!row) return;
  // Takes back the unlocking that NewRecord does under the manual rule, so the code of a saved
  // article cannot be retyped.
  dbCodigo.SetLocked(true);
  const bool activo = qrydatos.FieldByName("art_estado").AsString() == "A";
  // The caption names the action, not the state, and cambiarestado reads its direction from it; a
  // changed word has to be changed there as well.
  btnestado.SetCaption(activo ? "Inactivar" : "Activar");
  btnestado.SetFontColor(activo ? "rgb(255,0,0)" : "rgb(0,90,181)");
}

void Tfarticulos::btnExistenciaClick() {
  if (!qrydatos.Active() || qrydatos.IsEmpty()) return;
  // Code and heading are set before OpenConsulta, which works on them. The search box receives the
  // text although the constructor hid it, as the article is chosen by the form and not typed.
  frameara.aCodigo = qrydatos.FieldByName("art_codigo").AsString();
  frameara.editbuscar.SetText(frameara.aCodigo + " | " + qrydatos.FieldByName("art_descripcion").AsString() +
                              " | " + qrydatos.FieldByName("art_referencia").AsString());
  frameara.Show();
  frameara.OpenConsulta();
}

// Closes the query to bind the article now shown; the company comes from the row itself.
void Tfarticulos::btnComprasClick() {
  if (!qrydatos.Active() || qrydatos.IsEmpty()) return;
  qrycompras.Close();
  qrycompras.ParamByName("cia_codigo").SetAsString(qrydatos.FieldByName("cia_codigo").AsString());
  qrycompras.ParamByName("art_codigo").SetAsString(qrydatos.FieldByName("art_codigo").AsString());
  qrycompras.Open();
  // The formats are set at each opening from the session's masks. Both cost columns use the cost
  // mask, so the cost with ITBIS is masked just as the plain cost is.
  grdcompras.SetColumnFormat("dti_cantidad", core::detail::MaskFormatter(m().gsFormat));
  grdcompras.SetColumnFormat("dti_costo_unitario", core::detail::MaskFormatter(m().gsFormatCosto));
  grdcompras.SetColumnFormat("costo_masitbis", core::detail::MaskFormatter(m().gsFormatCosto));
  pnlcompras.Show();
}

}  // namespace balemo::masterdata
