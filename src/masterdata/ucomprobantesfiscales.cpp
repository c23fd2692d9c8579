/*
 * Describes the fiscal receipt types as one catalogue level and adds two steps to its save.
 * NormalizeCode brings the typed code to its stored form or refuses it, and BeforePost fills a
 * column that the grid does not show. Document classes and their sequences per location are named
 * as referrers of a type.
 */
#include "masterdata/ucomprobantesfiscales.h"

#include <cctype>

#include "core/uunimainmodule.h"
#include "platform/util/utf8.h"

namespace balemo::masterdata {

namespace {
// Works byte by byte. The cast is needed because toupper is undefined for a negative char, which
// accented UTF-8 bytes can be.
std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

Tfcomprobantesfiscales& fcomprobantesfiscales() { return ui::GetFormInstance<Tfcomprobantesfiscales>(); }

Tfcomprobantesfiscales::Tfcomprobantesfiscales()
    : TCatalogueForm("fcomprobantesfiscales", "Comprobantes fiscales",
                     {{.table = "comprobantes_fiscales",
                       .codeField = "ncf_codigo",
                       .newCaption = "Nuevo tipo de comprobannte",
                       .referrers = {{"clases_documentos", "cia_codigo;ncf_codigo", "clases de documentos"},
                                     {"clases_documentos_localidad", "cia_codigo;ncf_codigo",
                                      "secuencias por localidad"}},
                       .columns = {UpperCase(TextColumn("ncf_codigo", "Código", 120)),
                                   TextColumn("ncf_descripcion", "Descripción", 220),
                                   PickColumn("requiere_rnc", "Requiere RNC ?", {"S", "N"}, 100),
                                   TextColumn("extension_impresora_fiscal", "Ext. Impr. Fiscal", 100),
                                   StatusColumn("ncf_estado")},
                       .defaults = {{"ncf_estado", "A"}}}}) {}

// Every number of the type is this code followed by eight digits: a code
// that does not fit in eleven characters would make wrong numbers.
void Tfcomprobantesfiscales::NormalizeCode(int, db::Query& q) {
  const std::string code = Upper(q.FieldByName("ncf_codigo").AsString());
  if (util::Utf8Length(code) > 11) {
    ui::Refuse(m().mensajesistema("El código del tipo de comprobante no puede pasar de 11 caracteres") +
               ": " + code);
  }
  // Pads the code to 11 characters, so "b01" is stored as "00000000B01". A blank code is left
  // alone, as padding would turn it into eleven zeros.
  if (!code.empty()) q.FieldByName("ncf_codigo").SetAsString(m().justificar('0', code, 1, 11));
}

void Tfcomprobantesfiscales::BeforePost(int, db::Query& q) {
  // Keeps the hidden indicator equal to the "Requiere RNC ?" answer each time a row is posted.
  q.FieldByName("ncf_ind_credito_fiscal").SetValue(q.FieldByName("requiere_rnc").AsValue());
}

}  // namespace balemo::masterdata
