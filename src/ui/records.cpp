/*
 * Sorts and moves records as raw bytes; SortRecords exchanges through SwapBytes, and MoveBytes
 * stands alone.
 */
#include "ui/records.h"

#include <cstdint>

void SwapBytes(void* a, void* b, size_t n) {
  auto* p = static_cast<uint8_t*>(a);
  auto* q = static_cast<uint8_t*>(b);
  for (size_t i = 0; i < n; ++i) {
    uint8_t t = p[i];
    p[i] = q[i];
    q[i] = t;
  }
}

void MoveBytes(void* dst, const void* src, size_t n) {
  auto* d = static_cast<uint8_t*>(dst);
  const auto* s = static_cast<const uint8_t*>(src);
  auto to = reinterpret_cast<uintptr_t>(d);
  auto from = reinterpret_cast<uintptr_t>(s);
  if (to == from) return;
  // Copying 4 bytes from 100 to 102 forwards would overwrite 102 and 103 before reading them, so
  // this overlap runs backwards.
  if (to > from && to < from + n) {
    for (size_t i = n; i > 0; --i) d[i - 1] = s[i - 1];
  } else {
    for (size_t i = 0; i < n; ++i) d[i] = s[i];
  }
}

void SortRecords(void* base, size_t count, size_t size, RecordCompare compare) {
  auto* records = static_cast<uint8_t*>(base);
  // Testing i + 1 avoids count - 1, which would wrap around for an empty array.
  for (size_t i = 0; i + 1 < count; ++i) {
    size_t smallest = i;
    for (size_t j = i + 1; j < count; ++j) {
      if (compare(records + smallest * size, records + j * size) > 0) smallest = j;
    }
    if (smallest != i) SwapBytes(records + i * size, records + smallest * size, size);
  }
}
