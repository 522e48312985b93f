#!/usr/bin/env python3
"""Writes the seed corpus of the fuzz targets into tests/fuzz/corpus/<target>/: a handful of
small inputs each, in the layout that target reads. The files are kept in the repository; run
this again only to change them. Disk images end where their last nonzero byte is: the targets
fill the rest with zeros."""
import pathlib
import shutil
import struct

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"
SECTOR = 512


def sectors_image(total, sectors):
    disk = bytearray(total * SECTOR)
    for lba, data in sectors.items():
        disk[lba * SECTOR:lba * SECTOR + len(data)] = data
    return bytes(disk)


def trimmed(data):
    return data.rstrip(b"\0")


# Partition tables: two geometry bytes (2 heads, 4 sectors a track: 8 cylinders of 8 sectors),
# then the disk's sectors.
def table(entries, signed=True):
    s = bytearray(SECTOR)
    for i, (boot, kind, start, size) in enumerate(entries):
        struct.pack_into("<B3xB3xII", s, 0x1BE + 16 * i, boot, kind, start, size)
    if signed:
        s[510:512] = b"\x55\xAA"
    return s


def partition_tables():
    def image(sectors):
        return bytes([1, 3]) + trimmed(sectors_image(64, sectors))

    return {
        "blank": image({}),
        "primary": image({0: table([(0x80, 0x06, 4, 28)])}),
        "extended-empty": image({0: table([(0, 0x06, 4, 4), (0, 0x05, 8, 56)])}),
        "two-logicals": image({0: table([(0, 0x05, 8, 56)]),
                               8: table([(0, 0x06, 4, 12), (0, 0x05, 16, 16)]),
                               24: table([(0, 0x83, 4, 12)])}),
        "looping-chain": image({0: table([(0, 0x05, 8, 56)]),
                                8: table([(0, 0x06, 4, 12), (0, 0x05, 0, 16)])}),
        "hidden-own-type": image({0: table([(0, 0x26, 4, 28), (0, 0x1C, 32, 32)])}),
    }


