/*
 * Sums sales by one of four groupings into a grid that can be exported. The controls hold the
 * state: Value reads them into a Filtro, and getreporte turns that into one grouped select on
 * qryventas, taking the pieces that depend on the grouping from kAgrupaciones. The position of the
 * radio item links the captions, the Grupo values and the table's rows, so the three must keep one
 * order. The company picker feeds the division list, and both feed the salesperson list. A new
 * date, grouping or sale type closes qryventas, while the choices in pnlmas wait for the next run.
 */
#include "reports/statistics/uframeestadisticasventas.h"

#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// What each grouping shows as its code and name, and how it sums and orders.
struct Agrupacion {
  // Read for the export title; the radio group gets its own captions in the constructor.
  const char* caption;
  // The column must also stand in groupBy, since the select does not aggregate it.
  const char* codigo;
  // Wrapped in max because the name is not part of groupBy, which SQL would refuse as a bare
  // column.
  const char* descripcion;
  // The company is in all four, as the select lists f.cia_codigo bare; it also keeps equal codes
  // of two companies in separate rows.
  const char* groupBy;
  // Highest net first, inside each company when the grouping is finer than the company; the code
  // settles ties, so equal sums keep one order from run to run.
  const char* orderBy;
};
// Indexed by Grupo: 2 is Localidad, which groups by f.cia_codigo,f.loc_codigo. A new grouping
// needs its row here, its enum value and its radio caption at the same position.
constexpr Agrupacion kAgrupaciones[] = {
    {"Compañía", "f.cia_codigo codigo", "max(cia.cia_descripcion)", "f.cia_codigo",
     "sum(f.fac_neto) desc,f.cia_codigo"},
    {"División", "d.div_codigo codigo", "max(d.div_descripcion)", "f.cia_codigo,d.div_codigo",
     "f.cia_codigo,sum(f.fac_neto) desc,d.div_codigo"},
    {"Localidad", "f.loc_codigo codigo", "max(l.loc_descripcion)", "f.cia_codigo,f.loc_codigo",
     "f.cia_codigo,sum(f.fac_neto) desc,f.loc_codigo"},
    {"Vendedor", "f.ven_codigo codigo", "max(v.ven_nombre)", "f.cia_codigo,f.ven_codigo",
     "f.cia_codigo,sum(f.fac_neto) desc,f.ven_codigo"},
};

// Shared by the grid and the export; the field names must match the column aliases in getreporte's
// select.
constexpr ReportColumn kColumnas[] = {
    {"descripcion", "Compañía", 260},
    {"tdo_codigo", "Tipo FT", 80},
    {"fac_subtotal", "Subtotal", 110, Mask::Amount},
    {"fac_itbis", "ITBIS", 100, Mask::Amount},
    {"fac_neto", "Neto", 110, Mask::Amount},
    {"fac_costo", "Costo", 110, Mask::Cost},
    {"fac_utilidad_bruta", "Utilidad", 110, Mask::Cost},
    {"fac_margen_bruto", "Utilidad/Costo", 100, Mask::Amount},
};

}  // namespace

