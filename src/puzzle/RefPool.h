#pragma once

#include <cstddef>
#include <iterator>
#include <vector>

#include "engine/scene/Object.h"

// A list of objects kept across frames, held as engine references: an object destroyed
// under the list (its layer torn down) reads as nullptr instead of dangling. Reading it
// (by index, back, a range-for) gives plain pointers for the call at hand.
template <class T>
class RefList {
 public:
  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = T* const*;
    using reference = T*;

    const_iterator() = default;
    explicit const_iterator(typename std::vector<eng::Ref<T>>::const_iterator it) : it_(it) {}
    T* operator*() const { return it_->Get(); }
    const_iterator& operator++() {
      ++it_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++it_;
      return was;
    }
    bool operator==(const const_iterator& other) const { return it_ == other.it_; }

   private:
    typename std::vector<eng::Ref<T>>::const_iterator it_;
  };

  size_t size() const { return refs_.size(); }
  bool empty() const { return refs_.empty(); }
  T* operator[](size_t index) const { return refs_[index].Get(); }
  // Checked like std::vector::at; for tests and tools, which index it by hand.
  T* at(size_t index) const { return refs_.at(index).Get(); }
  T* back() const { return refs_.back().Get(); }
  const_iterator begin() const { return const_iterator(refs_.begin()); }
  const_iterator end() const { return const_iterator(refs_.end()); }

  bool Contains(const T* object) const {
    for (const eng::Ref<T>& ref : refs_)
      if (ref.Get() == object) return true;
    return false;
  }

 private:
  template <class U>
  friend class RefPool;

  void Reserve(size_t count) { refs_.reserve(count); }
  void Append(T* object) { refs_.emplace_back(object); }
  void Clear() { refs_.clear(); }
  // The first entry of `object`, taken out with the order of the rest kept.
  bool Remove(const T* object) {
    for (auto it = refs_.begin(); it != refs_.end(); ++it)
      if (it->Get() == object) {
        refs_.erase(it);
        return true;
      }
    return false;
  }
  // The last object still alive, taken off the end; entries of objects gone go with it.
  T* TakeBack() {
    while (!refs_.empty()) {
      T* object = refs_.back().Get();
      refs_.pop_back();
      if (object) return object;
    }
    return nullptr;
  }

  std::vector<eng::Ref<T>> refs_;
};

// Objects built once and reused, so nothing is created or destroyed during play: `Idle()`
// holds the hidden ones, `InUse()` those out on the board. Objects are taken from the end
// of the idle list and appended at the end of either list, so both keep the order of use.
// Neither list changes while the pool is not called, and nothing here allocates once both
// are reserved to the pool's size.
template <class T>
class RefPool {
 public:
  const RefList<T>& Idle() const { return idle_; }
  const RefList<T>& InUse() const { return inUse_; }
  size_t Count() const { return idle_.size() + inUse_.size(); }

  void Reserve(size_t count) {
    idle_.Reserve(count);
    inUse_.Reserve(count);
  }
  // A newly built object joins the pool as idle.
  void Add(T* object) {
    if (object) idle_.Append(object);
  }

  // The last idle object, appended to the objects in use; when none is idle, `grow()` may
  // build one more (nullptr if it cannot, and nothing is taken).
  template <class Grow>
  T* Take(Grow&& grow) {
    T* object = idle_.TakeBack();
    if (!object) object = grow();
    if (object) inUse_.Append(object);
    return object;
  }

  // An object back from use: out of the objects in use, appended to the idle ones. Given
  // twice, it is still idle once, so it is never handed out to two users.
  void Give(T* object) {
    if (!object) return;
    inUse_.Remove(object);
    if (!idle_.Contains(object)) idle_.Append(object);
  }

  // Every object in use back to idle, in list order, each passed to `reset` first.
  template <class Reset>
  void GiveAll(Reset&& reset) {
    for (T* object : inUse_) {
      if (!object) continue;
      reset(*object);
      idle_.Append(object);
    }
    inUse_.Clear();
  }

  // Each object still alive, in use or idle.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    for (T* object : inUse_)
      if (object) visit(*object);
    for (T* object : idle_)
      if (object) visit(*object);
  }

 private:
  RefList<T> idle_;
  RefList<T> inUse_;
};
