/*
 * Ties a form's line, sub-line, brand and article boxes to their lists and to the article pick
 * list. The constructor only wires things up; Create, called afterwards, opens the lists for
 * Company(). From then on events drive it: a change of line reopens the sub-lines, leaving the
 * code looks up the name, and the pick list's two buttons go to Accept and Close. The settings
 * decide how those last two behave.
 */
#include "reports/common/articlefilter.h"

#include "core/articlecriteria.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::reports {

namespace {

constexpr core::CompanyListOf kLineas{R"sql(
select l.*, coalesce(l.lin_descripcion, '') || ' [' || l.lin_codigo || ']' lin_descripcion_codigo
from lineas l
where l.cia_codigo = :cia_codigo
order by l.lin_descripcion)sql",
                                      "LIN_CODIGO", "LIN_DESCRIPCION"};
constexpr core::CompanyListOf kMarcas{R"sql(
select m.*, coalesce(m.mar_descripcion, '') || ' [' || m.mar_codigo || ']' mar_descripcion_codigo
from marcas m
where m.cia_codigo = :cia_codigo
order by m.mar_descripcion)sql",
                                      "MAR_CODIGO", "MAR_DESCRIPCION"};

}  // namespace

// The handlers capture this, and the boxes and the picker are held by reference. The filter must
// therefore stay at one address, and both sides must live as long as events can arrive.
ArticleFilter::ArticleFilter(ArticleFilterSettings settings, ui::DBLookupComboBox& linea,
                             ui::DBLookupComboBox& sublinea, ui::DBLookupComboBox& marca, ui::Edit& codigo,
                             ui::Edit& descripcion, core::Tfframeconsultageneral& picker,
                             std::function<std::string()> company)
    : qrysublineas(&core::UniMainModule().dbConnection),
      settings_(settings),
      linea_(linea),
      lists_({{&qrylineas, &linea, &kLineas}, {&qrymarcas, &marca, &kMarcas}}, ""),
      codigo_(codigo),
      descripcion_(descripcion),
      picker_(picker),
      company_(std::move(company)) {
  qrysublineas.SQL.SetText(R"sql(
select s.*, coalesce(s.sbl_descripcion, '') || ' [' || s.sbl_codigo || ']' sbl_descripcion_codigo
from sublineas s
where s.cia_codigo = :cia_codigo
and s.lin_codigo = :lin_codigo
order by s.sbl_descripcion)sql");
  sublinea.SetList(&qrysublineas, "SBL_CODIGO", "SBL_DESCRIPCION");
  picker.SetList({"Productos", "articulos", "art_codigo", "art_descripcion", "art_estado", settings.campo3});
  linea.OnChange = [this](ui::Control&) { LineChange(); };
  codigo.OnExit = [this](ui::Control&) { CodeExit(); };
  picker.unibutton2.OnClick = [this](ui::Control&) { Accept(); };
  picker.unibutton1.OnClick = [this](ui::Control&) { Close(); };
}

void ArticleFilter::Create() {
  OpenLists();
  if (settings_.pickerInPanel) picker_.Show();
}

std::string ArticleFilter::Company() const {
  // The function is asked on each call, so a new company takes effect at the next OpenLists or
  // LineChange, not before. A blank answer falls back to the session's company too.
  const std::string cia = company_ ? company_() : std::string();
  return util::IsBlank(cia) ? core::UniMainModule().gs_cia_codigo : cia;
}

void ArticleFilter::OpenLists() {
  lists_.Open(Company());
  // The sub-lines belonged to a line of the earlier list; they stay closed until LineChange runs.
  qrysublineas.Close();
}

void ArticleFilter::ShowPicker() { picker_.Show(); }

void ArticleFilter::LineChange() {
  // Both keys are needed: the same line code under another company must not bring in its
  // sub-lines.
  core::detail::Reopen(qrysublineas, {{"cia_codigo", Company()}, {"lin_codigo", linea_.KeyValue()}});
}

void ArticleFilter::CodeExit() { core::ShowArticleName(codigo_, descripcion_, settings_.codeExitClearsName); }

void ArticleFilter::Accept() {
  if (!settings_.pickerInPanel) {
    picker_.Choose(codigo_, descripcion_);
    return;
  }
  db::Query& q = picker_.qryConsulta;
  // With no row to take, the code and the description keep what they held.
  if (!q.Active() || q.IsEmpty()) return;
  codigo_.SetText(q.FieldByName("codigo").AsString());
  descripcion_.SetText(q.FieldByName("descripcion").AsString());
}

void ArticleFilter::Close() {
  // The constructor put this method on the button, so the frame's own handler has to be called
  // from here.
  if (!settings_.pickerInPanel) picker_.unibutton1Click();
}

}  // namespace balemo::reports
