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

// Rows of a result kept in blocks of whole rows. A result of a few rows is
// one small block; a large one grows by adding blocks, so reading a hundred
// thousand rows never moves the cells already read.
class RowStore {
 public:
  void Reset(int cols) {
    cols_ = cols;
    rowsPerBlock_ = cols > 0 ? std::max<size_t>(1, kCellsPerBlock / static_cast<size_t>(cols)) : 1;
    blocks_.clear();
    count_ = 0;
  }
  int Cols() const { return cols_; }
  int Count() const { return static_cast<int>(count_); }
  bool Empty() const { return count_ == 0; }
  const Value& At(int row, int col) const { return Cell(row, col); }
  Value& At(int row, int col) { return Cell(row, col); }
  std::vector<Value> Copy(int row) const {
    const Value* b = &Cell(row, 0);
    return std::vector<Value>(b, b + cols_);
  }
  void Set(int row, const std::vector<Value>& values) { std::copy(values.begin(), values.end(), &Cell(row, 0)); }
  void Append(const std::vector<Value>& values) {
    std::vector<Value>& b = RowTarget();
    b.insert(b.end(), values.begin(), values.end());
    ++count_;
  }
  // Moves every later row up by one, across blocks.
  void Erase(int row) {
    for (size_t r = static_cast<size_t>(row); r + 1 < count_; ++r)
      std::move(&Cell(r + 1, 0), &Cell(r + 1, 0) + cols_, &Cell(r, 0));
    std::vector<Value>& last = blocks_.back();
    last.resize(last.size() - static_cast<size_t>(cols_));
    if (last.empty()) blocks_.pop_back();
    --count_;
  }
  // For the engines filling a result: the block to emplace the next row's
  // cells into, all of them, then RowAdded().
  std::vector<Value>& RowTarget() {
    const size_t cells = rowsPerBlock_ * static_cast<size_t>(cols_);
    if (blocks_.empty() || blocks_.back().size() >= cells) {
      blocks_.emplace_back();
      // The first block grows as needed: most results are a row or a few.
      if (blocks_.size() > 1) blocks_.back().reserve(cells);
    }
    return blocks_.back();
  }
  void RowAdded() { ++count_; }
  // Room for rows known in advance (a server's result arrives whole).
  void Reserve(size_t rows) {
    if (blocks_.empty()) blocks_.emplace_back().reserve(std::min(rows, rowsPerBlock_) * static_cast<size_t>(cols_));
  }

 private:
  static constexpr size_t kCellsPerBlock = 16384;
  const Value& Cell(size_t row, int col) const {
    return blocks_[row / rowsPerBlock_][(row % rowsPerBlock_) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
  }
  Value& Cell(size_t row, int col) {
    return blocks_[row / rowsPerBlock_][(row % rowsPerBlock_) * static_cast<size_t>(cols_) + static_cast<size_t>(col)];
  }
  int cols_ = 0;
  size_t rowsPerBlock_ = 1;
  size_t count_ = 0;
  std::vector<std::vector<Value>> blocks_;
};

// Shortest text that reads back as the same double ("12.5", "3", "0.1").
std::string FloatToStr(double v);

}  // namespace balemo::db
