/*
 * Forms for inventory documents that are numbered per location, and the transfer form built on
 * them. TLocationDocumentForm makes the chosen location the key for document types, default
 * warehouse and printing, and calls the hooks Created and OriginChanged so that a derived form can
 * add its own steps. Tftransferenciadeinventario uses them to manage a destination location and
 * warehouse, transport and driver, and can fill a transfer from an existing document. The main
 * state is the chosen location, the entry/exit letter tdoES_ and the list queries: changing the
 * location reopens the types, and changing the destination reopens its warehouses. Reports are
 * built in layers, with LayoutTransfer adding its rows and signatures to LayoutDocumentReport.
 */
#include "inventory/documents/utransferenciadeinventario.h"

#include "core/parametros.h"
#include "core/uunimainmodule.h"
#include "platform/ui/layout.h"
#include "platform/util/format.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

using util::IsBlank;
using util::Trim;
using util::Upper;

// ---------------------------------------------------------------------------
// Documents keyed by a location the user chooses

TLocationDocumentForm::TLocationDocumentForm(std::string name, const std::string& caption)
    : TDocumentForm(std::move(name), caption), qrylocalidadesusuario(&m().dbConnection) {
  dbllocalidad.SetBounds(380, 8, 355, 28);
  dbllocalidad.SetHint("Localidad");
  dbllocalidad.OnChange = ui::Bind(this, &TLocationDocumentForm::dbllocalidadChange);
  // TypeChosen takes the place of a direct link to dbltipoChange and calls it itself, so the
  // letter is updated with each type change.
  dbltipo.OnChange = ui::Bind(this, &TLocationDocumentForm::TypeChosen);
  OnCreate = [this](ui::Control&) { Create(); };
}

// The locations come first because PrepareTypes and DefaultWarehouse read the chosen one. Created
// runs last, when the base form is already set up.
void TLocationDocumentForm::Create() {
  OpenUserLocations(qrylocalidadesusuario, dbllocalidad);
  UniFormCreate();
  Created();
}

// Offers a type only if secuencia_documentos_loc has a row for it at the chosen location.
// TypeFilter() is spliced into the where clause ahead of the order by, so it must be empty or
// start with "and". The parameters are bound after the text is set, and the caller opens the
// query.
void TLocationDocumentForm::PrepareTypes(db::Query& q) {
  q.SQL.SetText(R"sql(
    select t.*, concat(t.tdo_descripcion, ' (', t.tdo_codigo, ')') tdo_descripcion_codigo
      from tipos_documentos t
     where t.cia_codigo = :cia_codigo
       and t.tdo_tipo = 'TR'
       and exists (select 1 from secuencia_documentos_loc s
                    where s.cia_codigo = t.cia_codigo and s.loc_codigo = :loc_codigo
                      and s.tdo_codigo = t.tdo_codigo))sql" +
                TypeFilter() + "\n     order by t.tdo_descripcion");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
}

// The default warehouse only when the user reaches it at the chosen location:
// a document never starts from a warehouse of another location.
std::string TLocationDocumentForm::DefaultWarehouse() const {
  const std::string alm = m().gsAlmDefault;
  // With no default configured there is nothing to check, and the query is skipped.
  if (IsBlank(alm)) return "";
  db::Query q(&m().dbConnection);
  q.SQL.SetText(R"sql(
    select count(*) from viewalmacen_localidad_usuario
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and usr_codigo = :usr_codigo and alm_codigo = :alm_codigo)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
  q.ParamByName("usr_codigo").SetAsString(m().gs_usuario);
  q.ParamByName("alm_codigo").SetAsString(alm);
  q.Open();
  // A count always returns one row, even when nothing matches, so the field can be read without
  // testing for an empty result.
  return q.Fields(0).AsInteger() > 0 ? alm : "";
}

