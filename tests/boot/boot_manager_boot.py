#!/usr/bin/env python3
"""Boots the boot manager under QEMU from disks that the console itself prepared: a boot menu
file is loaded with "L" and installed with "G" by a key script, into the MBR track, a type-20h
partition or a floppy. Checks what the boot does: the menu against the console's preview of the
same menu and disks (ScreenCells, byte for byte), the start of the chosen partition's probe boot
sector with the registers of a standard MBR, the tables and the last choice written back, the
countdown, passwords, virtual keys, the disk swap and every INT 13h function through it, a
broken data block, an EBR chain that links back to itself and a menu that an English console
installed.

Each scenario is one QEMU run with a hard time limit: --scenario NAME.
"""

import argparse
import os
import re
import subprocess
import sys
import time

from qemu_machine import Machine, MachineError
import test_disks as td

QEMU_SECONDS = 60
CONSOLE_SECONDS = 60
DISK_SECTORS = 16384
CELLS_SIZE = 80 * 25 * 2
TEXT_SCREEN = 0xB8000
PROBE = re.compile(
    r"\nPROBE part=(?P<part>..) dl=(?P<dl>..) si=(?P<si>....) bp=(?P<bp>....) bx=(?P<bx>....) "
    r"sp=(?P<sp>....) ds=(?P<ds>....) es=(?P<es>....) ss=(?P<ss>....) keys=(?P<keys>[0-9A-F,]*) "
    r"disks=(?P<disks>....:....):(?P<carry>..) mbr80=(?P<mbr80>..) d0=(?P<d0>....) "
    r"c=(?P<c>....)\n")
LOAD_FAILURE = b"Korvana Boot Manager kernel load failure......."
INSTALLED = "啟 動 管 理 程 式 安 裝 完 畢 ！"
C = td.CYLINDER
INT13_FUNCTIONS = (0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x08, 0x0C, 0x10, 0x15, 0x41, 0x42, 0x43,
                   0x44, 0x45, 0x46, 0x47, 0x48)
INT13_REGISTERS = ("ax", "bx", "cx", "dx", "si", "di", "es")
# The standard disk: FAT16 and FAT32 partitions with probes, a Linux one without a boot sector,
# each on whole cylinders.
STANDARD = [(0x06, C, 2 * C, True), (0x0B, 3 * C, 2 * C, True), (0x83, 5 * C, 2 * C, False)]
FLOPPY_SECTORS = 2880
TWO_ITEMS = "item One 80 1\nitem Two 80 2\n"
COUNTDOWN = (17, 62, 6)   # row, column and width of the menu's countdown
FRAME = 0xCD              # what the menu frame shows there once the countdown is over
COUNTDOWN_OVER = bytes([FRAME]) * COUNTDOWN[2]
# The registers of a partition boot sector that a standard MBR started from 80h.
STANDARD_START = dict(dl="80", si="07CE", bp="07CE", bx="7C00", sp="7C00", ds="0000", es="0000",
                      ss="0000")


