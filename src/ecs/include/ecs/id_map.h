#pragma once
// Entity id -> slot map. Ids are dense and never reused, so the map is a paged
// sparse array indexed by id: 4 bytes per id, pages made when an id of theirs is
// first stored and given back when their last id leaves, so the pages in use
// follow the live ids as the counter moves on. Ids beyond the paged range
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
  static constexpr int kPageBits = 12;
  static constexpr uint64_t kPageSize = uint64_t(1) << kPageBits;
  static constexpr uint64_t kPagedLimit = uint64_t(1) << 32;

  IdMap() = default;
  ~IdMap() {
    for (Page* p : pages_)
      if (p != &empty_page_) delete p;
    for (Page* p : spare_) delete p;
  }
  IdMap(const IdMap&) = delete;
  IdMap& operator=(const IdMap&) = delete;

  // Slot of the id, or -1 when absent. Every page-table entry points at a page
  // (unused ones at a shared page of -1), so the common path is one bounds test,
  // one page load and one slot load. Ids past the paged range give page numbers
  // past any table size, which sends them to the far table.
  __attribute__((always_inline)) int32_t find(uint64_t id) const {
    const uint64_t p = id >> kPageBits;
    if (__builtin_expect(p < page_count_, 1)) return pages_[p]->slots[id & (kPageSize - 1)];
    return id < kPagedLimit ? -1 : find_far(id);
  }

  bool contains(uint64_t id) const { return find(id) >= 0; }

  // Insert or replace.
  void put(uint64_t id, int32_t slot) {
    if (id < kPagedLimit) {
      Page& page = page_for(id >> kPageBits);
      int32_t& s = page.slots[id & (kPageSize - 1)];
      if (s < 0) {
        ++page.live;
        ++size_;
      }
      s = slot;
      return;
    }
    if (far_.put(id, slot)) ++size_;
  }

  // Replace the slot of an id known to be present; a no-op otherwise.
  void reassign(uint64_t id, int32_t slot) {
    const uint64_t p = id >> kPageBits;
    if (p < pages_.size()) {
      int32_t& s = pages_[p]->slots[id & (kPageSize - 1)];
      if (s >= 0) s = slot;  // never true on the shared empty page
      return;
    }
    if (id >= kPagedLimit && far_.find(id) >= 0) far_.put(id, slot);
  }

  void erase(uint64_t id) {
    const uint64_t p = id >> kPageBits;
    if (p < pages_.size()) {
      Page& page = *pages_[p];
      int32_t& s = page.slots[id & (kPageSize - 1)];
      if (s < 0) return;
      s = -1;
      --size_;
      if (--page.live == 0) release(p);
      return;
    }
    if (id >= kPagedLimit && far_.erase(id)) --size_;
  }

  // Empties the map given the ids that may be in it (the pool's live entities):
  // cost follows the number of entries, not the pages ever used.
  void clear(const uint64_t* ids, size_t n) {
    for (size_t i = 0; i < n && size_ > 0; ++i) erase(ids[i]);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  struct Page {
    constexpr Page() {
      for (auto& s : slots) s = -1;
    }
    int32_t slots[kPageSize];
    int32_t live = 0;
  };

  // Stands for every page not in use; only ever read (all its slots are -1).
  static inline Page empty_page_{};

  __attribute__((noinline)) int32_t find_far(uint64_t id) const { return far_.find(id); }

  Page& page_for(uint64_t p) {
    if (p >= pages_.size()) {
      pages_.resize(p + 1, &empty_page_);
      page_count_ = pages_.size();
    }
    if (pages_[p] == &empty_page_) {
      if (!spare_.empty()) {  // spare pages hold only -1
        pages_[p] = spare_.back();
        spare_.pop_back();
      } else {
        pages_[p] = new Page();
      }
    }
    return *pages_[p];
  }

  void release(uint64_t p) {
    if (spare_.size() < 4)
      spare_.push_back(pages_[p]);
    else
      delete pages_[p];
    pages_[p] = &empty_page_;
  }

  std::vector<Page*> pages_;  // owned, except the shared empty page
  size_t page_count_ = 0;     // pages_.size(), kept at hand for find
  std::vector<Page*> spare_;  // owned
  FlatIdMap far_;
  size_t size_ = 0;
};

}  // namespace ECS
