/*
 * Writes the inventory documents that change article costs or prices, one document per chosen
 * warehouse, with each run inside a single transaction. GenerarSolicitudesCosto leaves pending
 * requests with their accounting rows and does not touch the stored costs, while CambiarPrecios
 * updates articulos at once and records the change in posted documents. Both take a DocumentWriter
 * through the same order: Next for the key, InsertHeader, then the lines. A warehouse where no
 * article meets the criteria ends the whole run with NoRecords before the commit.
 */
#include "inventory/posting/costpricechange.h"

#include <cmath>
#include <map>
#include <stdexcept>

#include "core/parametros.h"
#include "core/services_internal.h"
#include "core/stockledger.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "platform/util/format.h"
#include "platform/util/numberrule.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

namespace {

using core::TUniMainModule;
using db::Query;
using util::IsBlank;
using util::Trim;

// One accounting parameter ("CNT") of the session company.
std::string Parametro(TUniMainModule& m, const char* modulo, const char* campo) {
  // The parameters arrive in the shared qryUtility, so the value is copied out before another
  // lookup can replace it. No row gives an empty text.
  m.buscar_parametros(modulo);
  if (m.qryUtility.IsEmpty()) return "";
  return Trim(m.qryUtility.FieldByName(campo).AsString());
}

// The location a warehouse's documents belong to: the first it serves, else the session's.
std::string LocalidadDe(TUniMainModule& m, const std::string& alm) {
  Query q(&m.dbConnection);
  q.SQL.SetText(R"sql(
    select loc_codigo
      from almacen_localidad
     where cia_codigo = :cia
       and alm_codigo = :alm
     order by loc_codigo)sql");
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("alm").SetAsString(alm);
  q.Open();
  // The sort makes the choice repeatable: a warehouse serving locations 01 and 03 belongs to 01.
  return q.IsEmpty() ? m.gs_loc_codigo : q.FieldByName("loc_codigo").AsString();
}

// Line, sub-line, brand and purchase-document criteria on the articles "art".
void AddCriteria(Query& q, TUniMainModule& m, const ChangeCriteria& c, const std::string& alm) {
  for (const auto& [value, column] :
       {std::pair{&c.linea, "lin_codigo"}, {&c.sublinea, "sbl_codigo"}, {&c.marca, "mar_codigo"}}) {
    if (IsBlank(*value)) continue;
    // Each criterion is appended as " and ...", so the caller must already have opened the where
    // clause and named the articles table art. The column name comes from the fixed list above and
    // serves as the parameter name too, while the value itself is bound.
    q.SQL.Add(std::string(" and art.") + column + " = :" + column);
    q.ParamByName(column).SetAsString(*value);
  }
  // Type and number are needed together; with one of them missing the purchase does not narrow the
  // articles.
  if (!IsBlank(c.tdoCompra) && c.triCompra) {
    // The purchase is looked for in the session location and in this warehouse only.
    q.SQL.Add(R"sql( and art.art_codigo in (
      select art_codigo
        from transacciones_inv_detalle
       where cia_codigo = :cia
         and loc_codigo = :loc_compra
         and tdo_codigo = :tdo_compra
         and tri_codigo = :tri_compra
         and alm_codigo = :alm))sql");
    q.ParamByName("loc_compra").SetAsString(m.gs_loc_codigo);
    q.ParamByName("tdo_compra").SetAsString(Trim(c.tdoCompra));
    q.ParamByName("tri_compra").SetAsInteger(*c.triCompra);
  }
  // These are bound for the caller's part of the statement as well: neither caller sets them on
  // its article query.
  q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
  q.ParamByName("alm").SetAsString(alm);
  q.ParamByName("tpi").SetAsString(m.gs_tpi_codigo);
}

// The key identifies the document; the warehouse is kept beside it because header and lines store
// it too.
struct Header {
  core::DocKey key;
  std::string alm;
};

// Writes the documents of one type for one run. The date is taken from the server once, so
// documents, lines and accounting rows agree even when a run passes midnight.
class DocumentWriter {
 public:
  DocumentWriter(TUniMainModule& m, std::string tdo) : m_(m), tdo_(std::move(tdo)) { hoy_ = m.ServerToday(); }

