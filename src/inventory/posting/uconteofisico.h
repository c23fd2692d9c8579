#pragma once
// "Conteo físico": a count of one warehouse on the inventory document entry
// form, kept in its own tables. What differs from the other documents: no
// type, reference, concept or print; the header carries the count type, the
// pass being entered and line, sub-line and brand filters; a save writes
// only the chosen pass; a barcode reader adds a line of 1 per scan; a panel
// finds a code inside the grid.
#include <memory>

#include "inventory/documents/documentform.h"
#include "inventory/posting/physicalcount.h"
#include "platform/ui/fieldtable.h"

namespace balemo::inventory {

class Tfconteofisico : public TDocumentForm {
 public:
  Tfconteofisico();

  ui::Captioned<ui::ComboBox> cbtipo{this, "cbtipo", "lbltipoconteo", "Tipo"};
  ui::Captioned<ui::ComboBox> cbtoma{this, "cbtoma", "lbltoma", "Toma"};
  // What a selective count takes: the line, sub-line and brand chosen, each
  // box keeping its list's code.
  ui::FieldTable<ui::Captioned<ui::DBLookupComboBox>> filtros{this,
                                                              {{"dbllinea", "lin_codigo", "Línea", 0},
                                                               {"dblsublinea", "sbl_codigo", "Sub-línea", 0},
                                                               {"dblmarca", "mar_codigo", "Marca", 140}}};
  ui::CheckBox cbsumarexistencia{this, "cbsumarexistencia", "Sumar existencia"};
  ui::CheckBox cblector{this, "cblector", "Usar lector"};

  // The search inside the grid, opened from the "Código" caption.
  ui::Panel pnlbuscar{this, "pnlbuscar"};
  ui::Captioned<ui::Edit> editcodigo{&pnlbuscar, "editcodigo", "lblbuscar", "Busca un producto en este conteo"};
  ui::Button UniButton1{&pnlbuscar, "UniButton1", "Buscar"};
  ui::Button UniButton2{&pnlbuscar, "UniButton2", "Cancelar"};

  db::Query qrylineas, qrysublineas, qrymarcas;

  void cbtipoChange();
  void dbllineaChange();
  void editart_codigoExitConteo();
  void editdti_cantidadExitConteo();
  void lblcodigoClick();
  void UniButton1Click();
  void NuevoConteo();
  // The pass the save writes and the load shows: 1..3, pass 2 when none is chosen.
  int Toma();

 protected:
  DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  DocumentStore* OwnStore() override { return store_.get(); }
  void HeaderColumns(ColumnValues& columns) override;
  void ShowLoaded(const LoadedDocument& doc) override;
  void LineColumns(DocumentLine& line) override;
  void CheckSave(const DocumentDraft& draft) override;

 private:
  void ShowFilters(bool selectivo);
  std::unique_ptr<DocumentStore> store_;
};

Tfconteofisico& fconteofisico();

}  // namespace balemo::inventory
