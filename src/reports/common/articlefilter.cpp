#include "reports/common/articlefilter.h"

#include "core/articlecriteria.h"
#include "core/uunimainmodule.h"

namespace balemo::reports {

ArticleFilter::ArticleFilter(ArticleFilterSettings settings, ui::DBLookupComboBox& linea,
                             ui::DBLookupComboBox& sublinea, ui::Edit& codigo, ui::Edit& descripcion,
                             core::Tfframeconsultageneral& picker, std::function<std::string()> company)
    : settings_(settings),
      linea_(linea),
      codigo_(codigo),
      descripcion_(descripcion),
      picker_(picker),
      company_(std::move(company)) {
  core::TUniMainModule& m = core::UniMainModule();
  linea.SetList(&m.qrylineas, "LIN_CODIGO", "LIN_DESCRIPCION");
  sublinea.SetList(&m.qrysublineas, "SBL_CODIGO", "SBL_DESCRIPCION");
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

void ArticleFilter::OpenLists() {
  core::TUniMainModule& m = core::UniMainModule();
  const std::string cia = company_ ? company_() : std::string();
  m.Openquery(m.qrylineas, "", cia);
  m.Openquery(m.qrymarcas, "", cia);
  m.qrysublineas.Close();
}

void ArticleFilter::ShowPicker() { picker_.Show(); }

void ArticleFilter::LineChange() { core::OpenSublines(linea_, company_ ? company_() : std::string()); }

void ArticleFilter::CodeExit() { core::ShowArticleName(codigo_, descripcion_, settings_.codeExitClearsName); }

void ArticleFilter::Accept() {
  if (!settings_.pickerInPanel) {
    picker_.Choose(codigo_, descripcion_);
    return;
  }
  db::Query& q = picker_.qryConsulta;
  if (!q.Active() || q.IsEmpty()) return;
  codigo_.SetText(q.FieldByName("codigo").AsString());
  descripcion_.SetText(q.FieldByName("descripcion").AsString());
}

void ArticleFilter::Close() {
  if (!settings_.pickerInPanel) picker_.unibutton1Click();
}

}  // namespace balemo::reports
