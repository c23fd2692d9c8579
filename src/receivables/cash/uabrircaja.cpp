/*
 * Opening a box takes two steps: the button checks the fields and shows a question, and accepting
 * it checks them again and hands the values to OpenCashBox. The division drives the list of boxes,
 * which is read again whenever the division changes and after a successful opening. Date and time
 * come from the server through RefreshNow, which runs before each check so that the opening
 * carries the moment of acceptance.
 */
#include "receivables/cash/uabrircaja.h"

#include "core/services_internal.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/numberrule.h"
#include "platform/util/parse.h"
#include "receivables/cash/cashledger.h"

namespace balemo::receivables {

Tfabrircaja& fabrircaja() { return ui::GetFormInstance<Tfabrircaja>(); }

Tfabrircaja::Tfabrircaja() : Form("fabrircaja") {
  SetCaption("Abrir caja");
  SetClientSize(460, 330);
  ui::Layout rows({.top = 12, .labelWidth = 90, .controlWidth = 320});
  rows.Row(lugares.division)
      .Row(lugares.localidad)
      .Row(dblcaja)
      .Row(editturno, 60)
      .Row(editusr_codigo, 160)
      .Row(editcca_fecha_inicio, 110)
      .Row(edithora, 110);
  UniButton1.SetBounds(rows.Right() - 110, 276, 110, 34);
  UniButton1.SetIcon("ok");
  editturno.SetNumeric(true);
  editturno.SetNumberRule(util::kCountColumn);
  editcca_fecha_inicio.SetReadOnly(true);
  edithora.SetReadOnly(true);
  frameaceptar.UniLabel1.SetCaption("Desea abrir esta caja para este usuario?");
  frameaceptar.SetBounds(50, 200, 360, 110);
  frameaceptar.Hide();

  dblcaja.SetList(&qrycaja, "CAJ_CODIGO", "caj_descripcion");
  // Grouping gives one entry per box however many rows the view holds for it. The 'C' test applies
  // before the grouping, so one closed row is enough to list a box.
  qrycaja.SQL.SetText(
      R"sql(select cia_codigo, div_codigo, caj_codigo, max(caj_descripcion_codigo) caj_descripcion,
       max(caj_estado) caj_estado
  from viewcaja
 where cia_codigo = :cia_codigo and div_codigo = :div_codigo and caj_estado = 'C'
 group by cia_codigo, div_codigo, caj_codigo
 order by caj_codigo)sql");

  OnCreate = ui::Bind(this, &Tfabrircaja::UniFormCreate);
  OnClose = [this](ui::Control&, ui::CloseAction& action) {
    qrycaja.Close();
    lugares.Close();
    action = ui::CloseAction::Free;
  };
  lugares.OnDivisionChange = [this] { dbldivisionChange(); };
  editturno.OnExit = ui::Bind(this, &Tfabrircaja::editturnoExit);
  UniButton1.OnClick = ui::Bind(this, &Tfabrircaja::UniButton1Click);
  frameaceptar.btnAceptar.OnClick = ui::Bind(this, &Tfabrircaja::frameaceptarbtnAceptarClick);
  frameaceptar.btnCancelar.OnClick = ui::Bind(this, &Tfabrircaja::frameaceptarbtnCancelarClick);
}

void Tfabrircaja::UniFormCreate() {
  core::TUniMainModule& mm = core::UniMainModule();
  RefreshNow();
  editusr_codigo.SetText(mm.gs_usuario);
  editturno.SetText("1");
  lugares.Open();
  // Called directly so that the list is filled for the division the picker starts with.
  dbldivisionChange();
}

void Tfabrircaja::dbldivisionChange() {
  core::TUniMainModule& mm = core::UniMainModule();
  // Cleared first, so that a box of the previous division cannot remain chosen.
  dblcaja.SetKeyValue("");
  core::detail::Reopen(qrycaja,
                       {{"cia_codigo", mm.gs_cia_codigo}, {"div_codigo", lugares.division.KeyValue()}});
}

void Tfabrircaja::editturnoExit() { editturno.SetText(std::to_string(ClampShift(editturno.Integer()))); }

// The date is kept in fecha_, but the time lives only in the edit's text, which the opening reads
// back.
void Tfabrircaja::RefreshNow() {
  core::TUniMainModule& mm = core::UniMainModule();
  fecha_ = mm.ServerToday();
  editcca_fecha_inicio.SetText(util::FormatDateTime("dd/mm/yyyy", fecha_));
  edithora.SetText(mm.GetHoraActual());
}

// A blank user is filled in with the session's, yet the answer is still false, so the user sees
// the name and presses again. A blank location passes, since it is a valid choice.
bool Tfabrircaja::Ready() {
  if (util::IsBlank(editusr_codigo.Text())) {
    editusr_codigo.SetText(core::UniMainModule().gs_usuario);
    editusr_codigo.SetFocus();
    return false;
  }
  if (util::IsBlank(dblcaja.KeyValue())) {
    dblcaja.SetFocus();
    return false;
  }
  return true;
}

void Tfabrircaja::UniButton1Click() {
  RefreshNow();
  if (Ready()) frameaceptar.Show();
}

void Tfabrircaja::frameaceptarbtnAceptarClick() {
  core::TUniMainModule& mm = core::UniMainModule();
  RefreshNow();
  // The fields are not locked while the question shows, so a box chosen then may be gone by now.
  if (!Ready()) {
    frameaceptar.Hide();
    return;
  }
  // The shift is clamped again here, so the value sent does not depend on the edit's exit event
  // having run.
  const BoxOpening o{.cia = mm.gs_cia_codigo,
                     .div = lugares.division.KeyValue(),
                     .loc = lugares.localidad.KeyValue(),
                     .usr = util::Trim(editusr_codigo.Text()),
                     .caj = dblcaja.KeyValue(),
                     .turno = ClampShift(editturno.Integer()),
                     .mon = mm.gs_mon_codigo,
                     .locSesion = mm.gs_loc_codigo,
                     .fecha = fecha_,
                     .hora = edithora.Text()};
  const BoxOpeningResult r = OpenCashBox(mm, o);
  // On failure the question and the choices stay as they are, so the user can try again or cancel.
  if (r != BoxOpeningResult::Opened) {
    ui::ShowMessage(mm.mensajesistema(r == BoxOpeningResult::AlreadyOpen ? "La caja ya está abierta"
                                                                         : "Caja no abierta"));
    return;
  }
  ui::ShowMessage(mm.mensajesistema("Caja abierta"));
  // The box just opened leaves the list; the choice starts again.
  lugares.localidad.SetKeyValue("");
  dbldivisionChange();
  frameaceptar.Hide();
}

void Tfabrircaja::frameaceptarbtnCancelarClick() { frameaceptar.Hide(); }

}  // namespace balemo::receivables
