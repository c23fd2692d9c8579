#pragma once
// What the reversal forms share. The reversal filter frame fills the form;
// "Buscar" finds the document the filter names (company, division and
// location default to the session's; a type and a number of digits are
// required; every value is bound) and shows its date, amount and customer,
// enabling "DesActualizar" only while the document is posted.
// "DesActualizar" finds it again, so that the reversal acts on what is
// shown, asks for the cause and then for confirmation; "Aceptar" reverses
// it with an audit comment of what the screen showed and why, and a failed
// reversal shows the confirmation again. A member states its module and
// confirmation, how its document is found and shown, and the reversal.
#include <string>

#include "core/dockey.h"
#include "core/outcome.h"
#include "core/uunimainmodule.h"
#include "sales/uframefiltrodesactualizar.h"

namespace balemo::sales {

struct ReversalSearch {
  const char* modulo;        // the frame's document types
  const char* confirmacion;  // the confirmation's question
  // The document with its customer; binds :cia_codigo, :div_codigo,
  // :loc_codigo, :tdo_codigo and :numero. Its first row is shown.
  const char* sql;
  const char *monto, *fecha, *estado;  // columns of the row found
  const char* noActualizada;           // message for a document not posted
};

class TReversalForm : public ui::Form {
 public:
  Tfframefiltrodesactualizar framefiltro{this, "framefiltro"};

  // Finds the document the filter names and shows it; true when it is
  // posted and so may be reversed.
  bool buscar();
  // The frame's document, a blank place read as the session's.
  Tfframefiltrodesactualizar::Documento Documento() const;
  void desactualizar();

  void UniFormCreate();
  void fframefiltrodesactualizar1UniButton3Click() { buscar(); }
  void fframefiltrodesactualizar1UniButton2Click() { Close(); }
  void framefiltrobtnDesactualizarClick();
  void frameaceptarbtnAceptarClick();

 protected:
  TReversalForm(std::string name, const ReversalSearch& search);

  // The customer's name on the row found: names, a blank, surnames.
  virtual std::string Cliente(db::Query& row);
  // What the audit comment says before the document's date.
  virtual std::string CommentHead(const core::DocKey&) { return ""; }
  virtual core::Outcome Reverse(core::TUniMainModule& m, const core::DocKey& key,
                                const std::string& comentario) = 0;

 private:
  const ReversalSearch& search_;
};

}  // namespace balemo::sales