// Another origin: its warehouse, number and destination no longer hold; the
// types become those numbered there while the chosen one and the lines stay.
void TLocationDocumentForm::dbllocalidadChange() {
  editalm_codigo.Clear();
  editAlmacen.Clear();
  edittri_codigo.Clear();
  edittri_fecha.SetText(m().GetFechaActual());
  framealmacen.Hide();
  // The key is saved before its list is closed and put back once the new list is open.
  const std::string tipo = dbltipo.KeyValue();
  qrytiposdocumentos.Close();
  // The old parameters are dropped because PrepareTypes sets a new text and binds its own values.
  qrytiposdocumentos.ClearParams();
  PrepareTypes(qrytiposdocumentos);
  qrytiposdocumentos.Open();
  dbltipo.SetListSource(&qrytiposdocumentos);
  dbltipo.SetKeyValue(tipo);
  // Runs after the common fields are reset, so an override sees the new location and its types
  // already in place.
  OriginChanged();
}

// Choosing the location already shown must do nothing: the handler would clear warehouse, number
// and date of the current document. For a different one the key is set first, since
// dbllocalidadChange reads it from the control.
void TLocationDocumentForm::ChooseLocation(const std::string& loc) {
  if (loc == dbllocalidad.KeyValue()) return;
  dbllocalidad.SetKeyValue(loc);
  dbllocalidadChange();
}

void TLocationDocumentForm::TypeChosen() {
  dbltipoChange();
  // The letter is emptied before the lookup, so a blank type does not keep the letter of the type
  // chosen before it.
  tdoES_.clear();
  if (!IsBlank(dbltipo.KeyValue()))
    tdoES_ = Upper(Trim(qrytiposdocumentos.FieldByName("tdo_entrada_salida").AsString()));
  // The session keeps the letter too for the services that read it; this
  // form's checks read its own.
  m().gsTdoES = tdoES_;
  // The flag is false only for "S". A stored " s" is trimmed and raised to "S" and gives false;
  // "E" or a blank type gives true.
  BarSaveForType(tdoES_ != "S");
}

// Stock matters only for types that take goods out, and the test on the letter comes first so that
// other types skip the stock lookup. When stock falls short the quantity is cleared before the
// refusal, which leaves the field ready for a new value.
void TLocationDocumentForm::CheckStock(const DocumentLine& line) {
  if (tdoES_ != "S" || m().hayExistencia(Trim(editalm_codigo.Text()), line.artCodigo, line.cantidad)) return;
  editdti_cantidad.Clear();
  ui::Refuse(editdti_cantidad, m().mensajesistema("cantidad mayor que existencia"));
}

// Builds the print query from SQL fragments that are inserted as they are, so callers must pass
// text fixed in code and not user input. The columns fragment cannot be empty, because it follows
// a comma. The header table is joined as h so that the extra joins can use its columns, and the
// four key parameters remain for the caller to bind.
std::string TLocationDocumentForm::PrintLines(const std::string& columns, const std::string& joins,
                                              const std::string& tipo) {
  return R"sql(
    select v.*, )sql" +
         columns + R"sql(
      from vwtransacciones_inv_detalle v
           inner join transacciones_inv h
                   on h.cia_codigo = v.cia_codigo and h.loc_codigo = v.loc_codigo
                  and h.tdo_codigo = v.tdo_codigo and h.tri_codigo = v.tri_codigo
           )sql" +
         joins + R"sql(
     where v.cia_codigo = :cia_codigo
       and v.loc_codigo = :loc_codigo
       and v.tdo_codigo = :tdo_codigo
       and v.tri_codigo = :tri_codigo
       and )sql" +
         tipo + R"sql(
     order by v.cia_codigo, v.loc_codigo, v.tdo_codigo, v.tri_codigo, v.dti_item)sql";
}

// Sets the widths of the left pair here, overriding what the caller passed, so that the warehouse
// captions of successive rows start at the same position.
std::vector<report::Captioned> TLocationDocumentForm::WarehouseRow(report::Captioned left,
                                                                   const std::string& caption,
                                                                   const char* codigo, const char* nombre) {
  left.captionWidth = 22;
  left.width = 80;
  return {std::move(left), {.caption = caption, .captionWidth = 32, .value = codigo, .width = 12}, {.value = nombre}};
}

// Draws the line at 31 and the caption right under it at 32, both 60 wide. The label is returned
// so that the caller can name it.
report::Element& TLocationDocumentForm::Signature(report::Band& s, double left, const std::string& caption) {
  s.AddLine(left, 31, 60, report::LineStyle::Dotted);
  return s.AddLabel(caption, left, 32, 60, 5).Center();
}

