/*
 * Builds and runs one SQL statement for the income statistics, shaped by a table with one entry
 * per grouping. The frame's filters become a Filtro, its grupo picks the table entry, and
 * getreporte writes the text, binds the dates and opens qrycobros. Opening triggers AfterOpen,
 * which fills the subtotal the grid shows. The window holding the frame calls UniFrameCreate to
 * start and UniButton1Click to finish.
 */
#include "reports/statistics/uframeestadisticascobros.h"

#include "core/uunimainmodule.h"
#include "reports/common/reportform.h"
#include "reports/common/statement.h"

namespace balemo::reports {

namespace {

// How a grouping differs from the grouping by company.
struct AgrupacionCobros {
  // Carries the alias codigo, so the final order by works for each grouping.
  const char* codigo;
  // Taken with max because the name is not among the group by columns.
  const char* descripcion;
  const char* correlacion;  // the late-charge lines of the row's group
  const char* groupBy;
  bool facturasContado;  // the cash invoices are listed too
};
// Indexed by Grupo, so the entries must keep the order of that enum. The expressions use alias c,
// which both selects of the union give to their view.
constexpr AgrupacionCobros kAgrupacionesCobros[] = {
    {"c.cia_codigo codigo", "max(c.cia_descripcion)", "", "c.cia_codigo,c.tdo_codigo", true},
    {"c.div_codigo codigo", "max(c.div_descripcion)", "and d.div_codigo = c.div_codigo",
     "c.cia_codigo,c.div_codigo,c.tdo_codigo", true},
    {"c.loc_codigo codigo", "max(c.loc_descripcion)", "and d.loc_codigo = c.loc_codigo",
     "c.cia_codigo,c.loc_codigo,c.tdo_codigo", true},
    {"c.cob_codigo_cxc codigo", "max(c.cob_nombre_cxc)", "and d.cob_codigo_cxc = c.cob_codigo_cxc",
     "c.cia_codigo,c.cob_codigo_cxc,c.tdo_codigo", false},
};

constexpr ReportColumn kColumnasCobros[] = {
    {"descripcion", "Compañía", 260},        {"tdo_codigo", "Tipo", 60},
    {"tdo_descripcion", "Descripción", 220}, {"cxc_subtotal", "Subtotal", 110, Mask::Amount},
    {"cxc_mora", "Mora", 100, Mask::Amount}, {"cxc_total", "Total", 110, Mask::Amount},
};

}  // namespace

Tfframeestadisticascobros::Tfframeestadisticascobros(ui::Control* parent, std::string instanceName)
    : StatisticsFrame(parent, std::move(instanceName),
                      {.title = "Estadísticas de Ingresos",
                       .grupos = {"Compañía", "División", "Localidad", "Cobrador"},
                       .lblfin = "lblfecha",
                       .dtpfin = "dtpfecha",
                       .height = 84}) {
  qrycobros.SetConnection(&core::UniMainModule().dbConnection);
  SetBounds(0, 0, 900, 520);
  dtpfin.label.SetBounds(400, 56, 90, 20);
  dtpfin.SetBounds(490, 56, 120, 24);
  chkcompania.SetBounds(620, 30, 130, 24);
  UniButton2.SetBounds(760, 30, 40, 28);
  UniButton2.SetIcon("search");
  UniButton1.SetBounds(810, 30, 80, 28);

  ShowIn(gridcobros, qrycobros, kColumnasCobros);

  UniButton2.OnClick = ui::Bind(this, &Tfframeestadisticascobros::getreporte);
  // What was received without the late charges.
  qrycobros.AfterOpen = [](db::Query& q) {
    // The statement returns cxc_subtotal as 0 and the real figure is set here: a total of 1000
    // with 50 of late charges gives 950. The closing First puts the cursor back on the first row
    // for the grid.
    for (q.First(); !q.Eof(); q.Next())
      q.SetCalculated("cxc_subtotal",
                      db::Value(q.FieldByName("cxc_total").AsFloat() - q.FieldByName("cxc_mora").AsFloat()));
    q.First();
  };
}

// The dates have to be set before the report runs, since getreporte reads its period from them.
void Tfframeestadisticascobros::UniFrameCreate() {
  ShowToday();
  getreporte();
}

Tfframeestadisticascobros::Filtro Tfframeestadisticascobros::Value() const {
  const Periodo p = CheckedPeriod();
  // The cast relies on the captions given to the base constructor standing in the same order as
  // Grupo: index 2 is "Localidad" in both.
  return {.desde = p.desde,
          .hasta = p.hasta,
          .grupo = static_cast<Grupo>(Grouping()),
          .todasLasCompanias = chkcompania.Checked()};
}

void Tfframeestadisticascobros::getreporte() {
  const Filtro f = Value();
  core::TUniMainModule& mm = core::UniMainModule();
  const AgrupacionCobros& a = kAgrupacionesCobros[f.grupo];
  const bool porCompania = f.grupo == Compania;
  Statement s(qrycobros);
  // Every company linked to the user, or the session company alone.
  const auto alcance = [&] {
    if (f.todasLasCompanias) {
      s.Line("and c.cia_codigo in (select cia_codigo from usuario_compania where usr_codigo = :usr_codigo)");
      s.query().ParamByName("usr_codigo").SetAsString(mm.gs_usuario);
    } else {
      s.Scope(ScopePolicy::SessionCompany, {}, {.cia = "c.cia_codigo", .div = "", .loc = "", .alm = ""});
    }
  };
  // For Localidad this reads "select c.cia_codigo,c.loc_codigo codigo,c.tdo_codigo,...". The late
  // charges come from a subquery because they are detail lines: joining them would repeat each
  // document's amount in the sum. Coalesce turns a group without charges into 0, which keeps the
  // subtraction in AfterOpen valid.
  s.Line(std::string("select c.cia_codigo,") + a.codigo +
         ",c.tdo_codigo,sum(c.cxc_monto_original) cxc_total,")
      .Line("coalesce((select sum(d.dcc_cargo) from viewtransaccion_cxc_detalle d")
      .Line("where d.cia_codigo = c.cia_codigo and d.tdo_codigo = c.tdo_codigo");
  // Without this condition each division would show the whole company's charges: with 30 in one
  // and 20 in the other, both rows would say 50. The company grouping needs none, as the subquery
  // already matches the company.
  if (*a.correlacion) s.Line(a.correlacion);
  s.Line(porCompania ? "and ((d.tdo_tipo = 'RI' or d.tdo_tipo = 'FT') and d.tdo_debito_credito = 'C')"
                     : "and (d.tdo_tipo in ('RI','FT') and d.tdo_debito_credito = 'C')")
      .Line("and d.cxc_fecha between :dfecha and :hfecha")
      .Line("and d.cxc_estado = 'A'")
      .Line(std::string("),0) cxc_mora,max(c.tdo_descripcion) tdo_descripcion,") + a.descripcion +
            " descripcion,")
      .Line("0 cxc_subtotal");
  s.Line("from vwtransacciones_cxc c").Line("where c.cxc_fecha between :fechainicio and :fechafin");
  if (porCompania)
    s.Line("and ((c.tdo_tipo = 'RI' or c.tdo_tipo = 'FT')")
        .Line("and c.tdo_debito_credito = 'C' and c.tdo_ind_cuadre_caja = 'S')");
  else
    s.Line("and (c.tdo_tipo in ('RI','FT')").Line("and c.tdo_debito_credito = 'C')");
  s.Line("and c.cxc_estado = 'A'").Line("and c.loc_indicador_estadisticas = 'S'");
  alcance();
  s.Line(std::string("group by ") + a.groupBy);
  // Adds the invoices whose type does not affect receivables, with late charges fixed at 0. The
  // columns must match the first select in number and order. The grouping by collector leaves this
  // part out.
  if (a.facturasContado) {
    s.Line("union")
        .Line(std::string("select c.cia_codigo,") + a.codigo + ",c.tdo_codigo,sum(c.fac_neto) cxc_total,")
        .Line(std::string("0 cxc_mora,max(c.tdo_descripcion) tdo_descripcion,") + a.descripcion +
              " descripcion,")
        .Line("0 cxc_subtotal")
        .Line("from viewfacturas c")
        .Line("where c.fac_fecha between :dfechaf and :hfechaf")
        .Line("and c.tdo_afecta_cxc = 'N'")
        .Line("and c.fac_estado = 'A'")
        .Line("and c.loc_indicador_estadisticas = 'S'");
    alcance();
    s.Line(std::string("group by ") + a.groupBy);
  }
  // Named by the result's columns, which both parts of the union share.
  s.Line("order by cia_codigo,codigo,tdo_codigo");
  const DateTime desde = f.desde, hasta = f.hasta;
  // The subquery and the outer select name their period differently, so the same two dates are
  // bound twice.
  s.Date("dfecha", desde).Date("hfecha", hasta).Date("fechainicio", desde).Date("fechafin", hasta);
  // These parameters exist in the text only when the invoice part was added, hence the same
  // condition as above.
  if (a.facturasContado) s.Date("dfechaf", desde).Date("hfechaf", hasta);
  s.Open();
}

// The holding window calls this from its own handler for the button, before it closes itself.
void Tfframeestadisticascobros::UniButton1Click() { CloseOn(qrycobros); }

}  // namespace balemo::reports
