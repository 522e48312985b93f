"""Disk images for the boot tests: an MBR partition table and probe boot sectors, built sector by
sector into sparse raw images. Entries carry CHS fields of the geometry that the console and
SeaBIOS both give a small disk (16 heads, 63 sectors per track), so that the BIOS takes the same
geometry from the table as the console does.
"""

import struct

SECTOR = 512
MARK_OFFSET = 0x1B0  # a byte the tests use to tell disks apart
SAVED_TYPE = 0x1AC
TABLE = 0x1BE
PROBE_PART = 3       # the probe reports the byte at this offset as its partition number
HEADS, SECTORS = 16, 63
CYLINDER = HEADS * SECTORS


def chs(lba):
    """The three CHS bytes of an LBA, 1023/254/63 beyond cylinder 1023."""
    cylinder, rest = divmod(lba, CYLINDER)
    head, sector = divmod(rest, SECTORS)
    if cylinder > 1023:
        return b"\xFE\xFF\xFF"
    return bytes([head, (sector + 1) | (cylinder >> 8) << 6, cylinder & 0xFF])


def entry(type_id, start, count, active=False):
    """A 16-byte partition entry."""
    return struct.pack("<B3sB3sII", 0x80 if active else 0, chs(start), type_id,
                       chs(start + count - 1), start, count)


def table_sector(entries, mark=0, saved_types=(0, 0, 0, 0)):
    """An MBR or EBR: no code, the saved-type bytes, the disk mark, up to four entries."""
    sector = bytearray(SECTOR)
    sector[SAVED_TYPE:SAVED_TYPE + 4] = bytes(saved_types)
    sector[MARK_OFFSET] = mark
    for slot, e in enumerate(entries):
        sector[TABLE + 16 * slot:TABLE + 16 * slot + 16] = e
    sector[510:512] = b"\x55\xAA"
    return sector


def probe_sector(probe, partition):
    sector = bytearray(probe)
    sector[PROBE_PART] = partition
    return sector


class Disk:
    """A sparse raw image built sector by sector."""

    def __init__(self, sectors):
        self.sectors = sectors
        self.written = {}

    def put(self, lba, data):
        for i in range(0, len(data), SECTOR):
            chunk = bytes(data[i:i + SECTOR]).ljust(SECTOR, b"\0")
            self.written[lba + i // SECTOR] = chunk

    def get(self, lba):
        return self.written.get(lba, bytes(SECTOR))

    def save(self, path):
        with open(path, "wb") as f:
            f.truncate(self.sectors * SECTOR)
            for lba, chunk in sorted(self.written.items()):
                f.seek(lba * SECTOR)
                f.write(chunk)
