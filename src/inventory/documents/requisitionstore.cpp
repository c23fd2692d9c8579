/*
 * Maps a merchandise requisition between the draft and the columns of its own header and line
 * tables. The constructor gives OwnTablesStore the table, view and column names, and the overrides
 * fill in the values: one pair writes them and the other reads them back, so the column names used
 * in both must agree.
 */
#include "inventory/documents/requisitionstore.h"

#include "core/uunimainmodule.h"
#include "platform/db/query.h"
#include "platform/util/parse.h"

namespace balemo::inventory {

RequisitionStore::RequisitionStore(core::TUniMainModule& m)
    : OwnTablesStore(m, OwnTables{.header = "requisicion_mercancia",
                                  .lines = "requisicion_mercancia_detalle",
                                  .view = "viewrequisicion_mercancia_detalle",
                                  .type = "tdo_codigo",
                                  .number = "rem_codigo",
                                  .item = "rmd_item",
                                  .status = "rem_estado",
                                  .lineStatus = "rmd_estado",
                                  .version = "rem_version"}) {}

void RequisitionStore::HeaderValues(const DocumentDraft& d, ColumnValues& always, ColumnValues&) {
  always.emplace_back("rem_fecha", db::Value(d.fecha.DatePart()));
  always.emplace_back("rem_concepto", db::Value(d.concepto));
  always.emplace_back("alm_codigo", db::Value(util::Trim(d.almCodigo)));
}

void RequisitionStore::LineValues(const DocumentDraft& d, const DocumentLine& l, ColumnValues& always) {
  always.emplace_back("rmd_fecha", db::Value(d.fecha.DatePart()));
  // Date and warehouse are taken from the header draft for each line, so a line cannot disagree
  // with its document.
  always.emplace_back("alm_codigo", db::Value(util::Trim(d.almCodigo)));
  always.emplace_back("tpi_codigo", db::Value(m_.gs_tpi_codigo));
  always.emplace_back("art_codigo", db::Value(l.artCodigo));
  // Rounding happens on the way out: a quantity of 1.239 is stored as 1.24.
  always.emplace_back("rmd_cantidad", db::Value(RoundCents(l.cantidad)));
}

void RequisitionStore::ReadHeader(db::Query& row, LoadedDocument& doc) {
  DocumentDraft& d = doc.draft;
  d.fecha = row.FieldByName("rem_fecha").AsDateTime();
  d.concepto = row.FieldByName("rem_concepto").AsString();
  d.almCodigo = row.FieldByName("alm_codigo").AsString();
  // The warehouse description goes beside the draft, since HeaderValues writes only its code; the
  // row read here must supply it.
  doc.almDescripcion = row.FieldByName("alm_descripcion").AsString();
}

DocumentLine RequisitionStore::ReadLine(db::Query& row) {
  DocumentLine l;
  l.artCodigo = row.FieldByName("art_codigo").AsString();
  l.descripcion =
      row.FieldByName("art_descripcion").AsString() + " " + row.FieldByName("art_referencia").AsString();
  l.cantidad = row.FieldByName("rmd_cantidad").AsFloat();
  return l;
}

}  // namespace balemo::inventory
