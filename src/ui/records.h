// Small routines on arrays of records: a selection sort with the caller's comparison, an exchange
// of two byte areas and a byte move that is safe when the areas overlap.
#pragma once

#include <cstddef>

// compare(a, b) > 0 means that a belongs after b.
using RecordCompare = int (*)(const void* a, const void* b);

// Sorts count records of size bytes in place, ascending. Selection sort: of records that compare
// equal, the first one found goes in front; the order is not stable.
void SortRecords(void* base, size_t count, size_t size, RecordCompare compare);

void SwapBytes(void* a, void* b, size_t n);

// Copies n bytes; correct when the two areas overlap.
void MoveBytes(void* dst, const void* src, size_t n);
