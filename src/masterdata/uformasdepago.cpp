/*
 * Builds the payment means catalogue, where a read-only grid lists the rows and a panel on the
 * same data source edits them. A double click swaps the grid for the panel. Moving to another row
 * refreshes the account name, and the values that depend on others are filled in when a record is
 * created and again just before it is posted.
 */
#include "masterdata/uformasdepago.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfformasdepago& fformasdepago() { return ui::GetFormInstance<Tfformasdepago>(); }

Tfformasdepago::Tfformasdepago()
    : TCatalogueForm(
          "fformasdepago", "Formas de pago",
          {CodedLevel({.table = "formas_pago",
                       .codeField = "fpa_codigo",
                       .newCaption = "Nueva forma pago",
                       .referrers = {{"parametro_caja", "cia_codigo;fpa_codigo", "los parámetros de caja"},
                                     {"cuadre_caja_detalle", "cia_codigo;fpa_codigo", "cuadres de caja"}},
                       .defaults = {{"fpa_porciento_cargo", 0.0},
                                    {"fpa_porciento_itbis", 0.0},
                                    {"fpa_control_cheque", "N"}}},
                      70, 220,
                      {TextColumn("fpa_tipo", "Tipo", 100), TextColumn("fpa_estado", "Estado", 60),
                       TextColumn("mon_codigo", "Moneda", 70)})}) {
  auto& g = Grid(1);
  g.SetReadOnly(true);
  g.OnDblClick = ui::Bind(this, &Tfformasdepago::UniDBGrid1DblClick);

  pnlformulario.SetBounds(8, 48, 560, 500);
  PanelRows rows(120, 140);
  rows.Row(editcodigo, 120).Row(editdescripcion, 380).Row(cbtipo, 200);
  rows.Row(editcargo, 120).Row(edititbis, 120).Row(editcuenta, 140);
  // The account name has no data link: ShowAccountName fills it and NewRecord clears it. Its
  // position is taken from rows.Top() after the last row, so adding a row below editcuenta would
  // shift it.
  editdescripcioncuenta.SetBounds(290, rows.Top() - 40, 250, 30);
  editdescripcioncuenta.SetReadOnly(true);
  BindEdits(
      1, {{&editcodigo, "fpa_codigo"}, {&editdescripcion, "fpa_descripcion"}, {&editcuenta, "cat_codigo"}});
  cbtipo.SetItems({"EFECTIVO", "CREDITO", "TARJETA", "BANCO", "OTROS"});
  cbtipo.Link.SetDataSource(&dtsdatos);
  cbtipo.Link.SetDataField("fpa_tipo");
  // BindEdits covers only the plain text edits; both percentages are linked here and share one
  // mask and range rule, so 2.5 shows as 2.50.
  for (auto [e, f, c] : {std::tuple{&editcargo, "fpa_porciento_cargo", "% Cargo"},
                         {&edititbis, "fpa_porciento_itbis", "% ITBIS"}}) {
    e->Link.SetDataSource(&dtsdatos);
    e->Link.SetDataField(f);
    e->Caption = c;
    e->Mask = "#,0.00";
    e->SetNumberRule(util::kPercentage);
  }
  SetFormPanel(1, &pnlformulario);
  qrydatos.AfterScroll = [this](db::Query&) { qrydatosAfterScroll(); };
}

void Tfformasdepago::UniDBGrid1DblClick() {
  Grid(1).Hide();
  pnlformulario.Show();
}

void Tfformasdepago::qrydatosAfterScroll() { ShowAccountName(editdescripcioncuenta, qrydatos, "cat_codigo"); }

void Tfformasdepago::NewRecord(int, db::Query& q) {
  // The currency comes from the session, unlike the constants in the level's defaults.
  q.FieldByName("mon_codigo").SetAsString(m().gs_mon_codigo);
  editdescripcioncuenta.Clear();
}

// A surcharge once saved stays applied; only the credit kind leaves the
// amount owed in receivables.
void Tfformasdepago::BeforePost(int, db::Query& q) {
  CheckTypedAccount(q, "cat_codigo", {});
  // A charge of 3.5 writes "S"; a charge of 0 leaves the flag as it was.
  if (q.FieldByName("fpa_porciento_cargo").AsFloat() > 0) q.FieldByName("fpa_aplicar_cargo").SetAsString("S");
  // The comparison needs the exact text of the cbtipo item: "CREDITO" gives "N", while "EFECTIVO"
  // or a blank type gives "S".
  q.FieldByName("fpa_afecta_cxc").SetAsString(q.FieldByName("fpa_tipo").AsString() == "CREDITO" ? "N" : "S");
}

}  // namespace balemo::masterdata
