#!/usr/bin/env python3
"""The standard MBR code that "/mbr" writes, booted on a second BIOS: Bochs with its own BIOS and
VGA BIOS. The disks and the probe are those of mbr_boot.py. A probe that starts ends the run with
a magic break; a run that stops in the MBR code's message loop ends at its time limit, after which
Bochs's debugger still saves the VGA text page. Each case has a work directory of its own.
"""

import argparse
import os
import sys

import bochs_machine
import mbr_boot
from mbr_boot import LARGE_DISK, MISSING, SECTOR, SMALL_DISK, entry, make_disk, probe, started

BOCHS_SECONDS = 6
VGA_TEXT = 0xB8000


def boot(tools, directory, disk, expect):
    """The list of faults of one Bochs boot; expect as in mbr_boot.boot."""
    try:
        report, memory = bochs_machine.run(tools.bochs, directory, [disk], BOCHS_SECONDS,
                                           dumps=[("screen", VGA_TEXT, 4000)])
    except bochs_machine.BochsError as error:
        return [str(error)]
    faults = []
    if isinstance(expect, dict):
        line = next((l for l in report.split("\n") if l.startswith("BOOT ")), "")
        got = dict(mbr_boot.fields(line), name=line.split(" ")[1] if line else None)
        for key, wanted in expect.items():
            if got.get(key) != wanted:
                faults.append(f"{key}: got {got.get(key)}, expected {wanted}")
    else:
        text = memory["screen"][0::2].decode("cp437")
        if expect not in text:
            faults.append(f"no \"{expect}\" on the screen: {text.split()!r}")
        if "BOOT " in report:
            faults.append("a probe started: " + report.strip())
    return faults


def disk_case(size, entries, names, expect, signed=True):
    """entries: (indicator, lba) for each slot, None for an empty slot; names: the probe's name
    by LBA."""
    def run(tools, directory):
        disk = os.path.join(directory, "disk.img")
        sectors = {lba: probe(tools, name) for lba, name in names.items()}
        if not signed:
            sectors = {lba: data[:0x1FE] + b"\0\0" for lba, data in sectors.items()}
        table = [entry(*slot) if slot else bytes(16) for slot in entries]
        make_disk(disk, size, table, sectors)
        return mbr_boot.install(tools, directory, disk) or boot(tools, directory, disk, expect)
    return run


HIGH = 10 * 1024 * 1024 * 1024 // SECTOR
CASES = {
    "active slot 3": disk_case(SMALL_DISK, [(0, 1000), (0, 2000), (0x80, 3000), (0, 4000)],
                               {1000: "P1", 2000: "P2", 3000: "P3", 4000: "P4"},
                               started("P3", 2)),
    "a boot sector without 55AAh": disk_case(SMALL_DISK, [(0x80, 1000), None, None, None],
                                             {1000: "P1"}, MISSING, signed=False),
    "a partition at 10 GiB": disk_case(LARGE_DISK, [(0, 2048), (0x80, HIGH), None, None],
                                       {2048: "LOW", HIGH: "HIGH"}, started("HIGH", 1)),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--bochs", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--image", required=True, help="the standard MBR code as assembled")
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()
    tools = argparse.Namespace(korvana=args.korvana, bochs=args.bochs)
    with open(args.probe, "rb") as f:
        tools.probe = f.read()
    with open(args.image, "rb") as f:
        tools.image = f.read()

    return mbr_boot.run_cases(CASES, tools, args.work_dir, len(CASES), "Bochs boots")

if __name__ == "__main__":
    sys.exit(main())
