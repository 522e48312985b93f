// The kernel's memcpy and memset: gcc emits calls to them for block copies and clears. Both run
// with ES = DS, as all of the kernel does.
using size_t = decltype(sizeof 0);

extern "C" void* memcpy(void* dest, const void* src, size_t n) {
  void* d = dest;
  asm volatile("rep movsb" : "+D"(d), "+S"(src), "+c"(n) : : "memory");
  return dest;
}

extern "C" void* memset(void* dest, int value, size_t n) {
  void* d = dest;
  asm volatile("rep stosb" : "+D"(d), "+c"(n) : "a"(value) : "memory");
  return dest;
}