class Run:
    def __init__(self, args, name):
        self.args = args
        self.work = os.path.join(args.work_dir, name)
        os.makedirs(self.work, exist_ok=True)
        with open(args.probe, "rb") as f:
            self.probe = f.read()
        self.cells_at = 0x80000 + screen_cells_offset(args.kernel_map)

    def path(self, name):
        return os.path.join(self.work, name)

    def disk(self, layout, mark, sectors=DISK_SECTORS):
        """A disk with primaries (type, start, count, probe) and the disk mark."""
        disk = td.Disk(sectors)
        disk.put(0, td.table_sector([td.entry(t, s, n) for t, s, n, _ in layout], mark))
        for number, (_, start, _, probe) in enumerate(layout, start=1):
            if probe:
                disk.put(start, td.probe_sector(self.probe, number))
        return disk

    def save(self, disks):
        images = []
        for i, disk in enumerate(disks):
            images.append(self.path(f"disk{i}.img"))
            disk.save(images[-1])
        return images

    def console(self, arguments, script):
        """Runs the console headless on the images; its screenshots land in the work folder."""
        with open(self.path("install.keys"), "w", encoding="utf-8") as f:
            f.write(script)
        return subprocess.run([self.args.korvana, "--keys", self.path("install.keys"),
                               "--screenshot", self.path("final")] + arguments,
                              cwd=self.work, capture_output=True, timeout=CONSOLE_SECONDS,
                              stdin=subprocess.DEVNULL)

    def prepare(self, menu, disks, target="mbr", place_keys="", geometry=None, language=None):
        """Installs the menu with the console: target "mbr" (the first disk's MBR track),
        "partition" (a type-20h partition of the first disk: place_keys pick the list's row and
        the placement) or "floppy"; with a language ("en"), the console runs in it. The hard disk
        images, a floppy image for the floppy target, and the preview's cells of the menu on the
        installed disks in a console of that language."""
        with open(self.path("menu.txt"), "w") as f:
            f.write(menu)
        menu_file = self.path("menu.kvn")
        subprocess.run([self.args.tool, "file", self.path("menu.txt"), menu_file], check=True,
                       timeout=30)
        images = self.save(disks)
        arguments = []
        for i, image in enumerate(images):
            if i == 0 and geometry:
                arguments += ["--geometry", geometry]
            arguments += ["--disk", image]
        chooser = "key Enter\n" if len(images) > 1 else ""
        if target == "partition":
            # The standard MBR code starts the active partition that the install makes.
            done = self.console(["/mbr"] + arguments, "key Enter\n")
            if done.returncode != 0:
                raise MachineError(f"/mbr failed with status {done.returncode}")
        if target == "floppy":
            floppy = td.Disk(FLOPPY_SECTORS)
            images.append(self.path("floppy.img"))
            floppy.save(images[-1])
            arguments += ["--floppy", images[-1]]
            steps = "key G\nkey 3\ntext 1\nkey Enter\nkey y\n"
        elif target == "partition":
            steps = f"key G\nkey 1\n{chooser}{place_keys}key y\nkey n\n"
        else:
            steps = f"key G\nkey 2\n{chooser}key y\nkey n\n"
        # The console runs in the work folder: the name is short enough for its file name input.
        script = (f"key Enter\nkey L\nkey 4\ntext menu.kvn\nkey Enter\n{steps}"
                  "shot installed\nkey Enter\nkey q\nkey Enter\n")
        language_options = ["--lang", language] if language else []
        done = self.console(language_options + arguments, script)
        with open(self.path("installed.txt"), encoding="utf-8") as f:
            # The console's own words differ by language; its loader sector on disk does not.
            installed = (read_sectors(images[0], 1)[3:11] == b"KVN_Boot" if language
                         else INSTALLED in f.read())
            if not installed:
                raise MachineError(f"the console did not install (status {done.returncode}); "
                                   f"see {self.path('installed.txt')}")
        hard_disks = images[:len(disks)]
        subprocess.run([self.args.tool, "preview"] + language_options
                       + [self.path("menu.txt"), self.path("preview.bin")] + hard_disks,
                       check=True, timeout=30)
        with open(self.path("preview.bin"), "rb") as f:
            self.preview = f.read()
        return images

    def machine(self, images, floppy=False):
        """QEMU on the hard disk images, and with floppy on the floppy image after them, which
        it then boots."""
        disks = images[:-1] if floppy else images
        extra = (["-drive", f"file={images[-1]},format=raw,if=floppy", "-boot", "a"]
                 if floppy else [])
        return Machine(self.args.qemu, disks[0], self.path("serial.txt"), QEMU_SECONDS,
                       monitor=True, extra=extra, more_disks=disks[1:])

    def memory(self, machine, address, size):
        return machine.memory(address, size, self.path("memory.bin"))

    def cells(self, machine):
        return self.memory(machine, self.cells_at, CELLS_SIZE)

    def wait_for(self, machine, test, seconds=40):
        """Polls ScreenCells until test(cells) holds; the last cells."""
        deadline = time.monotonic() + seconds
        while True:
            cells = self.cells(machine)
            if test(cells) or time.monotonic() > deadline:
                return cells
            time.sleep(0.1)

    def wait_for_menu(self, machine):
        cells = self.wait_for(machine, lambda c: c == self.preview)
        return [] if cells == self.preview else [cell_faults(cells, self.preview)]

    def keys(self, machine, *names):
        for name in names:
            machine.command(f"sendkey {name}")
            time.sleep(0.15)

    def probe_report(self, machine):
        if not machine.wait_for_line("END"):
            return None
        return PROBE.search(machine.report())

    def choose(self, images, *keys, floppy=False):
        """Boots the images, waits for the menu and sends the keys: the faults of the menu
        against the preview, and the probe report."""
        with self.machine(images, floppy) as machine:
            faults = self.wait_for_menu(machine)
            self.keys(machine, *keys)
            return faults, self.probe_report(machine)


