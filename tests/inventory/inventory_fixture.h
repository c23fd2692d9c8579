#pragma once
// Small fixture rows shared by the inventory document tests.
#include <initializer_list>
#include <string>

#include "core/core_fixture.h"

namespace balemo::inventorytest {

struct TypeRow {
  const char *code, *descripcion, *tipo, *entradaSalida;
};

// Document types of company 01 with their class and side.
inline void AddTypes(db::Connection& c, std::initializer_list<TypeRow> rows) {
  for (const auto& r : rows) {
    db::Query q(&c);
    q.SQL.SetText(
        "insert into tipos_documentos (cia_codigo, tdo_codigo, tdo_descripcion, tdo_tipo, tdo_entrada_salida)"
        " values ('01', :c, :d, :t, :es)");
    q.ParamByName("c").SetAsString(r.code);
    q.ParamByName("d").SetAsString(r.descripcion);
    q.ParamByName("t").SetAsString(r.tipo);
    q.ParamByName("es").SetAsString(r.entradaSalida);
    q.ExecSQL();
  }
}

// The first column of the first row of a query, as a number and as a row count.
inline double Number(db::Connection& c, const std::string& sql) {
  db::Query q(&c);
  q.SQL.SetText(sql);
  q.Open();
  return q.Fields(0).AsFloat();
}
inline int CountRows(db::Connection& c, const std::string& from) {
  return static_cast<int>(Number(c, "select count(*) from " + from));
}

}  // namespace balemo::inventorytest
