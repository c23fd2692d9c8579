#include "masterdata/uformasdepago.h"

#include "core/uunimainmodule.h"

namespace balemo::masterdata {

Tfformasdepago& fformasdepago() { return ui::GetFormInstance<Tfformasdepago>(); }

Tfformasdepago::Tfformasdepago()
    : TCatalogueForm("fformasdepago", "Formas de pago",
                     {{.table = "formas_pago",
                       .keyFields = "cia_codigo;fpa_codigo",
                       .codeField = "fpa_codigo",
                       .order = "fpa_codigo",
                       .newCaption = "Nueva forma pago",
                       .referrers = {{"parametro_caja", "cia_codigo;fpa_codigo", "los parámetros de caja"},
                                     {"cuadre_caja_detalle", "cia_codigo;fpa_codigo", "cuadres de caja"}}}}) {
  auto& g = Grid(1);
  g.SetReadOnly(true);
  g.AddColumn("fpa_codigo", "Código", 70);
  g.AddColumn("fpa_descripcion", "Descripción", 220);
  g.AddColumn("fpa_tipo", "Tipo", 100);
  g.AddColumn("fpa_estado", "Estado", 60);
  g.AddColumn("mon_codigo", "Moneda", 70);
  g.OnDblClick = ui::Bind(this, &Tfformasdepago::UniDBGrid1DblClick);

  pnlformulario.SetBounds(8, 48, 560, 500);
  int top = 12;
  auto row = [&top](ui::Label& l, ui::Control& c, int width) {
    l.SetBounds(12, top + 6, 120, 22);
    c.SetBounds(140, top, width, 30);
    top += 40;
  };
  row(editcodigo.label, editcodigo, 120);
  row(editdescripcion.label, editdescripcion, 380);
  row(cbtipo.label, cbtipo, 200);
  row(editcargo.label, editcargo, 120);
  row(edititbis.label, edititbis, 120);
  row(editcuenta.label, editcuenta, 140);
  editdescripcioncuenta.SetBounds(290, top - 40, 250, 30);
  editdescripcioncuenta.SetReadOnly(true);
  for (auto [e, f] : {std::pair{&editcodigo, "fpa_codigo"},
                      {&editdescripcion, "fpa_descripcion"},
                      {&editcuenta, "cat_codigo"}}) {
    e->SetDataSource(&dtsdatos);
    e->SetDataField(f);
  }
  cbtipo.SetItems({"EFECTIVO", "CREDITO", "TARJETA", "BANCO", "OTROS"});
  cbtipo.Link.SetDataSource(&dtsdatos);
  cbtipo.Link.SetDataField("fpa_tipo");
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

void Tfformasdepago::qrydatosAfterScroll() {
  editdescripcioncuenta.Clear();
  if (!qrydatos.IsEmpty() && !qrydatos.FieldByName("cat_codigo").IsNull())
    editdescripcioncuenta.SetText(m().bCuentaContable(qrydatos.FieldByName("cat_codigo").AsString()));
}

void Tfformasdepago::NewRecord(int, db::Query& q) {
  q.FieldByName("fpa_porciento_cargo").SetAsFloat(0);
  q.FieldByName("fpa_porciento_itbis").SetAsFloat(0);
  q.FieldByName("fpa_control_cheque").SetAsString("N");
  q.FieldByName("mon_codigo").SetAsString(m().gs_mon_codigo);
  q.FieldByName("fpa_estado").SetAsString("A");
  editdescripcioncuenta.Clear();
}

// A surcharge once saved stays applied; only the credit kind leaves the
// amount owed in receivables.
void Tfformasdepago::BeforePost(int, db::Query& q) {
  CheckTypedAccount(q, "cat_codigo", {});
  if (q.FieldByName("fpa_porciento_cargo").AsFloat() > 0) q.FieldByName("fpa_aplicar_cargo").SetAsString("S");
  q.FieldByName("fpa_afecta_cxc").SetAsString(q.FieldByName("fpa_tipo").AsString() == "CREDITO" ? "N" : "S");
}

}  // namespace balemo::masterdata
