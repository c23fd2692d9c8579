/*
 * Lets the user narrow inventory transactions by type, place, supplier, article, period, format
 * and status. The location and warehouse lists run on queries held by the main module, which the
 * change handlers reopen as the user picks a division or an origin location. The supplier list and
 * the article search take turns on screen: opening the search hides the suppliers, and leaving it
 * either way brings them back.
 */
#include "inventory/documents/uframefiltrotransaccionesinventario.h"

#include "core/uunimainmodule.h"
#include "inventory/documents/documentfilters.h"
#include "platform/ui/layout.h"

namespace balemo::inventory {

using core::UniMainModule;

Tfframefiltrotransaccionesinventario::Tfframefiltrotransaccionesinventario(ui::Control* parent,
                                                                           std::string instanceName)
    : DocumentFilterFrame(parent, std::move(instanceName)) {
  SetBounds(0, 0, 1200, 500);
  SetColor("#ffffff");
  pnlfiltro.SetBounds(0, 0, 1200, 500);
  ui::Layout rows({.labelWidth = 120, .controlWidth = 300});
  rows.Row(dbltipodocmto)
      .Row(dbldivision)
      .Row(dbllocalidad)
      .Row(dblalmacen)
      .Row(editsuplidor)
      .Row(editproducto, 260)
      .Beside(UniButton1, 34)
      .Row(dtpinicio, 140)
      .Row(dtpfin, 140)
      .Row(cbFormato, 160)
      .Row(cbestado, 160)
      .Row(dbllocalidaddestino)
      .Row(dblalmacendestino);
  // The supplier list stands on the right; the article search, when called,
  // covers the whole panel.
  frasuplidor.SetBounds(rows.Right() + 20, 0, 520, 420);
  framearticulos.SetBounds(0, 0, 1200, 500);
  framearticulos.SetCssClass("over");  // the search covers the filter it fills in
  UniButton1.SetIcon("search");
  editproducto.SetReadOnly(true);
  editproducto.SetClearButton(true);
  cbFormato.SetItems({"Resumido", "Detallado"});
  // The constants are used as positions in the lists, so the order of the items must match their
  // values here and for the status below.
  cbFormato.SetItemIndex(Resumido);
  cbestado.SetItems({"Todas", "Pendientes", "Actualizadas", "Nulas"});
  cbestado.SetItemIndex(Todas);

  core::TUniMainModule& m = UniMainModule();
  // These queries belong to the main module, so reopening one affects whatever else is using it.
  ListOf(dbllocalidad, m.qryLocalidadesdivisionesusuario, "loc_codigo", "loc_descripcion_codigo");
  ListOf(dblalmacen, m.qryalmaceneslocalidadesusuario, "alm_codigo", "alm_descripcion");
  ListOf(dbllocalidaddestino, m.qryLocalidades, "loc_codigo", "loc_descripcion");
  ListOf(dblalmacendestino, m.qryalmacenes, "alm_codigo", "alm_descripcion");

  dbldivision.OnChange = ui::Bind(this, &Tfframefiltrotransaccionesinventario::dbldivisionChange);
  dbllocalidad.OnChange = ui::Bind(this, &Tfframefiltrotransaccionesinventario::dbllocalidadChange);
  dbllocalidaddestino.OnChange = ui::Bind(this, &Tfframefiltrotransaccionesinventario::dbllocalidadChange);
  UniButton1.OnClick = ui::Bind(this, &Tfframefiltrotransaccionesinventario::UniButton1Click);
  UniButton1.SetCssClass("opens-panel");
  // Both buttons of the embedded search are pointed at this frame, whose handlers call the
  // search's own methods and then restore the supplier list.
  framearticulos.UniButton2.OnClick =
      ui::Bind(this, &Tfframefiltrotransaccionesinventario::framearticulosUniButton2Click);
  framearticulos.UniButton1.OnClick =
      ui::Bind(this, &Tfframefiltrotransaccionesinventario::framearticulosUniButton1Click);
  // Comes last because it works on the controls and lists set up above.
  UniFrameCreate();
}

// The period defaults to today; the destination lists are the company's.
void Tfframefiltrotransaccionesinventario::UniFrameCreate() {
  core::TUniMainModule& m = UniMainModule();
  // A query that is already open is left as it is, since others may be reading it.
  for (db::Query* q : {&m.qryalmacenes, &m.qryLocalidades})
    if (!q->Active()) Reopen(*q, {{"cia_codigo", m.gs_cia_codigo}});
  StartFilter(0);
  frasuplidor.unibutton2.SetCaption("Seleccionar");
  frasuplidor.unibutton1.Hide();
  framearticulos.Hide();
}

// The location list follows the division; the location already chosen stays
// in its control until the user changes it.
void Tfframefiltrotransaccionesinventario::dbldivisionChange() {
  core::TUniMainModule& m = UniMainModule();
  // Limited to the locations of the user in that division. The warehouse list isn't reloaded here;
  // it follows the location.
  Reopen(m.qryLocalidadesdivisionesusuario, {{"cia_codigo", m.gs_cia_codigo},
                                             {"div_codigo", dbldivision.KeyValue()},
                                             {"usr_codigo", m.gs_usuario}});
}

// Both location lists reload the warehouses of the origin location; the
// destination warehouses are the company's whole list.
void Tfframefiltrotransaccionesinventario::dbllocalidadChange() {
  core::TUniMainModule& m = UniMainModule();
  Reopen(m.qryalmaceneslocalidadesusuario, {{"cia_codigo", m.gs_cia_codigo},
                                            {"loc_codigo", dbllocalidad.KeyValue()},
                                            {"usr_codigo", m.gs_usuario}});
}

// The search covers the whole panel, so the supplier list is put away first.
void Tfframefiltrotransaccionesinventario::UniButton1Click() {
  frasuplidor.Hide();
  framearticulos.Show();
}

void Tfframefiltrotransaccionesinventario::framearticulosUniButton2Click() {
  // The search's own handling of the choice runs first, then the chosen row is read from its
  // query.
  framearticulos.UniButton2Click();
  db::Query& q = framearticulos.qryConsulta;
  editproducto.SetText(q.FieldByName("art_descripcion").AsString() + " " +
                       q.FieldByName("art_referencia").AsString());
  // The box shows description and reference, while the article's code is kept in the hint, the one
  // place in this frame where it is stored.
  editproducto.SetHint(q.FieldByName("art_codigo").AsString());
  frasuplidor.Show();
}

// Leaves the search without touching the article already in the box.
void Tfframefiltrotransaccionesinventario::framearticulosUniButton1Click() {
  framearticulos.UniButton1Click();
  frasuplidor.Show();
}

}  // namespace balemo::inventory
