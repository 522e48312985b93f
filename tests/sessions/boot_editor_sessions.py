"""The boot menu editor in the real console, driven by one key script.

The script builds a menu of four entries on a floppy drive and two hard disks: a floppy entry
named without a prompt, partitions of both disks (one description holding "%s"), and an entry
inserted in front of another (without the "*" mark). It sets a fixed default with a countdown,
records three virtual keys, sets and clears the system password, sets an entry's password,
turns one entry's disk swap off and chooses hidden partitions on both disks. The text
screenshots must show the panel as the editor draws it, and the menu in memory (signature, header
and entries, as a menu file carries them) must hold exactly the expected bytes.

With --boot, the same menu is installed into the MBR track of the first disk and booted under
QEMU: the default entry starts by itself, the hidden partitions are hidden on both disks, and the
started system finds the virtual keys waiting.
"""

import argparse
import hashlib
import os
import struct
import sys

import session

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "boot"))
import test_disks as ti  # noqa: E402

DISK_SECTORS = 16384  # 16 cylinders of 16 heads and 63 sectors, as the virtual PC sees it
FLOPPY_BYTES = 1474560
# Primaries (type, start, sectors): whole cylinders but the first, which starts behind its track.
FIRST = [(0x06, 63, 2016 - 63), (0x0B, 2016, 2016), (0x83, 4032, 2016)]
SECOND = [(0x07, 63, 2016 - 63)]
FLOPPY_NAME = "[第一部軟盤機]"
KEYS = (0x1E61, 0x3062, 0x2E63)  # a, b, c as the BIOS gives them

SCRIPT = """\
key Enter
# Add: the floppy, named without a prompt.
key a
shot disks
key Up
key Enter
# Add: disk 1, partition 1; disk 2, partition 1.
key a
key Enter
key Enter
text DOS
key Enter
key a
key Down
key Enter
key Enter
text NT 100%s
key Enter
# Edit menu: insert in front of entry 2, on disk 1, partition 2.
key m
key i
key Down
key Enter
key Enter
key Down
key Enter
text Win
key Enter
key b
# Advanced menu: entry 3 (DOS) the fixed default, one second.
key o
key t
key 1
key Down
key Down
shot picker
key Enter
text 1
key Enter
# Virtual keys for DOS.
key k
key Down
key Down
key Enter
key a
key b
key c
key Alt-Z
# The system password set and cleared, NT's own set.
key w
key 1
text sys
key Enter
text sys
key Enter
key w
key 3
key Down
key Down
key Down
key Enter
text nt
key Enter
text nt
key Enter
key w
key 2
shot cleared
key Enter
# NT: no disk swap.
key s
key Down
key Down
key Down
key Enter
key n
# DOS hides partition 2 of disk 1 and partition 1 of disk 2.
key n
key Down
key Down
key Enter
key Home
key Enter
key Down
key Enter
shot hidden1
key Tab
key Home
key Down
key Enter
key Enter
shot hidden2
key Esc
key Esc
shot panel
key q
key y
"""


def build_disk(layout, mark, probe=None):
    disk = ti.Disk(DISK_SECTORS)
    disk.put(0, ti.table_sector([ti.entry(t, s, n) for t, s, n in layout], mark))
    if probe is not None:
        for number, (_, start, _) in enumerate(layout, start=1):
            disk.put(start, ti.probe_sector(probe, number))
    return disk


def item(description, drive, partition, keys=(), password=None, hidden=(), same_class=0,
         no_swap=0):
    """A BootItem's 106 bytes; password is the PasswordBlock's 12 bytes."""
    data = description.encode("big5").ljust(16, b"\0")
    data += struct.pack("<BBH", drive, partition, len(keys))
    data += struct.pack("<10H", *(list(keys) + [0] * (10 - len(keys))))
    data += password or bytes(12)
    data += b"".join(struct.pack("BB", d, p) for d, p in hidden).ljust(42, b"\0")
    data += struct.pack("<BBHB", 0, same_class, 0, no_swap) + bytes(7)
    assert len(data) == 106
    return data


PASSWORD_ROUNDS = 1500


def stretched(password, salt):
    """A PasswordBlock: PBKDF2-HMAC-SHA256 of the padded password, then the salt."""
    padded = password.ljust(11, b"\0")
    return hashlib.pbkdf2_hmac("sha256", padded, salt, PASSWORD_ROUNDS, 8) + salt


def expected_block(dump):
    """The bytes the menu must hold; only the password salts (drawn at random) come from dump."""
    system = dump[9 + 17:9 + 29]
    nt_salt = dump[46 + 3 * 106 + 48:46 + 3 * 106 + 52]
    header = struct.pack("<BBBBBBBhII", 0, 0, 0, 0, 0, 3, 4, 1, 0, 0)
    # A cleared password keeps its other bytes and loses only its seed.
    header += system[:11] + b"\0" + bytes(8)
    entries = [
        item(FLOPPY_NAME, 0x00, 0),
        item("Win", 0x80, 2, same_class=1),
        item("DOS", 0x80, 1, keys=KEYS, hidden=[(0x80, 2), (0x81, 1)]),
        item("NT 100%s", 0x81, 1, password=stretched(b"nt", nt_salt),
             no_swap=1),
    ]
    return b"Korvana.\0" + header + b"".join(entries) + bytes(106 * 11)


def run_console(console, directory, images, floppy):
    dump = os.path.join(directory, "menu.bin")
    os.environ["KORVANA_MENU_DUMP"] = dump
    os.environ["KORVANA_MENU_FILE"] = os.path.join(directory, "menu.kvn")
    arguments = ["--floppy", floppy]
    for image in images:
        arguments += ["--disk", image]
    r = session.run(console, arguments, SCRIPT, directory)
    with open(dump, "rb") as f:
        return r, f.read()


