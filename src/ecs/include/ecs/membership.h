#pragma once
// Which pools hold each entity: a row of bits per entity that holds anything
// outside the singletons, kept while it holds something and given back when it
// holds nothing. Destroy then visits only those pools, and whether an entity
// holds anything is one lookup. Rows stay packed, so the memory follows the
// live entities, not the ids ever made.
#include <cstdint>
#include <vector>

#include "ecs/id_map.h"

namespace ECS {

class Membership {
 public:
  static constexpr int32_t kMaxPools = 256;
  static constexpr int32_t kMaxWords = kMaxPools / 64;

  explicit Membership(int32_t pools) : words_((pools + 63) / 64) {}

  // The entity holds an entry of the pool.
  void add(uint64_t id, int32_t pool) {
    int32_t r = rows_.find(id);
    if (r < 0) {
      r = static_cast<int32_t>(owners_.size());
      rows_.put(id, r);
      owners_.push_back(id);
      bits_.resize(bits_.size() + static_cast<size_t>(words_), 0);
    }
    bits_[word(r, pool)] |= bit(pool);
  }

  // The entity holds no entry of the pool any more (or never did).
  void remove(uint64_t id, int32_t pool) {
    const int32_t r = rows_.find(id);
    if (r < 0) return;
    bits_[word(r, pool)] &= ~bit(pool);
    const uint64_t* row = &bits_[static_cast<size_t>(r) * static_cast<size_t>(words_)];
    for (int32_t k = 0; k < words_; ++k)
      if (row[k]) return;
    drop(id, r);
  }

  bool holds_any(uint64_t id) const { return rows_.find(id) >= 0; }

  // Copies the entity's row into out (kMaxWords words); false when it holds nothing.
  bool row(uint64_t id, uint64_t* out) const {
    const int32_t r = rows_.find(id);
    if (r < 0) return false;
    for (int32_t k = 0; k < kMaxWords; ++k)
      out[k] = k < words_ ? bits_[static_cast<size_t>(r) * static_cast<size_t>(words_) + static_cast<size_t>(k)] : 0;
    return true;
  }

  // Number of entities that hold something.
  size_t size() const { return owners_.size(); }

 private:
  size_t word(int32_t r, int32_t pool) const {
    return static_cast<size_t>(r) * static_cast<size_t>(words_) + static_cast<size_t>(pool / 64);
  }
  static uint64_t bit(int32_t pool) { return uint64_t(1) << (pool % 64); }

  // The last row moves into the freed one.
  void drop(uint64_t id, int32_t r) {
    const int32_t last = static_cast<int32_t>(owners_.size()) - 1;
    if (r != last) {
      const uint64_t moved = owners_[static_cast<size_t>(last)];
      for (int32_t k = 0; k < words_; ++k)
        bits_[static_cast<size_t>(r) * static_cast<size_t>(words_) + static_cast<size_t>(k)] =
            bits_[static_cast<size_t>(last) * static_cast<size_t>(words_) + static_cast<size_t>(k)];
      owners_[static_cast<size_t>(r)] = moved;
      rows_.reassign(moved, r);
    }
    owners_.pop_back();
    bits_.resize(bits_.size() - static_cast<size_t>(words_));
    rows_.erase(id);
  }

  int32_t words_;
  IdMap rows_;                   // id -> row
  std::vector<uint64_t> owners_;  // id of each row
  std::vector<uint64_t> bits_;    // words_ per row, bit i: pool at index i holds the entity
};

}  // namespace ECS
