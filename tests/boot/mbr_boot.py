#!/usr/bin/env python3
"""Boots disks whose MBR code the console's "/mbr" wrote, under QEMU (SeaBIOS).

Every partition carries the probe boot sector under a name of its own; a probe that starts
reports on the serial port its name and what SI, DL, DS, ES and CS held. Failures are read from
the VGA text page (monitor `pmemsave` of B8000h). The old-BIOS shim, booted from a floppy in
front of the MBR, takes the extensions away or makes reads fail and counts the INT 13h calls.
Each case has a work directory of its own and a hard time limit; the cases run side by side.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import time

from qemu_machine import Machine, MachineError

SECTOR = 512
SMALL_DISK = 8 * 1024 * 1024
LARGE_DISK = 16 * 1024 * 1024 * 1024
QEMU_SECONDS = 20
PARTITION_SECTORS = 500
NAME_FIELD = 0x1E0
SHIM_CONFIG = 0x1F0
BEYOND_CHS = bytes((0xFE, 0xFF, 0xFF))  # cylinder 1023, head 254, sector 63
VGA_TEXT = 0xB8000
COUNTS = 0x4F0  # the shim's call counts: 00h, 02h, 41h, 42h

INVALID = "Invalid partition table!"
LOAD_ERROR = "Error loading operating system!"
MISSING = "Missing operating system!"
REBUILT = "Master Boot Record 重 製 完 畢 ！"
REBUILD_FAILED = "ＭＢＲ重建失敗！"


class Tools:
    def __init__(self, args):
        self.korvana = args.korvana
        self.qemu = args.qemu
        with open(args.probe, "rb") as f:
            self.probe = f.read()
        with open(args.shim, "rb") as f:
            self.shim = f.read()
        with open(args.image, "rb") as f:
            self.image = f.read()


def entry(indicator, lba, chs=BEYOND_CHS, start_head=None, kind=0x06):
    """A table entry; chs are the start's three CHS bytes (head, sector|cylinder, cylinder)."""
    if start_head is not None:
        chs = bytes((start_head,)) + chs[1:]
    return (bytes((indicator,)) + chs + bytes((kind,)) + BEYOND_CHS
            + lba.to_bytes(4, "little") + PARTITION_SECTORS.to_bytes(4, "little"))


def probe(tools, name):
    field = name.encode() + b"\0"
    return tools.probe[:NAME_FIELD] + field + tools.probe[NAME_FIELD + len(field):]


def make_disk(path, size, entries, sectors):
    """A sparse disk: garbage code in the MBR, the table, and the given sectors by LBA."""
    with open(path, "wb") as disk:
        disk.truncate(size)
        mbr = bytearray(b"\xCC" * 0x1BE) + b"".join(entries) + b"\x55\xAA"
        disk.write(mbr)
        for lba, data in sectors.items():
            disk.seek(lba * SECTOR)
            disk.write(data)


def console(tools, directory, arguments, script):
    """Runs the console headless: (exit status, the text of the screen shot "box")."""
    keys = os.path.join(directory, "console.keys")
    with open(keys, "w") as f:
        f.write(script)
    done = subprocess.run([tools.korvana, "--keys", keys] + arguments, cwd=directory,
                          capture_output=True, timeout=60, stdin=subprocess.DEVNULL)
    box = os.path.join(directory, "box.txt")
    text = ""
    if os.path.exists(box):
        with open(box, encoding="utf-8") as f:
            text = f.read()
    return done.returncode, text


def first_sector(disk):
    with open(disk, "rb") as f:
        return f.read(SECTOR)


def install(tools, directory, disk):
    """Runs the console's "/mbr" on the disk; None, or what went wrong."""
    before = first_sector(disk)
    status, box = console(tools, directory, ["--disk", disk, "/mbr"], "shot box\nkey Enter\n")
    after = first_sector(disk)
    faults = []
    if status != 0:
        faults.append(f"/mbr ended with status {status}")
    if REBUILT not in box:
        faults.append(f"/mbr did not say \"{REBUILT}\": {box.split()!r}")
    if after[:len(tools.image)] != tools.image or after[len(tools.image):0x1A0] != bytes(0x37):
        faults.append("/mbr did not write the image and zeros up to 19Fh")
    if after[0x1A0:] != before[0x1A0:]:
        faults.append("/mbr changed bytes 1A0h-1FFh")
    return faults or None


