// The DOS tools that follow a volume's own structures: the cluster chain view, saving a chain
// to a file and copying one FAT over the other; and the way every FAT tool opens a sector in
// the sector editor.
#pragma once

#include <stdint.h>

#include "fat/fat_chain.h"
#include "partition/partition_list.h"

// Display modes of the sector editor.
constexpr int VIEW_BOOT_SECTOR = 0;
constexpr int VIEW_DIRECTORY = 3;
constexpr int VIEW_HEX = 4;

// The sector editor, opened at an absolute sector of the working drive in a display mode; it
// returns when the user leaves it. Installed by the sector editor; null: the tools go on
// without showing the sector.
extern void (*gs_OpenSectorEditor)(uint32_t lba, int mode);
void OpenInSectorEditor(uint32_t lba, int mode);

// Asks for a cluster number below the layout's entries, again for one not below: 1 with
// *cluster set, 0 after Esc or an empty input.
int AskCluster(const FatLayout& layout, uint32_t* cluster);

// Menu item 7: shows the chain from a cluster the user types, cluster by cluster, until it ends
// or the user stops. 0, FAT_READ_FAILED (the menu shows error 7) or FAT_NOT_FAT (error 21).
int ShowClusterChain(const PartInfo* partition);

// Results of SaveClusterChain beyond 0, FAT_READ_FAILED (the boot sector or a sector of the
// chain could not be read) and FAT_NOT_FAT.
constexpr int SAVE_WRITE_FAILED = -3;  // writing, flushing or closing the file failed
constexpr int SAVE_OPEN_FAILED = -4;   // the file could not be made
// The chain's sectors in chain order into a file the user names, 512 bytes each; a file that
// could not be written whole is removed. 0 also when the user cancelled.
int SaveClusterChain(const PartInfo* partition);
// Menu item 8: SaveClusterChain with its failures shown.
void SaveClusterChainTool(const PartInfo* partition);

// Results of CopyFat beyond 0, FAT_READ_FAILED (also a sector of the copy that could not be
// read or written) and FAT_NOT_FAT.
constexpr int COPY_ONE_FAT = -3;  // the volume has one FAT only
// Copies FAT from (1 or 2) over FAT to (2 or 1) of the partition; nothing is asked or shown.
int CopyFat(int from, int to, const PartInfo* partition);
// Menu items E (1, 2) and F (2, 1): refused with unsaved changes, asked first, the result shown.
void CopyFatTool(int from, int to, const PartInfo* partition);