void TLocationDocumentForm::DispatchedBy(report::Band& s, double left) {
  // The name starts at 26 and is 5 high, so it ends at 31, exactly on the signature line.
  s.AddLabel(m().gs_nombre_usuario, left, 26, 60, 5).Name("despachado_nombre").Center().Wrap();
  Signature(s, left, "Despachado por");
}

// Lays out everything the location documents have in common: page, heading, header rows, line
// columns, total and delivery date. It returns the column list so that the caller can align its
// own additions to the summary with the columns.
report::Columns TLocationDocumentForm::LayoutDocumentReport(
    report::Report& r, const PrintPlan& plan, const HeaderRows& rows,
    const std::vector<std::pair<std::string, std::string>>& lowerTitles) {
  using report::Align;
  r.name = Caption();
  // The width is 8.5 inches in millimetres; with 6.35 taken off on both sides, 203.2 remain for
  // printing. Only the height depends on the plan.
  r.page = report::PageSetup::Custom(215.9, report::Inches(plan.heightInches));
  r.page.SetMargins(6.35);
  constexpr double kWidth = kReportWidth;
  // Print date and time on the left, page and number on the right, the
  // company and the type centred between them.
  auto& ph = r.pageHeader;
  ph.pushBelowWrapped = true;
  // These columns carry no titles and serve only as named positions for the heading. The four
  // fixed ones take 11 + 22 + 16 + 15 = 64, and the centre declares no width.
  const report::Columns heading({{.title = "", .width = 11, .name = "caption"},
                                 {.title = "", .width = 22, .name = "when"},
                                 {.title = "", .name = "centre"},
                                 {.title = "", .width = 16, .name = "right"},
                                 {.title = "", .width = 15, .name = "number"}},
                                kWidth);
  heading.AddField(ph, "centre", "cia_descripcion", 0, 6).Center().Bold().Size(11);
  heading.AddField(ph, "centre", "tdo_descripcion", 6, 6).Center().Bold().Size(9);
  heading.AddLabel(ph, "caption", "Fecha:", 0).Size(9);
  ph.AddSystem(report::SystemValue::PrintDate, heading.Left("when"), 0, heading.Width("when"), 5);
  heading.AddLabel(ph, "caption", "Hora:", 5).Size(9);
  ph.AddSystem(report::SystemValue::PrintTime, heading.Left("when"), 5, heading.Width("when"), 5);
  heading.AddLabel(ph, "right", "Pag.:", 0).Size(9);
  ph.AddSystem(report::SystemValue::PageNumber, heading.Left("number"), 0, heading.Width("number"), 5);
  heading.AddLabel(ph, "right", "Numero:", 6).Bold().Size(9);
  heading.AddField(ph, "number", "tri_codigo", 6).Size(9);

  auto& g = r.AddGroup("tri_codigo");
  g.keepTogether = true;
  auto& gh = g.header;
  double top = 0;
  // Each call returns the top of the next row, so the titles below follow however many rows the
  // caller passes; with none, top stays 0.
  for (const auto& row : rows) top = report::AddCaptionedRow(gh, top, kWidth, row);
  // The field name doubles as the element name, which is what lets the visibility loop at the end
  // find the cost columns.
  const auto amount = [](const char* field, const char* title, const char* mask, double width) {
    return report::Column{
        .field = field, .title = title, .width = width, .mask = mask, .align = Align::Right, .name = field};
  };
  report::Columns list({{.field = "art_codigo", .title = "Codigo", .width = 25},
                        {.field = "art_descripcion", .title = "Descripcion"},
                        {.field = "art_referencia", .title = "Referencia", .width = 30},
                        amount("dti_cantidad", "Cantidad", "###,##0", 21),
                        amount("dti_costo_unitario", "Costo Unit", "###,##0.00", 25),
                        amount("dti_costo_total", "Total", "###,##0.00", 26)},
                       kWidth);
  list.fontSize = 9;
  report::AddRuledTitles(gh, list, top + 1, lowerTitles);
  list.AddValues(r.detail, 0);

  auto& s = r.summary;
  s.pushBelowWrapped = true;
  // The rule spans both cost columns, taking its position from the list, so it moves along when a
  // width changes.
  s.AddLine(list.Left("dti_costo_unitario"), 1, list.Span("dti_costo_unitario", "dti_costo_total"),
            report::LineStyle::Double);
  list.AddLabel(s, "dti_costo_unitario", "Total", 2).Bold();
  list.AddTotal(s, "dti_costo_total", 2).Name("total_general").Bold();
  s.AddLine(0, 14, 50, report::LineStyle::Single);
  s.AddLabel("Fecha de Entrega", 0, 15, 50, 5);
  // Costs are hidden by name after everything is placed, so the other columns keep their
  // positions. The names must match those given by amount() and to the total above.
  for (const char* name : {"dti_costo_unitario", "dti_costo_total", "total_general"})
    r.Find(name).visible = plan.showCosts;
  return list;
}