def screen_cells_offset(map_path):
    with open(map_path) as f:
        match = re.search(r"^\s+0x([0-9a-f]+)\s+ScreenCells$", f.read(), re.M)
    return int(match.group(1), 16)


def cell_faults(got, expected):
    faults = []
    for i in range(0, CELLS_SIZE, 2):
        if got[i:i + 2] != expected[i:i + 2]:
            faults.append(f"({i // 2 % 80},{i // 2 // 80}): {got[i + 1]:02X}/{got[i]:02X}h, "
                          f"expected {expected[i + 1]:02X}/{expected[i]:02X}h")
    return f"the menu differs from the preview in {len(faults)} cells: {faults[:8]}"


def row_text(cells, row, column, size):
    return bytes(cells[2 * (row * 80 + column + i)] for i in range(size))


def countdown(cells):
    return row_text(cells, *COUNTDOWN)


def expect(faults, report, **fields):
    if report is None:
        faults.append("no probe report")
        return
    for name, wanted in fields.items():
        if report.group(name) != wanted:
            faults.append(f"probe {name}={report.group(name)}, expected {wanted}")


def read_sectors(path, count):
    with open(path, "rb") as f:
        return f.read(count * td.SECTOR)


def expect_active(faults, mbr, slot):
    """The table of the sector holds the active flag in the slot's entry alone."""
    flags = [mbr[td.TABLE + 16 * i] for i in range(4)]
    if flags != [0x80 if i == slot else 0 for i in range(4)]:
        faults.append(f"boot flags after the start: {flags}")


def print_verdict(name, faults):
    """Prints the faults and the verdict: the exit status."""
    for fault in faults:
        print(fault)
    print(f"{name}: {'FAILED' if faults else 'passed'}")
    return 1 if faults else 0


def scenario_menu(run):
    """An MBR install: the menu, Down and Enter: partition 2 starts as a standard MBR starts it;
    the active flag and the last choice are written back; the table bytes of the MBR stayed."""
    disk = run.disk(STANDARD, 0xA0)
    before = bytes(disk.get(0))
    menu = ("timer -1\ndefault 1\nlast-is-default 1\nitem DOS_FAT16 80 1\nitem Windows 80 2\n"
            "item Linux 80 3\n")
    images = run.prepare(menu, [disk])
    faults = []
    installed = read_sectors(images[0], 1)
    if installed[0x1A0:0x1FE] != before[0x1A0:0x1FE]:
        faults.append("the install changed the MBR's bytes 1A0h-1FDh")
    shown, report = run.choose(images, "down", "ret")
    faults += shown
    expect(faults, report, part="02", **STANDARD_START)
    image = read_sectors(images[0], 2)
    expect_active(faults, image, 1)
    if image[td.SECTOR + 14] != 2:
        faults.append(f"defaultItem on disk: {image[td.SECTOR + 14]}, expected 2")
    return faults


