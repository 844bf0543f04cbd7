#include "ecs/id_map.h"

#include <sys/mman.h>

#include "ecs/big_alloc.h"

namespace ECS {

namespace {
constexpr size_t kPage = 4096;
constexpr size_t kReservedBytes = static_cast<size_t>(IdMap::kFlatIds) * sizeof(uint32_t) + kPage;
}  // namespace

// Address space only: pages are made on first write, and reads of untouched ones
// see zeros, that is absent.
IdMap::IdMap() {
  void* p = mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return;  // no flat part: the far table holds every id
  mapping_ = p;
  slots_ = reinterpret_cast<uint32_t*>(static_cast<char*>(p) + big_alloc::stagger());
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
  ++released_;
}

void IdMap::go_huge() {
  if (!mapping_) return;
#ifdef MADV_HUGEPAGE
  madvise(mapping_, kReservedBytes, MADV_HUGEPAGE);
#endif
}

}  // namespace ECS