// ---------------------------------------------------------------------------
// Transfers

Tftransferenciadeinventario& ftransferenciadeinventario() {
  return ui::GetFormInstance<Tftransferenciadeinventario>();
}

Tftransferenciadeinventario::Tftransferenciadeinventario(std::string name, const std::string& caption)
    : TLocationDocumentForm(std::move(name), caption),
      qrylocalidades(&m().dbConnection),
      qryalmacenes(&m().dbConnection) {
  // The base constructors have already placed the common controls; what follows moves some of them
  // and fits in the transfer's own.
  SetClientSize(745, 511);
  dblconceptodc.ShowField(false);
  // The location heads the right column, the destination and the transport
  // follow the document's own rows; "Más" goes under the left column.
  ui::Layout right({.left = 380, .top = 8, .labelWidth = 90, .controlWidth = 265, .rowGap = 4});
  right.Line(dbllocalidad, 355, 0)
      .Row(edittri_referencia)
      .Row(edittri_concepto)
      .Row(dbllocalidaddestino)
      .Row(dblalmacendestino)
      .Row(dbltransporte, 110)
      .Beside(dblchofer.label, 45)
      .Beside(dblchofer, 100);
  // Placed from the warehouse field's actual position, 4 below its bottom edge, so it follows if
  // the base form moves that field.
  btnmas.SetBounds(8, editalm_codigo.Top() + editalm_codigo.Height() + 4, 180, 26);
  btnmas.SetTabStop(false);
  // The body starts below whichever column reaches further down; using only one of them could let
  // the grid cover the other.
  LowerBody(std::max(right.Top(), btnmas.Top() + btnmas.Height() + 4));

  // The lists are tied to their queries here but filled later: the locations in Created, the
  // warehouses in OpenWarehouses.
  dbllocalidaddestino.SetList(&qrylocalidades, "loc_codigo", "loc_descripcion_codigo");
  dblalmacendestino.SetList(&qryalmacenes, "alm_codigo", "alm_descripcion_codigo");
  dbltransporte.SetKeyField("mtr_codigo");
  dbltransporte.SetListField("mtr_descripcion_codigo");
  dblchofer.SetKeyField("cho_codigo");
  dblchofer.SetListField("cho_nombres");
  pnlmas.SetBounds(354, 3, 380, 150);
  pnlmas.SetBorder(true);
  pnlmas.Hide();
  lbltituloimportar.SetBounds(8, 4, 364, 22);
  edittdo_codigo.label.SetBounds(8, 34, 70, 24);
  edittdo_codigo.SetBounds(80, 30, 70, 28);
  edittdo_codigo.SetCharCaseUpper(true);
  editdocumento.SetBounds(154, 30, 218, 28);
  editdocumento.SetReadOnly(true);
  editdocumento.SetEnabled(false);
  editnumero.label.SetBounds(8, 66, 70, 24);
  editnumero.SetBounds(80, 62, 100, 28);
  UniButton1.SetBounds(80, 100, 40, 30);
  UniButton1.SetIcon("search");
  UniButton2.SetBounds(124, 100, 40, 30);
  UniButton2.SetIcon("arrow-left");
  btnmas.OnClick = ui::Bind(this, &Tftransferenciadeinventario::btnmasClick);
  btnmas.SetCssClass("opens-panel");
  edittdo_codigo.OnExit = ui::Bind(this, &Tftransferenciadeinventario::edittdo_codigoExit);
  UniButton1.OnClick = ui::Bind(this, &Tftransferenciadeinventario::UniButton1Click);
  UniButton2.OnClick = ui::Bind(this, &Tftransferenciadeinventario::UniButton2Click);
  dbllocalidaddestino.OnChange = ui::Bind(this, &Tftransferenciadeinventario::dbllocalidaddestinoChange);
  dblalmacendestino.OnExit = ui::Bind(this, &Tftransferenciadeinventario::dblalmacendestinoExit);
}