  // The next document of the warehouse: its location and number.
  Header Next(const std::string& alm) {
    const std::string loc = LocalidadDe(m_, alm);
    // The number comes from the location's sequence for this type, so warehouses that resolve to
    // the same location draw on the same sequence.
    const int numero = m_.GetSecuenciaLocalidad(loc, tdo_, false, "", "", "");
    return {{m_.gs_cia_codigo, loc, tdo_, numero}, alm};
  }

  // The header; a price change's is posted at once and carries zero totals.
  void InsertHeader(const Header& h, const std::string& concepto, bool posted) {
    Query q(&m_.dbConnection);
    // cols and vals are matched by position, so a column added to one needs its value at the same
    // place in the other.
    std::string cols =
        "cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tri_fecha, alm_codigo, tri_concepto, mon_codigo, "
        "mon_tasa, tri_ind_autorizada, tri_estado, tri_ind_cambiocosto";
    std::string vals = ":cia, :loc, :tdo, :tri, :fecha, :alm, :concepto, :mon, 1, 'S', :estado, :cambio";
    // A pending request does not name these columns, so they keep the defaults of the table.
    if (posted) {
      cols += ", tri_costo_bruto, tri_total_descuento, tri_total_itbis, tri_costo_neto, tri_entrada_generada";
      vals += ", 0, 0, 0, 0, 'S'";
    }
    q.SQL.Add("insert into transacciones_inv (" + cols + ")");
    q.SQL.Add("values (" + vals + ")");
    Bind(q, h);
    q.ParamByName("alm").SetAsString(h.alm);
    q.ParamByName("concepto").SetAsString(concepto);
    q.ParamByName("mon").SetAsString(m_.gs_mon_codigo);
    // The two kinds differ here: a cost request is stored as "P" with tri_ind_cambiocosto "S", a
    // price change as "A" with "N".
    q.ParamByName("estado").SetAsString(posted ? "A" : "P");
    q.ParamByName("cambio").SetAsString(posted ? "N" : "S");
    q.ExecSQL();
  }

  // A line with no quantity: the new value and the one it replaces.
  void InsertLine(const Header& h, int item, const std::string& art, double nuevo, double anterior) {
    // The statement is set on the first call and reused for later lines, so each parameter has to
    // be bound again on each call or it would carry the previous line's value. With a quantity of
    // 0 the total and net columns are not products: they receive the new value itself, as the unit
    // cost does.
    Query& q = line_;
    if (q.SQL.Empty())
      q.SQL.SetText(R"sql(
        insert into transacciones_inv_detalle
          (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, dti_item, dti_fecha, alm_codigo, tpi_codigo,
           art_codigo, dti_cantidad, dti_costo_unitario, dti_costo_unitario_anterior, dti_costo_total,
           dti_costo_neto, dti_estado)
        values (:cia, :loc, :tdo, :tri, :item, :fecha, :alm, :tpi, :art, 0, :nuevo, :anterior, :nuevo,
                :nuevo, 'A'))sql");
    Bind(q, h);
    q.ParamByName("item").SetAsInteger(item);
    q.ParamByName("alm").SetAsString(h.alm);
    q.ParamByName("tpi").SetAsString(m_.gs_tpi_codigo);
    q.ParamByName("art").SetAsString(art);
    q.ParamByName("nuevo").SetAsFloat(nuevo);
    q.ParamByName("anterior").SetAsFloat(anterior);
    q.ExecSQL();
  }

  // The caller supplies both sides and sees to it that they balance across the rows; nothing is
  // compared here.
  void InsertAccount(const Header& h, int item, const std::string& cuenta, double debito, double credito) {
    Query q(&m_.dbConnection);
    q.SQL.SetText(R"sql(
      insert into transacciones_inv_contable
        (cia_codigo, loc_codigo, tdo_codigo, tri_codigo, tdc_item, tdc_fecha, cco_codigo, cat_codigo,
         tdc_debito, tdc_credito, tdc_referencia, tdc_estado)
      values (:cia, :loc, :tdo, :tri, :item, :fecha, '', :cuenta, :debito, :credito, '', 'A'))sql");
    Bind(q, h);
    q.ParamByName("item").SetAsInteger(item);
    q.ParamByName("cuenta").SetAsString(cuenta);
    q.ParamByName("debito").SetAsFloat(debito);
    q.ParamByName("credito").SetAsFloat(credito);
    q.ExecSQL();
  }

