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
import subprocess
import sys
import time

from qemu_machine import Machine, MachineError

CYLINDERS, HEADS, SECTORS = 80, 16, 63
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
QEMU_SECONDS = 20
VGA_TEXT = 0xB8000
MESSAGE = "The disk is Non-System disk !"
SECOND_LINE = "Please use System software to make system file ."
FORMAT_KEYS = ("key Enter\nkey P\nkey Enter\nkey 0\nkey 2\nkey y\nshot box\nkey Enter\nkey Esc\n"
               "key Esc\nkey q\n")
# The type and the cylinders of the partition: FAT12 only up to 16 MB, FAT32 from about 32 MB.
CASES = {"FAT12 (01h)": (0x01, 20), "FAT32 (0Bh)": (0x0B, CYLINDERS)}


def console(korvana, directory, arguments, script):
    keys = os.path.join(directory, "console.keys")
    with open(keys, "w") as f:
        f.write(script)
    done = subprocess.run([korvana, "--keys", keys, "--screenshot", "final"] + arguments,
                          cwd=directory, capture_output=True, timeout=60,
                          stdin=subprocess.DEVNULL)
    with open(os.path.join(directory, "box.txt"), encoding="utf-8") as f:
        return done.returncode, f.read()


def screen_text(machine, directory):
    dump = os.path.join(directory, "screen.bin")
    machine.command(f'pmemsave {VGA_TEXT} 4000 "{dump}"')
    with open(dump, "rb") as f:
        return f.read()[0::2].decode("cp437")


def wait_for(machine, directory, count):
    """The screen once the message shows count times, or the last screen at the deadline."""
    text = ""
    while time.monotonic() < machine.deadline - 2:
        text = screen_text(machine, directory)
        if text.count(MESSAGE) >= count:
            break
        time.sleep(0.2)
    return text


def run_case(args, name, kind, cylinders):
    directory = os.path.join(args.work_dir, name.split()[0])
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)
    disk = os.path.join(directory, "disk.img")
    with open(disk, "wb") as f:
        f.truncate(CYLINDERS * HEADS * SECTORS * 512)
    table = f"label: dos\nunit: sectors\nstart=63, size={cylinders * HEADS * SECTORS - 63}, "
    subprocess.run(["sfdisk", "-q", "--no-reread", "--no-tell-kernel", disk],
                   input=(table + f"type={kind:x}, bootable\n").encode(), check=True,
                   capture_output=True)
    status, box = console(args.korvana, directory, GEOMETRY + ["--disk", disk, "/mbr"],
                          "shot box\nkey Enter\n")
    if status != 0:
        return [f"/mbr ended with {status}: {box.split()!r}"]
    status, box = console(args.korvana, directory, GEOMETRY + ["--disk", disk], FORMAT_KEYS)
    if status != 0 or "格 式 化 完 畢！" not in box:
        return [f"the format ended with {status}: {box.split()!r}"]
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
