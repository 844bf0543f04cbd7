#pragma once
// Which pools hold each entity: a row of bits per entity id (bit i: the pool at
// catalogue index i holds it; singletons are held by no one). Rows live in pages
// of consecutive ids, made when an id of theirs first enters a pool and given
// back when their last holder leaves, so the memory follows the live entities,
// not the ids ever made. Destroy then visits only the entity's pools, and
// whether an entity holds anything is one lookup.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace ECS {

class Membership {
 public:
  static constexpr int32_t kMaxPools = 256;
  static constexpr int32_t kMaxWords = kMaxPools / 64;

  explicit Membership(int32_t pools) : words_((pools + 63) / 64) {}
  Membership(const Membership&) = delete;
  Membership& operator=(const Membership&) = delete;

  // The entity holds an entry of the pool.
  void add(uint64_t id, int32_t pool) {
    uint64_t* r = row_for(id);
    if (is_empty(r)) note_filled(id);
    r[pool / 64] |= bit(pool);
  }

  // The entity holds no entry of the pool any more (or never did).
  void remove(uint64_t id, int32_t pool) {
    uint64_t* r = find_row(id);
    if (!r || !(r[pool / 64] & bit(pool))) return;
    r[pool / 64] &= ~bit(pool);
    if (is_empty(r)) note_emptied(id);
  }

  // The entity holds nothing any more, whatever it held.
  void clear_row(uint64_t id) {
    uint64_t* r = find_row(id);
    if (!r || is_empty(r)) return;
    for (int32_t k = 0; k < words_; ++k) r[k] = 0;
    note_emptied(id);
  }

  bool holds_any(uint64_t id) const {
    const uint64_t* r = const_cast<Membership*>(this)->find_row(id);
    return r && !is_empty(r);
  }

  // Copies the entity's row into out (kMaxWords words); false when it holds nothing.
  bool row(uint64_t id, uint64_t* out) const {
    const uint64_t* r = const_cast<Membership*>(this)->find_row(id);
    if (!r || is_empty(r)) return false;
    for (int32_t k = 0; k < kMaxWords; ++k) out[k] = k < words_ ? r[k] : 0;
    return true;
  }

  // Calls f with the index of every pool set in a copied row (kMaxWords words),
  // in catalogue order.
  template <class F>
  static void each_pool(const uint64_t* row, F&& f) {
    for (int32_t k = 0; k < kMaxWords; ++k)
      for (uint64_t bits = row[k]; bits; bits &= bits - 1) f(k * 64 + __builtin_ctzll(bits));
  }

  // Number of entities that hold something.
  size_t size() const { return live_; }

  // Pages of rows held, the kept empty one included (for tests).
  size_t pages_held() const {
    size_t n = spare_ ? 1 : 0;
    for (const Page& p : pages_) n += p.bits ? 1 : 0;
    return n;
  }

 private:
  static constexpr int kPageBits = 12;
  static constexpr uint64_t kPageSize = uint64_t(1) << kPageBits;
  static constexpr uint64_t kPagedLimit = uint64_t(1) << 32;

  struct Page {
    std::unique_ptr<uint64_t[]> bits;
    uint32_t live = 0;  // rows not empty
  };
  struct FarRow {
    uint64_t bits[kMaxWords] = {};
  };

  static uint64_t bit(int32_t pool) { return uint64_t(1) << (pool % 64); }
  bool is_empty(const uint64_t* r) const {
    for (int32_t k = 0; k < words_; ++k)
      if (r[k]) return false;
    return true;
  }

  uint64_t* find_row(uint64_t id) {
    if (id < kPagedLimit) {
      const uint64_t p = id >> kPageBits;
      if (p >= pages_.size() || !pages_[p].bits) return nullptr;
      return &pages_[p].bits[(id & (kPageSize - 1)) * static_cast<uint64_t>(words_)];
    }
    auto it = far_.find(id);
    return it == far_.end() ? nullptr : it->second.bits;
  }

  uint64_t* row_for(uint64_t id) {
    if (id < kPagedLimit) {
      const uint64_t p = id >> kPageBits;
      if (p >= pages_.size()) pages_.resize(p + 1);
      Page& page = pages_[p];
      if (!page.bits)
        page.bits = spare_ ? std::move(spare_) : std::make_unique<uint64_t[]>(kPageSize * static_cast<uint64_t>(words_));
      return &page.bits[(id & (kPageSize - 1)) * static_cast<uint64_t>(words_)];
    }
    return far_[id].bits;
  }

  void note_filled(uint64_t id) {
    ++live_;
    if (id < kPagedLimit) ++pages_[id >> kPageBits].live;
  }

  // The last holder of a page gives it back (its rows are all empty again).
  void note_emptied(uint64_t id) {
    --live_;
    if (id >= kPagedLimit) {
      far_.erase(id);
      return;
    }
    Page& page = pages_[id >> kPageBits];
    // All its rows are zero again, so it can serve as a fresh page.
    if (--page.live == 0) {
      if (spare_)
        page.bits.reset();
      else
        spare_ = std::move(page.bits);
    }
  }

  int32_t words_;
  std::vector<Page> pages_;
  std::unique_ptr<uint64_t[]> spare_;  // an emptied page, all zeros, or none
  std::unordered_map<uint64_t, FarRow> far_;  // ids past the paged range (a test hook reaches them)
  size_t live_ = 0;
};

}  // namespace ECS