 private:
  // Header, lines and accounting rows share these five values, so each statement passed in must
  // contain all five parameters.
  void Bind(Query& q, const Header& h) {
    q.ParamByName("cia").SetAsString(h.key.cia);
    q.ParamByName("loc").SetAsString(h.key.loc);
    q.ParamByName("tdo").SetAsString(h.key.tdo);
    q.ParamByName("tri").SetAsInteger(h.key.numero);
    q.ParamByName("fecha").SetAsDateTime(hoy_);
  }

  TUniMainModule& m_;
  std::string tdo_;
  DateTime hoy_;
  // Built from m_, which therefore has to stay declared above it, since members are initialised in
  // the order of declaration.
  Query line_{&m_.dbConnection};
};

// The percentage goes in as the text received, not formatted from c.porciento: "Aumentar de Costos
// en un " with "10" gives "Aumentar de Costos en un 10 %". The literals must keep their closing
// space.
std::string Concepto(const char* aumentar, const char* disminuir, const ChangeCriteria& c) {
  return std::string(c.aumentar ? aumentar : disminuir) + c.porcientoTexto + " %";
}

}  // namespace

std::vector<core::DocKey> GenerarSolicitudesCosto(TUniMainModule& m, const ChangeCriteria& c,
                                                  const std::string& cuentaConcepto) {
  // A column name cannot be bound as a parameter, so the cost column is resolved here from the
  // session's cost type and joined into the SQL below.
  const std::string costo =
      core::CostColumnName(core::CostColumnFor(core::CostReading::CostChange, m.gs_tipo_costo));
  const std::string cuentaInventario = Parametro(m, "CNT", "cat_inventario");
  const std::string tdo =
      Trim(core::LeerParametrosInv(m.dbConnection, m.gs_cia_codigo).par_tdo_ajuste_costos);
  const double s = c.aumentar ? 1 : -1;

  std::string concepto = Concepto("Aumentar de Costos en un ", "Disminuir Costos en un ", c);
  if (!IsBlank(c.tdoCompra) && c.triCompra)
    concepto += "  " + c.tdoCompra + " No.: " + std::to_string(*c.triCompra);

  // Opened before the first document is written and committed after the last, so the requests of
  // the chosen warehouses are stored together or not at all.
  db::Transaction tx(m.dbConnection);
  DocumentWriter w(m, tdo);
  std::vector<core::DocKey> out;
  for (const std::string& alm : c.almacenes) {
    const Header h = w.Next(alm);
    Query q(&m.dbConnection);
    q.SQL.Add(R"sql(
      select ara.art_codigo, ara.ara_existencia, ara.)sql" +
              costo + R"sql( costo
        from articulos_almacen ara, articulos art
       where ara.cia_codigo = :cia
         and ara.alm_codigo = :alm
         and ara.tpi_codigo = :tpi)sql");
    if (!IsBlank(c.articulo)) {
      q.SQL.Add(" and ara.art_codigo = :art");
      q.ParamByName("art").SetAsString(Trim(c.articulo));
    }
    q.SQL.Add(R"sql(
         and art.cia_codigo = ara.cia_codigo
         and art.tpi_codigo = ara.tpi_codigo
         and art.art_codigo = ara.art_codigo)sql");
    AddCriteria(q, m, c, alm);
    q.Open();
    // Tested before the header is inserted, so no document is written without lines. One warehouse
    // without matches stops the run even if earlier ones had articles.
    if (q.IsEmpty()) throw NoRecords();

    w.InsertHeader(h, concepto, false);
    double t = 0;
    int item = 1;
    for (q.First(); !q.Eof(); q.Next(), ++item) {
      const double actual = q.FieldByName("costo").AsFloat();
      const double existencia = q.FieldByName("ara_existencia").AsFloat();
      // Kept as computed: no rounding and no lower bound.
      const double nuevo = c.monto > 0 ? c.monto : actual + actual * s * (c.porciento / 100);
      // Adds the change in stock value: 5 units going from 200 to 220 add 1100 - 1000 = 100.
      // Articles that rise and fall offset each other, so the sign of t is known only after the
      // loop.
      t += nuevo * existencia - actual * existencia;
      w.InsertLine(h, item, q.FieldByName("art_codigo").AsString(), nuevo, actual);
    }
    // A rise debits the inventory and credits the concept; a fall or no change the other way.
    const double valor = std::fabs(t);
    // With t = 100 the inventory is debited 100 and the concept credited 100; with t = -100 valor
    // is 100 and the sides swap. A t of 0 still writes both rows, with zeros.
    w.InsertAccount(h, 1, cuentaInventario, t > 0 ? t : 0, t > 0 ? 0 : valor);
    w.InsertAccount(h, 2, cuentaConcepto, t > 0 ? 0 : valor, t > 0 ? t : 0);
    m.proceso_ejecutado("solicitudcambiocosto", tdo, std::to_string(h.key.numero), "");
    out.push_back(h.key);
  }
  tx.Commit();
  return out;
}

