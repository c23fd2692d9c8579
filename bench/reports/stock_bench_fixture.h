/*
 * Fills a test database with stock and signs a session in to it, so that a report can be checked
 * against a known number of rows. The fixture's constructor does this in one pass: warehouses,
 * lines and sub-lines, the articles that point at them, then a stock row for each article in each
 * warehouse, all committed before the session module is made. Codes are derived from a running
 * number alone, so rows written by different loops agree without a lookup. The page counter stands
 * apart: a benchmark prints, takes the file's name from the module and passes the path.
 */
#pragma once
// The stock of the printed stock lists' benchmarks: 50,000 stock rows of the
// session company (5,000 articles in 10 warehouses, 20 lines of 5 sub-lines
// each), the user's warehouses all 10, and the pages of a PDF the session
// wrote.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "testkit/dbkit.h"
#include "testkit/signedin.h"
#include "testkit/textmatch.h"

namespace balemo::benchstock {

using balemo::core::TUniMainModule;
namespace db = balemo::db;

constexpr int kArticles = 5000, kWarehouses = 10, kLines = 20, kSublines = 5;

struct Fixture {
  balemo::testkit::TestDatabase db;
  std::unique_ptr<TUniMainModule> m;
  std::unique_ptr<balemo::core::MainModuleScope> scope;

  Fixture() {
    db::Connection& c = db.conn();
    // One transaction holds all the inserts, which spares a commit for each of the 50,000 stock
    // rows.
    c.StartTransaction();
    db::Query q(&c);
    std::string almacenes;
    q.SQL.SetText(
        "insert into almacenes (cia_codigo, alm_codigo, alm_descripcion) values ('01', :alm, :nombre)");
    // Starts at 2 because warehouse 1 is the plain 01, which is not inserted here. The codes 01X
    // to 09X must match those of Warehouse().
    for (int a = 2; a <= kWarehouses; ++a) {
      q.ParamByName("alm").SetAsString("0" + std::to_string(a - 1) + "X");
      q.ParamByName("nombre").SetAsString("Almacén " + std::to_string(a));
      q.ExecSQL();
    }
    // Leaves the list open, as ('01','01X' and so on; the closing parenthesis is added when it is
    // given to the module.
    for (int a = 1; a <= kWarehouses; ++a)
      almacenes += std::string(almacenes.empty() ? "(" : ",") + "'" + Warehouse(a) + "'";
    q.SQL.SetText(
        "insert into lineas (cia_codigo, lin_codigo, lin_descripcion) values ('01', :lin, :nombre)");
    for (int l = 0; l < kLines; ++l) {
      q.ParamByName("lin").SetAsString("L" + std::to_string(l));
      q.ParamByName("nombre").SetAsString("Línea " + std::to_string(l));
      q.ExecSQL();
    }
    q.SQL.SetText(
        "insert into sublineas (cia_codigo, lin_codigo, sbl_codigo, sbl_descripcion) values ('01', :lin, "
        ":sbl, :nombre)");
    for (int l = 0; l < kLines; ++l)
      for (int s = 0; s < kSublines; ++s) {
        q.ParamByName("lin").SetAsString("L" + std::to_string(l));
        q.ParamByName("sbl").SetAsString("S" + std::to_string(s));
        q.ParamByName("nombre").SetAsString("Sublínea " + std::to_string(l) + "." + std::to_string(s));
        q.ExecSQL();
      }
    q.SQL.SetText(
        R"sql(insert into articulos (cia_codigo, tpi_codigo, art_codigo, art_descripcion, art_referencia,
 lin_codigo, sbl_codigo, art_precio, art_porciento_itbis) values ('01', '01', :art, :nombre, :ref, :lin, :sbl, :precio, 18))sql");
    for (int i = 0; i < kArticles; ++i) {
      q.ParamByName("art").SetAsString(Article(i));
      q.ParamByName("nombre").SetAsString("Artículo de prueba número " + std::to_string(i));
      q.ParamByName("ref").SetAsString("REF-" + std::to_string(i));
      q.ParamByName("lin").SetAsString("L" + std::to_string(i % kLines));
      // Dividing by kLines first makes the articles pass through all 100 pairs: article 47 is in
      // L7, S2, and article 100 is back in L0, S0. With i % kSublines alone, L7 would hold nothing
      // but S2.
      q.ParamByName("sbl").SetAsString("S" + std::to_string(i / kLines % kSublines));
      q.ParamByName("precio").SetAsFloat(10 + i % 990);
      q.ExecSQL();
    }
    q.SQL.SetText(
        R"sql(insert into articulos_almacen (cia_codigo, alm_codigo, tpi_codigo, art_codigo, ara_existencia,
 ara_costo_promedio, ara_ultimo_costo) values ('01', :alm, '01', :art, :existencia, 5, 6))sql");
    for (int a = 1; a <= kWarehouses; ++a)
      for (int i = 0; i < kArticles; ++i) {
        q.ParamByName("alm").SetAsString(Warehouse(a));
        q.ParamByName("art").SetAsString(Article(i));
        // Stays within 1 and 50, so no stock row is at zero: article 49 in warehouse 1 gives 50 %
        // 50 = 0, hence 1.
        q.ParamByName("existencia").SetAsFloat(1 + (i + a) % 50);
        q.ExecSQL();
      }
    c.Commit();
    c.ExecScript("analyze");
    m = balemo::testkit::SignedInModule(db);
    m->gsFormat = "#,0.00";
    m->gsalmsusr = almacenes + ")";
    scope = std::make_unique<balemo::core::MainModuleScope>(*m);
  }
  static std::string Warehouse(int a) { return a == 1 ? "01" : "0" + std::to_string(a - 1) + "X"; }
  // Padding with zeros makes the order of the codes that of the numbers, A00000 to A04999.
  static std::string Article(int i) {
    char code[16];
    std::snprintf(code, sizeof code, "A%05d", i);
    return code;
  }
};

// Counts the page objects that stand as plain text in the file. The [^s] keeps out the /Type
// /Pages nodes of the page tree. A file that cannot be opened reads as empty and gives 0.
inline int Pages(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  static const testkit::Pattern page(R"re(/Type\s*/Page[^s])re");
  return static_cast<int>(page.FindAll(pdf).size());
}

}  // namespace balemo::benchstock
