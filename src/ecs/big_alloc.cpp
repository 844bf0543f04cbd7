#include "ecs/big_alloc.h"

#include <sys/mman.h>

#include <cstdint>

namespace ECS::big_alloc {

size_t stagger() {
  static size_t n = 0;
  return (n++ % 61 + 1) * 64;
}

void* allocate(size_t bytes) {
  if (bytes < kFrom) {
    if (void* p = std::malloc(bytes ? bytes : 1)) return p;
    throw std::bad_alloc();
  }
  // One page more, and the array starts at a staggered offset in its first page.
  const size_t rounded = (bytes + 4096 + kHuge - 1) / kHuge * kHuge;
  void* p = std::aligned_alloc(kHuge, rounded);
  if (!p) throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<char*>(p) + stagger();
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
