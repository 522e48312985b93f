// Boot objects: sectors that end with the boot signature. The scan reads the first sector of
// every track of a disk (or of the first three tracks of every cylinder) and reports each signed
// one; the removal clears the signature of those that no partition of the list accounts for.
// Reloading the logical level reads the extended partition's chain again. Nothing here draws or
// asks: the boot-object screens drive it.
#pragma once

#include <stdint.h>

#include "partition/partition_list.h"

enum BootObjectKind { OBJECT_PRIMARY_TABLE = 1, OBJECT_LOGICAL_TABLE, OBJECT_BOOT_SECTOR };
enum RemovalState { REMOVAL_NONE, REMOVAL_DONE, REMOVAL_FAILED };

struct BootObject {
  uint32_t cylinder;
  uint32_t head;
  int kind;            // BootObjectKind
  uint8_t oemName[8];  // bytes 3-10 of the sector
  int removal;         // RemovalState: REMOVAL_NONE in a search
};

// Kinds: the sector at cylinder 0, head 0 is the MBR; elsewhere an EBR is a logical table, and
// every other signed sector a boot sector.
int ClassifyBootObject(uint32_t cylinder, uint32_t head, const uint8_t* sector);

// What a scan tells whoever shows it. progress gets the position about to be read, before the
// first read and then every so many reads, so that it can show where the scan is and look for a
// key; SCAN_STOP from it ends the scan. The number of reads between two calls starts at
// SCAN_FIRST_POLL_READS and adapts to the disk's speed by the BIOS timer ticks that pass from the
// end of one call to the end of the next: doubled (up to SCAN_MAX_POLL_READS) while at most one
// tick passes, halved (down to 1) when three or more do. So a key is looked for about every
// other tick, however fast or slow the reads are, and a front end that lets a program wait for
// the next tick when it polls without working between its polls never has to. found gets each
// object, after its removal in a removal.
constexpr int SCAN_GO_ON = 0;
constexpr int SCAN_STOP = 1;
constexpr uint32_t SCAN_FIRST_POLL_READS = 64;
constexpr uint32_t SCAN_MAX_POLL_READS = 65536;
struct ScanObserver {
  int (*progress)(void* context, uint32_t cylinder, uint32_t head);
  void (*found)(void* context, const BootObject* object);
  void* context;
};

// Results of ScanBootObjectsOn.
constexpr int SCAN_DONE = 0;
constexpr int SCAN_STOPPED = 1;
constexpr int SCAN_REFUSED = -1;  // a removal whose list does not match a clean read of the disk

// Heads read per cylinder without everyHead.
constexpr uint32_t SCAN_FEW_HEADS = 3;

// 0 when list may guide a removal on its drive: it holds no unsaved change and is what a
// strict read of the disk gives now, and that read was clean (no chain cut or unreadable, no
// records lost, no overlap). Otherwise SCAN_REFUSED.
int CheckRemovalAllowed(const PartList* list);

// Walks the cylinders of drive, heads 0 .. lastHead with everyHead and heads 0-2 without, reading
// sector 1 of each track. Without a list it only reports the signed sectors. With one (a removal,
// after CheckRemovalAllowed; the list read from drive) it leaves cylinder 0, every cylinder on
// which a record of the list starts, and every EBR of the disk's chain unread or untouched, and
// clears the signature of every other signed sector in place. Cylinders beyond the reach of a
// 32-bit sector number are not scanned.
int ScanBootObjectsOn(DriveInfo* drive, const PartList* list, int everyHead,
                      const ScanObserver* observer);

// ReloadLogicalLevel's bits beyond the TABLE_* bits of the chain read.
constexpr uint16_t RELOAD_NO_EXTENDED = 0x100;  // nothing was done
constexpr uint16_t RELOAD_NO_LOGICALS = 0x200;  // the chain holds no logical partition

// Drops the logical level of list and reads the chain of its extended partition again; the list
// is validated, gets its free blocks and counts as changed. A chain read that lost records (more
// than the list holds) leaves it unsavable; one that was cut or unreadable keeps a loss that the
// earlier read found, and a clean one forgets it.
uint16_t ReloadLogicalLevel(PartList* list);
