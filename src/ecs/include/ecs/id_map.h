#pragma once
// Entity id -> slot map. Ids are dense and never reused, so the map is a flat
// sparse array indexed by id: 4 bytes per id, memory taken when an id of a chunk
// is first stored and given back when its last id leaves, so the memory in use
// follows the live ids as the counter moves on. The chunk emptied last is given
// back only when another one empties: the short-lived entries of each frame come
// and go in the same chunk, which would otherwise be given back and faulted in
// again every frame. Ids beyond the flat range
// (reachable only through a test hook) go to a small open-addressing table.
#include <cstdint>
#include <memory>
#include <vector>

namespace ECS {

// Open addressing with linear probing and backward-shift deletion.
class FlatIdMap {
 public:
  int32_t find(uint64_t id) const {
    if (size_ == 0) return -1;
    for (size_t b = bucket(id);; b = (b + 1) & mask_) {
      const Bucket& k = buckets_[b];
      if (k.key == id) return k.slot;
      if (k.key == 0) return -1;
    }
  }
  // Returns true when the id was new.
  bool put(uint64_t id, int32_t slot) {
    if ((size_ + 1) * 2 > capacity_) grow();
    for (size_t b = bucket(id);; b = (b + 1) & mask_) {
      Bucket& k = buckets_[b];
      if (k.key == id) {
        k.slot = slot;
        return false;
      }
      if (k.key == 0) {
        k = {id, slot};
        ++size_;
        return true;
      }
    }
  }
  bool erase(uint64_t id) {
    if (size_ == 0) return false;
    size_t b = bucket(id);
    for (;; b = (b + 1) & mask_) {
      if (buckets_[b].key == 0) return false;
      if (buckets_[b].key == id) break;
    }
    size_t gap = b;
    for (size_t cur = (gap + 1) & mask_; buckets_[cur].key != 0; cur = (cur + 1) & mask_) {
      const size_t home = bucket(buckets_[cur].key);
      const bool stays = gap <= cur ? (home > gap && home <= cur) : (home > gap || home <= cur);
      if (!stays) {
        buckets_[gap] = buckets_[cur];
        gap = cur;
      }
    }
    buckets_[gap].key = 0;
    --size_;
    return true;
  }
  void clear() {
    for (size_t i = 0; i < capacity_ && size_ > 0; ++i)
      if (buckets_[i].key != 0) {
        buckets_[i].key = 0;
        --size_;
      }
  }
  size_t size() const { return size_; }

 private:
  struct Bucket {
    uint64_t key = 0;  // 0: empty (no entity has id 0)
    int32_t slot = 0;
  };
  size_t bucket(uint64_t id) const { return static_cast<size_t>(id ^ (id >> 10) ^ (id >> 20)) & mask_; }
  void grow() {
    const size_t old_cap = capacity_;
    std::unique_ptr<Bucket[]> old = std::move(buckets_);
    capacity_ = old_cap == 0 ? 16 : old_cap * 2;
    mask_ = capacity_ - 1;
    buckets_ = std::make_unique<Bucket[]>(capacity_);
    size_ = 0;
    for (size_t i = 0; i < old_cap; ++i)
      if (old[i].key != 0) put(old[i].key, old[i].slot);
  }
  std::unique_ptr<Bucket[]> buckets_;
  size_t capacity_ = 0, mask_ = 0, size_ = 0;
};

class IdMap {
 public:
  // Ids below kFlatIds sit in one flat array reserved once (address space only:
  // the memory comes when an id of a chunk is first stored and goes back when the
  // chunk's last id leaves). The base never moves, so lookups are one bounds test
  // and one load.
  static constexpr uint64_t kFlatIds = uint64_t(1) << 27;
  static constexpr uint64_t kChunkIds = uint64_t(1) << 14;  // 64 KiB of slots

  IdMap();
  ~IdMap();
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;