// Closing also closes the shared lists.
void Tftransferenciadeinventario::Closing() {
  m().qryTransportes.Close();
  m().qrychoferes.Close();
}

// Loads the lists that depend on the session's company, and the document type used for the entry
// at the destination.
void Tftransferenciadeinventario::Created() {
  qrylocalidades.Close();
  // alm_default is not displayed; dbllocalidaddestinoChange reads it from the row of the chosen
  // location.
  qrylocalidades.SQL.SetText(R"sql(
    select loc_codigo, alm_default, concat('[', loc_codigo, '] ', loc_descripcion) loc_descripcion_codigo
      from localidades
     where cia_codigo = :cia_codigo
     order by loc_codigo)sql");
  qrylocalidades.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qrylocalidades.Open();
  dbllocalidaddestino.SetListSource(&qrylocalidades);
  // These two queries belong to the main module and may still be open from another use, so they
  // are closed and bound to the company again before opening.
  for (db::Query* q : {&m().qryTransportes, &m().qrychoferes}) {
    q->Close();
    q->ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
    q->Open();
  }
  dbltransporte.SetListSource(&m().qryTransportes);
  dblchofer.SetListSource(&m().qrychoferes);
  tdoEntrada_ = ReadEntryType();
}

// A transfer is an exit whose counterpart is the transit account. PrintQuery reads triTipo from
// here too, so an override of these rules also changes which kind is printed.
DocumentRules Tftransferenciadeinventario::Rules() const {
  return {.entry = false, .counter = CounterAccount::Transit, .triTipo = "NORMAL", .conceptRequired = false};
}

// The kind (normal or revaluation) is narrowed by the picker from Rules().

void Tftransferenciadeinventario::OpenWarehouses(const std::string& loc) {
  qryalmacenes.Close();
  qryalmacenes.SQL.SetText(R"sql(
    select alm_codigo, alm_descripcion, alm_descripcion_codigo
      from viewalmacen_localidad
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
     order by alm_codigo)sql");
  qryalmacenes.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qryalmacenes.ParamByName("loc_codigo").SetAsString(loc);
  qryalmacenes.Open();
  dblalmacendestino.SetListSource(&qryalmacenes);
}

// The destination location's default warehouse is proposed unless it is the
// origin warehouse itself.
void Tftransferenciadeinventario::dbllocalidaddestinoChange() {
  const std::string loc = dbllocalidaddestino.KeyValue();
  // Saved before the list is reopened, to be put back if no default can be proposed.
  const std::string kept = dblalmacendestino.KeyValue();
  OpenWarehouses(loc);
  // The value comes from the current row of qrylocalidades, which has to be the row of the chosen
  // location. A blank choice has no such row, so nothing is read.
  const std::string def = IsBlank(loc) ? "" : Trim(qrylocalidades.FieldByName("alm_default").AsString());
  // With origin warehouse "01", a default of "02" is selected, while a default of "01" or a blank
  // one leaves the earlier choice in place.
  dblalmacendestino.SetKeyValue(!def.empty() && def != Trim(editalm_codigo.Text()) ? def : kept);
}

// Called at the end of dbllocalidadChange. The destination was chosen in relation to the former
// origin, so both of its parts have to be chosen again.
void Tftransferenciadeinventario::OriginChanged() {
  dbllocalidaddestino.SetKeyValue("");
  dblalmacendestino.SetKeyValue("");
}

