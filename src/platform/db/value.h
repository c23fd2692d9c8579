#pragma once
// The data layer's own variant: every value read from either backend becomes
// one of these, whatever type the driver reported.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/util/datetime.h"

namespace balemo::db {

enum class ValueKind { Null, Integer, Float, Text, Date };

class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : v_(static_cast<int64_t>(v)) {}
  Value(long v) : v_(static_cast<int64_t>(v)) {}
  Value(long long v) : v_(static_cast<int64_t>(v)) {}
  Value(double v) : v_(v) {}
  Value(bool v) = delete;  // flags are 'S'/'N' text in this system
  Value(const char* v) : v_(std::string(v)) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(DateTime v) : v_(v) {}

  ValueKind Kind() const { return static_cast<ValueKind>(v_.index()); }
  bool IsNull() const { return v_.index() == 0; }

  // Conversions follow the dataset field rules: null reads as "", 0 or the
  // zero date; text is parsed with '.' as the decimal point; a text that is
  // not a number or date raises ConversionError.
  std::string AsString() const;
  int64_t AsInteger() const;
  double AsFloat() const;
  DateTime AsDateTime() const;
  bool AsBoolean() const;  // numbers: non-zero; text: "S", "1", "true", "Y"

  bool operator==(const Value& o) const { return v_ == o.v_; }

  const std::variant<std::monostate, int64_t, double, std::string, DateTime>& raw() const { return v_; }

 private:
  std::variant<std::monostate, int64_t, double, std::string, DateTime> v_;
};

// A column and the value it is compared with (a key) or set to.
struct ColumnValue {
  std::string column;
  Value value;
};

// Rows of a result kept in one flat block: one allocation for all the cells.
class RowStore {
 public:
  void Reset(int cols) {
    cols_ = cols;
    cells_.clear();
  }
  int Cols() const { return cols_; }
  int Count() const { return cols_ ? static_cast<int>(cells_.size() / cols_) : 0; }
  bool Empty() const { return cells_.empty(); }
  const Value& At(int row, int col) const { return cells_[static_cast<size_t>(row) * cols_ + col]; }
  std::vector<Value> Copy(int row) const {
    auto b = cells_.begin() + static_cast<ptrdiff_t>(row) * cols_;
    return std::vector<Value>(b, b + cols_);
  }
  void Set(int row, const std::vector<Value>& values) {
    std::copy(values.begin(), values.end(), cells_.begin() + static_cast<ptrdiff_t>(row) * cols_);
  }
  void Append(const std::vector<Value>& values) { cells_.insert(cells_.end(), values.begin(), values.end()); }
  void Erase(int row) {
    auto b = cells_.begin() + static_cast<ptrdiff_t>(row) * cols_;
    cells_.erase(b, b + cols_);
  }
  // For the engines filling a result: cells row after row.
  std::vector<Value>& cells() { return cells_; }

 private:
  int cols_ = 0;
  std::vector<Value> cells_;
};

// Shortest text that reads back as the same double ("12.5", "3", "0.1").
std::string FloatToStr(double v);

}  // namespace balemo::db
