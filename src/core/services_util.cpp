// Business date and time from the database server (so every web server and
// browser agrees on "today"), date arithmetic, and the text helpers: padding,
// amounts in Spanish words, typed numbers, rounding to a step. Nothing here
// depends on the machine's locale.
#include <cmath>
#include <cstdio>
#include <string_view>

#include "core/services_internal.h"
#include "core/uunimainmodule.h"
#include "platform/util/names.h"
#include "platform/util/utf8.h"

namespace balemo::core {

using namespace detail;

namespace {

// Takes over the query it is given: any result open in it is closed and its SQL replaced, so
// callers must not be reading from it.
DateTime ServerNow(Query& q) {
  q.Close();
  q.SQL.Clear();
  q.SQL.Add("select getdate() fecha");
  q.Open();
  return q.FieldByName("fecha").AsDateTime();
}

// Indexed by the number itself, 0 to 20. The empty entry for 0 makes Join add nothing.
const char* const kUnidades[] = {"",          "UN",         "DOS",     "TRES",   "CUATRO",    "CINCO",
                                 "SEIS",      "SIETE",      "OCHO",    "NUEVE",  "DIEZ",      "ONCE",
                                 "DOCE",      "TRECE",      "CATORCE", "QUINCE", "DIECISEIS", "DIECISIETE",
                                 "DIECIOCHO", "DIECINUEVE", "VEINTE"};
// Indexed by the tens digit. Centenas reads it only from 30 up, since lower numbers are formed
// from kUnidades.
const char* const kDecenas[] = {"",          "",        "VEINTE",  "TREINTA", "CUARENTA",
                                "CINCUENTA", "SESENTA", "SETENTA", "OCHENTA", "NOVENTA"};
const char* const kCentenas[] = {"",           "CIEN",        "DOSCIENTOS",  "TRESCIENTOS", "CUATROCIENTOS",
                                 "QUINIENTOS", "SEISCIENTOS", "SETECIENTOS", "OCHOCIENTOS", "NOVECIENTOS"};

// Skipping empty words lets callers pass blank table entries without leaving double or leading
// spaces.
void Join(std::string& out, const std::string& word) {
  if (word.empty()) return;
  if (!out.empty()) out += ' ';
  out += word;
}

// 1 to 999 in words ("UN" as the apocopated one used before a noun).
std::string Centenas(int n) {
  // Exactly 100 is "CIEN" but 101 is "CIENTO UN", so the hundred depends on what follows. The
  // twenties fuse into one word and later tens use "Y": 121 gives "CIENTO VEINTIUN" and 345 gives
  // "TRESCIENTOS CUARENTA Y CINCO".
  std::string out;
  const int h = n / 100, tu = n % 100;
  if (h == 1)
    Join(out, tu == 0 ? "CIEN" : "CIENTO");
  else
    Join(out, kCentenas[h]);
  if (tu == 0) return out;
  if (tu <= 20) {
    Join(out, kUnidades[tu]);
  } else if (tu < 30) {
    Join(out, std::string("VEINTI") + kUnidades[tu % 10]);
  } else {
    Join(out, kDecenas[tu / 10]);
    if (tu % 10) Join(out, std::string("Y ") + kUnidades[tu % 10]);
  }
  return out;
}

// 1 to 999,999 in words: "MIL" alone for one thousand.
std::string Miles(int n) {
  // Both halves go through Centenas, so n must stay below 1,000,000 for each to fit its tables.
  // 21,500 gives "VEINTIUN MIL QUINIENTOS".
  std::string out;
  const int miles = n / 1000, resto = n % 1000;
  if (miles == 1)
    Join(out, "MIL");
  else if (miles > 1)
    Join(out, Centenas(miles) + " MIL");
  if (resto) Join(out, Centenas(resto));
  return out;
}

}  // namespace

DateTime TUniMainModule::ServerToday() { return ServerNow(qryUtility1).DatePart(); }

std::string TUniMainModule::GetFechaActual() { return FormatFecha(ServerToday()); }

std::string TUniMainModule::GetHoraActual() { return FormatHora(ServerNow(qryUtility1)); }

std::string TUniMainModule::GetFechaHoraActual() {
  qryUtility.Close();
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("select getdate() fechaactual");
  qryUtility.Open();
  return FormatFechaHora(qryUtility.FieldByName("fechaactual").AsDateTime());
}

std::string TUniMainModule::getdateadd(const std::string& aIntervalo, int aIncremento,
                                       const std::string& aFecha) {
  const DateTime fecha = FechaOrThrow(aFecha);
  static const char* const kPartes[] = {"year", "yy",   "yyyy",      "quarter", "qq",   "q",   "month",
                                        "mm",   "m",    "dayofyear", "dy",      "y",    "day", "dd",
                                        "d",    "week", "wk",        "ww",      "hour", "hh",  "minute",
                                        "mi",   "n",    "second",    "ss",      "s"};
  // The interval is trimmed and lowercased before the lookup, so " Month " is accepted. An unknown
  // one throws before the shared query is touched.
  const std::string parte = Lower(Trim(aIntervalo));
  bool known = false;
  for (const char* p : kPartes) known = known || parte == p;
  if (!known) throw db::DbError("Intervalo de fecha desconocido: \"" + aIntervalo + "\"");
  qryUtility.Close();
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("select dateadd(:parte," + std::to_string(aIncremento) + ",:fecha) fecha");
  qryUtility.ParamByName("parte").SetAsString(parte);
  qryUtility.ParamByName("fecha").SetAsDateTime(fecha);
  qryUtility.Open();
  const DateTime r = qryUtility.FieldByName("fecha").AsDateTime();
  // The shape of the text follows the result: a plain date plus 5 hours shows its time, while plus
  // 24 hours it is again a date alone.
  return r.HasTime() ? FormatFechaHora(r) : FormatFecha(r);
}

// SQL Server's datediff counts the boundaries crossed, not full units elapsed: 23:59 to 00:01 the
// next day is 1 day, and 31 December to 1 January is 1 year. An end before the start gives a
// negative number.
int TUniMainModule::getdatedif(const std::string& aRango, const std::string& afechainicio,
                               const std::string& afechafin) {
  // The date part of each range the callers name; seconds for any other.
  static constexpr util::Named<std::string_view> kUnidades[] = {
      {"anos", "year"}, {"meses", "month"}, {"dias", "day"}, {"horas", "hour"}, {"minutos", "minute"}};
  // The unit joined into the SQL comes from this table or is "second", so the caller's own text
  // does not enter the statement. The local kUnidades hides the table of number words above.
  const std::string unidad = util::NameOf(aRango, kUnidades, "second");
  qryUtility.Close();
  qryUtility.SQL.Clear();
  qryUtility.SQL.Add("select datediff('" + unidad + "',:dfecha,:hfecha) diferencia");
  qryUtility.ParamByName("dfecha").SetAsDateTime(FechaOrThrow(afechainicio));
  qryUtility.ParamByName("hfecha").SetAsDateTime(FechaOrThrow(afechafin));
  qryUtility.Open();
  return static_cast<int>(qryUtility.FieldByName("diferencia").AsInteger());
}

std::string TUniMainModule::getiniciomes(const DateTime& aFecha) {
  return FormatFecha(DateTime::FromYMD(aFecha.Year(), aFecha.Month(), 1));
}

std::string TUniMainModule::getfindemes(const std::string& aFecha, int aInc) {
  const DateTime fecha = FechaOrThrow(aFecha);
  // Months are added from day 1, which exists in every month, so a late day cannot disturb the
  // step. 31 January with aInc 1 becomes 1 February, and its last day is then looked up, leap
  // years included.
  const DateTime mes = DateTime::FromYMD(fecha.Year(), fecha.Month(), 1).AddMonths(aInc);
  return FormatFecha(DateTime::FromYMD(mes.Year(), mes.Month(), DaysInMonth(mes.Year(), mes.Month())));
}

std::string TUniMainModule::getmesenletra(const std::string& aMes) {
  static const char* const kMeses[] = {"Enero", "Febrero", "Marzo",      "Abril",   "Mayo",      "Junio",
                                       "Julio", "Agosto",  "Septiembre", "Octubre", "Noviembre", "Diciembre"};
  auto mes = ParseInteger(aMes);
  // Text that is not a number, or is outside 1 to 12, gives an empty string rather than an error.
  if (!mes || *mes < 1 || *mes > 12) return "";
  return kMeses[*mes - 1];
}

std::string TUniMainModule::justificar(char Caracter, const std::string& Texto, unsigned char Lado,
                                       unsigned short Longitud) {
  // Length is counted in characters, not bytes, so accented letters take one place. Text that
  // already fills the width is cut to it, whatever Lado says.
  const size_t len = util::Utf8Length(Texto);
  if (len >= Longitud) return util::Utf8Prefix(Texto, Longitud);
  const size_t diferencia = Longitud - len;
  // Sides 1 to 4 pad by the whole gap and the others by half of it. For 4 characters in a width of
  // 10, side 1 puts 6 fill characters in front, side 5 puts 3 there, and side 0 puts 3 at each
  // end.
  const size_t pad = (Lado >= 1 && Lado <= 4) ? diferencia : diferencia / 2;
  const std::string relleno(pad, Caracter);
  switch (Lado) {
    case 0:
      return relleno + Texto + relleno;
    case 1:
    case 5:
      return relleno + Texto;
    case 2:
    case 6:
      return Texto + relleno;
    default:
      return "";
  }
}

// Works on whole cents, split into millions, the rest and centavos: 1234.5 gives "MIL DOSCIENTOS
// TREINTA Y CUATRO PESOS CON 50/100".
std::string TUniMainModule::enLetras(double monto) {
  if (!std::isfinite(monto)) return "MONTO FUERA DE RANGO";
  // Cents as the amount reads in decimal (0.285 is 0.29), halves away from zero.
  char buf[64];
  // Multiplying by 100 can land just under a half, as 28.499999999999996 does for 28.5. Printing
  // 15 significant digits and reading them back removes that error before rounding. Both calls use
  // the same decimal sign, so the locale does not matter.
  std::snprintf(buf, sizeof buf, "%.15g", std::fabs(monto) * 100.0);
  const double centavosTotales = std::round(std::strtod(buf, nullptr));
  // This bound keeps the amount under a million millions, so the count of millions is at most
  // 999,999, the most Miles can word, and the int casts below fit.
  if (centavosTotales >= 1e14) return "MONTO FUERA DE RANGO";
  const long long total = static_cast<long long>(centavosTotales);
  const long long entero = total / 100;
  const int centavos = static_cast<int>(total % 100);

  std::string texto;
  const int millones = static_cast<int>(entero / 1000000), resto = static_cast<int>(entero % 1000000);
  if (millones == 1)
    Join(texto, "UN MILLON");
  else if (millones > 1)
    Join(texto, Miles(millones) + " MILLONES");
  if (resto) Join(texto, Miles(resto));
  if (texto.empty()) texto = "CERO";
  // The sign is dropped when the amount rounds to no cents, so -0.001 does not read as minus zero,
  // while -0.5 gives "MENOS CERO PESOS CON 50/100".
  if (monto < 0 && total > 0) texto = "MENOS " + texto;
  // A whole number of millions reads "UN MILLON DE PESOS", as Spanish says it.
  if (millones > 0 && resto == 0) texto += " DE";
  std::snprintf(buf, sizeof buf, "%02d", centavos);
  return texto + " PESOS CON " + buf + "/100";
}

// Every comma goes, wherever it stands ("2,5" reads as 25): that is what the
// callers of this service were written against. Typed boxes read through
// util::ParseAmount, which refuses such text instead.
double TUniMainModule::ConvertString(const std::string& cadena) {
  std::string s;
  for (char c : cadena)
    if (c != ',') s.push_back(c);
  // Blank text, or text made only of commas, counts as 0 and not as an error.
  if (IsBlank(s)) return 0;
  auto v = util::ParseAmount(s);
  // The error's second text quotes the input as typed, commas included.
  if (!v)
    throw db::ConversionError("Un valor no es un número válido; revise los números indicados",
                              "'" + cadena + "' is not a valid floating point value");
  return *v;
}

double TUniMainModule::aproximar(double aValue, double aConstante) {
  // A step of 0 means no rounding and also avoids dividing by zero. Otherwise 12.3 with step 0.5
  // is 24.6 steps, rounded to 25, giving 12.5.
  if (aConstante == 0) return aValue;
  // Halves go to the even neighbour: 2.5 steps round to 2, 3.5 to 4.
  return std::nearbyint(aValue / aConstante) * aConstante;
}

// The flag is set before the optional callback runs, so a handler that looks at it sees the new
// state. It is not a counter: one enablecialoc undoes any number of these calls.
void TUniMainModule::disablecialoc() {
  companyChangeLocked_ = true;
  if (OnCompanyChangeLink) OnCompanyChangeLink(false);
}

void TUniMainModule::enablecialoc() {
  companyChangeLocked_ = false;
  if (OnCompanyChangeLink) OnCompanyChangeLink(true);
}

}  // namespace balemo::core
