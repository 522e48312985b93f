#!/usr/bin/env python3
"""Boots loaders that nobody here wrote from a boot menu that the console built and installed:
the disks are partitioned by a key script in the console's partition tool, the loaders are put
into the partitions by their own installers (SYSLINUX on FAT16 and FAT32, EXTLINUX on ext2), the
menu is made with "A" (and the advanced settings with "O") and installed into the MBR track with
"G 2". GRUB 2 has no installer for a partition here: its core image goes into the reserved
sectors of a FAT16 volume and its boot sector, with the volume's BPB and the core's place patched
in, into the partition's first sector. QEMU then boots a 64-bit PC; every loader reports on COM1
(SYSLINUX's SERIAL directive, GRUB's serial terminal, where GRUB also prints the partition table
as it finds it), and the Linux kernel it starts prints its command line there, which names the
partition it came from; memtest86+ draws its screen on COM1 too.

Each scenario is one or two QEMU runs with a hard time limit: --scenario NAME. A missing tool or
a kernel that cannot be fetched ends the scenario with status 77 (skipped) and says why.
"""

import argparse
import fcntl
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

import boot_manager_boot as bm
from qemu_machine import Machine, MachineError

SKIPPED = 77
QEMU_SECONDS = 60
CONSOLE_SECONDS = 60
KERNEL_SECONDS = 25  # from the menu to the kernel's command line on COM1: about 3 s here
CYLINDER = 16 * 63
# The first disk: partitions on whole cylinders (first, last, system ID) as the key script makes
# them, and the loader each one gets.
FIRST_CYLINDERS = 180
FIRST = [(0, 69, "06", "fat16"), (70, 139, "0b", "fat32"), (140, 179, "83", "ext2")]
# The second disk: SYSLINUX in its second partition, which starts where the first disk has data
# of its own: a loader that reads the first disk instead fails.
SECOND_CYLINDERS = 70
SECOND = [(0, 9, "01", None), (10, 69, "06", "disk2")]
# A disk of two FAT16 partitions with GRUB in each, and a Linux one for a menu to hide.
GRUB_CYLINDERS = 120
GRUB = [(0, 49, "06", "grub1"), (50, 99, "06", "grub2"), (100, 119, "83", None)]
GRUB_FILES = "/usr/lib/grub/i386-pc"
GRUB_MODULES = ["biosdisk", "part_msdos", "fat", "normal", "serial", "terminal", "echo",
                "hexdump", "linux", "boot"]
GRUB_RESERVED = 400  # FAT reserved sectors: the boot sector and the core image (about 280)
GRUB_BANNER = "GRUB here: "
GRUB_TABLE_END = "GRUB read the table"
# A line of GRUB's hexdump: the offset, then up to 16 bytes.
HEXDUMP_LINE = re.compile(r"^([0-9a-f]{8})  ((?:[0-9a-f]{2} +)+)", re.MULTILINE)
MEMTEST = "/boot/memtest86+x64.bin"
KERNEL_LINE = re.compile(r"Command line: [^\n]*\bkvn=(\S+)")
BOOT_ERROR = "Boot error"
LOADER_BANNER = re.compile(r"(SYS|EXT)LINUX \d|GRUB here: ")
INSTALLED = "啟 動 管 理 程 式 安 裝 完 畢 ！"


class Skip(Exception):
    pass


def run_tool(command, **options):
    """Runs a peer tool; its failure is a fault of the scenario."""
    done = subprocess.run(command, capture_output=True, timeout=120, **options)
    if done.returncode != 0:
        raise MachineError(f"{' '.join(command)}: status {done.returncode}: "
                           f"{done.stderr.decode(errors='replace').strip()}")
    return done


def need(*programs):
    for program in programs:
        if shutil.which(program) is None:
            raise Skip(f"{program}: not installed (scripts/install-deps installs it)")