def failed_rebuild_case(arguments, script):
    """"/mbr" on a disk it cannot rewrite, or with no hard disk at all: error 2, status 1."""
    def run(tools, directory):
        disk = os.path.join(directory, "disk.img")
        make_disk(disk, SMALL_DISK, [entry(0x80, 1000)] + [bytes(16)] * 3, {})
        with open(disk + ".floppy", "wb") as f:
            f.truncate(1474560)
        before = first_sector(disk)
        status, box = console(tools, directory,
                              [a.replace("DISK", disk) for a in arguments] + ["/mbr"], script)
        faults = []
        if status != 1:
            faults.append(f"exit status {status}, not 1")
        if REBUILD_FAILED not in box:
            faults.append(f"no \"{REBUILD_FAILED}\": {box.split()!r}")
        if first_sector(disk) != before:
            faults.append("the MBR changed")
        return faults
    return run


def fields(line):
    return {key: value for key, value in re.findall(r"(\w+)=([0-9A-F]+)", line)}


def screen_text(machine, directory):
    dump = os.path.join(directory, "screen.bin")
    machine.command(f'pmemsave {VGA_TEXT} 4000 "{dump}"')
    with open(dump, "rb") as f:
        cells = f.read()
    return cells[0::2].decode("cp437")


def memory(machine, directory, address, size):
    return machine.memory(address, size, os.path.join(directory, "memory.bin"))


def boot(tools, directory, disk, expect, floppy=None, shim=None, counts=None):
    """Boots and returns the list of faults. expect is a probe's report (a dict of fields that
    must match) or the text the MBR code must print; counts the shim's counts to find."""
    serial = os.path.join(directory, "serial.txt")
    extra = []
    if shim is not None:
        floppy = os.path.join(directory, "shim.img")
        with open(floppy, "wb") as f:
            f.truncate(1474560)
            f.write(shim)
        extra = ["-boot", "order=a"]
    if floppy is not None:
        extra += ["-fda", floppy] + ([] if shim else ["-boot", "order=ca"])
    faults = []
    with Machine(tools.qemu, disk, serial, QEMU_SECONDS, monitor=True, extra=extra) as machine:
        try:
            if isinstance(expect, dict):
                if not machine.wait_for_line("END"):
                    faults.append("no probe report")
                line = next((l for l in machine.report().split("\n") if l.startswith("BOOT ")),
                            "")
                got = dict(fields(line), name=line.split(" ")[1] if line else None)
                for key, wanted in expect.items():
                    if got.get(key) != wanted:
                        faults.append(f"{key}: got {got.get(key)}, expected {wanted}")
            else:
                text = ""
                while time.monotonic() < machine.deadline - 2 and expect not in text:
                    time.sleep(0.2)
                    text = screen_text(machine, directory)
                if expect not in text:
                    faults.append(f"no \"{expect}\" on the screen: {text.split()!r}")
                if "BOOT " in machine.report():
                    faults.append("a probe started: " + machine.report().strip())
            if counts is not None:
                got = tuple(memory(machine, directory, COUNTS, 4))
                if got != counts:
                    faults.append(f"INT 13h calls 00h/02h/41h/42h: {got}, expected {counts}")
        except MachineError as error:
            faults.append(str(error))
    return faults


def started(name, slot):
    return {"name": name, "si": f"{0x7BE + 16 * slot:04X}", "dl": "80", "ds": "0000",
            "es": "0000", "cs": "0000"}


def active_slot_case(slot):
    def run(tools, directory):
        indicators = [0, 0, 0, 0]
        indicators[slot] = 0x80
        lbas = [1000 + 1000 * i for i in range(4)]
        disk = os.path.join(directory, "disk.img")
        make_disk(disk, SMALL_DISK, [entry(indicators[i], lbas[i]) for i in range(4)],
                  {lbas[i]: probe(tools, f"P{i + 1}") for i in range(4)})
        return install(tools, directory, disk) or boot(tools, directory, disk,
                                                       started(f"P{slot + 1}", slot))
    return run


def message_case(indicators, text, lba=1000, signed=True):
    """The active entry starts at lba; a probe lies there when lba is on the disk."""
    def run(tools, directory):
        disk = os.path.join(directory, "disk.img")
        sector = probe(tools, "P")
        if not signed:
            sector = sector[:0x1FE] + b"\0\0"
        on_disk = {lba: sector} if lba * SECTOR < SMALL_DISK else {}
        make_disk(disk, SMALL_DISK, [entry(indicator, lba) for indicator in indicators], on_disk)
        return install(tools, directory, disk) or boot(tools, directory, disk, text)
    return run


