#!/usr/bin/env python3
"""Boots partitions that the console's quick format made, through the standard MBR that its
"/mbr" wrote, under QEMU (SeaBIOS): the FAT boot program (FAT12/16 and FAT32 copies) prints its
message, and a key makes the BIOS boot again, which runs the program a second time. The screen
is read from the VGA text page (monitor `pmemsave` of B8000h).
"""

import argparse
import concurrent.futures
import os
import shutil
import sys
import time

import mbr_boot
from qemu_machine import Machine, MachineError

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sessions"))
import session  # noqa: E402

CYLINDERS, HEADS, SECTORS = 80, 16, 63
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
QEMU_SECONDS = 20
MESSAGE = "The disk is Non-System disk !"
SECOND_LINE = "Please use System software to make system file ."
FORMAT_KEYS = ("key Enter\nkey P\nkey Enter\nkey 0\nkey 2\nkey y\nshot box\nkey Enter\nkey Esc\n"
               "key Esc\nkey q\n")
# The type and the cylinders of the partition: FAT12 only up to 16 MB, FAT32 from about 32 MB.
CASES = {"FAT12 (01h)": (0x01, 20), "FAT32 (0Bh)": (0x0B, CYLINDERS)}


def wait_for(machine, directory, count):
    """The screen once the message shows count times, or the last screen at the deadline."""
    text = ""
    while time.monotonic() < machine.deadline - 2:
        text = mbr_boot.screen_text(machine, directory)
        if text.count(MESSAGE) >= count:
            break
        time.sleep(0.2)
    return text


def prepare(korvana, directory, kind, cylinders):
    """A disk of the geometry with one active partition of the type on its first cylinders, the
    standard MBR that "/mbr" writes and the console's quick format in it: the image, or a list
    of faults."""
    disk = session.image(directory, CYLINDERS * HEADS * SECTORS)
    session.sfdisk(disk, "label: dos\nunit: sectors\n"
                   f"start=63, size={cylinders * HEADS * SECTORS - 63}, type={kind:x}, bootable\n")
    tools = argparse.Namespace(korvana=korvana)
    status, box = mbr_boot.console(tools, directory, GEOMETRY + ["--disk", disk, "/mbr"],
                                   "shot box\nkey Enter\n")
    if status != 0:
        return [f"/mbr ended with {status}: {box.split()!r}"]
    status, box = mbr_boot.console(tools, directory, GEOMETRY + ["--disk", disk], FORMAT_KEYS)
    if status != 0 or "格 式 化 完 畢！" not in box:
        return [f"the format ended with {status}: {box.split()!r}"]
    return disk


def run_case(args, name, kind, cylinders):
    directory = os.path.join(args.work_dir, name.split()[0])
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    disk = prepare(args.korvana, directory, kind, cylinders)
    if isinstance(disk, list):
        return disk
    faults = []
    serial = os.path.join(directory, "serial.txt")
    with Machine(args.qemu, disk, serial, QEMU_SECONDS, monitor=True) as machine:
        try:
            text = wait_for(machine, directory, 1)
            if MESSAGE not in text or SECOND_LINE not in text:
                faults.append(f"no message on the screen: {text.split()!r}")
            else:
                machine.command("sendkey ret")
                if wait_for(machine, directory, 2).count(MESSAGE) < 2:
                    faults.append("no second start after the key")
        except MachineError as error:
            faults.append(str(error))
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()
    failed = 0
    with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
        results = {name: pool.submit(run_case, args, name, *case) for name, case in CASES.items()}
        for name, result in results.items():
            faults = result.result()
            print(("FAILED " if faults else "ok ") + name)
            for fault in faults:
                print("  " + fault)
            failed += bool(faults)
    print(f"{len(CASES) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
