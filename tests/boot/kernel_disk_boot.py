#!/usr/bin/env python3
"""Boots the test kernel under QEMU from a sparse disk of more than 8 GiB and checks its report.

The disk carries distinct marker sectors at the last sector below cylinder 1024, the first
sector of cylinder 1024 and one far above, in the geometry a BIOS gives such a disk (255 heads,
63 sectors per track). The kernel reads them with its sector layer and prints what it got on the
serial port, together with the outcome of a failing BIOS call, the extended drive parameters and
a countdown run by its timer tick entry. The disk image lives in the work directory only while
QEMU runs.
"""

import argparse
import os
import re
import sys

from qemu_machine import Machine

SECTOR = 512
DISK_SECTORS = 10 * 1024 * 1024 * 1024 // SECTOR
HEADS = 255
SECTORS_PER_TRACK = 63
SPAN = HEADS * SECTORS_PER_TRACK
FAR_LBA = 20000000
# name: (lba, cylinder, head, sector)
READS = {
    "LOW": (1024 * SPAN - 1, 1023, HEADS - 1, SECTORS_PER_TRACK),
    "BOUNDARY": (1024 * SPAN, 1024, 0, 1),
    "FAR": (FAR_LBA, FAR_LBA // SPAN, FAR_LBA % SPAN // SECTORS_PER_TRACK,
            FAR_LBA % SECTORS_PER_TRACK + 1),
}
QEMU_SECONDS = 60


def marker(name, lba):
    text = f"KORVANA MARKER {name} LBA {lba}".encode()
    return text + bytes((lba + 7 * i) & 0xFF for i in range(SECTOR - len(text)))


def make_disk(path, head):
    with open(path, "wb") as disk:
        disk.truncate(DISK_SECTORS * SECTOR)
        disk.write(head)
        for name, (lba, _, _, _) in READS.items():
            disk.seek(lba * SECTOR)
            disk.write(marker(name, lba))


def boot(qemu, disk, serial):
    with Machine(qemu, disk, serial, QEMU_SECONDS) as machine:
        machine.wait_for_line("END")
        report = machine.report()
    return report, machine.output


def fields(line):
    return {key: int(value, 16) for key, value in re.findall(r"([\w-]+)=([0-9A-F]+)", line)}


def check(report):
    """The list of what the report gets wrong."""
    lines = report.split("\n")
    faults = []

    def line_of(key, name=""):
        prefix = f"{key} {name}".strip()
        for i, line in enumerate(lines):
            if line == prefix or line.startswith(prefix + " "):
                return i, fields(line[len(prefix):])
        faults.append(f"no {prefix} line")
        return None, {}

    def expect(what, got, wanted):
        if got != wanted:
            faults.append(f"{what}: got {got!r}, expected {wanted!r}")

    def data_after(i):
        if i is None or i + 1 >= len(lines) or not lines[i + 1].startswith("DATA "):
            faults.append(f"no DATA after line {i}")
            return b""
        return bytes.fromhex(lines[i + 1][5:])

    if "END" not in lines:
        faults.append("the report does not end with END")

    _, start = line_of("START")
    expect("boot drive", start.get("drive"), 0x80)
    expect("initialised data (geometry cache empty)",
           (start.get("geo-drive"), start.get("geo-valid")), (0xFF, 0xFF))
    expect("bss cleared", start.get("bss-clear"), 1)

    _, bad = line_of("BADDRIVE")
    expect("failing call: carry", bad.get("carry"), 1)
    expect("failing call: carry in flags", bad.get("flags-carry"), 1)
    if bad.get("ah", 0) == 0:
        faults.append("failing call: AH is 0")
    expect("failing call: registers the caller keeps (mask)", bad.get("clobbered"), 0)
    expect("failing call: BP given to the handler", bad.get("bp"), 0xB00B)
    expect("failing call: ES and DS given to the handler", (bad.get("es"), bad.get("ds")),
           (0x1234, 0x2345))

    _, segments = line_of("SEGMENTS")
    expect("segments after the call", segments,
           {"cs": 0x7000, "ds": 0x8000, "es": 0x8000, "ss": 0x8000})

    _, geometry = line_of("GEOMETRY")
    expect("geometry of 80h", geometry,
           {"status": 0, "last-head": HEADS - 1, "sectors": SECTORS_PER_TRACK})

    for name, (lba, cylinder, head, sector) in READS.items():
        i, read = line_of("READ", name)
        expect(f"{name} read", read, {"lba": lba, "cylinder": cylinder, "head": head,
                                      "sector": sector, "status": 0, "tail-intact": 1})
        data = data_after(i)
        if data != marker(name, lba):
            faults.append(f"{name} read: not the marker of LBA {lba}: {data[:40]!r}")

    i, parameters = line_of("PARAMETERS")
    expect("extended parameters: status", parameters.get("status"), 0)
    data = data_after(i)
    if len(data) == 30:
        expect("extended parameters: result size at least 1Ah",
               int.from_bytes(data[0:2], "little") >= 0x1A, True)
        expect("extended parameters: total sectors", int.from_bytes(data[16:24], "little"),
               DISK_SECTORS)
        expect("extended parameters: bytes per sector", int.from_bytes(data[24:26], "little"),
               SECTOR)
    else:
        faults.append(f"extended parameters: {len(data)} bytes instead of 30")

    _, tick = line_of("TICK")
    expect("tick entry: installed, then the old vector restored",
           (tick.get("installed"), tick.get("restored")), (1, 1))
    expect("tick entry: a one-second countdown expired", tick.get("countdown"), 0)
    if not 17 <= tick.get("elapsed", 0) <= 40:
        faults.append(f"tick entry: the countdown took {tick.get('elapsed')} BIOS ticks, not 18")

    _, keys = line_of("KEYS")
    expect("keys pushed with StuffKey, read back with ReadKey",
           [keys.get(k) for k in ("waiting", "first", "second", "third", "left")],
           [1, 0x4800, 0x61, 0x0D, 0])
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--disk-head", required=True, help="loader sector followed by the kernel")
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()

    os.makedirs(args.work_dir, exist_ok=True)
    disk = os.path.join(args.work_dir, "disk.img")
    serial = os.path.join(args.work_dir, "serial.txt")
    for path in (disk, serial):
        if os.path.exists(path):
            os.remove(path)
    try:
        with open(args.disk_head, "rb") as f:
            make_disk(disk, f.read())
        report, qemu_output = boot(args.qemu, disk, serial)
    finally:
        if os.path.exists(disk):
            os.remove(disk)

    faults = check(report)
    if faults:
        print("serial report:\n" + report)
        if qemu_output:
            print("qemu:\n" + qemu_output)
        for fault in faults:
            print("FAULT: " + fault)
        return 1
    print("boot report as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
