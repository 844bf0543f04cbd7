#include "ecs/id_map.h"

#include <sys/mman.h>

namespace ECS {

namespace {
constexpr size_t kPage = 4096;
constexpr size_t kReservedBytes = static_cast<size_t>(IdMap::kFlatIds) * sizeof(uint32_t) + kPage;
// Each map starts at another offset within its first page: the maps of a world
// would otherwise all start on a page boundary, and the entries of one id in
// several pools, read together by every step, would share their low address bits,
// which the processor takes for a possible overlap with the stores between them.
size_t next_offset() {
  static size_t n = 0;
  n = (n + 1) % 61;
  return n * 64;
}
}  // namespace

// Address space only: pages are made on first write, and reads of untouched ones
// see zeros, that is absent.
IdMap::IdMap() {
  void* p = mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;  // no flat part: the far table holds every id
  mapping_ = p;
  slots_ = reinterpret_cast<uint32_t*>(static_cast<char*>(p) + next_offset());
  flat_ids_ = kFlatIds;
}

IdMap::~IdMap() {
  if (mapping_) munmap(mapping_, kReservedBytes);
}

// The chunk holds only zeros now: the whole pages inside it go back and read as
// zeros again (the pages it shares with its neighbours stay).
void IdMap::release_chunk(size_t c) {
  const uintptr_t start = reinterpret_cast<uintptr_t>(slots_ + c * kChunkIds);
  const uintptr_t end = start + kChunkIds * sizeof(uint32_t);
  const uintptr_t first = (start + kPage - 1) & ~(kPage - 1), last = end & ~(kPage - 1);
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

void IdMap::go_huge() {
  if (!mapping_) return;
#ifdef MADV_HUGEPAGE
  madvise(mapping_, kReservedBytes, MADV_HUGEPAGE);
#endif
}

}  // namespace ECS

#include "ecs/big_alloc.h"

namespace ECS::big_alloc {

void* allocate(size_t bytes) {
  if (bytes < kFrom) {
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
  }
  // One page more, and the array starts at another offset in its first page, so
  // that the arrays of several pools, read side by side, do not share the low bits
  // of their addresses (see the id map).
  const size_t rounded = (bytes + 4096 + kHuge - 1) / kHuge * kHuge;
  void* p = std::aligned_alloc(kHuge, rounded);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  static size_t n = 0;
  n = (n + 1) % 61;
  return static_cast<char*>(p) + 64 + n * 64;
}

void deallocate(void* p, size_t bytes) noexcept {
  if (bytes < kFrom) {
    std::free(p);
    return;
  }
  // The block starts at the huge-page boundary below the array.
  std::free(reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(p) & ~(kHuge - 1)));
}

}  // namespace ECS::big_alloc