def scenario_partition(run):
    """A type-20h partition made at the front of the free block behind the partitions (the list:
    cylinder 0 free, partitions 1 and 2, the free block): the standard MBR starts it, its loader
    the kernel, and the menu starts partition 1."""
    disk = run.disk(STANDARD[:2], 0xA0)
    images = run.prepare(f"timer -1\n{TWO_ITEMS}", [disk], target="partition",
                         place_keys="key Down 3\nkey Enter\nkey 1\n")
    faults = []
    mbr = read_sectors(images[0], 1)
    third = mbr[td.TABLE + 32:td.TABLE + 48]
    if third[0] != 0x80 or third[4] != 0x20 or third[8:12] != (5 * C).to_bytes(4, "little"):
        faults.append(f"the third entry is {third.hex()}, not an active type 20h at {5 * C}")
    shown, report = run.choose(images, "ret")
    faults += shown
    expect(faults, report, part="01", dl="80")
    return faults


def scenario_floppy(run):
    """A floppy install boots from the floppy and starts a partition of the hard disk."""
    images = run.prepare(f"timer -1\n{TWO_ITEMS}", [run.disk(STANDARD, 0xA0)], target="floppy")
    faults = []
    loader = read_sectors(images[-1], 1)
    if loader[416:510] != bytes(94) or loader[510:] != b"\x55\xAA":
        faults.append("the floppy's loader sector is not zero after byte 415 with AA55h at its end")
    shown, report = run.choose(images, "down", "ret", floppy=True)
    faults += shown
    expect(faults, report, part="02", dl="80")
    return faults


def scenario_extended_loader(run):
    """An install place beyond cylinder 1023 (a partition at the end of a disk of 1100 cylinders):
    the loader's extended path loads the kernel, and the disk's own MBR code starts it."""
    layout = [(0x06, td.SECTORS, C - td.SECTORS, True), (0x0B, C, C, True)]
    disk = run.disk(layout, 0xA0, sectors=1100 * C)
    images = run.prepare(f"timer -1\n{TWO_ITEMS}", [disk], target="partition",
                         place_keys="key Down 2\nkey Enter\nkey 2\n", geometry="1100,16,63")
    faults = []
    with open(images[0], "rb") as f:
        f.seek(1099 * C * td.SECTOR)
        loader = f.read(td.SECTOR)
    if loader[3:11] != b"KVN_Boot" or int.from_bytes(loader[18:20], "little") <= 1023:
        faults.append("no loader with a cylinder above 1023 on the last cylinder")
    shown, report = run.choose(images, "down", "ret")
    faults += shown
    expect(faults, report, part="02")
    return faults


def scenario_countdown(run):
    """A countdown of 2 shows its digits and boots the default without a key."""
    images = run.prepare(f"timer 2\ndefault 2\n{TWO_ITEMS}", [run.disk(STANDARD, 0xA0)])
    with run.machine(images) as machine:
        cells = run.wait_for(machine, lambda c: countdown(c)[:3] == b"[ 0")
        faults = [] if countdown(cells) in (b"[ 02 ]", b"[ 01 ]") else [
            f"countdown shows {countdown(cells)!r}"]
        report = run.probe_report(machine)
    expect(faults, report, part="02")
    return faults


def scenario_timer_zero(run):
    """Timer 0 boots the default at once."""
    images = run.prepare(f"timer 0\ndefault 2\n{TWO_ITEMS}", [run.disk(STANDARD, 0xA0)])
    with run.machine(images) as machine:
        report = run.probe_report(machine)
    faults = []
    expect(faults, report, part="02")
    return faults


