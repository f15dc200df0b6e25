// An ordered list that owns its entries, indexed from 0 in insertion order. T has an int32_t `Id`;
// an entry's Id must not change while the entry is in a list (the list keeps an index by Id).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qv {

template <class T>
class TOwnedList {
 public:
  int Count() const { return static_cast<int>(items_.size()); }

  // Null when `index` is negative or not below Count().
  T* GetItem(int index) {
    return InRange(index) ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  const T* GetItem(int index) const {
    return InRange(index) ? items_[static_cast<size_t>(index)].get() : nullptr;
  }

  // The first entry whose Id equals `id`, or null.
  T* FindById(int32_t id) { return const_cast<T*>(std::as_const(*this).FindById(id)); }
  const T* FindById(int32_t id) const {
    auto it = firstById_.find(id);
    return it == firstById_.end() ? nullptr : items_[it->second].get();
  }

  // Appends without checking the Id; a null entry is ignored.
  void Append(std::unique_ptr<T> entry) {
    if (!entry) return;
    firstById_.try_emplace(entry->Id, items_.size());
    items_.push_back(std::move(entry));
  }

  // Appends and returns true unless an entry with the same Id is present (or `entry` is null);
  // a refused entry is destroyed.
  bool Add(std::unique_ptr<T> entry) {
    if (!entry || firstById_.contains(entry->Id)) return false;
    Append(std::move(entry));
    return true;
  }

  void Clear() {
    items_.clear();
    firstById_.clear();
  }

  auto begin() const { return items_.cbegin(); }
  auto end() const { return items_.cend(); }

 private:
  bool InRange(int index) const { return index >= 0 && index < Count(); }

  std::vector<std::unique_ptr<T>> items_;
  std::unordered_map<int32_t, size_t> firstById_;
};

}  // namespace qv