void Tftransferenciadeinventario::dblalmacendestinoExit() {
  if (Trim(dblalmacendestino.KeyValue()) == Trim(editalm_codigo.Text()))
    ui::Refuse(dblalmacendestino, m().mensajesistema("almacen no valido"));
}

// The test is on the net amount, so a line with a quantity but no cost is refused just like one
// without quantity.
void TLocationDocumentForm::CheckLineTotal(const DocumentLine& line) {
  if (line.CostoNeto() <= 0) ui::Refuse(m().mensajesistema("stop, total en cero(0)"));
}

// Each refusal ends the check, so the user sees the first problem only. The currency comes last: a
// blank one is not an error but is filled with the session's currency at rate 1.00, while one
// already entered keeps its rate.
void TLocationDocumentForm::CheckHeader(const DocumentDraft& d) {
  auto refuse = [&](const char* text) { ui::Refuse(m().mensajesistema(text)); };
  if (IsBlank(d.locCodigo)) refuse("localidad no valida");
  if (IsBlank(d.tdoCodigo)) refuse("tipo no valido");
  if (IsBlank(d.almCodigo)) refuse("almacen no valido");
  if (IsBlank(editmon_codigo.Text())) {
    editmon_codigo.SetText(m().gs_mon_codigo);
    editmon_tasa.SetText("1.00");
  }
}

// The common header rules run first, then the transfer's own, in the order of the fields on the
// form.
void Tftransferenciadeinventario::CheckSave(const DocumentDraft& d) {
  CheckHeader(d);
  auto refuse = [&](const char* text) { ui::Refuse(m().mensajesistema(text)); };
  if (IsBlank(dbllocalidaddestino.KeyValue())) refuse("localidad no valida");
  if (IsBlank(dblalmacendestino.KeyValue())) refuse("almacen no valido");
  // Repeats the test of dblalmacendestinoExit, because the origin warehouse can still change after
  // the user has left the destination field.
  if (Trim(dblalmacendestino.KeyValue()) == Trim(d.almCodigo)) refuse("almacen no valido");
  // Transport and driver are required together, and only where CarriesTransport() says the
  // document has them.
  if (CarriesTransport() && IsBlank(dbltransporte.KeyValue())) refuse("transporte no valido");
  if (CarriesTransport() && IsBlank(dblchofer.KeyValue())) refuse("chofer no valido");
  if (d.CostoNeto() <= 0) refuse("total no valido");
  // Posting makes the destination's entry under this type: without it the
  // transfer could never be approved.
  if (IsBlank(tdoEntrada_))
    ui::Refuse(
        m().mensajesistema("TDO para la entrada no es válido.") + " " +
        m().mensajesistema("Indique el tipo de documento de entrada por transferencia en los parámetros "
                           "de inventario."));
}

// The parameters may have been set since the form was made: a blank entry
// type is read again when a save needs it.
const std::string& Tftransferenciadeinventario::CurrentEntryType() {
  if (IsBlank(tdoEntrada_)) tdoEntrada_ = ReadEntryType();
  return tdoEntrada_;
}

std::string Tftransferenciadeinventario::ReadEntryType() {
  return Trim(core::LeerParametrosInv(m().dbConnection, m().gs_cia_codigo).tdo_entrada_transferencia);
}

// Adds the columns that only a transfer has to those being stored. ShowLoaded reads the first four
// back, so a column added here usually needs its counterpart there.
void Tftransferenciadeinventario::HeaderColumns(ColumnValues& columns) {
  columns.emplace_back("loc_destino", db::Value(dbllocalidaddestino.KeyValue()));
  columns.emplace_back("alm_destino", db::Value(dblalmacendestino.KeyValue()));
  columns.emplace_back("mtr_codigo", db::Value(dbltransporte.KeyValue()));
  columns.emplace_back("cho_codigo", db::Value(dblchofer.KeyValue()));
  columns.emplace_back("tdo_codigo_entrada", db::Value(CurrentEntryType()));
}

