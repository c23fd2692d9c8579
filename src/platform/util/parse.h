#pragma once
// Values read from text that users type or the browser and the database
// send: amounts, whole numbers and dates. One reader per kind, so that every
// screen accepts and refuses the same texts. Each answers nullopt for a text
// that is not a value of its kind (blank text included: callers decide what
// blank means, 0 for an amount box, null for a bound column). Independent of
// the machine's locale.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/util/datetime.h"

namespace balemo::util {

// Empty, or only blanks.
bool IsBlank(std::string_view text);
// The text without the blanks around it.
std::string Trim(std::string_view text);
// ASCII letters upper- or lower-cased; other bytes (UTF-8 accents) kept.
std::string Upper(std::string text);
std::string Lower(std::string text);
// Capitals of UTF-8 text, accented letters included ("compañía" -> "COMPAÑÍA").
std::string UpperAccented(std::string text);

// An amount as typed: '.' is the decimal point and ',' groups thousands in
// the integer part ("1,234,567.50"); a comma anywhere else ("2,5", "1,23")
// is refused rather than guessed at. A sign is taken; an exponent ("1e3"),
// infinity and NaN are not; blanks around the text are ignored.
std::optional<double> ParseAmount(std::string_view text);

// A whole number: digits with an optional sign, blanks around ignored; no
// separators, no decimals, nothing beyond the 64-bit range.
std::optional<int64_t> ParseInteger(std::string_view text);

// A document number as typed (a transaction, a count, an order): a whole
// number as ParseInteger reads it that the INTEGER key columns can hold.
// A larger one is no number at all, so a screen answers it as any other
// number it does not know, on both engines, instead of the database failing.
std::optional<int64_t> ParseDocumentNumber(std::string_view text);

// A document number some searches take as digits only (blanks around
// dropped): no sign, no separators, at most nine digits, which an INTEGER
// column always holds. Blank is no number.
std::optional<int64_t> ParseDigitsNumber(std::string_view text);

// The date texts a reader takes.
struct DateForms {
  bool dmy = true;    // "dd/MM/yyyy", as screens show dates and users type them
  bool iso = false;   // "yyyy-MM-dd", as the browser and the database send them
  bool time = false;  // a time of day may follow: " hh:mm", " hh:mm:ss", ".fff"
};

// A calendar date (years 0001 to 9999, real days only: no 31/02, no 00/01).
// In "dd/MM/yyyy" a day or month of one digit is taken and the year has four
// digits. With a time, ISO text may use 'T' and end in a zone ("Z", "+00"),
// which is ignored: stamps are local.
std::optional<DateTime> ParseDate(std::string_view text, DateForms forms = {});

// True for a day that exists in the years the readers take.
bool ValidDate(int y, int m, int d);

}  // namespace balemo::util
