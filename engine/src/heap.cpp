// The program's heap. In the release build every C++ allocation comes from the Boehm
// collector (uncollectable objects, freed by delete as usual), so its running total is
// the figure the debug overlay shows. The sanitizer build keeps the system allocator so
// that AddressSanitizer sees every allocation.
#include "engine/engine.h"

#ifndef QV_SANITIZE

#define GC_THREADS
#include <gc/gc.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

void init_once() {
  static bool done = false;
  if (!done) {
    done = true;
    GC_INIT();
    GC_allow_register_threads();
  }
}

// Threads the collector did not start (SFML's audio streaming, OpenAL's mixer, the GL
// driver's workers) are registered on their first allocation and let go when they end.
struct ThreadRegistration {
  bool registered_here = false;
  ~ThreadRegistration() {
    if (registered_here) GC_unregister_my_thread();
  }
};

thread_local bool known_thread = false;
thread_local ThreadRegistration registration;

void ensure_thread() {
  if (known_thread) return;
  init_once();
  known_thread = true;
  if (!GC_thread_is_registered()) {
    GC_stack_base sb;
    if (GC_get_stack_base(&sb) == GC_SUCCESS && GC_register_my_thread(&sb) == GC_SUCCESS)
      registration.registered_here = true;
  }
}

// Atomic: nothing of ours is collectable, so the collector has no pointers to find in
// these blocks, and it neither scans them nor clears them first (operator new promises
// no zeros; large pools and event pages are made and dropped every frame).
void* allocate(std::size_t n) {
  ensure_thread();
  void* p = GC_MALLOC_ATOMIC_UNCOLLECTABLE(n ? n : 1);
  return p;
}

void* allocate_aligned(std::size_t n, std::size_t align) {
  if (align <= alignof(std::max_align_t)) return allocate(n);
  // Room for the alignment and the pointer to the collector's block just before.
  void* raw = allocate(n + align + sizeof(void*));
  if (!raw) return nullptr;
  auto addr = reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*);
  addr = (addr + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1);
  reinterpret_cast<void**>(addr)[-1] = raw;
  return reinterpret_cast<void*>(addr);
}

void release(void* p) {
  if (p) GC_FREE(p);
}

void release_aligned(void* p, std::size_t align) {
  if (!p) return;
  if (align <= alignof(std::max_align_t)) return release(p);
  GC_FREE(reinterpret_cast<void**>(p)[-1]);
}

void* must(void* p) {
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t n) { return must(allocate(n)); }
void* operator new[](std::size_t n) { return must(allocate(n)); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new(std::size_t n, std::align_val_t a) { return must(allocate_aligned(n, static_cast<std::size_t>(a))); }
void* operator new[](std::size_t n, std::align_val_t a) { return must(allocate_aligned(n, static_cast<std::size_t>(a))); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
  return allocate_aligned(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete(void* p, std::align_val_t a) noexcept { release_aligned(p, static_cast<std::size_t>(a)); }
void operator delete[](void* p, std::align_val_t a) noexcept { release_aligned(p, static_cast<std::size_t>(a)); }
void operator delete(void* p, std::size_t, std::align_val_t a) noexcept {
  release_aligned(p, static_cast<std::size_t>(a));
}
void operator delete[](void* p, std::size_t, std::align_val_t a) noexcept {
  release_aligned(p, static_cast<std::size_t>(a));
}
void operator delete(void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  release_aligned(p, static_cast<std::size_t>(a));
}
void operator delete[](void* p, std::align_val_t a, const std::nothrow_t&) noexcept {
  release_aligned(p, static_cast<std::size_t>(a));
}

namespace qv::engine {
uint64_t heap_total_bytes() {
  init_once();
  return GC_get_total_bytes();
}
}  // namespace qv::engine

#else

namespace qv::engine {
uint64_t heap_total_bytes() { return 0; }
}  // namespace qv::engine

#endif