// Restores the transfer's own fields when a stored document is opened.
void Tftransferenciadeinventario::ShowLoaded(const LoadedDocument& doc) {
  db::Query q(&m().dbConnection);
  OpenOwnColumns(q, doc, "loc_destino, alm_destino, mtr_codigo, cho_codigo");
  auto text = [&](const char* c) { return Trim(q.FieldByName(c).AsString()); };
  // The list is opened for the stored location before the warehouse key is set, so that the key
  // has a row to match. The warehouse is set after the location, which makes the stored one
  // prevail over a proposed default.
  OpenWarehouses(text("loc_destino"));
  dbllocalidaddestino.SetKeyValue(text("loc_destino"));
  dblalmacendestino.SetKeyValue(text("alm_destino"));
  dbltransporte.SetKeyValue(text("mtr_codigo"));
  dblchofer.SetKeyValue(text("cho_codigo"));
}

void Tftransferenciadeinventario::btnmasClick() { pnlmas.Show(); }

void Tftransferenciadeinventario::UniButton2Click() { pnlmas.Hide(); }

void Tftransferenciadeinventario::edittdo_codigoExit() {
  // Cleared first, so that a blank or refused code does not leave the description of the previous
  // one on display.
  editdocumento.Clear();
  if (IsBlank(edittdo_codigo.Text())) return;
  const std::string descripcion =
      m().buscarSTR("tipos_documentos", "tdo_codigo", Trim(edittdo_codigo.Text()), "tdo_descripcion");
  // Whether the code exists is told by the shared query that buscarSTR leaves behind, not by the
  // returned text, which may be blank for an existing type. The test must therefore follow the
  // call at once.
  if (m().qryUtility1.IsEmpty()) ui::Refuse(edittdo_codigo, m().mensajesistema("codigo no existe"));
  editdocumento.SetText(descripcion);
}

// With either field blank nothing is imported and the panel just closes. A refusal inside
// getTransaccion leaves this method before the Hide, so the panel stays open for a correction.
void Tftransferenciadeinventario::UniButton1Click() {
  if (!IsBlank(edittdo_codigo.Text()) && !IsBlank(editnumero.Text()))
    getTransaccion(edittdo_codigo.Text(), editnumero.Text());
  pnlmas.Hide();
}

// Each line's unit cost is its net amount less ITBIS per unit, kept exact:
// the line total is rounded once from quantity × cost.
void Tftransferenciadeinventario::getTransaccion(const std::string& aTipo, const std::string& aNumero) {
  // Copies an existing document of the chosen origin location into the form. Everything is read
  // and checked before the first control changes, so a refused import leaves the current document
  // as it was.
  const auto n = util::ParseDocumentNumber(Trim(aNumero));
  if (!n) ui::Refuse(editnumero, "Valor numérico no válido");
  db::Query q(&m().dbConnection);
  // A document with no kind counts as NORMAL; other kinds are reported as not found.
  q.SQL.SetText(R"sql(
    select * from vwtransacciones_inv_detalle
     where cia_codigo = :cia_codigo and loc_codigo = :loc_codigo
       and tdo_codigo = :tdo_codigo and tri_codigo = :tri_codigo
       and coalesce(tri_tipo, 'NORMAL') = 'NORMAL'
     order by dti_item)sql");
  q.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  q.ParamByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
  q.ParamByName("tdo_codigo").SetAsString(Trim(aTipo));
  q.ParamByName("tri_codigo").SetAsInteger(*n);
  q.Open();
  if (q.Eof()) ui::Refuse(m().mensajesistema("transaccion no encontrada"));
  auto text = [&](const char* c) { return q.FieldByName(c).AsString(); };
  // The view repeats the header on each line, so the header values are taken from the first row,
  // before the loop moves past it.
  const std::string fecha = util::FormatDateTime("dd/mm/yyyy", q.FieldByName("tri_fecha").AsDateTime());
  const std::string concepto = text("tri_concepto"), alm = text("alm_codigo"),
                    almDescripcion = text("alm_descripcion"), mon = text("mon_codigo"),
                    referencia = text("tri_referencia");
  const double tasa = q.FieldByName("mon_tasa").AsFloat();
  std::vector<DocumentLine> lines;
  for (; !q.Eof(); q.Next()) {
    const double cantidad = q.FieldByName("dti_cantidad").AsFloat();
    // A line without quantity has no unit cost: nothing is taken over.
    if (cantidad == 0)
      ui::Refuse(editnumero, "El producto " + Trim(text("art_codigo")) +
                                 " tiene cantidad cero(0) en ese documento; no se puede importar.");
    // A line with net amount 236, ITBIS 36 and quantity 4 gives (236 - 36) / 4 = 50 per unit.
    const double costo =
        (q.FieldByName("dti_costo_neto").AsFloat() - q.FieldByName("dti_monto_itbis").AsFloat()) / cantidad;
    lines.push_back(DocumentLine{
        text("art_codigo"), text("art_descripcion_referencia"), text("unm_codigo"), cantidad, costo, {}});
  }
  qryalmacenes.Close();
  edittri_fecha.SetText(fecha);
  edittri_concepto.SetText(concepto);
  editalm_codigo.SetText(alm);
  editAlmacen.SetText(almDescripcion);
  editmon_codigo.SetText(mon);
  ShowRate(tasa);
  edittri_referencia.SetText(referencia);
  // The destination location is not taken from the source document; the user picks it for the new
  // transfer.
  dbllocalidaddestino.SetKeyValue("");
  // The lines take the place of those already on the form and are not added to them.
  ReplaceLines(std::move(lines));
}

