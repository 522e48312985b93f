"""The boot tests' installer: disk images with an MBR partition table and probe boot sectors,
and the boot manager written into the MBR track the way an install into the MBR places it:
the loader in the first 416 bytes of sector 0 (the table behind it kept), the kernel's data
block in sectors 1-12 and its code from sector 13 on.
"""

import struct

SECTOR = 512
DATA_SECTORS = 12
LOADER_SIZE = 416
MARK_OFFSET = 0x1B0  # a byte the tests use to tell disks apart
SAVED_TYPE = 0x1AC
TABLE = 0x1BE
PROBE_PART = 3       # the probe reports the byte at this offset as its partition number


def entry(type_id, start, count, active=False):
    """A 16-byte partition entry; the CHS fields say "use the LBA" (FE FF FF)."""
    return struct.pack("<B3sB3sII", 0x80 if active else 0, b"\xFE\xFF\xFF", type_id,
                       b"\xFE\xFF\xFF", start, count)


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


def install(disk, loader, data, code, cylinder=0):
    """Writes loader, data and code into the MBR track of disk, as an MBR install does. A
    cylinder above 1023 in the loader's field sends it down its extended path: the LBA field
    still names sector 1, and the sector field is 0, which the CHS path could not read."""
    if len(loader) != LOADER_SIZE:
        raise ValueError(f"the loader image is {len(loader)} bytes, not {LOADER_SIZE}")
    code_sectors = (len(code) + SECTOR - 1) // SECTOR
    sector = bytearray(disk.get(0))
    sector[:LOADER_SIZE] = loader
    sector[15] = code_sectors
    sector[16] = DATA_SECTORS
    sector[17] = 0x80
    chs_sector = 2 if cylinder <= 1023 else 0
    struct.pack_into("<HBBI", sector, 18, cylinder, 0, chs_sector, 1)  # cylinder, head, sector, LBA
    sector[510:512] = b"\x55\xAA"
    disk.put(0, sector)
    disk.put(1, data)
    disk.put(1 + DATA_SECTORS, code)
    return code_sectors
