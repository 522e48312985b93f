#!/usr/bin/env python3
"""A real SYSLINUX on a FAT16 partition of the second disk, started from a boot menu that the
console installed on the first disk by its key script, with the disk swap on and with it off.
SYSLINUX's banner on COM1 shows that its boot sector loaded ldlinux.sys from its own disk; its
configuration's default entry is the probe boot sector as a file of that partition, which
reports the drive that SYSLINUX handed on and the disk mark of drive 80h.

The disk is made with mkfs.fat, `syslinux --install --offset` and mcopy (packages dosfstools,
syslinux, mtools); without them the test is skipped with a message (status 77).
--scenario swap or no-swap: one QEMU run with a hard time limit.
"""

import argparse
import os
import shutil
import subprocess
import sys
import time

from boot_manager_boot import Run, print_verdict, expect, C, DISK_SECTORS, PROBE, TEXT_SCREEN
from qemu_machine import MachineError
import test_disks as td

SKIPPED = 77
BOOT_SECONDS = 40
LOADER_FAILURE = b"Boot error"   # what SYSLINUX's boot sector shows when it cannot go on
TOOL_SECONDS = 30
PART_START = C
PART_SECTORS = 16 * C
PAYLOAD_PART = 0x51       # the part number that the probe reports when SYSLINUX started it
CONFIG = "SERIAL 0 115200\nDEFAULT probe\nLABEL probe\n  BOOT probe.bs\n"
TOOLS = ("mkfs.fat", "syslinux", "mcopy")


def run_tool(*command):
    subprocess.run(command, check=True, timeout=TOOL_SECONDS, capture_output=True,
                   stdin=subprocess.DEVNULL)


def syslinux_disk(run):
    """The second disk: a FAT16 partition with SYSLINUX, its configuration and the payload."""
    disk = td.Disk(2 * DISK_SECTORS)
    disk.put(0, td.table_sector([td.entry(0x06, PART_START, PART_SECTORS, active=True)], 0xB1))
    image = run.path("syslinux.img")
    disk.save(image)
    offset = PART_START * td.SECTOR
    run_tool("mkfs.fat", "-F", "16", "-s", "2", "--offset", str(PART_START), "-h", str(PART_START),
             "-g", f"{td.HEADS}/{td.SECTORS}", "-n", "SYSLINUX", image,
             str(PART_SECTORS * td.SECTOR // 1024))
    run_tool("syslinux", "--install", "--offset", str(offset), image)
    with open(run.path("syslinux.cfg"), "w") as f:
        f.write(CONFIG)
    with open(run.path("probe.bs"), "wb") as f:
        f.write(td.probe_sector(run.probe, PAYLOAD_PART))
    for name in ("syslinux.cfg", "probe.bs"):
        run_tool("mcopy", "-i", f"{image}@@{offset}", run.path(name), f"::{name}")
    with open(image, "rb") as f:
        for lba in range(disk.sectors):
            sector = f.read(td.SECTOR)
            if sector.count(0) != td.SECTOR:
                disk.put(lba, sector)
    return disk


def scenario(run, variant):
    """SYSLINUX comes up and boots its payload from its configuration; the payload is handed
    the drive that is its own disk at that time (80h with the swap, 81h without) and finds the
    second disk as 80h only with the swap."""
    options = "" if variant == "swap" else " no-swap"
    menu = f"timer 0\ndefault 2\nitem First 80 1\nitem SYSLINUX 81 1{options}\n"
    first = run.disk([(0x06, C, 2 * C, True)], 0xA0)
    images = run.prepare(menu, [first, syslinux_disk(run)])
    faults = []
    with run.machine(images) as machine:
        deadline = time.monotonic() + BOOT_SECONDS
        while True:
            screen = bytes(run.memory(machine, TEXT_SCREEN, 80 * 25 * 2)[0::2])
            serial = machine.report()
            if ("\nEND\n" in serial or LOADER_FAILURE in screen
                    or time.monotonic() > deadline):
                break
            time.sleep(0.2)
    report = PROBE.search(serial)
    if "SYSLINUX" not in serial:
        faults.append("no SYSLINUX banner on the serial port")
    expect(faults, report, part=f"{PAYLOAD_PART:02X}", dl="80" if variant == "swap" else "81",
           mbr80="B1" if variant == "swap" else "A0")
    if faults:
        faults.append(f"serial port: {serial[-400:]!r}")
        faults.append(f"screen: {screen.decode('cp437').rstrip()!r}")
    return faults


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--kernel-map", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--scenario", required=True, choices=("swap", "no-swap"))
    args = parser.parse_args()
    missing = [tool for tool in TOOLS if shutil.which(tool) is None]
    if missing:
        print(f"skipped: {', '.join(missing)} not installed (scripts/install-deps)")
        return SKIPPED
    name = f"syslinux_{args.scenario}"
    try:
        faults = scenario(Run(args, name), args.scenario)
    except (MachineError, subprocess.CalledProcessError) as error:
        faults = [str(error)]
    return print_verdict(name, faults)


if __name__ == "__main__":
    sys.exit(main())
