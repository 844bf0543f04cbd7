#pragma once
// Entity id -> slot map with open addressing and linear probing.
// Ids are dense and never reused, so a cheap mix that keeps runs of
// consecutive ids in consecutive buckets gives short probes and good locality;
// deletion shifts the following cluster back, so no tombstones accumulate.
#include <cstdint>
#include <cstring>
#include <memory>

namespace ECS {

class IdMap {
 public:
  IdMap() = default;
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;

  // Slot of the id, or -1 when absent.
  int32_t find(uint64_t id) const {
    if (size_ == 0) return -1;
    size_t b = bucket(id);
    while (true) {
      const uint64_t k = keys_[b];
      if (k == id) return values_[b];
      if (k == 0) return -1;
      b = (b + 1) & mask_;
    }
  }

  bool contains(uint64_t id) const { return find(id) >= 0; }

  // Insert or replace.
  void put(uint64_t id, int32_t slot) {
    if ((size_ + 1) * 2 > capacity_) grow();
    size_t b = bucket(id);
    while (true) {
      const uint64_t k = keys_[b];
      if (k == id) {
        values_[b] = slot;
        return;
      }
      if (k == 0) {
        keys_[b] = id;
        values_[b] = slot;
        ++size_;
        return;
      }
      b = (b + 1) & mask_;
    }
  }

  // Replace the slot of an id known to be present; a no-op otherwise.
  void reassign(uint64_t id, int32_t slot) {
    if (size_ == 0) return;
    size_t b = bucket(id);
    while (true) {
      const uint64_t k = keys_[b];
      if (k == id) {
        values_[b] = slot;
        return;
      }
      if (k == 0) return;
      b = (b + 1) & mask_;
    }
  }

  void erase(uint64_t id) {
    if (size_ == 0) return;
    size_t b = bucket(id);
    while (true) {
      const uint64_t k = keys_[b];
      if (k == 0) return;
      if (k == id) break;
      b = (b + 1) & mask_;
    }
    // Backward-shift deletion: pull later members of the cluster into the gap
    // when their home bucket does not lie cyclically in (gap, current].
    size_t gap = b;
    size_t cur = (gap + 1) & mask_;
    while (keys_[cur] != 0) {
      const size_t home = bucket(keys_[cur]);
      const bool stays = gap <= cur ? (home > gap && home <= cur) : (home > gap || home <= cur);
      if (!stays) {
        keys_[gap] = keys_[cur];
        values_[gap] = values_[cur];
        gap = cur;
      }
      cur = (cur + 1) & mask_;
    }
    keys_[gap] = 0;
    --size_;
  }

  void clear() {
    if (size_ == 0) return;
    std::memset(keys_.get(), 0, capacity_ * sizeof(uint64_t));
    size_ = 0;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  size_t bucket(uint64_t id) const { return static_cast<size_t>(id ^ (id >> 10) ^ (id >> 20)) & mask_; }

  void grow() {
    const size_t old_cap = capacity_;
    std::unique_ptr<uint64_t[]> old_keys = std::move(keys_);
    std::unique_ptr<int32_t[]> old_values = std::move(values_);
    capacity_ = old_cap == 0 ? 32 : old_cap * 2;
    mask_ = capacity_ - 1;
    keys_ = std::make_unique<uint64_t[]>(capacity_);  // zero-filled: 0 is the empty key
    values_ = std::make_unique<int32_t[]>(capacity_);
    size_ = 0;
    for (size_t i = 0; i < old_cap; ++i)
      if (old_keys[i] != 0) put(old_keys[i], old_values[i]);
  }

  std::unique_ptr<uint64_t[]> keys_;
  std::unique_ptr<int32_t[]> values_;
  size_t capacity_ = 0;
  size_t mask_ = 0;
  size_t size_ = 0;
};

}  // namespace ECS
