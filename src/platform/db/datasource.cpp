/*
 * Keeps the link listed in its dataset's sources for as long as it points there, and reports a
 * state only when it differs from the last.
 */
#include "platform/db/datasource.h"

#include <algorithm>

namespace balemo::db {

DataSource::~DataSource() {
  if (dataSet_) std::erase(dataSet_->sources_, this);
}

void DataSource::SetDataSet(Query* q) {
  if (q == dataSet_) return;
  if (dataSet_) std::erase(dataSet_->sources_, this);
  dataSet_ = q;
  if (q) q->sources_.push_back(this);
  Touch();
  StateChanged();
}

void DataSource::Watch(const std::shared_ptr<DataWatch>& w) { AddWatch(watches_, w); }

void DataSource::Touch() { TellWatches(watches_); }

void DataSource::StateChanged() {
  const DataSetState now = State();
  if (now == last_) return;
  // Stored before the callback, so a nested call finding the same state returns.
  last_ = now;
  if (OnStateChange) OnStateChange(*this);
}

}  // namespace balemo::db
