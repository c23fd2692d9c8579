#pragma once
// The link between a dataset and what follows its state (record navigators,
// data-aware controls): OnStateChange runs whenever the dataset opens, closes,
// or enters or leaves edit or insert, and when the link is pointed at another
// dataset whose state differs.
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/query.h"

namespace balemo::db {

class DataSource {
 public:
  DataSource() = default;
  explicit DataSource(Query* q) { SetDataSet(q); }
  ~DataSource();
  DataSource(const DataSource&) = delete;
  DataSource& operator=(const DataSource&) = delete;

  Query* DataSet() const { return dataSet_; }
  void SetDataSet(Query* q);
  // Inactive while no dataset is linked.
  DataSetState State() const { return dataSet_ ? dataSet_->State() : DataSetState::Inactive; }
  bool Editing() const { return State() == DataSetState::Edit || State() == DataSetState::Insert; }

  std::function<void(DataSource&)> OnStateChange;

  // Follows whatever dataset the link points at, now or later.
  void Watch(const std::shared_ptr<DataWatch>& w);

 private:
  friend class Query;
  void StateChanged();
  void Touch();
  std::vector<std::shared_ptr<DataWatch>> watches_;
  Query* dataSet_ = nullptr;
  DataSetState last_ = DataSetState::Inactive;
};

}  // namespace balemo::db
