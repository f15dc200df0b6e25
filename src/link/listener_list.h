// Toggled listener lists: registering a method that is already present clears its last entry
// (the empty slot stays and is skipped); registering it again appends it. Entries are found by
// the method alone, not by the object it is called on. Owner-thread only; not locked.
#pragma once

#include <array>
#include <cstring>
#include <typeinfo>
#include <vector>

namespace qv {

// Identity of a member function, comparable across listener classes.
struct MethodKey {
  const std::type_info* Type = nullptr;
  std::array<unsigned char, 2 * sizeof(void*)> Bytes{};

  template <class M>
  static MethodKey Of(M method) {
    static_assert(sizeof(M) <= sizeof(Bytes), "unsupported member function pointer");
    MethodKey key;
    key.Type = &typeid(M);
    std::memcpy(key.Bytes.data(), &method, sizeof(M));
    return key;
  }
  bool empty() const { return Type == nullptr; }
  bool operator==(const MethodKey& other) const {
    return Type && other.Type && *Type == *other.Type && Bytes == other.Bytes;
  }
};

template <typename... Args>
class TListenerList {
 public:
  // Registers `object->*method`, or clears the last entry with the same method.
  template <class C>
  void Toggle(C* object, void (C::*method)(Args...)) {
    const MethodKey key = MethodKey::Of(method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->Key == key) {
        *it = Entry{};
        return;
      }
    }
    entries_.push_back(Entry{object, key, &Invoke<C>});
  }

  // Calls every non-empty entry in list order. Entries cleared or added by a listener while the
  // walk runs are honoured for the entries not yet reached; entries appended are not called.
  void Dispatch(Args... args) const {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
      const Entry e = entries_[i];
      if (e.Invoke) e.Invoke(e.Object, e.Key, args...);
    }
  }

  // Number of non-empty entries.
  size_t ActiveCount() const {
    size_t n = 0;
    for (const Entry& e : entries_) n += e.Invoke ? 1 : 0;
    return n;
  }
  // Number of slots, empty ones included.
  size_t SlotCount() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  using InvokeFn = void (*)(void*, const MethodKey&, Args...);
  struct Entry {
    void* Object = nullptr;
    MethodKey Key;
    InvokeFn Invoke = nullptr;
  };

  template <class C>
  static void Invoke(void* object, const MethodKey& key, Args... args) {
    void (C::*method)(Args...);
    std::memcpy(&method, key.Bytes.data(), sizeof(method));
    (static_cast<C*>(object)->*method)(args...);
  }

  std::vector<Entry> entries_;
};

}  // namespace qv