// Left joins keep the lines in the printout when the destination warehouse, transport or driver is
// blank or has no matching row. An unset kind is printed as NORMAL, the same reading
// getTransaccion uses.
std::string Tftransferenciadeinventario::PrintQuery() const {
  return PrintLines(
      "h.alm_destino alm_destino_trs, ad.alm_descripcion almacen_destino, mt.mtr_descripcion, ch.cho_nombres",
      R"sql(left join almacenes ad on ad.cia_codigo = h.cia_codigo and ad.alm_codigo = h.alm_destino
           left join medios_transporte mt on mt.cia_codigo = h.cia_codigo and mt.mtr_codigo = h.mtr_codigo
           left join choferes ch on ch.cia_codigo = h.cia_codigo and ch.cho_codigo = h.cho_codigo)sql",
      "coalesce(v.tri_tipo, 'NORMAL') = '" + Rules().triTipo + "'");
}

// Letter width; quantities without decimals; costs only for types that
// affect cost; the driver and the user who dispatches sign at the bottom.
void Tftransferenciadeinventario::LayoutReport(report::Report& r, const PrintPlan& plan) {
  LayoutTransfer(r, plan, {});
}

// Completes the common layout with the origin and destination rows and the transport and signature
// block. The second titles line is left to the caller, and the list is returned for further
// additions.
report::Columns Tftransferenciadeinventario::LayoutTransfer(
    report::Report& r, const PrintPlan& plan, const std::vector<std::pair<std::string, std::string>>& lowerTitles) {
  report::Columns list = LayoutDocumentReport(
      r, plan,
      {WarehouseRow({.caption = "Fecha:", .value = "tri_fecha", .mask = "dd/mm/yyyy"}, "Almacen Origen:",
                    "alm_codigo", "alm_descripcion"),
       WarehouseRow({.caption = "Referencia:", .value = "tri_referencia"}, "Almacen Destino:", "alm_destino_trs",
                    "almacen_destino"),
       {{.value = "tri_concepto"}}},
      lowerTitles);
  auto& s = r.summary;
  // The row ends 2 before the unit cost column, so a long transport description does not run into
  // the total printed at the same height.
  report::AddCaptionedRow(s, 2, list.Left("dti_costo_unitario") - 2,
                          {{.caption = "Transporte:",
                            .captionWidth = 20,
                            .value = "mtr_descripcion",
                            .name = "mtr_descripcion",
                            .captionName = "lbltransporte"}});
  DispatchedBy(s, 0);
  // Sits at the height of the dispatcher's name, directly above the driver's signature line.
  s.AddField("cho_nombres", 72, 26, 60, 5).Name("cho_nombres").Center().Wrap();
  Signature(s, 72, "Nombre del Chofer").Name("lblchofer");
  // The three signatures cover 0 to 60, 72 to 132 and 143 to 203, which just fits the 203.2
  // printable width; a wider line would run off the page.
  Signature(s, 143, "Revisado por");
  return list;
}

}  // namespace balemo::inventory
