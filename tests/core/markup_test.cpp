// Stored captions and descriptions turned into plain text.
#include "core/markup.h"

#include <gtest/gtest.h>

namespace balemo::core {
namespace {

TEST(PlainText, DropsTagsAndDecodesEachEntityOnce) {
  struct Case {
    const char *stored, *text;
  } cases[] = {
      {"<b>Inventario</b>", "Inventario"},
      {"<b style=\"color:blue\">Autorizaciones</b>", "Autorizaciones"},
      {"<b>Compras", "Compras"},  // a header whose closing tag was never written
      {"<pre>&nbsp;Ventas al contado</pre>", " Ventas al contado"},
      {"Notas &lt;b&gt; y &quot;débitos&quot;", "Notas <b> y \"débitos\""},
      {"Cobros &amp; pagos", "Cobros & pagos"},
      {"&amp;lt;", "&lt;"},
      {"Reimpresión", "Reimpresión"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PlainText(c.stored), c.text) << c.stored;
}

}  // namespace
}  // namespace balemo::core
