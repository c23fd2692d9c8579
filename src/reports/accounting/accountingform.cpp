/*
 * Runs an accounting statement from the filters and leaves the calculation and the display to the
 * derived form. A click on btnok clears the last log, checks the choices and dates, holds the
 * buttons, calls Compute, stores its messages and then calls Display. The constructor neither
 * places the filter controls nor gives qrydatos its SQL, so the derived form has to do both before
 * a run.
 */
#include "reports/accounting/accountingform.h"

#include <filesystem>

#include "core/daterange.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::reports::accounting {

// The work table is named from the user and the suffix, which keeps the runs of different users
// apart.
TAccountingForm::TAccountingForm(std::string name, std::string tipo, std::string_view workSuffix)
    : ReportForm(std::move(name)),
      work("", core::UniMainModule().gs_usuario, workSuffix),
      tipo_(std::move(tipo)) {
  core::TUniMainModule& m = core::UniMainModule();
  for (db::Query* q : {&qrydivision, &qryrc, &qrydatos}) q->SetConnection(&m.dbConnection);
  SetCaption("Reportes preconfigurados");
  SetClientSize(1000, 620);
  pnlfiltro.SetAlign(ui::Align::Top);
  pnlfiltro.SetCollapsible(true);
  btnok.SetIcon("refresh");
  // The log takes a band of its own, so the result never covers it.
  pnlbuzon.SetBorder(true);
  pnlbuzon.SetAlign(ui::Align::Bottom);
  pnlbuzon.SetBounds(0, 0, 620, 300);
  membuzon.SetBounds(8, 8, 604, 248);
  membuzon.SetReadOnly(true);
  UniButton1.SetBounds(8, 264, 100, 26);
  pnlbuzon.Hide();
  imgbuzon.SetEnabled(false);
  // The log's picture is the menu's red mailbox.
  const std::string picture = m.gsPathApp + "images/buzon_rojo.jpg";
  if (std::filesystem::exists(picture)) imgbuzon.LoadFromFile(picture);

  // The user's companies only; the divisions of the chosen one.
  dbldivision.SetList(&qrydivision, "div_codigo", "div_descripcion");
  dblreporte.SetList(&qryrc, "rc_codigo", "rc_nombre");
  qrydivision.SQL.SetText(R"sql(select d.*, d.descripcion div_descripcion
  from divisiones d
 where d.cia_codigo = :cia_codigo
 order by d.descripcion)sql");
  // Only the column is lowered, so the tipo given to the constructor has to be in lower case
  // already.
  qryrc.SQL.SetText("select * from reporte_contable where lower(tipo) = :tipo order by rc_nombre");
  qryrc.ParamByName("tipo").SetAsString(tipo_);

  btnok.OnClick = ui::Bind(this, &TAccountingForm::btnokClick);
  dblcompania.OnChange = [this](ui::Control&) { dblcompaniaChange(); };
  imgbuzon.OnClick = [this](ui::Control&) { imgbuzonClick(); };
  UniButton1.OnClick = [this](ui::Control&) { UniButton1Click(); };
  CloseOnExit({&qrydivision, &qrydatos, &qryrc, &dblcompania.qrycompanias()});
  ExpandMenuOnExit();

  const DateTime hoy = m.ServerToday();
  ShowDate(dtpinicio, hoy);
  ShowDate(dtpfin, hoy);
  // The companies open before opendivisiones, which reads the chosen company's key to bind its
  // query.
  dblcompania.Open();
  qryrc.Open();
  opendivisiones();
}

void TAccountingForm::PlaceFilters(ui::CheckBox* extra) {
  ui::Layout rows({.labelHeight = 18, .labelGap = 2, .rowHeight = 26});
  rows.Fields({{dtpinicio, 110}, {dtpfin, 110}, {dblcompania, 200}, {dbldivision, 170}, {dblreporte, 220}});
  rows.Beside(chkanoanterior, ui::CaptionWidth(chkanoanterior.Caption()) + 30, 24);
  if (extra) rows.Beside(*extra, ui::CaptionWidth(extra->Caption()) + 30, 24);
  rows.Beside(pnlok, 120, 30);
  rows.Beside(imgbuzon, 40, 30);
  btnok.SetBounds(2, 1, 40, 28);
  btnprint.SetBounds(46, 1, 70, 28);
  // Taken from the layout's position, so it has to follow the last control; the height then fits
  // however many rows the filters needed.
  pnlfiltro.SetHeight(rows.Top() + 4);
}

