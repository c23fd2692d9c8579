#pragma once
// Lets a data-aware control hear when a dataset it shows changes, so that the
// next answer reads it again instead of every answer reading it.
#include <memory>

#include "platform/db/datasource.h"
#include "platform/db/query.h"
#include "platform/ui/control.h"

namespace balemo::ui {

class DataFollower {
 public:
  explicit DataFollower(Control& c)
      : watch_(std::make_shared<db::DataWatch>(
            db::DataWatch{&c, [](void* who) { static_cast<Control*>(who)->DataChanged(); }})) {}
  // The datasets keep the watch a while longer; it is mute from now on.
  ~DataFollower() { watch_->who = nullptr; }
  DataFollower(const DataFollower&) = delete;
  DataFollower& operator=(const DataFollower&) = delete;

  // Following one dataset twice is following it once.
  void Follow(db::Query* q) {
    if (q) q->Watch(watch_);
  }
  void Follow(db::DataSource* ds) {
    if (ds) ds->Watch(watch_);
  }

 private:
  std::shared_ptr<db::DataWatch> watch_;
};

}  // namespace balemo::ui
