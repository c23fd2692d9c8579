/*
 * Puts the rows a test needs straight into the receivables tables, without running the programs
 * that normally write them. Each document builder turns one struct into a header row and then one
 * row per line or instalment, sent through the Insert and Date of saleskit.h, so a blank date ends
 * up null. Totals taken from the lines are summed before the header goes in. No builder begins or
 * commits a transaction; that stays with the caller. ViewAside changes the schema instead, for as
 * long as it lives.
 */
#include "testkit/receivableskit.h"

#include <stdexcept>

#include "testkit/dbkit.h"
#include "testkit/saleskit.h"

namespace balemo::testkit::receivables {

using db::Value;
using sales::Date;
using sales::Insert;

void WriteReceivableDoc(db::Connection& c, const ReceivableDoc& d) {
  double monto = 0;
  for (const auto& l : d.lines) monto += l.monto;
  // A given total wins over the sum, and zero counts as given: lines of 60 and 40 make 100 with
  // the default -1, but 0 with monto = 0. The lines keep their own amounts either way.
  if (d.monto >= 0) monto = d.monto;
  Insert(c, "transacciones_cxc",
         {{"cia_codigo", d.cia},
          {"loc_codigo", d.loc},
          {"tdo_codigo", d.tdo},
          {"cxc_codigo", d.cxc},
          {"cxc_item", 1},
          {"clt_codigo", d.clt},
          {"cob_codigo", d.cob},
          {"ven_codigo", d.ven},
          {"cxc_fecha", Date(d.fecha)},
          {"cxc_concepto", d.concepto},
          {"cxc_monto_original", monto},
          {"cxc_monto_pagado", 0.0},
          {"cxc_balance", monto},
          {"cxc_estado", d.estado ? Value(*d.estado) : Value()},
          {"cxc_autorizada", "N"},
          {"cxc_entrada_generada", "N"},
          {"usr_codigo_add", "COBROS"}});
  // Items count from 1 because the counter is raised before it is bound. Lines are written as 'P'
  // even when the header's status is null or another one.
  int item = 0;
  for (const auto& l : d.lines)
    Insert(c, "transacciones_cxc_detalle",
           {{"cia_codigo", d.cia},
            {"loc_codigo", d.loc},
            {"tdo_codigo", d.tdo},
            {"cxc_codigo", d.cxc},
            {"dcc_item", ++item},
            {"dcc_fecha", Date(d.fecha)},
            {"tdo_codigo_referencia", l.tdo},
            {"cxc_codigo_referencia", l.cxc},
            {"pag_codigo_referencia", l.pag.empty() ? Value() : Value(l.pag)},
            {"dcc_fecha_vence", Date(l.vence)},
            {"dcc_monto", l.monto},
            {"dcc_descuento", l.descuento},
            {"dcc_cargo", l.cargo},
            {"dcc_descuento_cargo", l.descuentoCargo},
            {"dcc_estado", "P"}});
}

void WritePaymentMean(db::Connection& c, const ReceivableDoc& d, int item, const std::string& fpa,
                      double monto) {
  Insert(c, "transacciones_cxc_formas_pago",
         {{"cia_codigo", d.cia},
          {"loc_codigo", d.loc},
          {"tdo_codigo", d.tdo},
          {"cxc_codigo", d.cxc},
          {"fpa_item", item},
          {"fpa_codigo", fpa},
          {"fpa_monto", monto},
          {"fpa_estado", "P"}});
}

void WriteCashLine(db::Connection& c, const ReceivableDoc& d, const std::string& caj, int item,
                   double monto) {
  // The document number goes into trs_numero here, not cxc_codigo. Unlike the invoice version in
  // saleskit.cpp, this row names no payment form.
  Insert(c, "cuadre_caja_detalle",
         {{"cia_codigo", d.cia},
          {"loc_codigo", d.loc},
          {"caj_codigo", caj},
          {"tdo_codigo", d.tdo},
          {"trs_numero", d.cxc},
          {"ccd_item", item},
          {"trs_monto", monto},
          {"ccd_estado", "A"}});
}

void WriteAgreement(db::Connection& c, const Agreement& a) {
  double monto = 0;
  // The total is the plain sum of the instalments and cannot be overridden; with no instalments
  // the header says 0 and has no detail rows.
  for (const auto& q : a.cuotas) monto += q.second;
  Insert(c, "facturas_cxc",
         {{"cia_codigo", a.cia},
          {"loc_codigo", a.loc},
          {"tdo_codigo", a.tdo},
          {"fcc_codigo", a.fcc},
          {"clt_codigo", a.clt},
          {"cob_codigo", a.cob},
          {"fcc_fecha", Date(a.fecha)},
          {"fcc_monto", monto},
          {"tdo_codigo_referencia", a.tdoReferencia},
          {"cxc_codigo_referencia", a.cxcReferencia},
          {"fcc_estado", a.estado},
          {"usr_codigo_add", "COBROS"}});
  int n = 0;
  for (const auto& [vence, cuota] : a.cuotas)
    Insert(c, "facturas_cxc_detalle",
           {{"cia_codigo", a.cia},
            {"loc_codigo", a.loc},
            {"tdo_codigo", a.tdo},
            {"fcc_codigo", a.fcc},
            {"fcd_cuota_numero", ++n},
            {"fcd_fecha_vence", Date(vence)},
            {"fcd_monto_cuota", cuota},
            {"fcd_estado", a.estado}});
}

void WriteAgreementType(db::Connection& c, const std::string& cia) {
  Insert(c, "tipos_documentos",
         {{"cia_codigo", cia},
          {"tdo_codigo", "AC"},
          {"tdo_descripcion", "Acuerdo de pago"},
          {"tdo_tipo", "AC"},
          {"tdo_debito_credito", "D"},
          {"tdo_afecta_cxc", "S"},
          {"tdo_estado", "A"}});
}

void WriteCreditRequest(db::Connection& c, const CreditRequest& r) {
  // Here clt_codigo holds the request's own number (scr), and the customer goes into
  // codigo_cliente.
  Insert(c, "solicitud_credito",
         {{"cia_codigo", r.cia},
          {"clt_codigo", r.scr},
          {"codigo_cliente", r.clt},
          {"clt_fecha_ingreso", Date(r.fecha)},
          {"clt_nombres", r.nombres},
          {"clt_apellidos", r.apellidos},
          {"loc_codigo", r.loc},
          {"clt_limite_credito", r.monto},
          {"clt_estado", r.estado},
          {"clt_iniciada", r.iniciada},
          {"clt_ind_facturada", "N"},
          {"usr_codigo_add", r.usr},
          {"fecha_add", Date(r.fecha)},
          {"hora_add", r.hora}});
}

void WriteCollectorReceipt(db::Connection& c, const CollectorReceipt& r) {
  double monto = 0;
  for (const auto& l : r.lines) monto += l.monto;
  Insert(c, "cobrador_recibo",
         {{"cia_codigo", r.cia},
          {"loc_codigo", r.loc},
          {"tdo_codigo", r.tdo},
          {"cre_codigo", r.cre},
          {"cob_codigo", r.cob},
          {"cre_fecha", Date(r.fecha)},
          {"cre_estado", r.estado},
          {"cre_monto", monto},
          {"usr_codigo_add", "COBROS"}});
  int item = 0;
  // A blank manual number is made from the receipt and the item. Braced lists are evaluated left
  // to right, so item is already raised by then: the second line of receipt 7 gets "7-2".
  for (const auto& l : r.lines)
    Insert(c, "cobrador_recibo_detalle",
           {{"cia_codigo", r.cia},
            {"loc_codigo", r.loc},
            {"tdo_codigo", r.tdo},
            {"cre_codigo", r.cre},
            {"crd_item", ++item},
            {"clt_codigo", l.clt},
            {"crd_numero_manual", l.manual.empty() ? std::to_string(r.cre) + "-" + std::to_string(item) : l.manual},
            {"tdo_codigo_referencia", l.tdo},
            {"cxc_codigo_referencia", l.cxc},
            {"pag_codigo_referencia", l.pag},
            {"crd_monto", l.monto}});
}

ViewAside::ViewAside(db::Connection& c, std::string view) : c_(c), view_(std::move(view)) {
  // PostgreSQL's pg_get_viewdef returns just the select, so the create view part is put in front;
  // sqlite_master keeps the whole statement.
  definition_ = OnPostgres()
                    ? "create view " + view_ + " as " + Scalar(c_, "select pg_get_viewdef('" + view_ + "'::regclass)")
                    : Scalar(c_, "select sql from sqlite_master where type = 'view' and name = '" + view_ + "'");
  // Must come before the drop, or the view would be gone with nothing to restore it from. A throw
  // here also means the destructor does not run.
  if (definition_.empty()) throw std::runtime_error("no view " + view_);
  c_.ExecScript("drop view " + view_);
}

// Runs on the connection held by reference, so that must outlive this object.
ViewAside::~ViewAside() { c_.ExecScript(definition_); }

}  // namespace balemo::testkit::receivables
