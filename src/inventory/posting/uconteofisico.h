#pragma once
// "Conteo físico": a count of one warehouse on the inventory document entry
// form. What differs from the other documents: no type, reference, concept
// or print; the header carries the count type, the pass being entered and
// line, sub-line and brand filters; a save writes only the chosen pass to
// the count's own tables; a barcode reader adds a line of 1 per scan; a
// panel finds a code inside the grid.
#include "inventory/documents/documentform.h"
#include "inventory/posting/physicalcount.h"

namespace balemo::inventory {

class Tfconteofisico : public TDocumentForm {
 public:
  Tfconteofisico();

  ui::Label lbltipoconteo{this, "lbltipoconteo", "Tipo"};
  ui::ComboBox cbtipo{this, "cbtipo"};
  ui::Label lbltoma{this, "lbltoma", "Toma"};
  ui::ComboBox cbtoma{this, "cbtoma"};
  ui::Label lbllinea{this, "lbllinea", "Línea"};
  ui::DBLookupComboBox dbllinea{this, "dbllinea"};
  ui::Label lblsublinea{this, "lblsublinea", "Sub-línea"};
  ui::DBLookupComboBox dblsublinea{this, "dblsublinea"};
  ui::Label lblmarca{this, "lblmarca", "Marca"};
  ui::DBLookupComboBox dblmarca{this, "dblmarca"};
  ui::CheckBox cbsumarexistencia{this, "cbsumarexistencia", "Sumar existencia"};
  ui::CheckBox cblector{this, "cblector", "Usar lector"};

  // The search inside the grid, opened from the "Código" caption.
  ui::Panel pnlbuscar{this, "pnlbuscar"};
  ui::Label lblbuscar{&pnlbuscar, "lblbuscar", "Busca un producto en este conteo"};
  ui::Edit editcodigo{&pnlbuscar, "editcodigo"};
  ui::Button UniButton1{&pnlbuscar, "UniButton1", "Buscar"};
  ui::Button UniButton2{&pnlbuscar, "UniButton2", "Cancelar"};

  db::Query qrylineas, qrysublineas, qrymarcas;

  void cbtipoChange();
  void dbllineaChange();
  void editcon_codigoExit();
  void editart_codigoExitConteo();
  void editdti_cantidadExitConteo();
  void lblcodigoClick();
  void UniButton1Click();
  void btngrabarClickConteo();
  void NuevoConteo();
  // The pass the save writes and the load shows: 1..3, pass 2 when none is chosen.
  int Toma();
  // What is on screen as a count for the save.
  CountDraft Conteo();

 protected:
  DocumentRules Rules() const override;
  void PrepareTypes(db::Query& q) override;
  void LineColumns(DocumentLine& line) override;
  void TakeBack(const DocumentLine& line) override;
  void ItemRowReset() override;

 private:
  void ShowFilters(bool selectivo);
  void ShowCount(const LoadedCount& c);
  int takenItem_ = 0;  // the stored item of the line taken back into the item row
};

Tfconteofisico& fconteofisico();

}  // namespace balemo::inventory