def scenario_key_stops_countdown(run):
    """A key stops the countdown for good; the menu then waits for Enter."""
    images = run.prepare(f"timer 2\ndefault 1\n{TWO_ITEMS}", [run.disk(STANDARD, 0xA0)])
    with run.machine(images) as machine:
        run.wait_for(machine, lambda c: countdown(c)[:3] == b"[ 0")
        run.keys(machine, "down")
        time.sleep(3.5)
        faults = ["booted without Enter"] if "PROBE" in machine.report() else []
        cells = run.cells(machine)
        if countdown(cells) != COUNTDOWN_OVER:
            faults.append(f"the countdown is still shown: {countdown(cells)!r}")
        run.keys(machine, "ret")
        report = run.probe_report(machine)
    expect(faults, report, part="02")
    return faults


def scenario_unbootable_default(run):
    """A default that cannot boot (partition 3 holds no boot sector) is shown as the preview shows
    it, grey, and gets no countdown: nothing boots until an entry is chosen."""
    images = run.prepare(f"timer 2\ndefault 3\n{TWO_ITEMS}item Linux 80 3\n",
                         [run.disk(STANDARD, 0xA0)])
    with run.machine(images) as machine:
        faults = run.wait_for_menu(machine)
        time.sleep(3.5)
        if "PROBE" in machine.report():
            faults.append("booted without a key")
        cells = run.cells(machine)
        if countdown(cells) != COUNTDOWN_OVER:
            faults.append(f"a countdown is shown: {countdown(cells)!r}")
        run.keys(machine, "up", "ret")
        report = run.probe_report(machine)
    expect(faults, report, part="02")
    return faults


def scenario_password(run):
    """Esc at the password returns to the menu; a wrong password is refused with the message,
    the right one accepted."""
    images = run.prepare("timer -1\nitem Open 80 1\nitem Locked 80 2 password=abc\n",
                         [run.disk(STANDARD, 0xA0)])
    wrong = "!!!!!!   密 碼 錯 誤   !!!!!!".encode("big5")
    prompt = "請輸入通行密碼：".encode("big5")
    with run.machine(images) as machine:
        faults = run.wait_for_menu(machine)
        run.keys(machine, "down", "ret")
        cells = run.wait_for(machine, lambda c: row_text(c, 12, 25, len(prompt)) == prompt)
        if row_text(cells, 12, 25, len(prompt)) != prompt:
            faults.append("no password prompt")
        run.keys(machine, "esc")
        cells = run.wait_for(machine, lambda c: row_text(c, 12, 25, len(prompt)) != prompt)
        if row_text(cells, 12, 25, len(prompt)) == prompt or "PROBE" in machine.report():
            faults.append("Esc did not return to the menu")
        run.keys(machine, "ret")
        run.wait_for(machine, lambda c: row_text(c, 12, 25, len(prompt)) == prompt)
        run.keys(machine, "x", "y", "ret")
        cells = run.wait_for(machine, lambda c: row_text(c, 12, 25, len(wrong)) == wrong)
        if row_text(cells, 12, 25, len(wrong)) != wrong:
            faults.append("no wrong-password message")
        if "PROBE" in machine.report():
            faults.append("booted with a wrong password")
        run.keys(machine, "spc", "a", "b", "c", "ret")
        report = run.probe_report(machine)
    expect(faults, report, part="02")
    return faults


