#!/usr/bin/env python3
"""Boots what the console installs on two BIOSes beside SeaBIOS, where no key can be sent: menus
count down or start their default at once, and the probe boot sectors report on the serial port.

Bochs (its own BIOS): the loader and kernel of an MBR install, with the menu it drew compared
with the console's preview; the FAT boot program of a quick format (FAT12/16 and FAT32 copies);
the disk swap. DOSBox (no INT 13h extensions, boot sectors entered with DL = 00h): the standard
MBR's CHS read, an MBR install whose loader gets DL = 00h, and the floppy install. On both, a real
SYSLINUX chained from an MBR install starts its payload.

Each scenario is one or two runs with hard time limits: --bios NAME --scenario NAME.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import sys

import bochs_machine
import boot_manager_boot as bm
import dosbox_machine
import fat_boot
import loader_boot
import mbr_boot
import test_disks as td
from qemu_machine import MachineError

BOCHS_SECONDS = 10
FAT_SECONDS = 4           # the FAT boot program waits for a key: the run ends at its limit
DOSBOX_SECONDS = 20
SYSLINUX_SECONDS = 20
# SYSLINUX on two FAT16 partitions of whole cylinders (16 heads, 63 sectors: the geometry that
# Bochs and DOSBox give the image and that mkfs.fat records). Its payload is a probe boot sector
# or a COM32 module, which a 386-class PC with 16 MiB runs, where a 64-bit Linux kernel would not.
SYSLINUX_CYLINDERS = 50
SYSLINUX_LAYOUT = [(0, 24, "06", "first"), (25, 49, "06", "second")]
SYSLINUX_END = "KVN END"
COM32_FOLDER = "/usr/lib/syslinux/modules/bios"
COM32_MODULES = ("cat.c32", "libcom32.c32")


def bochs_boot(run, images):
    """One Bochs run; the probe report and ScreenCells as the run ended."""
    report, memory = bochs_machine.run(run.args.bochs, run.work, images, BOCHS_SECONDS,
                                       dumps=[("cells", run.cells_at, bm.CELLS_SIZE)])
    return bm.PROBE.search(report), memory["cells"]


def after_countdown(preview):
    """The preview as the menu leaves it when its countdown runs out."""
    row, column, width = bm.COUNTDOWN
    cells = bytearray(preview)
    for i in range(width):
        cells[2 * (row * 80 + column + i)] = bm.FRAME
    return bytes(cells)


def bochs_manager_mbr(run):
    """An MBR install with a countdown of 1: the menu, the same as the console's preview, then
    partition 2 started as a standard MBR starts it, and its active flag written back."""
    images = run.prepare(f"timer 1\ndefault 2\n{bm.TWO_ITEMS}", [run.disk(bm.STANDARD, 0xA0)])
    report, cells = bochs_boot(run, images)
    faults = []
    if cells != after_countdown(run.preview):
        faults.append(bm.cell_faults(cells, after_countdown(run.preview)))
    bm.expect(faults, report, part="02", **bm.STANDARD_START)
    bm.expect_active(faults, bm.read_sectors(images[0], 1), 1)
    return faults


def bochs_disk_swap(run):
    """The entry on the second disk with a FAT type: with the swap, the started system finds its
    disk as 80h, the drive it is entered with, and the filter answers; INT 13h 08h on 80h answers otherwise than without it."""
    faults = []
    answers = {}
    for variant, options in (("swap", ""), ("no-swap", " no-swap")):
        images = run.prepare(f"timer 0\ndefault 2\nitem First 80 1\nitem Second 81 1{options}\n",
                             bm.swap_disks(run))
        report, _ = bochs_boot(run, images)
        if report is None:
            faults.append(f"{variant}: no probe report")
            continue
        answers[variant] = report
        bm.expect(faults, report, part="01", dl="80" if variant == "swap" else "81", c="FF00")
    if "swap" in answers:
        bm.expect(faults, answers["swap"], mbr80="B1", d0="0001")
    if "no-swap" in answers:
        bm.expect(faults, answers["no-swap"], mbr80="A0")
    if len(answers) == 2 and answers["swap"].group("disks") == answers["no-swap"].group("disks"):
        faults.append("INT 13h 08h on 80h gives the same answer with and without the swap")
    return faults


def bochs_fat_boot(run):
    """Quick-formatted FAT12 and FAT32 partitions behind the standard MBR: the FAT boot
    program's two lines on the text screen. The two disks boot side by side."""
    def boot(name, kind, cylinders):
        directory = os.path.join(run.work, name.split()[0])
        os.makedirs(directory, exist_ok=True)
        disk = fat_boot.prepare(run.args.korvana, directory, kind, cylinders)
        if isinstance(disk, list):
            return disk
        _, memory = bochs_machine.run(run.args.bochs, directory, [disk], FAT_SECONDS,
                                      dumps=[("screen", mbr_boot.VGA_TEXT, 4000)])
        text = memory["screen"][0::2].decode("cp437")
        if fat_boot.MESSAGE not in text or fat_boot.SECOND_LINE not in text:
            return [f"no message on the screen: {text.split()!r}"]
        return []

    with concurrent.futures.ThreadPoolExecutor(len(fat_boot.CASES)) as pool:
        results = {name: pool.submit(boot, name, *case) for name, case in fat_boot.CASES.items()}
    return [f"{name}: {fault}" for name, result in results.items() for fault in result.result()]


