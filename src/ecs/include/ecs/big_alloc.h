#pragma once
// Allocator for a pool's arrays: a large array is laid on huge-page boundaries
// and asks for huge pages, so reads at random through it miss the TLB far less.
// Small arrays come from the ordinary heap.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace ECS {

namespace big_alloc {
inline constexpr size_t kHuge = size_t(2) << 20;
inline constexpr size_t kFrom = size_t(4) << 20;  // below this, huge pages would waste more than they save
// The next of 61 offsets (64 to 3904 bytes, in turn) for the start of an array
// in its first page. Arrays and id maps all starting on a page boundary would
// give the entries of one id in several pools, read together by every step, the
// same low address bits, which the processor takes for a possible overlap with
// the stores between them.
size_t stagger();
void* allocate(size_t bytes);
void deallocate(void* p, size_t bytes) noexcept;
}  // namespace big_alloc

template <class T>
struct BigAlloc {
  using value_type = T;
  BigAlloc() = default;
  template <class U>
  BigAlloc(const BigAlloc<U>&) noexcept {}
  T* allocate(size_t n) { return static_cast<T*>(big_alloc::allocate(n * sizeof(T))); }
  void deallocate(T* p, size_t n) noexcept { big_alloc::deallocate(p, n * sizeof(T)); }
  template <class U>
  friend bool operator==(const BigAlloc&, const BigAlloc<U>&) {
    return true;
  }
};

}  // namespace ECS
