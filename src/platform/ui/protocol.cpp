/*
 * Turns a browser's JSON request into a Batch, and a session's pending changes into the JSON
 * answer. ParseBatch bounds the nesting, parses, then reads the optional "values", "events" and
 * "answer" members in turn, stopping at the first malformed one. It judges only shape and range;
 * whether a form, control or question exists is for UiSession::Validate, which needs the live
 * session.
 */
#include "platform/ui/protocol.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace balemo::ui {

namespace {

using nlohmann::json;

// Nesting beyond what the protocol uses is refused before parsing.
bool NestingWithin(const std::string& s, int limit) {
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : s) {
    // Brackets inside a string are text: "v":"[[[" adds no depth, and an escaped quote does not
    // end the string.
    if (inString) {
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"')
      inString = true;
    else if (c == '{' || c == '[') {
      if (++depth > limit) return false;
    } else if (c == '}' || c == ']')
      --depth;
  }
  return true;
}

bool GetInt(const json& o, const char* key, int64_t& out) {
  auto it = o.find(key);
  if (it == o.end() || !it->is_number_integer()) return false;
  out = it->get<int64_t>();
  return true;
}

// Rows, columns, items and nodes are ints on the server: a number beyond
// them names none, and must not wrap round to one that exists.
bool FitsIndex(int64_t v) {
  return v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max();
}

// The JSON shape alone picks the kind: 7 gives Int, [2,5] an IntPair, [2,5,"x"] a Cell with a=2,
// b=5 and text "x". Null, fractions, objects and other arrays are refused.
bool ParseValue(const json& v, ClientValue& out) {
  if (v.is_string()) {
    out.kind = ClientValue::Kind::Text;
    out.text = v.get<std::string>();
  } else if (v.is_boolean()) {
    out.kind = ClientValue::Kind::Bool;
    out.flag = v.get<bool>();
  } else if (v.is_number_integer()) {
    out.kind = ClientValue::Kind::Int;
    out.a = v.get<int64_t>();
  } else if (v.is_array() && v.size() == 2 && v[0].is_number_integer() && v[1].is_number_integer()) {
    out.kind = ClientValue::Kind::IntPair;
    out.a = v[0].get<int64_t>();
    out.b = v[1].get<int64_t>();
  } else if (v.is_array() && v.size() == 3 && v[0].is_number_integer() && v[1].is_number_integer() &&
             v[2].is_string()) {
    out.kind = ClientValue::Kind::Cell;
    out.a = v[0].get<int64_t>();
    out.b = v[1].get<int64_t>();
    out.text = v[2].get<std::string>();
  } else {
    return false;
  }
  // Runs for every kind, so a field its branch left unset is tested with what the caller's
  // ClientValue held.
  return FitsIndex(out.a) && FitsIndex(out.b);
}

bool FitsInt(int64_t v) { return v >= 0 && v <= 0x7fffffff; }

}  // namespace

// On false, `out` may already hold the entries read before the bad one, so use it only on true.
bool ParseBatch(const std::string& body, Batch& out, std::string& error) {
  out = Batch{};
  // The deepest valid request, a Cell value, nests 4 levels: body, list, entry, array.
  if (!NestingWithin(body, 8)) {
    error = "solicitud mal formada";
    return false;
  }
  // With exceptions off, bad syntax comes back as a discarded value.
  json j = json::parse(body, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "solicitud mal formada";
    return false;
  }
  if (auto it = j.find("values"); it != j.end()) {
    if (!it->is_array()) return error = "values debe ser una lista", false;
    for (auto& v : *it) {
      ValueChange vc;
      int64_t f = 0;
      // Order matters: contains() must precede v["c"], since [] on a mutable object inserts a
      // missing key.
      if (!v.is_object() || !GetInt(v, "f", f) || !FitsInt(f) || !v.contains("c") || !v["c"].is_string() ||
          !v.contains("v") || !ParseValue(v["v"], vc.value)) {
        error = "valor mal formado";
        return false;
      }
      vc.form = static_cast<int>(f);
      vc.path = v["c"].get<std::string>();
      out.values.push_back(std::move(vc));
    }
  }
  if (auto it = j.find("events"); it != j.end()) {
    if (!it->is_array()) return error = "events debe ser una lista", false;
    for (auto& e : *it) {
      EventRequest er;
      int64_t f = 0;
      // Upload is refused here because a JSON body has no way to supply the uploaded file.
      if (!e.is_object() || !GetInt(e, "f", f) || !FitsInt(f) || !e.contains("e") || !e["e"].is_string() ||
          !ParseEventName(e["e"].get<std::string>(), er.kind) || er.kind == EventKind::Upload) {
        error = "evento mal formado";
        return false;
      }
      er.form = static_cast<int>(f);
      // Without "c" the path stays empty, which Dispatch takes as the form itself.
      if (auto c = e.find("c"); c != e.end()) {
        if (!c->is_string()) return error = "evento mal formado", false;
        er.path = c->get<std::string>();
      }
      if (e.contains("a") && !GetInt(e, "a", er.arg)) return error = "evento mal formado", false;
      out.events.push_back(std::move(er));
    }
  }
  if (auto it = j.find("answer"); it != j.end()) {
    int64_t id = 0, r = 0;
    if (!it->is_object() || !GetInt(*it, "id", id) || !GetInt(*it, "r", r) || !FitsInt(id) || !FitsInt(r)) {
      error = "respuesta mal formada";
      return false;
    }
    out.answer = Answer{static_cast<int>(id), static_cast<int>(r)};
  }
  return true;
}

std::string EncodeUpdates(UiSession& session) {
  json ops = json::array();
  session.WriteUpdates(ops);
  json out = {{"ops", std::move(ops)}};
  // Invalid UTF-8 in a text is replaced, not thrown on: WriteUpdates has already cleared the
  // changes it wrote, so a throw would lose them.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace balemo::ui