// The price and margin belong to the article, not to the warehouse, so a run over several
// warehouses meets the same articulos row repeatedly. The changed map keeps a percentage from
// being applied once per warehouse; a price based on cost is worked out again for each, because
// the cost differs by warehouse.
std::vector<core::DocKey> CambiarPrecios(TUniMainModule& m, const ChangeCriteria& c, Destino destino) {
  const std::string tdo =
      Trim(core::LeerParametrosInv(m.dbConnection, m.gs_cia_codigo).par_tdo_ajuste_precios);
  const bool sobreCosto = destino == Destino::PrecioSobreCosto;
  const std::string columna = destino == Destino::MargenVenta ? "art_markup" : "art_precio";
  const std::string costo =
      core::CostColumnName(core::CostColumnFor(core::CostReading::CostChange, m.gs_tipo_costo));
  const double s = c.aumentar ? 1 : -1;
  const std::string concepto = Concepto("Aumentar de precio en un ", "Disminuir precio en un ", c);

  db::Transaction tx(m.dbConnection);
  DocumentWriter w(m, tdo);
  // The article's row of the session inventory type, locked by a no-op
  // update before its stored values are read.
  Query lock(&m.dbConnection), read(&m.dbConnection), write(&m.dbConnection);
  // The update leaves the value as it is but holds the row until the transaction ends, so no other
  // session can change it between the read and the write.
  lock.SQL.SetText("update articulos set " + columna + " = " + columna +
                   " where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art");
  read.SQL.SetText(
      "select art_precio, art_markup, art_porciento_itbis from articulos"
      " where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art");
  write.SQL.SetText("update articulos set " + columna +
                    " = :valor where cia_codigo = :cia and tpi_codigo = :tpi and art_codigo = :art");
  auto bindArticle = [&](Query& q, const std::string& art) {
    q.ParamByName("cia").SetAsString(m.gs_cia_codigo);
    q.ParamByName("tpi").SetAsString(m.gs_tpi_codigo);
    q.ParamByName("art").SetAsString(art);
  };
  struct Change {
    double anterior, nuevo;
  };
  // Articles already changed in this run, by code: later warehouses record the same change.
  std::map<std::string, Change> changed;

  std::vector<core::DocKey> out;
  for (const std::string& alm : c.almacenes) {
    const Header h = w.Next(alm);
    Query q(&m.dbConnection);
    q.SQL.Add("select art.art_codigo, art.art_descripcion");
    if (sobreCosto) q.SQL.Add(", ara." + costo + " costo");
    q.SQL.Add("  from articulos art");
    // The join is needed for the warehouse's cost and leaves out articles with no row there. For
    // the other two targets the warehouse affects the selection only through the purchase
    // criterion.
    if (sobreCosto)
      q.SQL.Add(R"sql(
       inner join articulos_almacen ara
          on ara.cia_codigo = art.cia_codigo and ara.tpi_codigo = art.tpi_codigo
         and ara.art_codigo = art.art_codigo and ara.alm_codigo = :alm)sql");
    q.SQL.Add(" where art.cia_codigo = :cia");
    q.SQL.Add("   and art.tpi_codigo = :tpi");
    // A given code takes precedence, and the description is then ignored.
    if (!IsBlank(c.articulo)) {
      q.SQL.Add(" and art.art_codigo = :art");
      q.ParamByName("art").SetAsString(Trim(c.articulo));
    } else if (!IsBlank(c.descripcion)) {
      q.SQL.Add(std::string(" and lower(art.art_descripcion) like :descripcion") + db::kLikeEscape);
      // Both sides are lower-cased so the match does not depend on case.
      q.ParamByName("descripcion").SetAsString(db::LikeContains(util::Lower(c.descripcion)));
    }
    AddCriteria(q, m, c, alm);
    q.Open();
    if (q.IsEmpty()) throw NoRecords();

    w.InsertHeader(h, concepto, true);
    int item = 1;
    std::string ultimo, descripcion;
    double ultimoAnterior = 0;
    for (q.First(); !q.Eof(); q.Next(), ++item) {
      const std::string art = q.FieldByName("art_codigo").AsString();
      // Looked up in lower case, as it is stored below, so "ab1" and "AB1" count as one article.
      auto found = changed.find(util::Lower(art));
      Change ch{};
      // With a price of 100, a rise of 10 percent and two warehouses, the second document again
      // records 100 to 110 instead of raising the price to 121.
      if (found != changed.end() && !sobreCosto) {
        ch = found->second;
      } else {
        bindArticle(lock, art);
        lock.ExecSQL();
        // Closed before binding the next article, so Open fetches that article's row as it stands
        // after the lock.
        read.Close();
        bindArticle(read, art);
        read.Open();
        const double precio = read.FieldByName("art_precio").AsFloat();
        const double markup = read.FieldByName("art_markup").AsFloat();
        // In a price based on cost, a later warehouse finds here the price the earlier one has
        // just written.
        ch.anterior = destino == Destino::MargenVenta ? markup : precio;
        switch (destino) {
          case Destino::PrecioSobreCosto: {
            const double cst = q.FieldByName("costo").AsFloat();
            // "Disminuir" takes the tax off the cost before the margin is applied.
            const double base = cst + cst * s * (read.FieldByName("art_porciento_itbis").AsFloat() / 100);
            // With a cost of 100, a tax of 18 and a margin of 25, a rise gives 118 * 1.25 = 147.50
            // and a decrease 82 * 1.25 = 102.50. A percentage of 0 or less means the article's own
            // margin applies.
            ch.nuevo = c.porciento <= 0 ? base * (markup / 100 + 1) : base * (c.porciento / 100 + 1);
            break;
          }
          case Destino::PrecioVenta:
            // The amount wins when above zero; otherwise a price of 200 lowered by 10 percent
            // becomes 200 * 0.9 = 180.
            ch.nuevo = c.monto > 0 ? c.monto : precio * (s * c.porciento / 100 + 1);
            break;
          case Destino::MargenVenta:
            // The percentage is added as points, not in proportion: a margin of 30 raised by 5
            // becomes 35.
            ch.nuevo = c.monto > 0 ? c.monto : markup + s * c.porciento;
            break;
        }
        // A decrease to or beyond the whole price leaves nothing to sell at:
        // the change stops whole. A price that was 0 may stay so.
        const bool precio0 = destino != Destino::MargenVenta && ch.anterior == 0 && ch.nuevo == 0;
        // A margin may be 0, a price normally may not: 50 lowered by 100 percent gives 0 and is
        // refused, while a price of 0 raised by 10 percent stays 0 and passes.
        const util::NumberRule regla = destino == Destino::MargenVenta || precio0
                                           ? util::NotNegative(util::kPercentColumn)
                                           : util::Positive(util::kCostColumn);
        if (auto why = regla.Refusal(ch.nuevo))
          throw std::runtime_error("el articulo " + art + " quedaria con " +
                                   (destino == Destino::MargenVenta ? "margen " : "precio ") +
                                   util::FormatFloat("#,0.00", ch.nuevo) + ": " + *why);
        bindArticle(write, art);
        write.ParamByName("valor").SetAsFloat(ch.nuevo);
        write.ExecSQL();
        // Stored after the write, so the map holds only changes that were really made in this run.
        changed[util::Lower(art)] = ch;
      }
      // Written also when the change came from the map, so each warehouse's document lists its
      // articles with the same old and new values.
      w.InsertLine(h, item, art, ch.nuevo, ch.anterior);
      ultimo = art;
      descripcion = q.FieldByName("art_descripcion").AsString();
      ultimoAnterior = ch.anterior;
    }
    // One log entry is made per document, and it names the last article of the loop with its
    // former value.
    m.proceso_ejecutado("cambiodeprecio", tdo, std::to_string(h.key.numero),
                        "Producto: " + ultimo + " " + descripcion + " | " + columna +
                            " anterior: " + util::FormatFloat("#,0.00", ultimoAnterior));
    out.push_back(h.key);
  }
  // Until this point neither the new prices nor the documents are final, so an article refused in
  // the last warehouse also leaves the earlier ones uncommitted.
  tx.Commit();
  return out;
}

}  // namespace balemo::inventory