# UNDO files: the header, then records of drive, LBA, count and sectors; the checksum is 255
# plus every byte behind the header.
def undo(records, number=0x2000):
    body = b"".join(struct.pack("<BIH", d, lba, len(data) // SECTOR) + data
                    for d, lba, data in records)
    header = b"Korvana UndoFile\0" + struct.pack("<HHHB", 0x2345, 0xAA55, number, 1) + bytes(28)
    return header + bytes([(0xFF + sum(body)) & 0xFF]) + body


def undo_files():
    return {
        "empty": undo([]),
        "two-records": undo([(0x80, 0, b"\x11" * SECTOR), (0x80, 7, b"\x22" * 2 * SECTOR)]),
        "remainder": undo([(0x80, 3, b"\x33" * SECTOR)]) + b"\x80\x01",
    }


# Boot menus: the header, entries, the file around them and the loader sector before them.
MENU_MAGIC = b"KVN Boot Manager\x1a\x07\x44\x55\xaa\x00\x20\x01"


def menu_header(count, timer=5, default=1):
    return struct.pack("<BBBBBBBh", 0x80, 0xFF, 12, 30, 0, default, count, timer).ljust(37, b"\0")


def menu_item(name, partition, keys=(), hidden=()):
    item = bytearray(106)
    item[0:len(name)] = name
    item[16], item[17] = 0x80, partition
    struct.pack_into("<H", item, 18, len(keys))
    for i, key in enumerate(keys):
        struct.pack_into("<H", item, 20 + 2 * i, key)
    for i, (drive, number) in enumerate(hidden):
        item[52 + 2 * i], item[53 + 2 * i] = drive, number
    return bytes(item)


MENU_ITEMS = [menu_item(b"DOS", 1), menu_item(b"Linux", 5, keys=(0x1C0D,), hidden=((0x80, 1),)),
              menu_item(b"Windows 98", 2, hidden=((0x80, 1), (0x80, 5), (0x81, 1)))]


def menu_file(items, timer=5):
    return MENU_MAGIC + menu_header(len(items), timer) + b" " * 30 + b"".join(items)


def installed_menu(items, timer=5):
    return (b"Korvana.\0" + menu_header(len(items), timer) + b"".join(items)).ljust(4 * SECTOR,
                                                                                   b"\0")


def loader_sector():
    s = bytearray(SECTOR)
    s[0:3] = b"\xEB\x3C\x90"
    s[3:11] = b"KVN_Boot"
    s[11:15] = b"\x55\xAA\x01\xA0"
    s[510:512] = b"\x55\xAA"
    return bytes(s)


def menu_records():
    return {
        "file": menu_file(MENU_ITEMS[:2]),
        "installed": installed_menu(MENU_ITEMS[:2]),
        "file-hidden-lists": menu_file(MENU_ITEMS, timer=-1),
    }


# Installed menus on a disk of 64 sectors: the loader's LBA, a bad sector (bit 7: no INT 13h
# extensions), the sectors; the whole input is also read as a menu file.
def menu_disks():
    def disk(lba, bad, sectors):
        return bytes([lba, bad]) + trimmed(sectors_image(64, sectors))

    menu = installed_menu(MENU_ITEMS)
    return {
        "installed-at-1": disk(1, 0x7F, {1: loader_sector(), 2: menu}),
        "installed-chs-bad-entry": disk(20, 0x80 | 22, {20: loader_sector(), 21: menu}),
        "installed-past-end": disk(61, 0x7F, {61: loader_sector(), 62: menu[:2 * SECTOR]}),
        "loader-without-record": disk(3, 0x7F, {3: loader_sector()}),
        "menu-file": menu_file(MENU_ITEMS),
    }


# FAT volumes: boot sectors of each type with their BPB, FATs and directories.
def boot_sector(kind, reserved, per_fat, root_entries, total, per_cluster=1, backup=6):
    s = bytearray(SECTOR)
    s[0:3] = b"\xEB\x3C\x90"
    s[3:11] = b"MSWIN4.1"
    struct.pack_into("<HBHBHHBHHHII", s, 11, SECTOR, per_cluster, reserved, 2, root_entries,
                     total if total < 0x10000 else 0, 0xF8, 0 if kind == 32 else per_fat, 16, 1,
                     16, total if total >= 0x10000 else 0)
    if kind == 32:
        struct.pack_into("<IHHIHH", s, 36, per_fat, 0, 0, 2, 1, backup)
        s[66] = 0x29
        s[82:90] = b"FAT32   "
    else:
        s[38] = 0x29
        s[54:62] = b"FAT%d   " % kind
    s[510:512] = b"\x55\xAA"
    return s


def fat_sector(kind, chain):
    f = bytearray(SECTOR)
    entries = {0: 0xFFFFFF8, 1: 0xFFFFFFF, **chain}
    for cluster, value in entries.items():
        if kind == 12:
            at = cluster * 3 // 2
            word = struct.unpack_from("<H", f, at)[0]
            if cluster & 1:
                word = (word & 0x000F) | (value & 0xFFF) << 4
            else:
                word = (word & 0xF000) | (value & 0xFFF)
            struct.pack_into("<H", f, at, word)
        elif kind == 16:
            struct.pack_into("<H", f, 2 * cluster, value & 0xFFFF)
        else:
            struct.pack_into("<I", f, 4 * cluster, value)
    return f


def dir_entry(name, attribute, cluster, size):
    return name + struct.pack("<BBBHHHHHHHI", attribute, 0, 0, 0, 0, 0, cluster >> 16, 0x6000,
                              0x5A21, cluster & 0xFFFF, size)


def root_directory():
    d = bytearray(SECTOR)
    lfn = bytearray(32)
    lfn[0], lfn[11], lfn[13] = 0x41, 0x0F, 0x77
    for i, at in enumerate([1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30]):
        lfn[at:at + 2] = "Long name.txt"[i].encode() + b"\0"
    rows = [dir_entry(b"A       BIN", 0x20, 2, 1500), bytes(lfn),
            dir_entry(b"LONGNA~1TXT", 0x20, 5, 10), dir_entry(b"\xE5ONE    TXT", 0x20, 6, 10),
            dir_entry(b"SUB        ", 0x10, 7, 0)]
    for i, row in enumerate(rows):
        d[32 * i:32 * i + 32] = row
    return d


def subdirectory(parent):
    d = bytearray(SECTOR)
    d[0:32] = dir_entry(b".          ", 0x10, 7, 0)
    d[32:64] = dir_entry(b"..         ", 0x10, parent, 0)
    return d


# The partition's first sectors (of 160): FATs with a looping chain, a chain into itself and
# one ending in a mark, and a root directory with a file, a long name, a deleted entry and a
# subdirectory.
def fat_volumes():
    volumes = {}
    for kind, reserved, per_fat, root_entries, mask in ((12, 1, 1, 16, 0), (16, 1, 1, 16, 0),
                                                       (32, 8, 2, 0, 0xF0000000)):
        chain = {2: 3 | mask, 3: 4, 4: 2, 5: 5, 6: (0xFF7, 0xFFF7, 0x0FFFFFF7)[kind // 16],
                 7: 0x0FFFFFFF}
        head = fat_sector(kind, chain)
        sectors = [boot_sector(kind, reserved, per_fat, root_entries, 160)]
        sectors += [bytes(SECTOR)] * (reserved - 1)
        for _ in range(2):
            sectors += [head] + [bytes(SECTOR)] * (per_fat - 1)
        data = [root_directory()] if kind != 32 else []
        clusters = {2: root_directory(), 7: subdirectory(0 if kind != 32 else 2)}
        first_data = len(sectors) + len(data)
        image = bytearray(b"".join(sectors + data))
        image += bytes((first_data + 8) * SECTOR - len(image))
        for cluster, sector in clusters.items():
            at = (first_data + cluster - 2) * SECTOR
            image[at:at + SECTOR] = sector
        volumes["fat%d-loops" % kind] = trimmed(bytes(image))
    return volumes


# The boot sector fix: the partition's size byte (cylinders 1 to 1 + n % 15 of 16 sectors),
# a bad sector in it (beyond the partition: none), the partition's first sectors.
def boot_fixes():
    def fix(size, bad, sectors):
        return bytes([size, bad]) + trimmed(sectors_image(max(sectors) + 1, sectors))

    fat32 = boot_sector(32, 8, 2, 0, 160)
    used = fat_sector(32, {2: 0x0FFFFFFF, 3: 4, 4: 0x0FFFFFFF})
    info = bytearray(SECTOR)
    struct.pack_into("<I", info, 0, 0x41615252)
    struct.pack_into("<III", info, 484, 0x61417272, 0xFFFFFFFF, 0xFFFFFFFF)
    info[510:512] = b"\x55\xAA"
    return {
        "fat32-counted": fix(9, 0xFF, {0: fat32, 1: info, 6: fat32, 7: info, 8: used, 10: used}),
        "fat32-bad-fat": fix(9, 8, {0: fat32, 8: used, 10: used}),
        "fat32-backup-outside": fix(4, 0xFF, {0: boot_sector(32, 6, 1, 0, 80, backup=6), 6: used}),
        "fat32-too-small": fix(0, 0xFF, {0: boot_sector(32, 8, 8, 0, 160)}),
        "fat16": fix(3, 0xFF, {0: boot_sector(16, 1, 1, 16, 64), 1: fat_sector(16, {})}),
        "fat12-unreadable": fix(3, 0, {0: boot_sector(12, 1, 1, 16, 64)}),
    }


# Key scripts: every kind of item, key names, counts, waits, Big5 text, a byte order mark and
# CRLF lines, and bad lines of each kind.
def key_scripts():
    names = ["Enter", "Esc", "Tab", "Shift-Tab", "Backspace", "Space", "Up", "Down", "Left",
             "Right", "Home", "End", "PgUp", "PgDn", "Insert", "Delete", "Ctrl-Home", "Ctrl-End",
             "F1", "F10", "F11", "F12", "Alt-X", "Ctrl-C", "a", "Z", "7", "|"]
    return {
        "every-key": "".join("key %s\n" % name for name in names).encode(),
        "session": ("# make a partition\nkey Enter\nkey P\nkey Down 3\ntext 39\nwait 0.25\n"
                    "  shot  end.png  \nwait 86400\nkey Enter 10000\n").encode(),
        "bom-crlf-big5": "\ufeffkey Enter\r\ntext 分區 A\r\n\r\n\t# note\r\nshot 圖.png\r\n"
                         .encode(),
        "bad-count": b"key Enter\nkey Enter 10001\n",
        "bad-wait": b"wait 1.2345\n",
        "bad-bytes": b"text caf\xc3\n",
        "bad-unknown": b"key Enter\npress Esc\n",
        "long-line": b"text " + b"x" * 4092 + b"\n",
    }


TARGETS = {
    "partition_table_fuzz": partition_tables,
    "undo_file_fuzz": undo_files,
    "menu_record_fuzz": menu_records,
    "menu_disk_fuzz": menu_disks,
    "fat_reader_fuzz": fat_volumes,
    "boot_fix_fuzz": boot_fixes,
    "key_script_fuzz": key_scripts,
}


def main():
    shutil.rmtree(CORPUS, ignore_errors=True)
    for target, make in TARGETS.items():
        folder = CORPUS / target
        folder.mkdir(parents=True)
        for name, data in make().items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
