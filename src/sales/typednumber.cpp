/*
 * Turns typed text into an integer document number; DigitsNumber tests it and TypedNumber refuses
 * what fails.
 */
#include "sales/typednumber.h"

#include "platform/util/parse.h"

namespace balemo::sales {

std::optional<long long> DigitsNumber(const std::string& text) {
  // Leading zeros count towards the nine, so "0000000012" yields nullopt.
  const std::string t = util::Trim(text);
  // Document numbers are INTEGER columns: nine digits always fit.
  if (t.empty() || t.size() > 9) return std::nullopt;
  for (char c : t)
    if (c < '0' || c > '9') return std::nullopt;
  return std::stoll(t);
}

long long TypedNumber(const ui::Edit& box, const std::string& caption) {
  const auto n = DigitsNumber(box.Text());
  if (!n) ui::Refuse(box, "\"" + caption + "\" debe ser un número de solo dígitos.");
  // Dereferencing relies on ui::Refuse not returning.
  return *n;
}

}  // namespace balemo::sales
