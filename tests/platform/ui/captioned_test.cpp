// A box declared with its label stands on the page exactly as the label and
// box declared apart did: same controls, same order, same names, same places.
#include "platform/ui/captioned.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/fieldcaptions.h"
#include "platform/ui/layout.h"
#include "platform/ui/ui.h"
#include "testkit/uidriver.h"

namespace {

using namespace balemo::ui;
using balemo::testkit::UiDriver;
using nlohmann::json;

const LayoutMetrics kMetrics{.left = 8, .top = 6, .labelWidth = 60, .controlWidth = 150, .rowGap = 4};

// The same page twice: once with labels and boxes apart ...
class Tfapart : public Form {
 public:
  Panel pnl{this, "pnl"};
  Label lblcodigo{&pnl, "lblcodigo", "Código"};
  DBEdit editcodigo{&pnl, "editcodigo"};
  CheckBox chkactivo{&pnl, "chkactivo", "Activo"};
  Label lblfecha{&pnl, "lblfecha", "Fecha de vencimiento"};
  DateEdit dtpfecha{&pnl, "dtpfecha"};
  Label lblcliente{&pnl, "lblcliente", "Cliente"};
  DBLookupComboBox dblcliente{&pnl, "dblcliente"};
  Label lblnota{&pnl, "lblnota", "Nota"};
  Edit editnota{&pnl, "editnota"};
  Tfapart() : Form("fpagina") {
    Layout rows(kMetrics);
    rows.Row(lblcodigo, editcodigo, 80).Row(chkactivo).Row(lblfecha, dtpfecha, 90);
    rows.NextColumn().Fields({{lblcliente, dblcliente, 200}, {lblnota, editnota}});
  }
};

// ... and once with each box holding its label.
class Tfcaptioned : public Form {
 public:
  Panel pnl{this, "pnl"};
  Captioned<DBEdit> editcodigo{&pnl, "editcodigo", "lblcodigo", "Código"};
  CheckBox chkactivo{&pnl, "chkactivo", "Activo"};
  Captioned<DateEdit> dtpfecha{&pnl, "dtpfecha", "lblfecha", "Fecha de vencimiento"};
  Captioned<DBLookupComboBox> dblcliente{&pnl, "dblcliente", "lblcliente", "Cliente"};
  Captioned<Edit> editnota{&pnl, "editnota", "lblnota", "Nota"};
  Tfcaptioned() : Form("fpagina") {
    Layout rows(kMetrics);
    rows.Row(editcodigo, 80).Row(chkactivo).Row(dtpfecha, 90);
    rows.NextColumn().Fields({{dblcliente, 200}, {editnota}});
  }
};

json PageOf(UiDriver& d) {
  const json ops = json::parse(d.LastUpdate())["ops"];
  EXPECT_EQ(ops.size(), 1u);
  return ops.at(0)["def"];
}

// What the browser is sent to draw the form is the same to the letter: the
// controls in the same order (the tab order and the page's element order),
// with the same names, captions and bounds, the long caption widening the
// label column alike, the date box its date's width and the fields' labels
// above their boxes.
TEST(Captioned, DrawsThePageTheLabelAndBoxDrewApart) {
  UiDriver apart, captioned;
  const auto& a = apart.Open<Tfapart>();
  const auto& c = captioned.Open<Tfcaptioned>();
  const json pageApart = PageOf(apart), pageCaptioned = PageOf(captioned);
  EXPECT_EQ(pageCaptioned, pageApart);

  std::vector<std::string> names;
  for (const Control* child : c.pnl.Controls()) names.push_back(child->Name());
  EXPECT_EQ(names, (std::vector<std::string>{"lblcodigo", "editcodigo", "chkactivo", "lblfecha", "dtpfecha",
                                             "lblcliente", "dblcliente", "lblnota", "editnota"}));
  // Not merely equal to each other: the layout did place them.
  EXPECT_GT(c.dtpfecha.label.Width(), 60) << "the long caption widened the label column";
  EXPECT_EQ(c.dtpfecha.Left(), a.dtpfecha.Left());
  EXPECT_EQ(c.dtpfecha.Width(), DateEditWidth());
  EXPECT_LT(c.dblcliente.label.Top(), c.dblcliente.Top()) << "a field's label stands above its box";
}

// A refusal names the field by its label, as for a label and box placed on
// one row; the label can be hidden and recaptioned apart from its box.
TEST(Captioned, TheLabelNamesItsBoxAndIsAControlOfItsOwn) {
  UiDriver d;
  auto& f = d.Open<Tfcaptioned>();
  EXPECT_EQ(CaptionLabel(f.editcodigo), &f.editcodigo.label);
  EXPECT_EQ(CaptionLabel(f.editnota), &f.editnota.label);
  EXPECT_EQ(f.editcodigo.label.Parent(), &f.pnl);

  d.Run([&] {
    f.editcodigo.label.Hide();
    f.editcodigo.label.SetCaption("Clave");
  });
  EXPECT_FALSE(f.editcodigo.label.Visible());
  EXPECT_TRUE(f.editcodigo.Visible());
  const json ops = json::parse(d.LastUpdate())["ops"];
  ASSERT_EQ(ops.size(), 1u) << ops.dump();
  EXPECT_EQ(ops[0]["c"], "lblcodigo");
  EXPECT_EQ(ops[0]["p"]["cap"], "Clave");
}

// A field the form does not use goes with its caption, and comes back with
// it; the other fields stay as they were.
TEST(Captioned, HidesAndShowsTheBoxWithItsLabel) {
  UiDriver d;
  auto& f = d.Open<Tfcaptioned>();
  d.Run([&] { f.dtpfecha.ShowField(false); });
  EXPECT_FALSE(f.dtpfecha.Visible());
  EXPECT_FALSE(f.dtpfecha.label.Visible());
  EXPECT_TRUE(f.editcodigo.Visible());
  EXPECT_TRUE(f.editcodigo.label.Visible());

  d.Run([&] { f.dtpfecha.ShowField(true); });
  EXPECT_TRUE(f.dtpfecha.Visible());
  EXPECT_TRUE(f.dtpfecha.label.Visible());
}

}  // namespace
