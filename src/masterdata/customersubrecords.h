#pragma once
// A customer's sub-records of one kind (spouse, co-debtors, references,
// employment) in a panel of their own: a title, "Cerrar", a record navigator
// and an editable grid over the customer's rows. Each row is written when it
// is saved. References and employment rows are numbered within the customer
// when they are saved, under a lock on the customer row, so sessions adding
// rows at once never take the same item.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/uframenavegador.h"
#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/ui.h"

namespace balemo::masterdata {

struct SubRecordKind {
  std::string table = {}, title = {};
  std::string keyFields = {};  // "cia_codigo;clt_codigo;rcl_codigo", or the id the database fills
  std::string itemField = {};  // numbered within the customer from 0; empty: no item
  std::vector<std::pair<std::string, std::string>> defaults = {};  // text columns of a new row
  std::function<void(ui::DBEditGrid&)> columns = {};                // the grid's columns
};

// The five kinds of a customer's sub-records, as every editor of a customer's
// data shows them.
SubRecordKind Referencias();
SubRecordKind Codeudor();
SubRecordKind Conyuge();
SubRecordKind Trabajo();
SubRecordKind RefComerciales();

class SubRecordPanel : public ui::Frame {
 public:
  SubRecordPanel(ui::Control* parent, std::string name, SubRecordKind kind);

  // The rows come first: the navigator and the grid let go of them when they are destroyed.
  db::Query qry;
  db::DataSource dts;
  ui::Label lbltitulo{this, "lbltitulo"};
  ui::Button btncerrar{this, "btncerrar", "Cerrar"};
  core::Tframenavegador navegador{this, "navegador"};
  ui::DBEditGrid grid{this, "grid"};

  // Opens the rows of the customer and shows the panel.
  void OpenFor(const std::string& cia, const std::string& clt);
  // Opens the rows of the customer, the panel left as it is (for a print).
  void Reopen(const std::string& cia, const std::string& clt);
  // Saves the row being edited in a transaction of its own (or the caller's).
  void Save();
  const SubRecordKind& Kind() const { return kind_; }

  // Runs before a new row is started; throwing stops it (the host saves a pending customer there).
  std::function<void()> BeforeNewRow;
  // "Cerrar" hides the panel, then tells the host.
  std::function<void()> OnClose;

 private:
  void TakeItem(db::Query& q);
  SubRecordKind kind_;
  std::string cia_, clt_;
};

}  // namespace balemo::masterdata