def syslinux_disk(run, payload):
    """The disk made by the console's key scripts, SYSLINUX installed by its own installer, and a
    menu installed into the MBR track whose default (timer 0) is the second partition. Each
    partition's SYSLINUX starts its payload at once: payload(number) gives the label's lines and
    the files (path, name) it needs. NOESCAPE: DOSBox's keyboard flags otherwise stop SYSLINUX
    at its boot: prompt."""
    loader = loader_boot.Run(run.args, os.path.basename(run.work))
    tags = [tag for _, _, _, tag in SYSLINUX_LAYOUT]
    files = {}
    for number in range(1, len(tags) + 1):
        files.update((name, path) for path, name in payload(number)[1])

    def config(tag):
        label = payload(tags.index(tag) + 1)[0]
        return "SERIAL 0 115200\nNOESCAPE 1\nPROMPT 0\nDEFAULT payload\nLABEL payload\n" + label

    image = loader.disk("disk", SYSLINUX_LAYOUT, SYSLINUX_CYLINDERS, config,
                        files=[(path, name) for name, path in files.items()])
    items = [loader_boot.Item(tag.upper(), 1, number) for number, tag in enumerate(tags, start=1)]
    loader.install([image], items, timer=(2, 0))
    return image


def probe_payload(run):
    """The probe as a boot sector image (.bs), probe N.bs reporting part=N."""
    def payload(number):
        path = run.path(f"probe{number}.bs")
        with open(path, "wb") as f:
            f.write(td.probe_sector(run.probe, number))
        return f"  KERNEL probe{number}.bs\n", [(path, f"probe{number}.bs")]
    return payload


def mark_payload(run):
    """SYSLINUX's COM32 module cat.c32 (with the library it needs) printing a file on COM1: the
    partition's number, then SYSLINUX_END; SYSLINUX starts it again when it returns."""
    def payload(number):
        path = run.path(f"mark{number}.txt")
        with open(path, "w") as f:
            f.write(f"PAYLOAD part={number:02}\n{SYSLINUX_END}\n")
        files = [(path, f"mark{number}.txt")]
        for module in COM32_MODULES:
            source = os.path.join(COM32_FOLDER, module)
            if not os.path.exists(source):
                raise loader_boot.Skip(f"{source}: not installed (scripts/install-deps installs "
                                       "syslinux-common)")
            files.append((source, module))
        return f"  COM32 cat.c32\n  APPEND mark{number}.txt\n", files
    return payload


def syslinux_faults(report, started):
    """SYSLINUX's banner on COM1, then what it started (a match at its place in the report)."""
    banner = loader_boot.LOADER_BANNER.search(report)
    if banner is None:
        return [f"no SYSLINUX banner on COM1: {report[-300:]!r}"]
    if started is None:
        return [f"SYSLINUX started no payload; COM1 ends {report[-300:]!r}"]
    if started.start() < banner.start():
        return ["the payload reported before SYSLINUX"]
    return []


def bochs_syslinux(run):
    """SYSLINUX from an MBR install on Bochs's BIOS, starting the probe as a boot sector: the
    second partition's, entered with SYSLINUX's drive 80h."""
    image = syslinux_disk(run, probe_payload(run))
    report, _ = bochs_machine.run(run.args.bochs, run.work, [image], SYSLINUX_SECONDS)
    probe = bm.PROBE.search(report)
    faults = syslinux_faults(report, probe)
    if not faults:
        bm.expect(faults, probe, part="02", dl="80")
    return faults


