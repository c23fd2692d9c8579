/*
 * Trims and re-cases text, parses and prints dates, and fills and opens queries for the services.
 * OpenSql chains SetSql, which rewrites the statement only when it differs, and Reopen, which
 * closes, binds and opens. AndEquals and AndEqualsGiven instead extend a statement that the caller
 * is still building, so they run before the query is opened. Names that must be pasted into SQL go
 * through CheckIdentifier or CheckedCostColumn, which throw rather than return a bad name.
 */
#include "core/services_internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/db/errors.h"
#include "platform/util/format.h"

namespace balemo::core::detail {

std::string Trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  // tolower is defined only for unsigned char values and EOF, so the lambda takes its argument as
  // unsigned char; a negative char would be out of range.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

bool IsSupportUser(const std::string& usuario) { return Lower(Trim(usuario)) == "balemo"; }

void SetSql(db::Query& q, std::initializer_list<std::string> lines) {
  // The counts are compared first, so q.SQL[i] never reads past the held text. A single changed
  // line makes the whole statement be rewritten.
  bool same = q.SQL.Count() == lines.size();
  size_t i = 0;
  for (auto it = lines.begin(); same && it != lines.end(); ++it, ++i) same = q.SQL[i] == *it;
  if (same) return;
  q.Close();
  q.SQL.Clear();
  for (const auto& l : lines) q.SQL.Add(l);
}

void Reopen(db::Query& q, std::initializer_list<db::ColumnValue> values) {
  q.Close();
  for (const auto& [name, value] : values) q.ParamByName(name) = value;
  q.Open();
}

void OpenSql(db::Query& q, std::initializer_list<std::string> lines,
             std::initializer_list<db::ColumnValue> values) {
  SetSql(q, lines);
  Reopen(q, values);
}

void AndEquals(db::Query& q, const std::string& column, const db::Value& value) {
  // The parameter takes the column's name, so a second condition on the same column needs another
  // way to name its value.
  q.SQL.Add("and " + column + " = :" + column);
  q.ParamByName(column) = value;
}

void AndEqualsGiven(db::Query& q, const std::string& column, const std::string& text) {
  if (!IsBlank(text)) AndEquals(q, column, text);
}

const std::string& CheckIdentifier(const std::string& name) {
  // A dot is allowed, so "dbo.clientes" passes, while "2clientes", "a b" and an empty name throw.
  bool ok = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
  for (char c : name) ok = ok && (std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.');
  if (!ok) throw db::DbError("Nombre de tabla o columna no valido: \"" + name + "\"");
  return name;
}

long long IntegerOrThrow(const std::string& text) {
  auto v = ParseInteger(text);
  if (!v) throw db::ConversionError("'" + text + "' is not a valid integer value");
  return *v;
}

DateTime FechaOrThrow(const std::string& text) {
  auto d = util::ParseDate(text, {.iso = true, .time = true});
  if (!d) throw db::ConversionError("'" + text + "' is not a valid date");
  return *d;
}

std::string FormatFecha(const DateTime& t) {
  int y, m, d;
  t.Decode(y, m, d);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", d, m, y);
  return buf;
}

std::string FormatHora(const DateTime& t) {
  int hh, mi, ss, ms;
  t.DecodeTime(hh, mi, ss, ms);
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hh, mi, ss);
  return buf;
}

std::string FormatFechaHora(const DateTime& t) { return FormatFecha(t) + " " + FormatHora(t); }

std::function<std::string(const db::Value&)> MaskFormatter(const std::string& mask) {
  // The mask is parsed once and captured by value, so the returned function does not depend on the
  // argument's lifetime.
  util::DisplayMask m(mask);
  return [m](const db::Value& v) { return m.empty() ? v.AsString() : m.Format(v); };
}

const std::string& CheckedCostColumn(const std::string& gsFieldCosto) {
  // The match is exact, letter case included.
  if (gsFieldCosto != "ara_ultimo_costo" && gsFieldCosto != "ara_costo_estandar" &&
      gsFieldCosto != "ara_costo_promedio")
    throw db::DbError("La columna de costo de la sesion no esta definida (\"" + gsFieldCosto + "\")");
  return gsFieldCosto;
}

}  // namespace balemo::core::detail
