#include "masterdata/ucomprobantesfiscales.h"

#include <cctype>

#include "core/uunimainmodule.h"
#include "platform/util/utf8.h"

namespace balemo::masterdata {

namespace {
std::string Upper(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

Tfcomprobantesfiscales& fcomprobantesfiscales() { return ui::GetFormInstance<Tfcomprobantesfiscales>(); }

Tfcomprobantesfiscales::Tfcomprobantesfiscales()
    : TCatalogueForm("fcomprobantesfiscales", "Comprobantes fiscales",
                     {{.table = "comprobantes_fiscales",
                       .keyFields = "cia_codigo;ncf_codigo",
                       .codeField = "ncf_codigo",
                       .order = "ncf_codigo",
                       .newCaption = "Nuevo tipo de comprobannte",
                       .referrers = {{"clases_documentos", "cia_codigo;ncf_codigo", "clases de documentos"},
                                     {"clases_documentos_localidad", "cia_codigo;ncf_codigo",
                                      "secuencias por localidad"}}}}) {
  auto& g = Grid(1);
  g.AddColumn("ncf_codigo", "Código", 120).UpperCase = true;
  g.AddColumn("ncf_descripcion", "Descripción", 220);
  g.AddPickColumn("requiere_rnc", "Requiere RNC ?", {"S", "N"}, 100);
  g.AddColumn("extension_impresora_fiscal", "Ext. Impr. Fiscal", 100);
  g.AddPickColumn("ncf_estado", "Estado", {"A", "I"}, 60);
}

void Tfcomprobantesfiscales::NewRecord(int, db::Query& q) { q.FieldByName("ncf_estado").SetAsString("A"); }

// Every number of the type is this code followed by eight digits: a code
// that does not fit in eleven characters would make wrong numbers.
void Tfcomprobantesfiscales::NormalizeCode(int, db::Query& q) {
  const std::string code = Upper(q.FieldByName("ncf_codigo").AsString());
  if (util::Utf8Length(code) > 11) {
    ui::Refuse(m().mensajesistema("El código del tipo de comprobante no puede pasar de 11 caracteres") +
               ": " + code);
  }
  if (!code.empty()) q.FieldByName("ncf_codigo").SetAsString(m().justificar('0', code, 1, 11));
}

void Tfcomprobantesfiscales::BeforePost(int, db::Query& q) {
  q.FieldByName("ncf_ind_credito_fiscal").SetValue(q.FieldByName("requiere_rnc").AsValue());
}

}  // namespace balemo::masterdata
