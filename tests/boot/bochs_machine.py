"""A PC under Bochs with its own BIOS and VGA BIOS for the boot tests: up to two hard disks and a
floppy, the serial port in a file. Bochs always starts at its debugger prompt; the commands file
continues the run, which ends at a magic break (`xchg bx, bx` in the guest) or, when the time
limit sends SIGINT, back at the prompt; then it saves the memory dumps asked for and quits.
"""

import os
import shutil
import subprocess

CONFIGURATION = """romimage: file={rom}
vgaromimage: file={vga_rom}
megs: 16
boot: {boot}
com1: enabled=1, mode=file, dev={serial}
display_library: term
magic_break: enabled=1
panic: action=fatal
log: {log}
"""
DISK_SLOTS = ("ata0-master", "ata0-slave")
ROMS = ("/usr/share/bochs/BIOS-bochs-latest", "/usr/share/vgabios/vgabios.bin")


class BochsError(Exception):
    pass


def run(bochs, directory, disks, seconds, dumps=(), floppy=None):
    """Boots the first hard disk, or the floppy when there is one. dumps: (name, linear address,
    size) of memory to save at the end. Returns the serial report and {name: bytes}."""
    for missing in [p for p in ROMS if not os.path.exists(p)] + ([] if shutil.which(bochs)
                                                                 else [bochs]):
        raise BochsError(f"{missing}: not installed (scripts/install-deps installs Bochs)")
    serial = os.path.join(directory, "serial.txt")
    configuration = os.path.join(directory, "bochsrc")
    commands = os.path.join(directory, "commands")
    for stale in [serial] + [os.path.join(directory, name + ".bin") for name, _, _ in dumps]:
        if os.path.exists(stale):
            os.remove(stale)
    with open(configuration, "w") as f:
        f.write(CONFIGURATION.format(rom=ROMS[0], vga_rom=ROMS[1],
                                     boot="floppy" if floppy else "disk", serial=serial,
                                     log=os.path.join(directory, "bochs.log")))
        for slot, disk in zip(DISK_SLOTS, disks):
            f.write(f"{slot}: type=disk, path={disk}, mode=flat\n")
        if floppy:
            f.write(f"floppya: 1_44={floppy}, status=inserted\n")
    with open(commands, "w") as f:
        f.write("c\n")
        for name, address, size in dumps:
            f.write(f'writemem "{os.path.join(directory, name + ".bin")}" {address} {size}\n')
        f.write("quit\n")
    try:
        subprocess.run(["timeout", "-s", "INT", "-k", "5", str(seconds), bochs, "-q", "-unlock",
                        "-f", configuration, "-rc", commands],
                       cwd=directory, env=dict(os.environ, TERM="xterm"), capture_output=True,
                       stdin=subprocess.DEVNULL, timeout=seconds + 20)
    except subprocess.TimeoutExpired:
        raise BochsError("Bochs did not end") from None
    report = ""
    if os.path.exists(serial):
        with open(serial, "rb") as f:
            report = f.read().decode("ascii", "replace")
    memory = {}
    for name, _, size in dumps:
        path = os.path.join(directory, name + ".bin")
        if not os.path.exists(path):
            raise BochsError(f"Bochs saved no {name} dump; see {directory}/bochs.log")
        with open(path, "rb") as f:
            memory[name] = f.read()
    return report, memory
