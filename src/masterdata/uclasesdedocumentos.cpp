/*
 * Maintains document classes and their receipt counters on two tabs, with a read-only list of
 * receipt types below that serves both. The second tab depends on two choices: the class current
 * on the first tab and the location picked in its combo box. Until a location is picked its query
 * stays closed and no row can be added. The button that copies a receipt type follows the edit
 * state of the tab shown, so it is refreshed both when the tab changes and when a row enters or
 * leaves editing.
 */
#include "masterdata/uclasesdedocumentos.h"

#include <algorithm>
#include <cctype>

#include "core/uunimainmodule.h"
#include "platform/util/parse.h"

namespace balemo::masterdata {

namespace {
using util::Trim;
using util::Upper;
}  // namespace

Tfclasesdedocumentos& fclasesdedocumentos() { return ui::GetFormInstance<Tfclasesdedocumentos>(); }

// The receipt type is part of the second level's key, so one class can hold several counters at a
// location, one for each type. The blank default description of a class is what BeforePost later
// replaces.
Tfclasesdedocumentos::Tfclasesdedocumentos()
    : TCatalogueForm(
          "fclasesdedocumentos", "Clases de documentos",
          {{.table = "clases_documentos",
            .codeField = "cld_codigo",
            .newCaption = "Nueva clase",
            .tab = "Clases de documentos",
            .referrers = {{"clases_documentos_localidad", "cia_codigo;cld_codigo",
                           "secuencias por localidad"}},
            .columns = {PickColumn("cld_codigo", "Código", {"CO", "FT", "NC", "ND", "GM"}, 70),
                        ReadOnly(TextColumn("cld_descripcion", "Descripción", 180)),
                        UpperCase(TextColumn("ncf_codigo", "Tipo comprobante", 120)),
                        TextColumn("ncf_secuencia", "Secuencia actual", 90),
                        NumberColumn("ncf_secuencia_final", "Secuencia final", 90, "0")},
            .defaults = {{"ncf_secuencia_final", 0}, {"cld_estado", "A"}, {"cld_descripcion", ""}}},
           {.table = "clases_documentos_localidad",
            .keyFields = "cia_codigo;loc_codigo;cld_codigo;ncf_codigo",
            .codeField = "ncf_codigo",
            .order = "cld_codigo",
            .newCaption = "Nueva secuencia",
            .tab = "Secuencia de comprobante por localidad",
            .parentLevel = 1,
            .columns = {UpperCase(TextColumn("ncf_codigo", "Tipo comprobante", 120)),
                        TextColumn("ncf_secuencia", "Secuencia actual", 100),
                        NumberColumn("ncf_secuencia_final", "Secuencia final", 100, "0")},
            .defaults = {{"ncf_secuencia_final", 0}, {"cdl_estado", "A"}}}}),
      qrycomprobantes(&m().dbConnection) {
  UPC.SetHeight(300);
  Grid(1).SetHeight(270);
  dbllocalidad.SetBounds(4, 4, 300, 30);
  dbllocalidad.SetKeyField("LOC_CODIGO");
  dbllocalidad.SetListField("LOC_DESCRIPCION");
  dbllocalidad.SetEmptyText("Localidad");
  dbllocalidad.OnChange = ui::Bind(this, &Tfclasesdedocumentos::dbllocalidadChange);
  // The location is a parameter here besides the company and the class, so OpenLevel binds all
  // three itself instead of leaving this level to the base class.
  qrydatos2.SQL.SetText(
      "select *\nfrom clases_documentos_localidad\nwhere cia_codigo = :cia_codigo\nand loc_codigo = "
      ":loc_codigo\n"
      "and cld_codigo = :cld_codigo\norder by cld_codigo");
  // The combo box ends at 34 (4 + 30), so this grid starts at 40; with a height of 230 it ends at
  // 270, level with the first tab's grid.
  Grid(2).SetBounds(0, 40, 556, 230);

  qrycomprobantes.SQL.SetText(
      "select *\nfrom comprobantes_fiscales\nwhere cia_codigo = :cia_codigo\norder by ncf_codigo");
  dtscomprobantes.SetDataSet(&qrycomprobantes);
  gridcomprobantes.SetDataSource(&dtscomprobantes);
  gridcomprobantes.SetReadOnly(true);
  gridcomprobantes.SetBounds(8, 356, 460, 190);
  gridcomprobantes.AddColumn("ncf_codigo", "Tipo comprobante", 120);
  gridcomprobantes.AddColumn("ncf_descripcion", "Descripción del tipo de comprobante fiscal", 320);
  btnseleccionar.SetBounds(476, 356, 110, 32);
  btnseleccionar.SetEnabled(false);
  btnseleccionar.OnClick = ui::Bind(this, &Tfclasesdedocumentos::btnseleccionarClick);
}

void Tfclasesdedocumentos::UniFormCreate() {
  m().Openquery(m().qryLocalidades);
  dbllocalidad.SetListSource(&m().qryLocalidades);
  m().Openquery(qrycomprobantes);
  TCatalogueForm::UniFormCreate();
}

// The location rows belong to a location chosen on their tab and to the
// class current on the first one.
void Tfclasesdedocumentos::OpenLevel(int level) {
  if (level != 2) return TCatalogueForm::OpenLevel(level);
  qrydatos2.Close();
  // Closing before this test means that clearing the location also removes the rows of the
  // previous one.
  if (dbllocalidad.KeyValue().empty()) return;
  qrydatos2.ParamByName("cia_codigo").SetAsString(m().gs_cia_codigo);
  qrydatos2.ParamByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
  // With no class on the first tab there is no code to read, so an empty value is bound instead.
  qrydatos2.ParamByName("cld_codigo") =
      qrydatos.IsEmpty() ? db::Value() : qrydatos.FieldByName("cld_codigo").AsValue();
  qrydatos2.Open();
}

// Each visit to the second tab starts without a location, so rows listed for a class that was
// current earlier are not left on view after the user moves to another class.
void Tfclasesdedocumentos::TabShown(int level) {
  if (level == 2) {
    dbllocalidad.SetKeyValue("");
    qrydatos2.Close();
  }
  // StateChanged ignores the tab that is not shown, so the button has to be brought up to date
  // when the tab changes.
  btnseleccionar.SetEnabled(Source(level).Editing());
}

void Tfclasesdedocumentos::dbllocalidadChange() { OpenLevel(2); }

// Compares in upper case, so "ft" gives "FACTURA". A code outside the table gets a fixed text
// rather than an empty one. The codes are the same five offered by the pick column in the
// constructor; a new class must be added in both places.
std::string Tfclasesdedocumentos::getDescripcion(const std::string& clase) {
  static const std::pair<const char*, const char*> kClases[] = {{"FT", "FACTURA"},
                                                                {"CO", "COMPRA PROV. INFORMAL"},
                                                                {"NC", "NOTA DE CREDITO"},
                                                                {"ND", "NOTA DE DEBITO"},
                                                                {"GM", "GASTOS MENORES"}};
  const std::string c = Upper(clase);
  for (const auto& [code, text] : kClases)
    if (c == code) return text;
  return "CLASE NO VALIDA";
}

// A location row belongs to the location chosen on its tab.
void Tfclasesdedocumentos::NewRecord(int level, db::Query& q) {
  if (level != 2) return;
  // The location is part of the row's key, so without one the insertion is abandoned here, before
  // any field is filled.
  if (dbllocalidad.KeyValue().empty()) ui::Abort();
  q.FieldByName("loc_codigo").SetAsString(dbllocalidad.KeyValue());
}

// A class's current sequence is kept as eight digits; one longer than that
// is refused rather than cut. Location rows keep theirs as typed.
void Tfclasesdedocumentos::BeforePost(int level, db::Query& q) {
  if (level != 1) return;
  // Only a blank description is filled in; one already stored is kept when the row is posted
  // again.
  if (Trim(q.FieldByName("cld_descripcion").AsString()).empty())
    q.FieldByName("cld_descripcion").SetAsString(getDescripcion(q.FieldByName("cld_codigo").AsString()));
  const std::string seq = q.FieldByName("ncf_secuencia").AsString();
  // The length is tested before filling: "125" passes and is filled with zeros to eight
  // characters, exactly eight pass too, and nine stop the post with the value shown in the
  // message.
  if (seq.size() > 8) {
    ui::Refuse(m().mensajesistema("La secuencia no puede pasar de 8 dígitos") + ": " + seq);
  }
  q.FieldByName("ncf_secuencia").SetAsString(m().justificar('0', seq, 1, 8));
}

void Tfclasesdedocumentos::StateChanged(int level, db::DataSource& ds) {
  // A change on the hidden tab must not enable the button, because a click acts on the visible
  // one.
  if (level == ActiveLevel()) btnseleccionar.SetEnabled(ds.Editing());
}

// Acts only on the tab shown, and only while its row is edited.
void Tfclasesdedocumentos::btnseleccionarClick() {
  const int level = ActiveLevel();
  // The edit state is tested again here, and an empty or closed list of types leaves the row
  // untouched.
  if (!Source(level).Editing() || !qrycomprobantes.Active() || qrycomprobantes.IsEmpty()) return;
  // Both tables name this column ncf_codigo, which lets one handler serve either tab.
  Data(level).FieldByName("ncf_codigo").SetValue(qrycomprobantes.FieldByName("ncf_codigo").AsValue());
}

}  // namespace balemo::masterdata
