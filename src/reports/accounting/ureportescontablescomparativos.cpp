/*
 * Builds and shows a monthly statement as a pivot of statement lines against month ends, and sends
 * that pivot to a spreadsheet. The constructor fixes the pivot's layout and the statement in
 * qrydatos, which reads bi_reporte_contable for one user and one report code. On a run, CheckDates
 * tests the range, Compute hands the choices to ComputeMonthlyStatement, and Display opens the
 * rows through grouped. btnprintClick exports what Display left in the memo and the pivot.
 */
#include "reports/accounting/ureportescontablescomparativos.h"

#include "core/gridexport.h"
#include "core/uunimainmodule.h"

namespace balemo::reports::accounting {

Tfreportescontablescomparativos& freportescontablescomparativos() {
  return ui::GetFormInstance<Tfreportescontablescomparativos>();
}

Tfreportescontablescomparativos::Tfreportescontablescomparativos()
    : TAccountingForm("freportescontablescomparativos", "mayor", kMonthlyWorkTable) {
  core::TUniMainModule& m = core::UniMainModule();
  PlaceFilters(&chkacumulado);
  pnlbuzon.SetAlign(ui::Align::Left);
  memtitle.SetAlign(ui::Align::Top);
  memtitle.SetHeight(110);
  memtitle.SetReadOnly(true);
  memtitle.SetFontColor("#ffffff");
  pivotG.SetAlign(ui::Align::Client);
  // A line is its order, then 3 blanks when bold or 12 otherwise, then its
  // text; a month end is "[2024-1] Enero".
  qrydatos.SQL.SetText(R"sql(select bi.*,
       concat('[', c.ano, '-', c.mes, '] ', c.mesenletra) mesenletra,
       concat(bi.rcd_orden, case when bi.rcd_indicador_negrita = 'S' then '   ' else '            ' end,
              bi.rcd_descripcion) orden_descripcion
  from bi_reporte_contable bi
 inner join calendario c on c.fecha = bi.fecha
 where bi.usr_codigo = :usr_codigo
   and bi.rc_codigo = :rc_codigo)sql");
  pivotG.SetDataSource(&grouped);
  pivotG.Rows().levels = {{.field = "orden_descripcion", .header = "Descripción", .orderField = "rcd_orden"}};
  pivotG.Rows().subtotals = ui::TotalsPosition::None;
  pivotG.Rows().grandTotals = ui::TotalsPosition::None;
  // Months sort by fecha and not by their caption, because as text "[2024-10]" would come before
  // "[2024-2]".
  pivotG.Columns().levels = {{.field = "mesenletra", .header = "Mes", .orderField = "fecha"}};
  pivotG.Columns().subtotals = ui::TotalsPosition::None;
  pivotG.AddDataField("ano_actual", "").format = "0,0";
  btnprint.OnClick = ui::Bind(this, &Tfreportescontablescomparativos::btnprintClick);

  // The session company and its first division.
  dblcompania.SetKeyValue(m.gs_cia_codigo);
  opendivisiones();
  if (!qrydivision.IsEmpty()) {
    qrydivision.First();
    dbldivision.SetKeyValue(qrydivision.FieldByName("div_codigo").AsString());
  }
}

void Tfreportescontablescomparativos::CheckDates() const {
  TAccountingForm::CheckDates();
  // An empty end date passes this test. With a date, the leap year counts: 28/02/2023 is accepted,
  // 28/02/2024 is refused and 29/02/2024 is accepted.
  const auto fin = dtpfin.AsDateTime();
  if (fin && fin->Day() != DaysInMonth(fin->Year(), fin->Month())) ui::Refuse(dtpfin, kSoloMesesCompletos);
}

RunLog Tfreportescontablescomparativos::Compute(const StatementChoice& choice) {
  return ComputeMonthlyStatement(core::UniMainModule().dbConnection, work,
                                 {choice, Desde(), Hasta(), chkacumulado.Checked()});
}

void Tfreportescontablescomparativos::Display() {
  memtitle.SetText("\n" + dblcompania.Text() + "\n\n" + dblreporte.Text() + "\n\nDESDE EL " + dtpinicio.Text() +
                   "  HASTA EL " + dtpfin.Text());
  pivotG.SetTitle("");
  BindDatos();
  // The statement still has :usr_codigo and :rc_codigo to fill, so the binding stays ahead of the
  // opening.
  grouped.SetStatement(qrydatos);
  grouped.Open();
}

void Tfreportescontablescomparativos::btnprintClick() {
  // Without an open, non-empty result the handler stops here, so nothing is exported and membuzon
  // keeps its text.
  if (!Shows()) ui::Abort();
  core::ExportToExcel(dblreporte.Text(), memtitle.Lines(), pivotG);
  membuzon.Clear();
}

}  // namespace balemo::reports::accounting