def scenario_english(run):
    """A menu file saved by a Chinese console, installed into the MBR track from an English one:
    the boot shows the menu in English, cell for cell as the English console's preview shows it,
    asks for the password in English and starts the entry."""
    menu = ("timer -1\nitem DOS 80 1\nitem Locked 80 2 password=abc\nitem Linux 80 3\n"
            "item Floppy 00 0\n")
    images = run.prepare(menu, [run.disk(STANDARD, 0xA0)], language="en")
    faults = []
    if read_sectors(run.path("menu.kvn"), 1)[24 + 29] != 0:
        faults.append("the menu file does not hold the Chinese console's language byte")
    if read_sectors(images[0], 2)[td.SECTOR + 9 + 29] != 1:
        faults.append("the installed data block does not hold the English language byte")
    title = b"Korvana Boot Manager"
    if title not in row_text(run.preview, 24, 0, 80):
        faults.append("the preview is not in English")
    prompt = b"Password: "
    with run.machine(images) as machine:
        faults += run.wait_for_menu(machine)
        if faults:
            return faults
        cells = run.cells(machine)
        for row, column, text in ((24, 3, title), (4, 21, b"Boot entry"),
                                  (4, 47, b"File system"), (11, 45, b"[Not bootable]"),
                                  (13, 45, b"Floppy")):
            if row_text(cells, row, column, len(text)) != text:
                faults.append(f"row {row} shows {row_text(cells, row, column, len(text))!r}, "
                              f"expected {text!r}")
        run.keys(machine, "down", "ret")
        cells = run.wait_for(machine, lambda c: row_text(c, 12, 25, len(prompt)) == prompt)
        if row_text(cells, 12, 25, len(prompt)) != prompt:
            faults.append(f"no English password prompt: {row_text(cells, 12, 25, 16)!r}")
        run.keys(machine, "a", "b", "c", "ret")
        report = run.probe_report(machine)
    expect(faults, report, part="02")
    return faults


def scenario_virtual_keys(run):
    """Three virtual keys are the started system's first input, in order, even after a key was
    pressed at the menu."""
    images = run.prepare("timer -1\nitem Keys 80 1 key=1E61 key=3062 key=2E63\nitem Two 80 2\n",
                         [run.disk(STANDARD, 0xA0)])
    faults, report = run.choose(images, "x", "ret")
    expect(faults, report, part="01", keys="1E61,3062,2E63,")
    return faults


def swap_disks(run, second_boot=None):
    """Two disks of different sizes with a FAT16 partition each; the second's boot sector is
    the probe, or second_boot."""
    first = run.disk([(0x06, C, 2 * C, True)], 0xA0)
    second = run.disk([(0x06, C, 2 * C, second_boot is None)], 0xB1, sectors=2 * DISK_SECTORS)
    if second_boot is not None:
        second.put(C, second_boot)
    return [first, second]


def scenario_disk_swap(run):
    """An entry on the second disk with a FAT type: the started system finds its disk as 80h,
    the drive it is entered with, INT 13h 08h on 80h answers for the second disk and the filter answers its query with 1;
    with no-swap none of that happens. Either way a failing call fails and a good one
    succeeds, through the filter or past it."""
    faults = []
    answers = {}
    for variant, options in (("swap", ""), ("no-swap", " no-swap")):
        menu = f"timer 0\ndefault 2\nitem First 80 1\nitem Second 81 1{options}\n"
        images = run.prepare(menu, swap_disks(run))
        with run.machine(images) as machine:
            report = run.probe_report(machine)
        if report is None:
            faults.append(f"{variant}: no probe report")
            continue
        answers[variant] = report
        expect(faults, report, part="01", dl="80" if variant == "swap" else "81", c="FF00")
    if "swap" in answers:
        expect(faults, answers["swap"], mbr80="B1", d0="0001")
    if "no-swap" in answers:
        expect(faults, answers["no-swap"], mbr80="A0")
        if answers["no-swap"].group("d0") in ("0000", "0001"):
            faults.append("no-swap: a swap filter answers")
    if len(answers) == 2 and answers["swap"].group("disks") == answers["no-swap"].group("disks"):
        faults.append("INT 13h 08h on 80h gives the same answer with and without the swap")
    return faults


INT13_CALL = re.compile(r"^I (..) (..) " + " ".join(rf"(?P<{n}>....)" for n in INT13_REGISTERS)
                        + r" (?P<carry>.) (?P<sum>....)$", re.M)


def int13_calls(report):
    """The probe's calls: {(function, drive): {register or carry or sum: value}}."""
    return {(int(m.group(1), 16), int(m.group(2), 16)): m.groupdict()
            for m in INT13_CALL.finditer(report)}