// The choice is dropped first because a division belongs to one company: the old code could
// otherwise stay selected and go into Choice with the new company.
void TAccountingForm::opendivisiones() {
  dbldivision.SetKeyValue("");
  qrydivision.Close();
  qrydivision.ParamByName("cia_codigo").SetAsString(dblcompania.KeyValue());
  qrydivision.Open();
}

void TAccountingForm::dblcompaniaChange() { opendivisiones(); }

// A division of blanks becomes an empty string, so the engine sees one form of "none chosen". A
// statement key that is not a number becomes 0.
StatementChoice TAccountingForm::Choice() const {
  StatementChoice c;
  c.cia = dblcompania.KeyValue();
  c.div = util::IsBlank(dbldivision.KeyValue()) ? std::string() : dbldivision.KeyValue();
  c.usr = core::UniMainModule().gs_usuario;
  c.rc = util::ParseInteger(dblreporte.KeyValue()).value_or(0);
  return c;
}

DateTime TAccountingForm::Desde() const { return dtpinicio.AsDateTime().value_or(DateTime()); }
DateTime TAccountingForm::Hasta() const { return dtpfin.AsDateTime().value_or(DateTime()); }

// A derived form that overrides this must call it too, or these three checks are lost.
void TAccountingForm::CheckDates() const {
  core::CheckDateRange(dtpinicio, dtpfin);
  for (const ui::DateEdit* box : {&dtpinicio, &dtpfin}) core::CheckHasYearBefore(*box, kAnioUnoSinAnterior);
  core::CheckRangeUnderAYear(dtpinicio, dtpfin);
}

void TAccountingForm::btnokClick() {
  membuzon.Clear();
  pnlbuzon.Hide();
  imgbuzon.SetEnabled(false);
  if (util::IsBlank(dblreporte.KeyValue()) || util::IsBlank(dblcompania.KeyValue())) ui::Abort();
  CheckDates();
  // Whatever happens, the buttons come back.
  struct Held {
    TAccountingForm& f;
    // The buttons are released by the destructor, so they come back even when Compute or Display
    // throws. The object is created after the checks, so a refused run never disables anything.
    explicit Held(TAccountingForm& form) : f(form) {
      for (ui::Control* c : {static_cast<ui::Control*>(&f.pnlok), static_cast<ui::Control*>(&f.btnok),
                             static_cast<ui::Control*>(&f.btnprint)})
        c->SetEnabled(false);
    }
    ~Held() {
      for (ui::Control* c : {static_cast<ui::Control*>(&f.pnlok), static_cast<ui::Control*>(&f.btnok),
                             static_cast<ui::Control*>(&f.btnprint)})
        c->SetEnabled(true);
    }
  } held(*this);
  const RunLog log = Compute(Choice());
  if (!log.empty()) {
    std::string text;
    for (const std::string& l : log) {
      // Compares addresses, not texts, to recognise the first message: two equal messages "a" and
      // "a" still get a line break between them.
      if (&l != &log.front()) text += '\n';
      text += l;
    }
    membuzon.SetText(text);
    // The log is filled but not opened; the picture becomes clickable and the user decides.
    imgbuzon.SetEnabled(true);
  }
  Display();
  // Has to follow Display, since Shows by default looks at the rows in qrydatos. A run without
  // rows leaves the filters open for another try.
  pnlfiltro.SetCollapsed(Shows());
}

// Closing first also drops the rows of the previous run. The SQL must already contain :usr_codigo
// and :rc_codigo, and the statement is the one selected now, not one remembered from the run.
void TAccountingForm::BindDatos() {
  qrydatos.Close();
  qrydatos.ParamByName("usr_codigo").SetAsString(core::UniMainModule().gs_usuario);
  qrydatos.ParamByName("rc_codigo").SetAsInteger(Choice().rc);
}

void TAccountingForm::OpenDatos() {
  BindDatos();
  qrydatos.Open();
}

}  // namespace balemo::reports::accounting
