#!/usr/bin/env python3
"""The standard MBR code that "/mbr" writes, booted on a second BIOS: Bochs with its own BIOS and
VGA BIOS. The disks and the probe are those of mbr_boot.py. A probe that starts ends the run with
a magic break; a run that stops in the MBR code's message loop ends at its time limit, after which
Bochs's debugger still saves the VGA text page. Each case has a work directory of its own.
"""

import argparse
import os
import subprocess
import sys

import mbr_boot
from mbr_boot import LARGE_DISK, MISSING, SECTOR, SMALL_DISK, entry, make_disk, probe, started

BOCHS_SECONDS = 6
CONFIGURATION = """romimage: file=/usr/share/bochs/BIOS-bochs-latest
vgaromimage: file=/usr/share/vgabios/vgabios.bin
megs: 16
ata0-master: type=disk, path={disk}, mode=flat
boot: disk
com1: enabled=1, mode=file, dev={serial}
display_library: term
magic_break: enabled=1
panic: action=fatal
log: {log}
"""


def boot(tools, directory, disk, expect):
    """The list of faults of one Bochs boot; expect as in mbr_boot.boot."""
    serial = os.path.join(directory, "serial.txt")
    screen = os.path.join(directory, "screen.bin")
    configuration = os.path.join(directory, "bochsrc")
    commands = os.path.join(directory, "commands")
    with open(configuration, "w") as f:
        f.write(CONFIGURATION.format(disk=disk, serial=serial,
                                     log=os.path.join(directory, "bochs.log")))
    with open(commands, "w") as f:
        f.write(f'c\nwritemem "{screen}" 0xb8000 4000\nquit\n')
    try:
        subprocess.run(["timeout", "-s", "INT", "-k", "5", str(BOCHS_SECONDS), tools.bochs,
                        "-q", "-unlock", "-f", configuration, "-rc", commands],
                       cwd=directory, env=dict(os.environ, TERM="xterm"), capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=BOCHS_SECONDS + 20)
    except subprocess.TimeoutExpired:
        return ["Bochs did not end"]
    report = ""
    if os.path.exists(serial):
        with open(serial, "rb") as f:
            report = f.read().decode("ascii", "replace")
    faults = []
    if isinstance(expect, dict):
        line = next((l for l in report.split("\n") if l.startswith("BOOT ")), "")
        got = dict(mbr_boot.fields(line), name=line.split(" ")[1] if line else None)
        for key, wanted in expect.items():
            if got.get(key) != wanted:
                faults.append(f"{key}: got {got.get(key)}, expected {wanted}")
    else:
        text = ""
        if os.path.exists(screen):
            with open(screen, "rb") as f:
                text = f.read()[0::2].decode("cp437")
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
