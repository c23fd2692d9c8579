/*
 * Gathers the change criteria and a debit or credit concept, asks for confirmation and passes them
 * to GenerarSolicitudesCosto. The concept's account travels in the hint of editcdc_codigo:
 * editcdc_codigoExit fills it and generarsolicitud reads it, so that handler has to run whenever
 * the code changes. btnimprimirClick checks the criteria, locks pnl and shows frameokcancel, whose
 * two buttons either start the generation or unlock the panel.
 */
#include "inventory/posting/uajustedecosto.h"

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

Tfajustedecosto& fajustedecosto() { return ui::GetFormInstance<Tfajustedecosto>(); }

Tfajustedecosto::Tfajustedecosto() : TMassChangeForm("fajustedecosto", "Cambio de costos") {
  PlaceCriteria(
      [this](ui::Layout& rows) {
        rows.Row(editcdc_codigo, 100).Beside(editconceptodc, 200).Beside(UniButton3, 30);
      },
      {});
  editconceptodc.SetReadOnly(true);
  UniButton3.SetIcon("search");
  btnimprimir.SetCaption("Generar solicitud de cambio de costo");
  frameokcancel.UniLabel1.SetCaption("Desea generar una solicitud según el criterio selecciondo?");
  frameokcancel.SetBounds(10, btnimprimir.Top(), 500, 80);
  frameokcancel.Hide();
  framecdc.SetList({"Conceptos de débitos y créditos", "conceptos_debitos_creditos", "cdc_codigo",
                    "cdc_descripcion", "cdc_estado"});
  framecdc.SetBounds(520, 10, 520, 420);

  editcdc_codigo.OnExit = ui::Bind(this, &Tfajustedecosto::editcdc_codigoExit);
  UniButton3.OnClick = ui::Bind(this, &Tfajustedecosto::UniButton3Click);
  framecdc.unibutton2.OnClick = ui::Bind(this, &Tfajustedecosto::framecdcunibutton2Click);
  framecdc.unibutton1.OnClick = ui::Bind(this, &Tfajustedecosto::framecdcunibutton1Click);
  btnimprimir.OnClick = ui::Bind(this, &Tfajustedecosto::btnimprimirClick);
  frameokcancel.btnAceptar.OnClick = ui::Bind(this, &Tfajustedecosto::frameokcancelbtnAceptarClick);
  frameokcancel.btnCancelar.OnClick = ui::Bind(this, &Tfajustedecosto::frameokcancelbtnCancelarClick);
}

void Tfajustedecosto::editcdc_codigoExit() {
  // Description and hint are emptied before any lookup, so a blank or unknown code cannot leave
  // the previous concept's account in place for generarsolicitud.
  editconceptodc.Clear();
  editcdc_codigo.SetHint("");
  const std::string codigo = util::Trim(editcdc_codigo.Text());
  if (codigo.empty()) return;
  core::TUniMainModule& mm = m();
  editconceptodc.SetText(mm.buscarSTR("conceptos_debitos_creditos", "cdc_codigo", codigo, "cdc_descripcion"));
  if (util::IsBlank(editconceptodc.Text())) {
    ui::ShowMessage(mm.mensajesistema("codigo no encontrado"));
    return;
  }
  // The account is read separately, for the session's company; if no row matches, the hint stays
  // empty.
  db::Query q(&mm.dbConnection);
  q.SQL.SetText(
      "select cat_codigo from conceptos_debitos_creditos where cia_codigo = :cia and cdc_codigo = :cdc");
  q.ParamByName("cia").SetAsString(mm.gs_cia_codigo);
  q.ParamByName("cdc").SetAsString(codigo);
  q.Open();
  if (!q.IsEmpty()) editcdc_codigo.SetHint(q.FieldByName("cat_codigo").AsString());
}

void Tfajustedecosto::UniButton3Click() {
  framecdc.OpenConsulta();
  framecdc.Show();
}

void Tfajustedecosto::framecdcunibutton2Click() {
  framecdc.unibutton2Click();
  // The code comes from the row where qryConsulta stands after the frame's own handler has run;
  // the exit handler is then called directly to bring description and account in line with it.
  editcdc_codigo.SetText(framecdc.qryConsulta.FieldByName("codigo").AsString());
  editcdc_codigoExit();
}

void Tfajustedecosto::framecdcunibutton1Click() { framecdc.unibutton1Click(); }

void Tfajustedecosto::btnimprimirClick() {
  core::TUniMainModule& mm = m();
  const ChangeCriteria c = Criteria();
  // The sum is what gets tested: 10 percent with amount 0 gives 10 and passes, while both at 0 are
  // refused.
  if (c.porciento + c.monto <= 0) ui::Refuse(mm.mensajesistema("monto o porciento incorrecto"));
  if (!HayAlmacen()) ui::Refuse(mm.mensajesistema("almacen no valido"));
  // With the panel locked, the criteria generarsolicitud reads again are the ones the user was
  // asked to confirm.
  pnl.SetEnabled(false);
  frameokcancel.Show();
}

void Tfajustedecosto::frameokcancelbtnAceptarClick() {
  frameokcancel.Hide();
  generarsolicitud();
}

void Tfajustedecosto::frameokcancelbtnCancelarClick() {
  frameokcancel.Hide();
  pnl.SetEnabled(true);
}

void Tfajustedecosto::generarsolicitud() {
  core::TUniMainModule& mm = m();
  // A concept that was never resolved has a blank hint and stops here, before any request is
  // generated.
  const std::string cuenta = util::Trim(editcdc_codigo.Hint());
  if (cuenta.empty()) {
    ui::ShowMessage(mm.mensajesistema("cuenta no valida"));
    return;
  }
  const ChangeCriteria c = Criteria();
  try {
    GenerarSolicitudesCosto(mm, c, cuenta);
  } catch (const std::exception& e) {
    // The panel stays disabled: generate and "Cancelar" give it back.
    ShowFailure(e);
    return;
  }
  pnl.SetEnabled(true);
  ui::ShowMessage(mm.mensajesistema("proceso terminado satisfactoriamente"));
}

}  // namespace balemo::inventory