def dosbox_syslinux(run):
    """SYSLINUX from an MBR install on DOSBox, whose BIOS has no INT 13h extensions: it reads by
    CHS with the geometry of INT 13h 08h, and runs the second partition's COM32 payload. (A boot
    sector image that SYSLINUX starts on DOSBox runs with 0:7C00 still holding SYSLINUX's own
    boot sector, so the probe cannot be the payload there.)"""
    image = syslinux_disk(run, mark_payload(run))
    report = dosbox_machine.run(run.args.dosbox, run.work, image, SYSLINUX_SECONDS,
                                end=SYSLINUX_END)
    faults = syslinux_faults(report, re.search(r"PAYLOAD part=(\d+)", report))
    if not faults and "PAYLOAD part=02" not in report:
        faults.append(f"the wrong partition's SYSLINUX started: {report[-300:]!r}")
    return faults


def dosbox_report(run, images, floppy=None):
    report = dosbox_machine.run(run.args.dosbox, run.work, images[0], DOSBOX_SECONDS,
                                floppy=floppy)
    return bm.PROBE.search(report)


def dosbox_standard_mbr(run):
    """The standard MBR without extensions: the active entry's CHS bytes name another sector
    than its LBA, and the probe at the CHS address starts with DL = 80h."""
    disk = os.path.join(run.work, "disk.img")
    chs_lba = 3 * td.CYLINDER
    entries = [bytes(16), mbr_boot.entry(0x80, 1000, chs=td.chs(chs_lba)), bytes(16), bytes(16)]
    probes = {1000: td.probe_sector(run.probe, 1), chs_lba: td.probe_sector(run.probe, 2)}
    mbr_boot.make_disk(disk, 16 * td.CYLINDER * td.SECTOR, entries, probes)
    with open(run.args.image, "rb") as f:
        tools = argparse.Namespace(korvana=run.args.korvana, image=f.read())
    faults = mbr_boot.install(tools, run.work, disk)
    if faults:
        return faults
    faults = []
    bm.expect(faults, dosbox_report(run, [disk]), part="02", dl="80", si="07CE", ds="0000",
              es="0000")
    return faults


def dosbox_manager_mbr(run):
    """An MBR install whose loader DOSBox enters with DL = 00h: the kernel still loads from the
    hard disk, the countdown starts partition 2 and the active flag is written back by CHS."""
    images = run.prepare(f"timer 1\ndefault 2\n{bm.TWO_ITEMS}", [run.disk(bm.STANDARD, 0xA0)])
    faults = []
    bm.expect(faults, dosbox_report(run, images), part="02", dl="80", si="07CE", ds="0000",
              es="0000", ss="0000")
    bm.expect_active(faults, bm.read_sectors(images[0], 1), 1)
    return faults


def dosbox_floppy(run):
    """A floppy install booted from the floppy: its loader reads the kernel across the floppy's
    heads and cylinders, and the kernel starts a partition of the hard disk."""
    images = run.prepare(f"timer 0\ndefault 2\n{bm.TWO_ITEMS}", [run.disk(bm.STANDARD, 0xA0)],
                         target="floppy")
    faults = []
    bm.expect(faults, dosbox_report(run, images, floppy=images[-1]), part="02", dl="80")
    return faults


SCENARIOS = {
    "bochs": {"manager_mbr": bochs_manager_mbr, "disk_swap": bochs_disk_swap,
              "fat_boot": bochs_fat_boot, "syslinux": bochs_syslinux},
    "dosbox": {"standard_mbr": dosbox_standard_mbr, "manager_mbr": dosbox_manager_mbr,
               "floppy": dosbox_floppy, "syslinux": dosbox_syslinux},
}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--bios", required=True, choices=sorted(SCENARIOS))
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--emulator", required=True, help="the bochs or dosbox program")
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--kernel-map", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--tool", required=True)
    parser.add_argument("--image", required=True, help="the standard MBR code as assembled")
    parser.add_argument("--work-dir", required=True)
    args = parser.parse_args()
    setattr(args, args.bios, args.emulator)
    scenario = SCENARIOS[args.bios].get(args.scenario)
    if scenario is None:
        parser.error(f"no scenario {args.scenario} on {args.bios}: {sorted(SCENARIOS[args.bios])}")
    name = f"{args.bios}_{args.scenario}"
    shutil.rmtree(os.path.join(args.work_dir, name), ignore_errors=True)
    try:
        faults = scenario(bm.Run(args, name))
    except loader_boot.Skip as reason:
        print(f"{name}: skipped: {reason}")
        return loader_boot.SKIPPED
    except (MachineError, bochs_machine.BochsError, dosbox_machine.DosboxError) as error:
        faults = [str(error)]
    return bm.print_verdict(name, faults)


if __name__ == "__main__":
    sys.exit(main())