Tfframeestadisticasventas::Tfframeestadisticasventas(ui::Control* parent, std::string instanceName)
    : StatisticsFrame(parent, std::move(instanceName),
                      {.title = "Estadísticas de ventas",
                       .grupos = {"Compañía", "División", "Localidad", "Vendedor"},
                       .lblfin = "lblfin",
                       .dtpfin = "dtpfin",
                       .height = 120}) {
  core::TUniMainModule& mm = core::UniMainModule();
  for (db::Query* q : {&qryventas, &qrydivision, &qryvendedor}) q->SetConnection(&mm.dbConnection);
  SetBounds(0, 0, 1000, 560);
  dtpfin.label.SetBounds(400, 58, 90, 20);
  dtpfin.SetBounds(490, 58, 120, 24);
  rgtipo.SetBounds(8, 76, 300, 40);
  rgtipo.SetItems({"Todas", "Crédito", "Contado"});
  rgtipo.SetColumns(3);
  rgtipo.SetItemIndex(Todas);
  UniButton2.SetBounds(630, 30, 40, 28);
  UniButton2.SetIcon("search");
  UniButton3.SetBounds(680, 30, 90, 28);
  UniButton4.SetBounds(780, 30, 70, 28);
  UniButton1.SetBounds(860, 30, 90, 28);

  pnlmas.SetBounds(400, 90, 380, 140);
  pnlmas.SetBorder(true);
  pnlmas.SetCssClass("over");  // shown over the grid, not under it
  ui::Layout rows({.top = 8, .labelWidth = 80, .controlWidth = 280});
  rows.Row(dblcompania).Row(dbldivision).Row(dblvendedor);
  UniButton5.SetBounds(8, 100, 40, 28);
  UniButton5.SetIcon("ok");
  UniButton6.SetBounds(56, 100, 40, 28);
  UniButton6.SetIcon("close");
  pnlmas.Hide();

  dbldivision.SetList(&qrydivision, "div_codigo", "div_descripcion");
  dblvendedor.SetList(&qryvendedor, "ven_codigo", "ven_nombre");

  ShowIn(gridventas, qryventas, kColumnas);

  dblcompania.OnChange = ui::Bind(this, &Tfframeestadisticasventas::dblcompaniaChange);
  dbldivision.OnChange = ui::Bind(this, &Tfframeestadisticasventas::dbldivisionChange);
  // The pickers of pnlmas are not in this list: the company and the division have handlers that
  // reload the dependent lists, and the salesperson has none, so picking there leaves the shown
  // rows in place.
  for (ui::ChangingControl* c :
       std::initializer_list<ui::ChangingControl*>{&dtpinicio, &dtpfin, &rgGrupo, &rgtipo})
    c->OnChange = ui::Bind(this, &Tfframeestadisticasventas::FiltroChange);
  UniButton2.OnClick = ui::Bind(this, &Tfframeestadisticasventas::getreporte);
  UniButton3.OnClick = ui::Bind(this, &Tfframeestadisticasventas::UniButton3Click);
  UniButton4.OnClick = ui::Bind(this, &Tfframeestadisticasventas::UniButton4Click);
  UniButton4.SetCssClass("opens-panel");
  UniButton5.OnClick = ui::Bind(this, &Tfframeestadisticasventas::UniButton5Click);
  UniButton6.OnClick = ui::Bind(this, &Tfframeestadisticasventas::UniButton6Click);
}

// The order matters: getreporte checks the period and reads the company, so the dates and the
// picker must be set first, and dblcompaniaChange needs the company's key to fill the dependent
// lists.
void Tfframeestadisticasventas::UniFrameCreate() {
  ShowToday();
  dblcompania.Open(core::UniMainModule().gs_cia_codigo);
  dblcompaniaChange();
  getreporte();
}

Tfframeestadisticasventas::Filtro Tfframeestadisticasventas::Value() const {
  // Checked before the other choices are read, so a refused period ends getreporte before it
  // touches qryventas.
  const Periodo p = CheckedPeriod();
  // With no sale type marked ItemIndex is negative and counts as Todas, which lets getreporte use
  // the type as an index into the radio's items.
  return {.desde = p.desde,
          .hasta = p.hasta,
          .grupo = static_cast<Grupo>(Grouping()),
          .tipo = rgtipo.ItemIndex() < 0 ? Todas : static_cast<Tipo>(rgtipo.ItemIndex()),
          .lugar = {.cia = dblcompania.KeyValue(), .div = dbldivision.KeyValue()},
          .vendedor = dblvendedor.KeyValue()};
}

