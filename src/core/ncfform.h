#pragma once
// The form of a fiscal receipt number (NCF) that a user types: every form
// that takes one checks it here before it is stored or compared. And whether
// a location issues fiscal documents at all.
#include <string>

namespace balemo::ui {
class Edit;
}
namespace balemo::db {
class Connection;
}

namespace balemo::core {

// An NCF stored on 19 characters: the 11-character sequence code followed by
// an 8-digit number. Shorter receipts are kept padded on the left with '0'.
constexpr std::size_t kNcfLength = 19;

// Whether text is a fiscal receipt number, as typed or as stored: "B", a
// 2-digit receipt type and 8 digits; "E", a 2-digit type and 10 digits (an
// electronic receipt); or the older 19 characters, a series letter and 18
// digits. The first two may come padded on the left with '0' up to 19.
bool NcfWellFormed(const std::string& text);

// The typed NCF in its stored form: blank stays blank; outer blanks go; the
// letter is upper-cased and a short one is padded on the left with '0' to 19
// characters. Anything that is not a fiscal receipt number is refused with
// "NCF no valido".
std::string NormalisedNcf(const std::string& typed);

// The check of an NCF box as the user leaves it: a text that is not blank
// and not a fiscal receipt number is refused with "NCF no valido", the box
// cleared as the form's other typing-time checks clear theirs.
void CheckNcfBox(ui::Edit& box);

// A location whose printing type is 'adm' (in any letter case) issues no
// fiscal documents; every other location, and one not found, does.
bool LocationIsFiscal(db::Connection& conn, const std::string& cia, const std::string& loc);

}  // namespace balemo::core
