#pragma once
// The fields of an editor stated as one table, a row each: the box's name,
// the column it keeps, its caption and its width,
//
//   ui::FieldTable<ui::DBCheckBox> marcas{&pnl, {
//       {"chkpesado", "art_facturar_peso", "Pesado", 260},
//       {"chkconduce", "art_despacho_conduce", "Requiere conduce por factura", 260}}};
//   marcas.Bind(&dtsdatos);   // each box edits its column of the row
//   marcas.Place(rows);       // a row each, in the table's order
//
// The boxes are made in the table's order, so the page lists and tabs
// through them as the rows stand.
#include <cstddef>
#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/db/datasource.h"
#include "platform/ui/captioned.h"
#include "platform/ui/layout.h"
#include "platform/ui/widgets.h"

namespace balemo::ui {

struct TableField {
  const char* name;
  const char* column;
  const char* caption;
  int width;  // 0: the usual control width
  // The label of a captioned box where it is not named after the box.
  const char* label = nullptr;
};

template <class Box>
class FieldTable {
 public:
  FieldTable(Control* parent, std::initializer_list<TableField> fields) : fields_(fields) {
    for (const TableField& f : fields_) {
      if constexpr (std::is_base_of_v<CaptionLabelOf, Box>)
        boxes_.emplace_back(parent, f.name, f.label ? std::string(f.label) : LabelName(f.name), f.caption);
      else
        boxes_.emplace_back(parent, f.name, f.caption);
    }
  }

  // A captioned box's label is named after it: "editcodigo" and "dblvendedor"
  // are captioned by "lblcodigo" and "lblvendedor".
  static std::string LabelName(std::string_view box) {
    for (std::string_view prefix : {"edit", "dbl"})
      if (box.starts_with(prefix)) return "lbl" + std::string(box.substr(prefix.size()));
    return "lbl" + std::string(box);
  }

  // Each box edits its column of the source's current row (boxes bound to a
  // field only).
  void Bind(db::DataSource* source) {
    for (std::size_t i = 0; i < size(); ++i) {
      if constexpr (requires { boxes_[i].Link; }) {
        boxes_[i].Link.SetDataSource(source);
        boxes_[i].Link.SetDataField(fields_[i].column);
      } else {
        boxes_[i].SetDataSource(source);
        boxes_[i].SetDataField(fields_[i].column);
      }
    }
  }
  // A row each, at the table's widths.
  void Place(Layout& rows) {
    for (std::size_t i = 0; i < size(); ++i) rows.Row(boxes_[i], fields_[i].width);
  }
  // One row of captioned boxes side by side, each label above its box, at
  // the table's widths.
  void PlaceAcross(Layout& rows) {
    std::vector<Layout::Field> across;
    across.reserve(size());
    for (std::size_t i = 0; i < size(); ++i) across.emplace_back(boxes_[i], fields_[i].width);
    rows.Fields(across);
  }
  // Runs f on each box, in the table's order.
  template <class F>
  void ForEach(F&& f) {
    for (Box& b : boxes_) f(b);
  }

  std::size_t size() const { return fields_.size(); }
  Box& box(std::size_t i) { return boxes_[i]; }
  const TableField& field(std::size_t i) const { return fields_[i]; }
  // The box of that name; a name the table lacks is a fault of the form.
  Box& operator[](std::string_view name) { return boxes_[IndexOf(name)]; }
  const Box& operator[](std::string_view name) const { return boxes_[IndexOf(name)]; }

 private:
  std::size_t IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < size(); ++i)
      if (fields_[i].name == name) return i;
    throw std::out_of_range("FieldTable: no box named " + std::string(name));
  }

  std::vector<TableField> fields_;
  std::deque<Box> boxes_;  // controls stay where they were made
};

}  // namespace balemo::ui