def scenario_int13_filter(run):
    """Every INT 13h function that loaders and DOS call (00h-05h, 08h, 0Ch, 10h, 15h, 41h-48h),
    made for 80h and for 81h by a boot sector on the second disk. With the swap on, each call
    answers what the BIOS answers for the other drive with no filter in place (the no-swap boot),
    registers, carry and the data read alike, except DL: the caller's own drive again, but for
    08h and 15h, where it is the BIOS's result (the drive count, the sector count). The writes
    reach the other disk, and the boot sector is entered with its own disk's number."""
    with open(run.args.int13_probe, "rb") as f:
        probe = f.read()
    faults = []
    calls = {}
    for variant, options, entered in (("swap", "", "80"), ("no-swap", " no-swap", "81")):
        menu = f"timer 0\ndefault 2\nitem First 80 1\nitem Second 81 1{options}\n"
        images = run.prepare(menu, swap_disks(run, probe))
        with run.machine(images) as machine:
            ended = machine.wait_for_line("END")
            report = machine.report()
        if not ended:
            faults.append(f"{variant}: no end of the report: {report[-300:]!r}")
            continue
        if f"\nINT13 dl={entered}\n" not in report:
            faults.append(f"{variant}: not entered with DL = {entered}h")
        calls[variant] = int13_calls(report)
        if len(calls[variant]) != 2 * len(INT13_FUNCTIONS):
            faults.append(f"{variant}: {len(calls[variant])} calls reported")
        # The tag that a write for drive 80h or 81h left on each disk.
        for disk, image in enumerate(images):
            with open(image, "rb") as f:
                for function, lba in ((0x03, 62), (0x43, 61)):
                    f.seek(lba * td.SECTOR)
                    tag = f.read(3)
                    asked = 0x80 + (disk if variant == "no-swap" else 1 - disk)
                    if tag != bytes([ord("K"), function, asked]):
                        faults.append(f"{variant}: {function:02X}h on disk {disk} left "
                                      f"{tag.hex()}, expected the write for {asked:02X}h")
    if len(calls) < 2:
        return faults
    for function in INT13_FUNCTIONS:
        for drive in (0x80, 0x81):
            got = calls["swap"].get((function, drive))
            bios = calls["no-swap"].get((function, drive ^ 0x01))
            if got is None or bios is None:
                faults.append(f"{function:02X}h for {drive:02X}h: not reported")
                continue
            wanted = dict(bios)
            if function not in (0x08, 0x15):
                wanted["dx"] = bios["dx"][:2] + f"{drive:02X}"
            wrong = {n: (got[n], wanted[n]) for n in wanted if got[n] != wanted[n]}
            if wrong:
                faults.append(f"{function:02X}h for {drive:02X}h through the filter: "
                              + ", ".join(f"{n}={g}, expected {w}" for n, (g, w) in
                                          wrong.items()))
    return faults


def scenario_broken_data(run):
    """A data block without its signature: the loader's failure text, and no kernel."""
    disk = run.disk(STANDARD, 0xA0)
    images = run.prepare(f"timer 0\ndefault 1\n{TWO_ITEMS}", [disk])
    with open(images[0], "r+b") as f:
        f.seek(td.SECTOR)
        f.write(b"X")
    with run.machine(images) as machine:
        deadline = time.monotonic() + 15
        text = b""
        while time.monotonic() < deadline:
            screen = run.memory(machine, TEXT_SCREEN, 4000)
            text = bytes(screen[0::2])
            if LOAD_FAILURE in text:
                break
            time.sleep(0.1)
        faults = [] if LOAD_FAILURE in text else ["no load failure text on the screen"]
        if "PROBE" in machine.report():
            faults.append("a partition was started")
    return faults


