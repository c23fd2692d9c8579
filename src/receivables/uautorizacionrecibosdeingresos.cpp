/*
 * Defines the screen of pending receipts and the monitor form that authorisation and annulment
 * share. Each concrete form passes its own posting function to TReceiptMonitorForm, which keeps it
 * and runs it on the current row when a decision is made. The screen description is also the basis
 * of the credit and debit notes' screen, so a change to its columns shows there too.
 */
#include "receivables/uautorizacionrecibosdeingresos.h"

#include "core/uunimainmodule.h"
#include "receivables/ledger/receiptposting.h"

namespace balemo::receivables {

using core::MonitorColumn;
using core::MonitorField;
using core::MonitorMask;

namespace {

// Starts with "and" because it continues the conditions of a statement already begun.
constexpr const char* kPendingReceipts[] = {"and tdo_tipo = 'RI'"};

constexpr MonitorField kHeader[] = {
    {"Fecha", "cxc_fecha"},
    {"Número recibo", "cxc_codigo"},
    {"Cliente", "clt_codigo"},
    {"Nombres", "clt_nombre_completo"},
    {"Concepto", "cxc_concepto"},
    {"Localidad", "loc_codigo"},
    {"", "loc_descripcion"},
    {"Vendedor", "ven_codigo"},
    {"Cobrador", "cob_codigo_cxc"},
    {"", "cob_nombre_cxc"},
    {"Solicitado por", "usr_codigo_add"},
    {"Monto del recibo", "cxc_monto_original", MonitorMask::Format},
    {"Descuento sobre capital", "cxc_descuento", MonitorMask::Format},
    {"Descuento sobre mora", "cxc_descuento_mora", MonitorMask::Format},
    {"Mora cobrada", "cxc_mora_cobrada", MonitorMask::Format},
};

// Order matters: the notes' screen takes the first five entries, up to "Monto". A column inserted
// above that point would push the amount out of the notes' lines.
constexpr MonitorColumn kLines[] = {
    {"tdo_codigo_referencia", "Tipo FT", 70},
    {"cxc_codigo_referencia", "Número FT", 80},
    {"pag_codigo_referencia", "No. Cuota", 70},
    {"dcc_fecha_vence", "Fecha vence", 90},
    {"dcc_monto", "Monto", 100, MonitorMask::Format},
    {"dcc_descuento", "Descto capital", 100, MonitorMask::Format},
    {"dcc_cargo", " Mora cobrada", 100, MonitorMask::Format},
    {"dcc_descuento_cargo", "Descto mora", 100, MonitorMask::Format},
};

}  // namespace

// The notes' list copies these columns and drops the discount and late charge by field name, so
// renaming either field here would bring it back there.
const ReceivablesScreen& PendingReceipts() {
  // Besides the amount, what the receipt took off and the late charge it collected.
  static const std::vector<MonitorColumn> list =
      CustomerDocumentList(kLedgerDocuments, "cxc_monto_original",
                           {{"cxc_descuento", "Descuento", 100, MonitorMask::Format},
                            {"cxc_mora_cobrada", "Mora", 100, MonitorMask::Format}});
  static const ReceivablesScreen screen{kPendingReceipts, "Recibos pendientes de autorización",
                                        "Datos del recibo de ingreso", list, kHeader, kLines,
                                        &kLedgerDocuments, "Autorizar recibo",
                                        // Thirteen header fields in two columns leave the lines room.
                                        7};
  return screen;
}

TReceiptMonitorForm::TReceiptMonitorForm(std::string name, const char* caption, Step step)
    : TReceivablesMonitorForm(std::move(name), PendingReceipts()), step_(step) {
  SetCaption(caption);
}

// The action's name is ignored, since a form of this kind has a single step. Without a row nothing
// is posted and an empty outcome is returned.
core::Outcome TReceiptMonitorForm::Decide(const core::DocAction&) {
  if (!HasRow()) return {};
  return step_(core::UniMainModule(), Current());
}

Tfautorizacionrecibosdeingresos& fautorizacionrecibosdeingresos() {
  return ui::GetFormInstance<Tfautorizacionrecibosdeingresos>();
}

Tfautorizacionrecibosdeingresos::Tfautorizacionrecibosdeingresos()
    : TReceiptMonitorForm("fautorizacionrecibosdeingresos", "Autorización de recibos de ingresos",
                          PostReceipt) {
  OfferAt(btnaprobar, 0, "ok", "Autorizar recibo", kCarryOnColour);
}

}  // namespace balemo::receivables
