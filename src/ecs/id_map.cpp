#include "ecs/id_map.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "ecs/error.h"

namespace ECS {

namespace {
constexpr size_t kReservedBytes = static_cast<size_t>(IdMap::kFlatIds) * sizeof(uint32_t);
}

// Address space only: pages are made on first write, and reads of untouched ones
// see zeros, that is absent.
IdMap::IdMap() {
  void* p = mmap(nullptr, kReservedBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED)
    throw Error("cannot reserve " + std::to_string(kReservedBytes >> 20) +
                " MiB of address space for a component index: " + std::strerror(errno));
  slots_ = static_cast<uint32_t*>(p);
}

IdMap::~IdMap() { munmap(slots_, kReservedBytes); }

// The chunk holds only zeros now: its memory goes back and reads as zeros again.
void IdMap::release_chunk(size_t c) {
  void* start = slots_ + c * kChunkIds;
  madvise(start, kChunkIds * sizeof(uint32_t), MADV_DONTNEED);
}

void IdMap::go_huge() {
#ifdef MADV_HUGEPAGE
  madvise(slots_, kReservedBytes, MADV_HUGEPAGE);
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
  const size_t rounded = (bytes + kHuge - 1) / kHuge * kHuge;
  void* p = std::aligned_alloc(kHuge, rounded);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

void deallocate(void* p, size_t) noexcept { std::free(p); }

}  // namespace ECS::big_alloc