def check_session(checks, r, dump):
    expect = checks.expect
    expect(r.status == 0 and "Bye Bye!" in r.out, f"the script runs to the end ({r.status})")
    expect("第 一 部 軟 盤 機" in r.row("disks", 7), "the disk chooser starts with the floppy")
    panel = session.without_spinner(r.text("panel"))
    # The left half of each row, up to the dividing line (a wide character is one in the text).
    rows = {
        7: "║   1. * [第一部軟盤機]      0       0            ║",
        8: "║   2.   Win                 1       2            ╠",
        9: "║   3. * DOS                 1       1        3   ║",
        10: "║   4. * NT 100%s            2       1            ║",
    }
    for row, text in rows.items():
        expect(panel[row - 1].startswith(text), f"panel row {row}: {panel[row - 1]!r}")
    expect("默認開機選項：  3" in panel[3], "the default: " + panel[3])
    expect("開機數秒設定：  1" in panel[4], "the timer: " + panel[4])
    expect("軟式磁盤機數：  1  部" in panel[5], "one floppy")
    expect("硬式磁盤機數：  2  部" in panel[6], "two hard disks")
    expect(r.background("panel", 10, 9) == 0x1 and r.background("panel", 10, 10) == 0x1,
           "entries on the normal background")
    expect(r.row("picker", 7).startswith("║   1. * [第一部軟盤機]"), "the picker over the list")
    expect("NT 100%s" in r.row("picker", 10), "the picker shows the description as typed")
    expect(r.background("picker", 10, 9) == 0x2, "the picker's bar on entry 3")
    expect(any("完 成 解 除 通 行 碼 ！" in line for line in r.text("cleared")),
           "clearing the system password")
    expect("隱藏: 1" in r.row("hidden1", 23), "one hidden partition on disk 1")
    expect("隱藏: 2" in r.row("hidden2", 23), "two hidden partitions after disk 2")
    expected = expected_block(dump)
    expect(len(dump) == 1636, f"the menu block is 1636 bytes ({len(dump)})")
    expect(dump[46 + 3 * 106 + 51] != 0, "NT's password has a seed")
    expect(dump[9 + 17:9 + 28] != bytes(11), "the cleared system password kept its bytes")
    for at in range(min(len(dump), len(expected))):
        if dump[at] != expected[at]:
            expect(False, f"menu byte {at}: {dump[at]:02X}h, expected {expected[at]:02X}h")
            break


def boot(checks, args, directory):
    """Installs the menu on disk 1 and boots it."""
    from qemu_machine import Machine, MachineError
    import boot_manager_boot as bmb

    with open(args.probe, "rb") as f:
        probe = f.read()
    first = build_disk(FIRST, 0xA0, probe)
    second = build_disk(SECOND, 0xB1, probe)
    images = [os.path.join(directory, f"boot{i}.img") for i in (1, 2)]
    first.save(images[0])
    second.save(images[1])
    # The console installs the menu it saved into disk 1's MBR track: L 4 loads the file, G 2
    # installs (the first disk, yes, no UNDO file).
    script = ("key Enter\nkey L\nkey 4\ntext menu.kvn\nkey Enter\n"
              "key G\nkey 2\nkey Enter\nkey y\nkey n\nshot installed\nkey Enter\nkey q\nkey Enter\n")
    os.environ.pop("KORVANA_MENU_FILE", None)
    installed = session.run(os.path.abspath(args.console),
                            ["--disk", images[0], "--disk", images[1]], script, directory)
    checks.expect(any("啟 動 管 理 程 式 安 裝 完 畢 ！" in line for line in installed.text("installed")),
                  "the console installed the menu: " + " / ".join(installed.text("installed")[10:14]))
    try:
        with Machine(args.qemu, images[0], os.path.join(directory, "serial.txt"), 30,
                     more_disks=images[1:]) as machine:
            ended = machine.wait_for_line("END")
            report = bmb.PROBE.search(machine.report())
    except MachineError as error:
        checks.expect(False, str(error))
        return
    checks.expect(ended and report is not None, "the default entry starts without a key")
    if report is None:
        return
    checks.expect(report.group("part") == "01" and report.group("dl") == "80",
                  f"partition 1 of 80h started (part={report.group('part')})")
    checks.expect(report.group("keys") == "1E61,3062,2E63,",
                  f"the virtual keys are waiting ({report.group('keys')})")
    with open(images[0], "rb") as f:
        mbr1 = f.read(512)
    with open(images[1], "rb") as f:
        mbr2 = f.read(512)
    types1 = [mbr1[ti.TABLE + 16 * slot + 4] for slot in range(3)]
    checks.expect(types1 == [0x06, 0x1B, 0x83], f"disk 1: partition 2 hidden ({types1})")
    checks.expect(mbr2[ti.TABLE + 4] == 0x17, f"disk 2: partition 1 hidden ({mbr2[ti.TABLE + 4]:02X}h)")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--console", required=True)
    parser.add_argument("--boot", action="store_true")
    for name in ("--qemu", "--probe"):
        parser.add_argument(name)
    args = parser.parse_args()
    checks = session.Checks()
    with session.scratch() as d:
        images = [os.path.join(d, "disk1.img"), os.path.join(d, "disk2.img")]
        build_disk(FIRST, 0xA0).save(images[0])
        build_disk(SECOND, 0xB1).save(images[1])
        floppy = os.path.join(d, "floppy.img")
        with open(floppy, "wb") as f:
            f.truncate(FLOPPY_BYTES)
        r, dump = run_console(os.path.abspath(args.console), d, images, floppy)
        if args.boot:
            boot(checks, args, d)
        else:
            check_session(checks, r, dump)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main())