def scenario_looping_chain(run):
    """An EBR whose link points at itself: unhiding all disks, locating a logical partition and
    hiding one walk it a bounded number of times, and the boot goes on."""
    disk = run.disk([(0x06, C, 2 * C, True), (0x05, 8 * C, 8 * C, False)], 0xA0)
    disk.put(8 * C, td.table_sector([td.entry(0x83, 63, 100), td.entry(0x05, 0, 8 * C)]))
    menu = "timer 0\ndefault 1\nitem DOS 80 1 hide=80:6\nitem Lost 80 7\n"
    images = run.prepare(menu, [disk])
    with run.machine(images) as machine:
        report = run.probe_report(machine)
    faults = []
    expect(faults, report, part="01")
    return faults


def menu_text_entry(number, description, partition, password="none"):
    return (f"entry {number}\n  description: {description}\n  disk: 1\n  partition: {partition}\n"
            f"  keys: none\n  password: {password}\n  hidden: none\n  swap: yes\n"
            "  keep-active: no\n  hide-same-class: no\n")


def scenario_menu_text(run):
    """A menu written as text, imported and installed with --menu-import and --install mbr, its
    password given in a passwords file: the boot menu shows the text's entries (the preview of
    the same menu), --menu-export of the disk gives the text back with the password in its stored
    form, and the password opens the entry."""
    text = ("# Korvana boot menu\nentries: 3\ndefault: 1\nremember-last: no\ntimer: none\nlanguage: zh\n"
            "system-password: none\n" + menu_text_entry(1, "DOS FAT16", 1) +
            menu_text_entry(2, "Windows", 2, "-") + menu_text_entry(3, "Linux", 3))
    images = run.save([run.disk(STANDARD, 0xA0)])
    with open(run.path("menu.txt"), "w") as f:
        f.write(text)
    with open(run.path("passwords"), "w") as f:
        f.write("entry 2: abc\n")
    done = subprocess.run([run.args.korvana, "--disk", images[0], "--menu-import", "menu.txt",
                           "--passwords", "passwords", "--install", "mbr"], cwd=run.work,
                          capture_output=True, text=True, timeout=CONSOLE_SECONDS)
    if done.returncode != 0:
        raise MachineError(f"--install mbr failed with {done.returncode}: {done.stderr}")
    exported = subprocess.run([run.args.korvana, "--disk", images[0], "--menu-export"],
                              capture_output=True, text=True, timeout=CONSOLE_SECONDS).stdout
    faults = []
    stored = re.sub(r"password: set [0-9A-F]{24}\n", "password: -\n", exported)
    if stored != text or exported == text:
        faults.append(f"--menu-export of the installed menu: {exported!r}")
    with open(run.path("menu.tool"), "w") as f:
        f.write("timer -1\ndefault 1\nitem DOS_FAT16 80 1\nitem Windows 80 2 password=abc\n"
                "item Linux 80 3\n")
    subprocess.run([run.args.tool, "preview", run.path("menu.tool"), run.path("preview.bin")]
                   + images, check=True, timeout=30)
    with open(run.path("preview.bin"), "rb") as f:
        run.preview = f.read()
    with run.machine(images) as machine:
        faults += run.wait_for_menu(machine)
        run.keys(machine, "down", "ret")
        prompt = "請輸入通行密碼：".encode("big5")
        cells = run.wait_for(machine, lambda c: row_text(c, 12, 25, len(prompt)) == prompt)
        if row_text(cells, 12, 25, len(prompt)) != prompt:
            faults.append("no password prompt")
        run.keys(machine, "a", "b", "c", "ret")
        report = run.probe_report(machine)
    expect(faults, report, part="02")
    return faults


SCENARIOS = {name[len("scenario_"):]: f for name, f in globals().items()
             if name.startswith("scenario_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qemu", required=True)
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--kernel-map", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--int13-probe", help="the boot sector of the int13_filter scenario")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    args = parser.parse_args()
    try:
        faults = SCENARIOS[args.scenario](Run(args, args.scenario))
    except MachineError as error:
        faults = [str(error)]
    return print_verdict(args.scenario, faults)


if __name__ == "__main__":
    sys.exit(main())