def no_active_case(tools, directory):
    """INT 18h: SeaBIOS goes on with the next boot device, a floppy with the probe."""
    disk = os.path.join(directory, "disk.img")
    make_disk(disk, SMALL_DISK, [entry(0, 1000 + 1000 * i) for i in range(4)],
              {1000 + 1000 * i: probe(tools, f"P{i + 1}") for i in range(4)})
    floppy = os.path.join(directory, "floppy.img")
    with open(floppy, "wb") as f:
        f.truncate(1474560)
        f.write(probe(tools, "FLOPPY"))
    return install(tools, directory, disk) or boot(tools, directory, disk,
                                                   {"name": "FLOPPY", "dl": "00"}, floppy=floppy)


def large_disk_case(tools, directory):
    """A partition at 10 GiB, far above cylinder 1023, boots through the extended read."""
    lba = 10 * 1024 * 1024 * 1024 // SECTOR
    disk = os.path.join(directory, "disk.img")
    make_disk(disk, LARGE_DISK, [entry(0, 2048), entry(0x80, lba), bytes(16), bytes(16)],
              {2048: probe(tools, "LOW"), lba: probe(tools, "HIGH")})
    return install(tools, directory, disk) or boot(tools, directory, disk, started("HIGH", 1))


def shim_case(no_extensions, failures, expect, counts):
    """The entry's CHS bytes (cylinder 0, head 0, sector 3: LBA 2 in any geometry) name another
    sector than its LBA, so the probe that starts tells which read was used."""
    def run(tools, directory):
        disk = os.path.join(directory, "disk.img")
        chs_probe = bytes((0, 3, 0))
        make_disk(disk, SMALL_DISK, [bytes(16), entry(0x80, 1000, chs=chs_probe), bytes(16),
                                     bytes(16)],
                  {1000: probe(tools, "LBA"), 2: probe(tools, "CHS")})
        shim = bytearray(tools.shim)
        shim[SHIM_CONFIG] = no_extensions
        shim[SHIM_CONFIG + 1] = failures
        return install(tools, directory, disk) or boot(tools, directory, disk, expect,
                                                       shim=bytes(shim), counts=counts)
    return run


CASES = {
    "/mbr on a write-protected disk": failed_rebuild_case(["--read-only", "--disk", "DISK"],
                                                           "shot box\nkey Enter\n"),
    "/mbr without a hard disk": failed_rebuild_case(["--floppy", "DISK.floppy"],
                                                     "key y\nshot box\nkey Enter\n"),
    **{f"active slot {slot + 1}": active_slot_case(slot) for slot in range(4)},
    "two active entries": message_case([0x80, 0, 0x80, 0], INVALID),
    "a stray indicator before the active entry": message_case([0x01, 0x80, 0, 0], INVALID),
    "a stray indicator after the active entry": message_case([0x80, 0, 0, 0x7F], INVALID),
    "no active entry": no_active_case,
    "a boot sector without 55AAh": message_case([0, 0, 0x80, 0], MISSING, signed=False),
    "a start beyond the end of the disk": message_case([0x80, 0, 0, 0], LOAD_ERROR,
                                                       lba=0x00FFFFFF),
    "a partition at 10 GiB": large_disk_case,
    # counts: resets (00h), CHS reads (02h), extension checks (41h), extended reads (42h)
    "no extensions: the entry's CHS bytes": shim_case(1, 0, dict(started("CHS", 1), dl="80"),
                                                      (0, 1, 1, 0)),
    "two failed reads, a reset after each": shim_case(0, 2, started("LBA", 1), (2, 0, 1, 3)),
    "three failed reads": shim_case(0, 3, LOAD_ERROR, (2, 0, 1, 3)),
    "three failed CHS reads": shim_case(1, 3, LOAD_ERROR, (2, 3, 1, 0)),
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--image", required=True, help="the standard MBR code as assembled")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    tools = Tools(args)

    return run_cases(CASES, tools, args.work_dir, args.jobs, "boots")


def run_cases(cases, tools, work_dir, jobs, what):
    """Runs every case in a directory of its own, at most jobs at once; prints each fault and a
    count; the exit status. The directories of cases that passed are removed."""
    shutil.rmtree(work_dir, ignore_errors=True)
    directories = {}
    for i, name in enumerate(cases):
        directories[name] = os.path.join(work_dir, f"case{i}")
        os.makedirs(directories[name])
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        futures = {name: pool.submit(run, tools, directories[name]) for name, run in cases.items()}
    failed = 0
    for name, future in futures.items():
        faults = future.result()
        if faults:
            failed += 1
            for fault in faults:
                print(f"FAULT: {name}: {fault}")
        else:
            shutil.rmtree(directories[name])
    print(f"{len(cases) - failed} of {len(cases)} {what} as expected")
    return 1 if failed else 0

if __name__ == "__main__":
    sys.exit(main())