def fetch_kernel(cache):
    """Debian's kernel image, taken once out of its package into the cache folder (the package is
    not installed: that would build an initramfs). Several scenarios may ask at once: the first
    fetches it under a lock, the others wait for it."""
    os.makedirs(cache, exist_ok=True)
    kernel = os.path.join(cache, "vmlinuz")
    with open(os.path.join(cache, "lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        if os.path.exists(kernel):
            return kernel
        need("apt-get", "apt-cache", "dpkg-deb", "tar")
        depends = subprocess.run(["apt-cache", "depends", "linux-image-amd64"],
                                 capture_output=True, text=True, timeout=60).stdout
        match = re.search(r"Depends: (linux-image-\S+-amd64)", depends)
        if match is None:
            raise Skip("apt-cache knows no linux-image-amd64 (run apt-get update)")
        with tempfile.TemporaryDirectory(dir=cache) as scratch:
            download = subprocess.run(["apt-get", "download", match.group(1)], cwd=scratch,
                                      capture_output=True, text=True, timeout=600)
            packages = glob.glob(os.path.join(scratch, "*.deb"))
            if download.returncode != 0 or not packages:
                raise Skip(f"apt-get cannot download {match.group(1)}: "
                           f"{download.stderr.strip()[-300:]}")
            tree = subprocess.Popen(["dpkg-deb", "--fsys-tarfile", packages[0]],
                                    stdout=subprocess.PIPE)
            subprocess.run(["tar", "-x", "-C", scratch, "--wildcards", "./boot/vmlinuz-*"],
                           stdin=tree.stdout, check=True, timeout=120)
            tree.wait(timeout=60)
            images = glob.glob(os.path.join(scratch, "boot", "vmlinuz-*"))
            if not images:
                raise Skip(f"{packages[0]} holds no kernel image")
            os.replace(images[0], kernel)
        return kernel


def partition_keys(layout, disk_cylinders):
    """The console's partition tool makes the primaries of the layout in order (the last one takes
    the rest of the disk), sets their system IDs and saves the table."""
    keys = ["key Enter", "key P", "key Enter"]
    for number, (first, last, _, _) in enumerate(layout):
        # Enter on the free row (the one below the last partition), 1 create, 1 primary.
        keys += ["key Down"] * (number > 0) + ["key Enter", "key 1", "key 1"]
        if last == disk_cylinders - 1:
            keys += ["key y"]
        else:
            keys += ["key n", "key Enter", f"text {last}", "key Enter"]
    for number, (_, _, system_id, _) in enumerate(layout):
        keys += ["key Ctrl-Home"] + ["key Down"] * number
        keys += ["key Enter", "key 3", "key Backspace 2", f"text {system_id}", "key Enter"]
    # TAB 9 save: no active partition, save anyway? y; the right disk? y; destructive? n; fix the
    # DOS boot sectors? n; an UNDO file? n; the notice that nothing is active; Esc Esc Q.
    keys += ["key Tab", "key 9", "key y", "key y", "key n", "key n", "key n", "key Enter",
             "key Esc", "key Esc", "key q", "key Enter"]
    return "\n".join(keys) + "\n"


class Item:
    """A menu entry as the console's "A" makes it: disk (1, 2, ...), partition row, name; and the
    advanced settings given to it with "O"."""

    def __init__(self, name, disk, partition, password=None, keys=None, swap=True,
                 hide_same_class=None, hidden=()):
        """hidden: partition rows of the first disk for the entry's list of partitions to
        hide."""
        self.name, self.disk, self.partition = name, disk, partition
        self.password, self.keys, self.swap = password, keys, swap
        self.hide_same_class, self.hidden = hide_same_class, hidden


def pick(number):
    return ["key Down"] * (number - 1) + ["key Enter"]


def menu_keys(items, disks, timer=None):
    """Builds the menu with "A" and "O" and installs it into the first disk's MBR track."""
    keys = ["key Enter"]
    for item in items:
        # The disk chooser starts on the first hard disk, the partition list on its first row.
        keys += ["key A"] + pick(item.disk) + pick(item.partition)
        keys += [f"text {item.name}", "key Enter"]
    for number, item in enumerate(items, start=1):
        if item.password:
            keys += ["key O", "key W", "key 3"] + pick(number)
            keys += [f"text {item.password}", "key Enter"] * 2 + ["key Esc"]
        if item.keys:
            keys += ["key O", "key K"] + pick(number) + item.keys + ["key Alt-Z", "key Esc"]
        if not item.swap:
            keys += ["key O", "key S"] + pick(number) + ["key n", "key Esc"]
        if item.hide_same_class is not None:
            answer = "key y" if item.hide_same_class else "key n"
            keys += ["key O", "key H"] + pick(number) + [answer, "key Esc"]
        if item.hidden:
            # The disk chooser, then the first disk's list, where Enter toggles a row; Esc ends
            # the list, Esc the settings.
            keys += ["key O", "key N"] + pick(number) + ["key Home", "key Enter"]
            for row in item.hidden:
                keys += ["key Home"] + pick(row)
            keys += ["key Esc", "key Esc"]
    if timer is not None:
        default, seconds = timer
        keys += ["key O", "key T", "key 1"] + pick(default)
        keys += [f"text {seconds}", "key Enter", "key Esc"]
    # With several disks the chooser starts on the working disk, the last one an entry was made
    # on: Home goes to the first.
    keys += ["key G", "key 2"] + ["key Home", "key Enter"] * (disks > 1)
    keys += ["key y", "key n", "shot installed", "key Enter", "key q", "key y"]
    return "\n".join(keys) + "\n"


def syslinux_config(tag, default="linux", wait=False):
    """SYSLINUX's configuration: its output on COM1 as well, a boot: prompt that waits for a key
    (wait) or gives up at once, and labels whose kernel command line names the partition."""
    lines = ["SERIAL 0 115200", "PROMPT 1",
             f"TIMEOUT {0 if wait else 1}", f"DEFAULT {default}"]
    for label, marker in (("linux", tag), ("picked", f"{tag}-picked")):
        lines += [f"LABEL {label}", "  KERNEL vmlinuz",
                  f"  APPEND console=ttyS0 panic=-1 kvn={marker}"]
    lines += ["LABEL memtest", "  LINUX memtest", "  APPEND console=ttyS0,115200"]
    return "\n".join(lines) + "\n"


def grub_config(tag, number):
    """GRUB's configuration: its serial terminal, a line that names the partition, the partition
    table as GRUB reads it from the disk, and the kernel of its partition."""
    return "\n".join([
        "serial --unit=0 --speed=115200", "terminal_input serial", "terminal_output serial",
        f"echo {GRUB_BANNER}{tag}", "hexdump -s 446 -n 64 (hd0)", f"echo {GRUB_TABLE_END}",
        f"linux (hd0,msdos{number})/vmlinuz console=ttyS0 panic=-1 kvn={tag}", "boot"]) + "\n"


class Run:
    def __init__(self, args, name):
        self.args = args
        self.work = os.path.join(args.work_dir, name)
        os.makedirs(self.work, exist_ok=True)
        self.cells_at = 0x80000 + bm.screen_cells_offset(args.kernel_map)

    def path(self, name):
        return os.path.join(self.work, name)

    def console(self, images, script, name):
        with open(self.path(f"{name}.keys"), "w", encoding="utf-8") as f:
            f.write(script)
        arguments = []
        for image in images:
            arguments += ["--disk", image]
        return subprocess.run([self.args.korvana, "--keys", self.path(f"{name}.keys"),
                               "--screenshot", self.path(f"{name}-end")] + arguments,
                              cwd=self.work, capture_output=True, timeout=CONSOLE_SECONDS,
                              stdin=subprocess.DEVNULL)

    def disk(self, name, layout, cylinders, config, files=None):
        """A sparse image partitioned by the console, each partition with its loader, config(tag)
        as the loader's configuration, and beside it files, (source, name) pairs: by default the
        kernel and memtest86+."""
        need("mkfs.fat", "mcopy", "sfdisk")
        if files is None:
            files = [(fetch_kernel(self.args.kernel_cache), "vmlinuz")]
            files += [(MEMTEST, "memtest")] if os.path.exists(MEMTEST) else []
        image = self.path(f"{name}.img")
        with open(image, "wb") as f:
            f.truncate(cylinders * CYLINDER * 512)
        self.console([image], partition_keys(layout, cylinders), f"{name}-partitions")
        table = run_tool(["sfdisk", "--dump", image], text=True).stdout
        starts = [int(s) for s in re.findall(r"start=\s*(\d+)", table)]
        sizes = [int(s) for s in re.findall(r"size=\s*(\d+)", table)]
        if len(starts) != len(layout):
            raise MachineError(f"the console made {len(starts)} partitions on {name}: {table}")
        for number, (start, size, (_, _, _, tag)) in enumerate(zip(starts, sizes, layout), 1):
            if tag is None:
                continue
            if tag == "ext2":
                self.extlinux(image, start, size, config(tag), files)
            elif tag.startswith("grub"):
                self.grub(image, start, size, number, tag, files)
            else:
                self.syslinux(image, start, size, tag, config(tag), files)
        return image

    def syslinux(self, image, start, size, tag, config, files):
        """mkfs.fat with the BIOS geometry of the console and the partition's start as its hidden
        sectors, then SYSLINUX's own installer and mtools for the files."""
        # One sector a cluster gives FAT32 enough clusters on a small partition.
        need("syslinux")
        fat = ["-F", "32", "-s", "1"] if tag == "fat32" else ["-F", "16"]
        run_tool(["mkfs.fat"] + fat + ["-g", "16/63", "-h", str(start), "--offset", str(start),
                                       image, str(size // 2)])
        run_tool(["syslinux", "--install", "--offset", str(start * 512), image])
        config_path = self.path(f"syslinux-{tag}.cfg")
        with open(config_path, "w") as f:
            f.write(config)
        target = f"{image}@@{start * 512}"
        run_tool(["mcopy", "-i", target, config_path, "::/syslinux.cfg"])
        for source, name in files:
            run_tool(["mcopy", "-i", target, source, f"::/{name}"])

    def grub(self, image, start, size, number, tag, files):
        """A FAT16 volume whose reserved sectors hold GRUB's core image, found through the
        partition's own number; the boot sector is GRUB's, with the volume's BPB, and it loads
        the core from its absolute sector on the drive it is started from."""
        need("mkfs.fat", "mcopy", "mmd", "grub-mkimage")
        if not os.path.exists(os.path.join(GRUB_FILES, "boot.img")):
            raise Skip(f"{GRUB_FILES}: GRUB's BIOS images are not installed (scripts/install-deps "
                       f"installs grub-pc-bin)")
        core_path = self.path(f"core-{tag}.img")
        run_tool(["grub-mkimage", "-O", "i386-pc", "-d", GRUB_FILES,
                  "-p", f"(hd0,msdos{number})/boot/grub", "-o", core_path] + GRUB_MODULES)
        with open(core_path, "rb") as f:
            core = bytearray(f.read())
        if len(core) > (GRUB_RESERVED - 1) * 512:
            raise MachineError(f"GRUB's core image ({len(core)} bytes) outgrows the reserved "
                               f"sectors")
        run_tool(["mkfs.fat", "-F", "16", "-R", str(GRUB_RESERVED), "-g", "16/63", "-h",
                  str(start), "--offset", str(start), image, str(size // 2)])
        with open(os.path.join(GRUB_FILES, "boot.img"), "rb") as f:
            boot = bytearray(f.read())
        with open(image, "r+b") as f:
            f.seek(start * 512)
            volume = f.read(512)
            boot[0x03:0x5A] = volume[0x03:0x5A]
            # The boot sector reads the core's first sector, which lists the rest: both by
            # 64-bit sector number on the drive.
            boot[0x5C:0x64] = (start + 1).to_bytes(8, "little")
            core[0x1F4:0x1FC] = (start + 2).to_bytes(8, "little")
            f.seek(start * 512)
            f.write(boot)
            f.write(core)
        config = self.path(f"grub-{tag}.cfg")
        with open(config, "w") as f:
            f.write(grub_config(tag, number))
        target = f"{image}@@{start * 512}"
        run_tool(["mmd", "-i", target, "::/boot", "::/boot/grub"])
        run_tool(["mcopy", "-i", target, config, "::/boot/grub/grub.cfg"])
        for source, name in files:
            run_tool(["mcopy", "-i", target, source, f"::/{name}"])

    def extlinux(self, image, start, size, config, files):
        """ext2 with EXTLINUX, installed on a loop mount of the partition. The kernel refuses the
        installer's write of the boot sector to the mounted device: the sector is taken from the
        installer's system calls and put in place once the partition is unmounted."""
        need("mkfs.ext2", "extlinux", "losetup", "mount", "strace")
        run_tool(["mkfs.ext2", "-q", "-F", "-E", f"offset={start * 512}", image,
                  f"{size // 2}k"])
        loop = subprocess.run(["losetup", "-f", "--show", "-o", str(start * 512), "--sizelimit",
                               str(size * 512), image], capture_output=True, text=True)
        if loop.returncode != 0:
            raise Skip(f"no loop device here: {loop.stderr.strip()}")
        device = loop.stdout.strip()
        mount_point = self.path("mnt")
        os.makedirs(mount_point, exist_ok=True)
        try:
            mounted = subprocess.run(["mount", device, mount_point], capture_output=True,
                                     text=True)
            if mounted.returncode != 0:
                raise Skip(f"cannot mount a loop device here: {mounted.stderr.strip()}")
            try:
                with open(os.path.join(mount_point, "extlinux.conf"), "w") as f:
                    f.write(config)
                for source, name in files:
                    shutil.copyfile(source, os.path.join(mount_point, name))
                trace = self.path("extlinux.trace")
                subprocess.run(["strace", "-f", "-xx", "-s", "600", "-e", "trace=pwrite64", "-o",
                                trace, "extlinux", "--install", mount_point],
                               capture_output=True, timeout=60)
            finally:
                run_tool(["umount", mount_point])
        finally:
            subprocess.run(["losetup", "-d", device], capture_output=True)
        with open(trace) as f:
            writes = re.findall(r'pwrite64\(\d+, "((?:\\x[0-9a-f]{2}){512})", 512, 0\)',
                                f.read())
        if not writes:
            raise MachineError("extlinux --install wrote no boot sector")
        with open(image, "r+b") as f:
            f.seek(start * 512)
            f.write(bytes.fromhex(writes[-1].replace("\\x", "")))

    def install(self, images, items, timer=None):
        done = self.console(images, menu_keys(items, len(images), timer), "menu")
        with open(self.path("installed.txt"), encoding="utf-8") as f:
            if INSTALLED not in f.read():
                raise MachineError(f"the console did not install (status {done.returncode}); "
                                   f"see {self.path('installed.txt')}")

    def machine(self, images):
        return Machine(self.args.qemu, images[0], self.path("serial.txt"), QEMU_SECONDS,
                       monitor=True, more_disks=images[1:], memory_mb=256)

    def wait_for_menu(self, machine, name):
        """Waits until the menu shows the entry name."""
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            cells = self.memory(machine, self.cells_at, bm.CELLS_SIZE)
            if name.encode() in bytes(cells[0::2]):
                return cells
            time.sleep(0.1)
        raise MachineError(f"the boot menu did not show {name}")

    def memory(self, machine, address, size):
        return machine.memory(address, size, self.path("memory.bin"))


def started_kernel(machine):
    """The kvn= mark of the kernel that reached COM1, or None."""
    machine.wait_for_text("Command line: ", KERNEL_SECONDS)
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        match = KERNEL_LINE.search(machine.report())
        if match and "\n" in machine.report()[match.end():]:
            return match.group(1)
        if machine.process.poll() is not None:
            break
        time.sleep(0.1)
    match = KERNEL_LINE.search(machine.report())
    return match.group(1) if match else None


def expect_kernel(faults, machine, tag, what):
    """SYSLINUX or EXTLINUX of partition tag reported, and the kernel it started."""
    kernel = started_kernel(machine)
    if kernel != tag:
        report = machine.report()
        loader = LOADER_BANNER.search(report) is not None
        faults.append(f"{what}: kernel kvn={kernel}, expected {tag} (loader reported: {loader}; "
                      f"COM1 ends {report[-200:]!r})")


def first_disk(run, **config):
    return run.disk("first", FIRST, FIRST_CYLINDERS,
                    lambda tag: syslinux_config(tag, **config))


def grub_disk(run):
    return run.disk("grub", GRUB, GRUB_CYLINDERS, None)


def boot_positions(run, index, layout=FIRST, make_disk=first_disk):
    """The loader of layout[index] as entry 1 of a menu, then as a later entry of another."""
    image = make_disk(run)
    items = [Item(tag.upper(), 1, number) for number, (_, _, _, tag) in enumerate(layout, 1)
             if tag is not None]
    tag = layout[index][3]
    first = [items[index]] + items[:index] + items[index + 1:]
    later = items[index + 1:] + items[:index + 1]
    faults = []
    for order, what in ((first, "as entry 1"), (later, f"as entry {len(later)}")):
        run.install([image], order)
        with run.machine([image]) as machine:
            run.wait_for_menu(machine, order[0].name)
            position = order.index(items[index])
            bm_keys(machine, ["down"] * position + ["ret"])
            expect_kernel(faults, machine, tag, what)
    return faults


def scenario_grub(run):
    return boot_positions(run, 1, GRUB, grub_disk)


def grub_table_types(machine, what, faults):
    """The system IDs of the four primary entries that GRUB printed after its banner, or None."""
    if not machine.wait_for_text(GRUB_BANNER, KERNEL_SECONDS):
        faults.append(f"{what}: GRUB did not report; COM1 ends {machine.report()[-200:]!r}")
        return None
    machine.wait_for_text(GRUB_TABLE_END, 10)
    report = machine.report().replace("\r", "")
    dump = report[report.index(GRUB_BANNER):]
    rows = {int(offset, 16): bytes.fromhex(data) for offset, data in HEXDUMP_LINE.findall(dump)}
    if any(len(rows.get(0x1BE + 16 * slot, b"")) != 16 for slot in range(4)):
        faults.append(f"{what}: no partition table from GRUB: {dump[:600]!r}")
        return None
    return [rows[0x1BE + 16 * slot][4] for slot in range(4)]


def scenario_hiding(run):
    """Each GRUB's entry hides the other primaries of its class, and the first one the Linux
    partition of its hidden list as well: the GRUB it starts finds the other FAT16 partition
    hidden (16h), the Linux one too (26h, its type kept aside) and its own visible. The next
    boot, of the other entry, finds the roles exchanged and the Linux partition back: what was
    hidden before is unhidden for the system that boots next."""
    image = grub_disk(run)
    run.install([image], [Item("GRUB2", 1, 2, hide_same_class=True, hidden=[3]),
                          Item("GRUB1", 1, 1, hide_same_class=True)])
    faults = []
    for keys, tag, expected in ((["ret"], "grub2", [0x16, 0x06, 0x26, 0]),
                                (["down", "ret"], "grub1", [0x06, 0x16, 0x83, 0])):
        with run.machine([image]) as machine:
            run.wait_for_menu(machine, "GRUB2")
            bm_keys(machine, keys)
            types = grub_table_types(machine, tag, faults)
            if types is not None and types != expected:
                faults.append(f"{tag}: GRUB found the types {[f'{t:02x}' for t in types]}, "
                              f"expected {[f'{t:02x}' for t in expected]}")
            expect_kernel(faults, machine, tag, f"{tag} after its table")
    return faults


def bm_keys(machine, names):
    for name in names:
        machine.command(f"sendkey {name}")
        time.sleep(0.15)


def scenario_syslinux_fat16(run):
    return boot_positions(run, 0)


def scenario_syslinux_fat32(run):
    return boot_positions(run, 1)


def scenario_extlinux(run):
    return boot_positions(run, 2)


def scenario_password(run):
    """An entry with its own password: a wrong one is refused (nothing starts), the right one
    starts SYSLINUX and its kernel."""
    image = first_disk(run)
    run.install([image], [Item("LOCKED", 1, 1, password="abc"), Item("OPEN", 1, 2)])
    wrong = "!!!!!!   密 碼 錯 誤   !!!!!!".encode("big5")
    faults = []
    with run.machine([image]) as machine:
        run.wait_for_menu(machine, "LOCKED")
        bm_keys(machine, ["ret", "x", "y", "ret"])
        deadline = time.monotonic() + 10
        cells = b""
        while time.monotonic() < deadline:
            cells = run.memory(machine, run.cells_at, bm.CELLS_SIZE)
            if bm.row_text(cells, 12, 25, len(wrong)) == wrong:
                break
            time.sleep(0.1)
        if bm.row_text(cells, 12, 25, len(wrong)) != wrong:
            faults.append("no wrong-password message")
        if LOADER_BANNER.search(machine.report()):
            faults.append("a loader started with a wrong password")
        bm_keys(machine, ["spc", "a", "b", "c", "ret"])
        expect_kernel(faults, machine, "fat16", "the right password")
    return faults


def scenario_virtual_keys(run):
    """Virtual keys typed into SYSLINUX's boot: prompt, which waits: they pick the label."""
    image = first_disk(run, wait=True)
    keys = [f"key {c}" for c in "picked"] + ["key Enter"]
    run.install([image], [Item("KEYS", 1, 1, keys=keys), Item("OTHER", 1, 2)], timer=(1, 0))
    faults = []
    with run.machine([image]) as machine:
        expect_kernel(faults, machine, "fat16-picked", "the virtual keys")
    return faults


def scenario_memtest(run):
    """memtest86+ started by SYSLINUX from the default entry (timer 0): its screen on COM1."""
    if not os.path.exists(MEMTEST):
        raise Skip(f"{MEMTEST}: not installed (scripts/install-deps installs memtest86+)")
    image = first_disk(run, default="memtest")
    run.install([image], [Item("MEMTEST", 1, 1), Item("OTHER", 1, 2)], timer=(1, 0))
    faults = []
    with run.machine([image]) as machine:
        if not machine.wait_for_text("Memtest86+"):
            faults.append(f"memtest86+ did not report; COM1 ends {machine.report()[-200:]!r}")
    return faults


def second_disk(run, swap):
    """An entry for the second disk's SYSLINUX, with the disk swap on or off: the kernel of the
    second disk starts."""
    first = first_disk(run)
    second = run.disk("second", SECOND, SECOND_CYLINDERS, syslinux_config)
    run.install([first, second], [Item("FIRST", 1, 1), Item("SECOND", 2, 2, swap=swap)],
                timer=(2, 0))
    faults = []
    with run.machine([first, second]) as machine:
        expect_kernel(faults, machine, "disk2", "swap on" if swap else "swap off")
        # The boot sector prints its failure before SYSLINUX reaches COM1: on the screen only.
        screen = bytes(run.memory(machine, bm.TEXT_SCREEN, 4000)[0::2])
        if faults and BOOT_ERROR.encode() in screen:
            faults.append(f"{'swap' if swap else 'no-swap'}: SYSLINUX stopped at its "
                          f"{BOOT_ERROR}")
    return faults


def scenario_second_disk_swap(run):
    return second_disk(run, True)


def scenario_second_disk_no_swap(run):
    return second_disk(run, False)


SCENARIOS = {name[len("scenario_"):]: f for name, f in globals().items()
             if name.startswith("scenario_")}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--qemu", required=True, help="qemu-system-x86_64")
    parser.add_argument("--korvana", required=True)
    parser.add_argument("--kernel-map", required=True)
    parser.add_argument("--kernel-cache", required=True, help="where the Linux kernel is kept")
    parser.add_argument("--work-dir", required=True)
    parser.add_argument("--scenario", required=True, choices=sorted(SCENARIOS))
    args = parser.parse_args()
    try:
        faults = SCENARIOS[args.scenario](Run(args, args.scenario))
    except Skip as reason:
        print(f"{args.scenario}: skipped: {reason}")
        return SKIPPED
    except (MachineError, subprocess.SubprocessError) as error:
        faults = [str(error)]
    return bm.print_verdict(args.scenario, faults)


if __name__ == "__main__":
    sys.exit(main())