// Builds the statement in SQL order: select, joins, conditions, group by, order by; then binds the
// values and opens it. A condition added later must go in before the group by line.
void Tfframeestadisticasventas::getreporte() {
  const Filtro f = Value();
  const Agrupacion& a = kAgrupaciones[f.grupo];
  Statement s(qryventas);
  // For División the line reads "select f.cia_codigo,d.div_codigo codigo,". A group with net 150
  // and cost 100 shows a profit of 50 and a margin of (50/100)*100 = 50; the factor 1.0 keeps the
  // division from being done in integers.
  s.Line(std::string("select f.cia_codigo,") + a.codigo + ",")
      .Line("max(cast(:tipo as varchar(20))) tdo_codigo,")
      .Line("sum(f.fac_subtotal) fac_subtotal,sum(f.fac_neto) fac_neto,")
      .Line("sum(f.fac_costo_tienda) fac_costo,")
      .Line("sum(f.fac_neto)-sum(f.fac_costo_tienda) fac_utilidad_bruta,")
      // A group without cost has no percentage; the other groups still show.
      .Line(
          "((sum(f.fac_neto)-sum(f.fac_costo_tienda))*1.0/nullif(sum(f.fac_costo_tienda),0))*100 "
          "fac_margen_bruto,")
      .Line(std::string(a.descripcion) + " descripcion,sum(f.fac_impuesto) fac_itbis")
      .Line("from bi_facturas_devoluciones f")
      .Line("inner join bi_vendedores v on f.ven_codigo = v.ven_codigo")
      .Line("inner join bi_localidades l on f.loc_codigo = l.loc_codigo")
      .Line("inner join bi_divisiones d on l.div_codigo = d.div_codigo")
      .Line("inner join companias cia on f.cia_codigo = cia.cia_codigo")
      .Line("where f.fecha between :fechainicio and :fechafin")
      .Line("and f.fac_estado = 'A'")
      .Line("and coalesce(l.loc_indicador_estadisticas,'N') = 'S'")
      .Scope(ScopePolicy::UserCompanies, f.lugar,
             {.cia = "f.cia_codigo", .div = "l.div_codigo", .loc = "", .alm = ""})
      .Equals("f.ven_codigo", f.vendedor);
  // Todas matches neither test, so no condition is added and both kinds of sale are summed.
  if (f.tipo == Credito) s.Line("and f.fac_condicion_venta = 'CREDITO'");
  if (f.tipo == Contado) s.Line("and f.fac_condicion_venta = 'CONTADO'");
  s.Line(std::string("group by ") + a.groupBy).Line(std::string("order by ") + a.orderBy);
  // The radio's caption, not a column of the invoices, fills tdo_codigo: with Credito each row
  // shows "Crédito".
  s.query().ParamByName("tipo").SetAsString(rgtipo.Items()[f.tipo]);
  s.Date("fechainicio", f.desde).Date("fechafin", f.hasta);
  s.Open();
}

// The company's divisions, and its salespeople of the division chosen.
void Tfframeestadisticasventas::dblcompaniaChange() {
  OpenDimension(dbldivision, qrydivision, "bi_divisiones", {.cia = dblcompania.KeyValue()},
                "div_descripcion");
  // The salesperson list is narrowed by the division, so it is reloaded after the divisions are.
  dbldivisionChange();
}

// Also reached from dblcompaniaChange, so a change of company refreshes the salespeople through
// the same path.
void Tfframeestadisticasventas::dbldivisionChange() {
  OpenDimension(dblvendedor, qryvendedor, "bi_vendedores",
                {.cia = dblcompania.KeyValue(), .div = dbldivision.KeyValue()}, "ven_nombre");
}

// The export relies on this: its title is taken from the grouping marked at that moment, so rows
// summed by another grouping must not stay open.
void Tfframeestadisticasventas::FiltroChange() { qryventas.Close(); }

// With item 3 marked the result is "VENTAS POR VENDEDOR".
std::string Tfframeestadisticasventas::TituloExportacion() const {
  return "VENTAS POR " + util::UpperAccented(kAgrupaciones[Grouping()].caption);
}

void Tfframeestadisticasventas::UniButton3Click() {
  ExportGrid(qryventas, kColumnas, "RESUMEN DE VENTAS", TituloExportacion());
}

void Tfframeestadisticasventas::UniButton4Click() { pnlmas.Show(); }

void Tfframeestadisticasventas::UniButton5Click() {
  // Hidden before the run, so the panel is gone even when Value refuses the period.
  pnlmas.Hide();
  getreporte();
}

// Hides the panel without a run; the picks stay in their controls and count at the next
// getreporte.
void Tfframeestadisticasventas::UniButton6Click() { pnlmas.Hide(); }

void Tfframeestadisticasventas::UniButton1Click() { CloseOn(qryventas); }

}  // namespace balemo::reports