  // Slot of the id, or -1 when absent. Entries hold slot + 1, so memory never
  // written reads as absent.
  __attribute__((always_inline)) int32_t find(uint64_t id) const {
    if (__builtin_expect(id < flat_ids_, 1)) return static_cast<int32_t>(slots_[id]) - 1;
    return find_far(id);
  }

  // The raw entry: slot + 1, or 0 when absent. The array and its bound are read
  // before the id is looked at, so a loop of lookups loads them once.
  __attribute__((always_inline)) uint32_t raw(uint64_t id) const {
    const uint32_t* const slots = slots_;
    const uint64_t flat = flat_ids_;
    if (__builtin_expect(id < flat, 1)) return slots[id];
    return static_cast<uint32_t>(find_far(id) + 1);
  }

  __attribute__((always_inline)) bool contains(uint64_t id) const {
    if (__builtin_expect(id < flat_ids_, 1)) return slots_[id] != 0;
    return find_far(id) >= 0;
  }

  // Insert or replace.
  void put(uint64_t id, int32_t slot) {
    if (id < flat_ids_) {
      uint32_t& s = slots_[id];
      if (s == 0) {
        note_filled(id);
        ++size_;
      }
      s = static_cast<uint32_t>(slot) + 1;
      return;
    }
    if (far_.put(id, slot)) ++size_;
  }

  // Replace the slot of an id known to be present; a no-op otherwise.
  void reassign(uint64_t id, int32_t slot) {
    if (id < flat_ids_) {
      uint32_t& s = slots_[id];
      if (s != 0) s = static_cast<uint32_t>(slot) + 1;
      return;
    }
    if (far_.find(id) >= 0) far_.put(id, slot);
  }

  void erase(uint64_t id) {
    if (id < flat_ids_) {
      uint32_t& s = slots_[id];
      if (s == 0) return;
      s = 0;
      --size_;
      note_emptied(id);
      return;
    }
    if (far_.erase(id)) --size_;
  }

  // Empties the map given the ids that may be in it (the pool's live entities):
  // cost follows the number of entries, not the ids ever used.
  void clear(const uint64_t* ids, size_t n) {
    for (size_t i = 0; i < n && size_ > 0; ++i) erase(ids[i]);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Chunks given back so far (for tests).
  size_t chunks_given_back() const { return released_; }
  bool flat() const { return flat_ids_ != 0; }

 private:
  // Pure: it writes nothing, so a walk's loads stay hoisted past the far path.
  __attribute__((noinline, pure)) int32_t find_far(uint64_t id) const { return far_.find(id); }

  void note_filled(uint64_t id) {
    const size_t c = static_cast<size_t>(id / kChunkIds);
    if (c >= live_.size()) live_.resize(c + 1, 0);
    if (c == held_) held_ = kNone;
    ++live_[c];
    if (__builtin_expect(size_ == kHugeFrom, 0)) go_huge();
  }
  void note_emptied(uint64_t id) {
    const size_t c = static_cast<size_t>(id / kChunkIds);
    if (--live_[c] == 0) {
      if (held_ != kNone) release_chunk(held_);
      held_ = c;
    }
  }
  void release_chunk(size_t c);
  // A large map is read at random through many pages: from this size on, new
  // memory comes in huge pages, which keeps those reads off the page walker. Small
  // maps stay in small pages, so a huge page is never spent on a few ids.
  static constexpr size_t kHugeFrom = size_t(1) << 16;
  void go_huge();

  uint32_t* slots_ = nullptr;  // flat_ids_ entries reserved; ids past them go to the far table
  // kFlatIds, or 0 where the system refused the reservation (a strict overcommit
  // policy or an address-space limit): then every id goes to the far table, slower
  // but the same answers.
  uint64_t flat_ids_ = 0;
  void* mapping_ = nullptr;    // the reservation slots_ lies in
  std::vector<uint32_t> live_;  // ids stored per chunk
  static constexpr size_t kNone = ~size_t(0);
  size_t held_ = kNone;  // an emptied chunk not yet given back
  size_t released_ = 0;  // chunks given back so far
  FlatIdMap far_;
  size_t size_ = 0;
};

}  // namespace ECS
