// Reading a DOS partition table as the system's reader does, and planning the partition-by-
// partition changes from the system's list to it.
#include "platform/virtual/virtual_kernel_table.h"

#include <algorithm>
#include <map>

namespace vpc {
namespace {

constexpr uint32_t SECTOR_BYTES = 512;
constexpr uint32_t TABLE_AT = 0x1BE;
constexpr uint8_t GPT_PROTECTIVE = 0xEE;
constexpr uint32_t FIRST_LOGICAL = 5;
constexpr uint32_t NUMBER_LIMIT = 256;  // partition numbers stay below it
constexpr int LINK_LIMIT = 100;         // EBRs followed without a logical partition in them
constexpr uint64_t EXTENDED_SHOWN = 2;  // sectors of an extended partition the system shows

struct Entry {
  uint8_t boot;
  uint8_t type;
  uint32_t start;
  uint32_t size;
};

uint32_t Dword(const uint8_t* at) {
  return at[0] | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

Entry EntryOf(const uint8_t* sector, int i) {
  const uint8_t* e = sector + TABLE_AT + 16 * i;
  return {e[0], e[4], Dword(e + 8), Dword(e + 12)};
}

bool HasSignature(const uint8_t* sector) {
  return sector[510] == 0x55 && sector[511] == 0xAA;
}

bool IsExtended(uint8_t type) {
  return type == 0x05 || type == 0x0F || type == 0x85;
}

// The slot of an EBR's link to the next one (its first extended entry), or -1.
int LinkSlot(const uint8_t* sector) {
  for (int i = 0; i < 4; ++i) {
    Entry e = EntryOf(sector, i);
    if (e.size != 0 && IsExtended(e.type)) return i;
  }
  return -1;
}

class Reading {
 public:
  Reading(const SectorReader& read, uint64_t capacity, std::vector<KernelPartition>* out)
      : read_(read), capacity_(capacity), out_(out) {}

  // A partition past the device's end is left out, one reaching past it is cut at the end.
  void Put(uint32_t number, uint64_t start, uint64_t size) {
    if (number >= NUMBER_LIMIT || start >= capacity_) return;
    out_->push_back({number, start, std::min(size, capacity_ - start)});
  }

  void Chain(uint64_t first, uint64_t firstSize) {
    uint8_t sector[SECTOR_BYTES];
    uint64_t at = first, atSize = firstSize;
    for (int links = 0; ++links <= LINK_LIMIT && next_ < NUMBER_LIMIT;) {
      if (!read_(at, sector) || !HasSignature(sector)) return;
      for (int i = 0; i < 4; ++i) {
        Entry e = EntryOf(sector, i);
        if (e.size == 0 || IsExtended(e.type)) continue;
        // Entries 3 and 4 count only where they lie inside their EBR's and the chain's room.
        if (i >= 2 && (uint64_t{e.start} + e.size > atSize || at + e.start < first ||
                       at + e.start + e.size > first + firstSize)) {
          continue;
        }
        Put(next_, at + e.start, e.size);
        links = 0;
        if (++next_ == NUMBER_LIMIT) return;
      }
      int link = LinkSlot(sector);
      if (link < 0) return;
      Entry e = EntryOf(sector, link);
      at = first + e.start;
      atSize = e.size;
    }
  }

 private:
  const SectorReader& read_;
  uint64_t capacity_;
  std::vector<KernelPartition>* out_;
  uint32_t next_ = FIRST_LOGICAL;
};

}  // namespace

bool TablePartitions(const SectorReader& read, uint64_t capacity,
                     std::vector<KernelPartition>* partitions) {
  partitions->clear();
  uint8_t mbr[SECTOR_BYTES];
  if (!read(0, mbr)) return false;
  if (!HasSignature(mbr)) return true;
  for (int i = 0; i < 4; ++i) {
    if (EntryOf(mbr, i).type == GPT_PROTECTIVE) return false;
  }
  // A boot indicator other than 00h and 80h: a boot sector, no partition table.
  for (int i = 0; i < 4; ++i) {
    uint8_t boot = EntryOf(mbr, i).boot;
    if (boot != 0 && boot != 0x80) return true;
  }
  Reading reading(read, capacity, partitions);
  for (int i = 0; i < 4; ++i) {
    Entry e = EntryOf(mbr, i);
    if (e.size == 0) continue;
    uint32_t number = static_cast<uint32_t>(i + 1);
    if (IsExtended(e.type)) {
      reading.Put(number, e.start, std::min<uint64_t>(e.size, EXTENDED_SHOWN));
      reading.Chain(e.start, e.size);
    } else {
      reading.Put(number, e.start, e.size);
    }
  }
  std::sort(partitions->begin(), partitions->end(),
            [](const KernelPartition& a, const KernelPartition& b) { return a.number < b.number; });
  return true;
}

std::vector<PartitionChange> PartitionChanges(const std::vector<KernelPartition>& now,
                                              const std::vector<KernelPartition>& wanted) {
  std::map<uint32_t, KernelPartition> before, after;
  for (const KernelPartition& p : now) before[p.number] = p;
  for (const KernelPartition& p : wanted) after[p.number] = p;
  std::vector<PartitionChange> deletes, shrinks, grows, adds;
  for (const auto& [number, p] : before) {
    auto it = after.find(number);
    if (it == after.end() || it->second.start != p.start) deletes.push_back({CHANGE_DELETE, p});
  }
  for (const auto& [number, p] : after) {
    auto it = before.find(number);
    if (it == before.end() || it->second.start != p.start) {
      adds.push_back({CHANGE_ADD, p});
    } else if (p.size < it->second.size) {
      shrinks.push_back({CHANGE_RESIZE, p});
    } else if (p.size > it->second.size) {
      grows.push_back({CHANGE_RESIZE, p});
    }
  }
  std::vector<PartitionChange> changes = deletes;
  for (const auto* part : {&shrinks, &grows, &adds}) {
    changes.insert(changes.end(), part->begin(), part->end());
  }
  return changes;
}

}  // namespace vpc
