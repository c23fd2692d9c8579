/*
 * Turns the choices on a search frame into one statement over the view of cash documents and shows
 * what it finds. Choices reads the controls into a CashSearch, PrepareCashSearch writes the SQL
 * and binds its values, and CashSearchOrder supplies the sort columns both to the statement and to
 * the windowed read. The frame has two faces in the same place: the criteria, and a wider results
 * panel laid over them while there are rows to show. UniFrameCreate sets the starting state, and
 * aShowGrid decides whether a search fills the grid or leaves the open query to the host.
 */
#include "receivables/cash/uframedesembolsosotrosingresos.h"

#include "core/framepieces.h"
#include "core/scope.h"
#include "platform/ui/layout.h"
#include "platform/util/parse.h"

namespace balemo::receivables {

namespace {

// The frame's width with the criteria alone, and with the results panel over them.
constexpr int kWidth = 498, kWidthWithList = 701;

}  // namespace

// The chosen order indexes the table directly, so it must lie between 0 and 2; Choices ensures
// that for values read from the frame.
std::string CashSearchOrder(const CashSearch& s) {
  static const char* const kOrden[] = {"dec_fecha,dec_codigo", "cdc_codigo,dec_codigo",
                                       "dec_codigo,dec_fecha,cdc_codigo"};
  // Company and division lead every order. By date with porLocalidadYTipo set, the result is
  // "cia_codigo,div_codigo,loc_codigo,tdo_codigo,dec_fecha,dec_codigo".
  return std::string("cia_codigo,div_codigo,") + (s.porLocalidadYTipo ? "loc_codigo,tdo_codigo," : "") +
         kOrden[s.orden];
}

// Only prepares the query: the caller opens it.
void PrepareCashSearch(db::Query& q, const CashSearch& s, core::TUniMainModule& m, bool ordered) {
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select * from viewdesembolso_caja");
  // The date range is there in every search, so each later condition can begin with "and".
  q.SQL.Add("where dec_fecha between :dfecha and :hfecha");
  // The session company; an empty division or location, the user's own.
  core::AddScope(q, m, core::ScopePolicy::SessionCompanyUserDivisionsLocations, {.div = s.div, .loc = s.loc},
                 {.alm = ""});
  if (!util::IsBlank(s.caj)) q.SQL.Add("and caj_codigo = :caj_codigo");
  if (!util::IsBlank(s.cdc)) q.SQL.Add("and cdc_codigo = :cdc_codigo");
  if (!util::IsBlank(s.beneficiario)) q.SQL.Add("and lower(dec_beneficiario) like :beneficiario");
  switch (s.estado) {
    case CashSearch::Pendientes:
      q.SQL.Add("and dec_estado = 'P'");
      break;
    case CashSearch::Autorizadas:
      q.SQL.Add("and dec_estado = 'A'");
      break;
    case CashSearch::Anuladas:
      // Two status letters count as annulled, so a test for 'N' alone would lose the 'R'
      // documents.
      q.SQL.Add("and dec_estado in ('N','R')");
      break;
    case CashSearch::Todas:
      break;
  }
  // A null receipt number and an empty one are treated alike, so a document falls under exactly
  // one of the two choices.
  if (s.ncf == CashSearch::ConNcf) q.SQL.Add("and coalesce(dec_ncf,'') <> ''");
  if (s.ncf == CashSearch::SinNcf) q.SQL.Add("and coalesce(dec_ncf,'') = ''");
  q.SQL.Add(s.tipo == CashSearch::OtrosIngresos ? "and tdo_tipo = 'OI'" : "and tdo_tipo <> 'OI'");
  if (ordered) q.SQL.Add("order by " + CashSearchOrder(s));
  // The same tests as above, repeated so that a value is bound only when its parameter is in the
  // statement.
  if (!util::IsBlank(s.caj)) q.ParamByName("caj_codigo").SetAsString(s.caj);
  if (!util::IsBlank(s.cdc)) q.ParamByName("cdc_codigo").SetAsString(s.cdc);
  // Matches any part of the name, whatever its case: "Perez" is bound as "%perez%" and compared
  // with the lowercased column.
  if (!util::IsBlank(s.beneficiario))
    q.ParamByName("beneficiario").SetAsString("%" + util::Lower(s.beneficiario) + "%");
  // The time of day is dropped from both ends and "between" includes them, so equal dates select
  // that single date.
  q.ParamByName("dfecha").SetAsDateTime(s.desde.DatePart());
  q.ParamByName("hfecha").SetAsDateTime(s.hasta.DatePart());
}

Tframedesembolsosotrosingresos::Tframedesembolsosotrosingresos(ui::Control* parent, std::string instanceName)
    : Frame(parent, std::move(instanceName)) {
  SetBounds(0, 0, kWidth, 520);
  ui::Layout rows({.top = 8, .labelWidth = 100, .controlWidth = 360});
  rows.Line(rgtipo, 470, 44);
  rows.Row(lugares.division).Row(lugares.localidad).Row(dblcaja);
  rows.Row(dblconcepto).Row(editbeneficiario);
  rows.Row(dtpfechainicio, 140).Row(dtpfechafin, 140);
  rows.Line(rgestado, 470, 44).Line(rgncf, 470, 44).Line(rgorden, 470, 44);
  rows.Gap().Row(btnbuscar, 100).Beside(UniButton2, 100);
  rgtipo.SetItems({"Desembolsos", "Otros ingresos"});
  rgtipo.SetColumns(2);
  rgtipo.SetItemIndex(CashSearch::Desembolsos);
  // The items of each group follow the order of its enum in CashSearch, because Choices casts the
  // item index to it; reorder both together.
  rgestado.SetItems({"Todas", "Pendientes", "Autorizadas", "Anuladas"});
  rgestado.SetColumns(4);
  rgestado.SetItemIndex(CashSearch::Todas);
  rgncf.SetItems({"Todas", "Con NCF", "Sin NCF"});
  rgncf.SetColumns(3);
  rgncf.SetItemIndex(CashSearch::NcfTodas);
  rgorden.SetItems({"Fecha", "Numero", "Concepto"});
  rgorden.SetColumns(3);
  rgorden.SetItemIndex(CashSearch::PorFecha);

  // Covers the criteria from the same corner and stays hidden until a search finds rows.
  pnldesembolso.SetBounds(0, 0, kWidthWithList, 520);
  gridDatos.SetBounds(0, 0, kWidthWithList, 470);
  ventana.KeyFields = "cia_codigo;loc_codigo;tdo_codigo;dec_codigo";
  // The first window goes out at once; the list is counted when the grid asks.
  ventana.CountLater = true;
  gridDatos.SetDataSource(&ventana);
  gridDatos.SetPageSize(100);
  gridDatos.AddColumn("loc_descripcion", "Localidad", 110);
  gridDatos.AddColumn("caj_codigo", "Caja", 50);
  gridDatos.AddColumn("caj_descripcion", " Descripción", 100);
  gridDatos.AddColumn("tdo_codigo", "Tipo", 50);
  gridDatos.AddColumn("dec_fecha", " Fecha", 80);
  gridDatos.AddColumn("dec_codigo", "Número", 70);
  gridDatos.AddColumn("dec_beneficiario", "Beneficiario", 130);
  gridDatos.AddColumn("dec_monto", "Monto", 90);
  gridDatos.AddColumn("dec_estado", "E", 20);
  Aceptar.SetBounds(8, 478, 110, 32);
  UniButton1.SetBounds(126, 478, 110, 32);
  pnldesembolso.Hide();

  core::TUniMainModule& mm = core::UniMainModule();
  dblcaja.SetList(&qrycaja, "caj_codigo", "caj_descripcion");
  dblconcepto.SetList(&mm.qryconceptosdesembolsos, "CDC_CODIGO", "descripcion_codigo");
  // Runs at each opening of the query, so the amount column is set up again for every search.
  qrydatos.AfterOpen = [this](db::Query&) { core::AmountColumns(gridDatos, {"dec_monto"}); };
  btnbuscar.OnClick = ui::Bind(this, &Tframedesembolsosotrosingresos::btnbuscarClick);
  Aceptar.OnClick = ui::Bind(this, &Tframedesembolsosotrosingresos::AceptarClick);
  UniButton1.OnClick = ui::Bind(this, &Tframedesembolsosotrosingresos::UniButton1Click);
  UniButton2.OnClick = ui::Bind(this, &Tframedesembolsosotrosingresos::UniButton2Click);
  // Comes last: it opens the lists that the lookups above were just tied to.
  UniFrameCreate();
}

void Tframedesembolsosotrosingresos::UniFrameCreate() {
  core::TUniMainModule& mm = core::UniMainModule();
  // A host that reads the rows itself must clear this after the call, since each call sets it
  // back.
  aShowGrid = true;
  SetWidth(kWidth);
  const DateTime hoy = mm.ServerToday();
  for (ui::DateEdit* e : {&dtpfechainicio, &dtpfechafin}) e->SetDate(hoy.Year(), hoy.Month(), hoy.Day());
  qrycaja.Close();
  // Grouping gives one entry per box code even where the view repeats it; max picks one of its
  // descriptions.
  qrycaja.SQL.SetText(
      "select cia_codigo, caj_codigo, max(caj_descripcion_codigo) caj_descripcion from viewcaja"
      " where cia_codigo = :cia_codigo group by cia_codigo, caj_codigo order by caj_codigo");
  qrycaja.ParamByName("cia_codigo").SetAsString(mm.gs_cia_codigo);
  qrycaja.Open();
  // These two queries belong to the main module, not to the frame, so reopening them here affects
  // whatever else reads them.
  mm.Openquery(mm.qryconceptosdesembolsos, "", mm.gs_cia_codigo);
  mm.Openquery(mm.qryClasesCostosGastos, "", mm.gs_cia_codigo);
  lugares.OpenNoneChosen();
}

CashSearch Tframedesembolsosotrosingresos::Choices() const {
  CashSearch s;
  // No item chosen (index -1) counts as disbursements.
  s.tipo = static_cast<CashSearch::Tipo>(rgtipo.ItemIndex() == 1 ? 1 : 0);
  s.div = lugares.division.KeyValue();
  s.loc = lugares.localidad.KeyValue();
  s.caj = dblcaja.KeyValue();
  s.cdc = dblconcepto.KeyValue();
  s.beneficiario = util::IsBlank(editbeneficiario.Text()) ? "" : editbeneficiario.Text();
  const DateTime hoy = core::UniMainModule().ServerToday();
  // An emptied date box falls back to the server's today, so the range never lacks an end.
  s.desde = dtpfechainicio.AsDateTime().value_or(hoy);
  s.hasta = dtpfechafin.AsDateTime().value_or(hoy);
  // An index outside its enum becomes 0: all statuses, all receipts, order by date.
  const int e = rgestado.ItemIndex(), n = rgncf.ItemIndex(), o = rgorden.ItemIndex();
  s.estado = static_cast<CashSearch::Estado>(e >= 0 && e <= 3 ? e : 0);
  s.ncf = static_cast<CashSearch::Ncf>(n >= 0 && n <= 2 ? n : 0);
  s.orden = static_cast<CashSearch::Orden>(o >= 0 && o <= 2 ? o : 0);
  s.porLocalidadYTipo = aPorLocalidadYTipo;
  return s;
}

void Tframedesembolsosotrosingresos::btnbuscarClick() {
  core::TUniMainModule& mm = core::UniMainModule();
  const CashSearch s = Choices();
  // A window orders its own rows: the whole search sorted first would be
  // sorted twice.
  PrepareCashSearch(qrydatos, s, mm, !aShowGrid);
  // A search shown in the grid is read a window at a time; one a host reads
  // whole (the report) is read whole.
  db::OpenOrdered(qrydatos, aShowGrid ? &ventana : nullptr, CashSearchOrder(s));
  // Hides the panel as well, so rows of an earlier search don't stay on show behind the message.
  if (qrydatos.IsEmpty()) {
    pnldesembolso.Hide();
    ui::ShowMessage(mm.mensajesistema("no hay registros"));
    return;
  }
  // The host takes over from here, with qrydatos open and holding rows.
  if (!aShowGrid) return;
  SetWidth(kWidthWithList);
  pnldesembolso.SetBounds(0, 0, kWidthWithList, 520);
  pnldesembolso.SetCaption(rgtipo.ItemIndex() == 1 ? "Otros ingresos" : "Desembolsos");
  pnldesembolso.Show();
}

void Tframedesembolsosotrosingresos::UniButton1Click() {
  // Returns to the criteria as they were left; the query isn't closed.
  pnldesembolso.Hide();
  SetWidth(kWidth);
}

}  // namespace balemo::receivables
