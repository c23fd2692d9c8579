/*
 * Edits the desktop program's option groups one at a time: the start of the form or the search
 * frame gives a code, and openGrupoOpciones opens the group that has it. UniFormCreate reads the
 * offered options from the template query into opciones_ once. ListaOpciones hands out that list,
 * so it is filled before getOpciones is called.
 */
#include "core/uusuariosygruposcs.h"

#include "core/markup.h"
#include "core/services_internal.h"
#include "core/uunimainmodule.h"

namespace balemo::core {

using namespace ui;
using detail::Trim;

namespace {

// The module the groups are searched under. The menu query in the constructor repeats it as a
// literal, so the two have to change together.
constexpr const char* kModuloCS = "KTV";

// Descriptions the desktop editor once stored wrapped for display come back as text.
std::string Descripcion(const std::string& stored) {
  std::string s = stored;
  static const std::string kPre = "<pre>&nbsp;", kFin = "</pre>";
  // For "<pre>&nbsp;Ventas</pre>", 23 characters long, the prefix takes 11 and the closing tag 6,
  // which leaves the 6 of "Ventas". The length check guarantees that the two ends do not overlap,
  // so the count given to substr cannot wrap below zero. Text without both ends goes through
  // PlainText instead.
  if (s.rfind(kPre, 0) == 0 && s.size() >= kPre.size() + kFin.size() &&
      s.compare(s.size() - kFin.size(), kFin.size(), kFin) == 0)
    return s.substr(kPre.size(), s.size() - kPre.size() - kFin.size());
  return PlainText(s);
}

}  // namespace

TfusuariosygruposCS& fusuariosygruposCS() { return GetFormInstance<TfusuariosygruposCS>(); }

TfusuariosygruposCS::TfusuariosygruposCS()
    : TOptionGroupForm("fusuariosygruposCS", kModuloCS, 1), qrymenu(&UniMainModule().dbConnection) {
  SetCaption("Usuarios y grupos de usuarios [Escritorio]");
  btnGrupo.SetBounds(356, 8, 34, 28);
  btnGrupo.SetIcon("search");
  btnGrupo.SetHint("Ver grupos");
  btnGrupo.SetShowHint(true);
  framegrupos.lbltitulo.SetCaption("Grupos o perfiles de usuarios");

  // One group at a time, found by its code.
  qrygrupo_opciones.SQL.SetText(R"sql(
    select *
    from grupo_opciones
    where modulo = :modulo
    and companiaid = :cia_codigo
    and codigo = :codigo
    order by codigo)sql");

  // The maker's user BALEMO: its desktop groups are the template of the desktop menu.
  qrymenu.SQL.SetText(R"sql(
    select g.id_grupo_opciones,g.cia_codigo,g.cia_descripcion,g.modulo,g.codigo,g.descripcion,g.comentario,
    gou.usuarioid,
    u.usr_codigo,u.usr_nombre,
    god.id_opcion,god.descripcion_opcion,god.opcion_visible,god.item
    from viewgrupo_opciones g inner join grupo_opciones_usuario gou on
    gou.id_grupo_opciones = g.id_grupo_opciones inner join usuarios u on
    u.usuarioid = gou.usuarioid inner join grupo_opciones_detalle god on
    god.id_grupo_opciones = g.id_grupo_opciones
    where g.modulo = 'KTV'
    and u.usr_codigo in ('BALEMO')
    and g.cia_codigo = :cia_codigo
    order by god.item)sql");

  OnCreate = Bind(this, &TfusuariosygruposCS::UniFormCreate);
  btnGrupo.OnClick = Bind(this, &TfusuariosygruposCS::btnGrupoClick);
  btnGrupo.SetCssClass("opens-panel");
  framegrupos.unibutton2.OnClick = Bind(this, &TfusuariosygruposCS::framegruposunibutton2Click);
  UniDBEdit1.OnExit = Bind(this, &TfusuariosygruposCS::UniDBEdit1Exit);
}

void TfusuariosygruposCS::UniFormCreate() {
  TUniMainModule& m = UniMainModule();
  framegrupos.SetLeft(25);
  framegrupos.SetTop(5);
  framegrupos.SetCssClass("over");  // the group search covers the group's fields until one is chosen
  framegrupos.aTabla = "grupo_opciones";
  framegrupos.aCampoCodigo = "codigo";
  framegrupos.aCampoDescripcion = "descripcion";
  OpenUsuariosCompania();

  qrymenu.Close();
  qrymenu.ParamByName("cia_codigo").SetAsString(m.gs_cia_codigo);
  qrymenu.Open();
  opciones_.clear();
  for (qrymenu.First(); !qrymenu.Eof(); qrymenu.Next())
    opciones_.push_back({Trim(qrymenu.FieldByName("id_opcion").AsString()),
                         {Descripcion(qrymenu.FieldByName("descripcion_opcion").AsString())}});
  getOpciones();
  openGrupoOpciones("000");
}

void TfusuariosygruposCS::openGrupoOpciones(const std::string& aCodigo) {
  btnquitarClick();
  OpenGrupos(aCodigo);
}

// While the group is being edited getOpciones is not called; the base class's own handling runs in
// either case.
void TfusuariosygruposCS::qrygrupo_opcionesAfterScroll() {
  // The option list stays; only the flags follow the group.
  if (!dtsgrupo_opciones.Editing()) getOpciones();
  TOptionGroupForm::qrygrupo_opcionesAfterScroll();
}

void TfusuariosygruposCS::btnGrupoClick() {
  framegrupos.SetLeft(5);
  framegrupos.SetHeight(tabgrupos.Height() - 10);
  // Limits the search to the session company and this module, the same bounds qrygrupo_opciones
  // puts on a code, and is set before the search opens.
  framegrupos.aNarrowing = {{"companiaid", {CompaniaId()}}, {"modulo", {kModuloCS}}};
  framegrupos.OpenConsulta();
  framegrupos.Show();
}

// The frame's own click handling goes first; the code is then read from the current row of its
// query.
void TfusuariosygruposCS::framegruposunibutton2Click() {
  framegrupos.unibutton2Click();
  openGrupoOpciones(framegrupos.qryConsulta.FieldByName("codigo").AsString());
}

// Leaving the field while only browsing checks nothing.
void TfusuariosygruposCS::UniDBEdit1Exit() {
  if (dtsgrupo_opciones.Editing()) CheckCodigo();
}

}  // namespace balemo::core
