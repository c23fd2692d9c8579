/*
 * Brings a receipt number to one fixed-width, upper-case form and judges its shape there, so the
 * check and the stored value rest on the same padding. Storing and leaving a box both let blank
 * text through; the location test stands apart and queries the database on each call.
 */
#include "core/ncfform.h"

#include <algorithm>
#include <cctype>

#include "platform/db/query.h"
#include "platform/ui/session.h"
#include "platform/ui/widgets.h"
#include "platform/util/parse.h"

namespace balemo::core {

namespace {

bool AllDigits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// The receipt in its padded 19-character form, letters upper-cased; empty
// when it cannot be one.
std::string Padded(const std::string& text) {
  const std::string t = util::Upper(util::Trim(text));
  // The length limit also keeps the unsigned subtraction below from wrapping round.
  if (t.empty() || t.size() > kNcfLength) return "";
  return std::string(kNcfLength - t.size(), '0') + t;
}

}  // namespace

bool NcfWellFormed(const std::string& text) {
  const std::string p = Padded(text);
  if (p.empty()) return false;
  const std::string_view v(p);
  // The letter sits after the padding: 8 zeros for "B", 6 for "E", none for the older series.
  auto shaped = [&](std::size_t letter, char which) {
    return v.substr(0, letter).find_first_not_of('0') == std::string_view::npos && v[letter] == which &&
           AllDigits(v.substr(letter + 1));
  };
  // "b0100000001" has 11 characters: 8 zeros go in front, "B" lands at index 8 and the 10
  // characters after it must be digits.
  if (shaped(8, 'B') || shaped(6, 'E')) return true;
  return std::isalpha(static_cast<unsigned char>(v[0])) != 0 && AllDigits(v.substr(1));
}

std::string NormalisedNcf(const std::string& typed) {
  // Blank text leaves before the check, which would count it as malformed.
  if (util::IsBlank(typed)) return typed;
  if (!NcfWellFormed(typed)) ui::Refuse("NCF no valido");
  return Padded(typed);
}

void CheckNcfBox(ui::Edit& box) {
  if (util::IsBlank(box.Text()) || NcfWellFormed(box.Text())) return;
  box.Clear();
  ui::Refuse(box, "NCF no valido");
}

bool LocationIsFiscal(db::Connection& conn, const std::string& cia, const std::string& loc) {
  db::Query q(&conn);
  q.SQL.SetText("select loc_tipo_impresion from localidades where cia_codigo = :cia and loc_codigo = :loc");
  q.ParamByName("cia").SetAsString(cia);
  q.ParamByName("loc").SetAsString(loc);
  q.Open();
  // Emptiness is tested first, so no field is read without a row.
  return q.IsEmpty() || util::Lower(q.Fields(0).AsString()) != "adm";
}

}  // namespace balemo::core
