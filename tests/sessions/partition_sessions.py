"""The partition tool in the real console, checked against util-linux and dosfstools.

(a) a layout written by sfdisk is listed as sfdisk describes it; (b) a layout made with the
console's keys and saved reads back in sfdisk exactly as the console's geometry gives it, and
sfdisk and fdisk find nothing wrong; (c) a forced save fixes the hidden sectors of a FAT16
volume that mkfs.fat made with the wrong ones, and the volume still checks clean; (d) a disk
larger than a table can address.
"""

import json
import re
import struct
import subprocess
import sys

import session

CYLINDERS, HEADS, SECTORS = 80, 16, 63
TRACK = SECTORS
CYLINDER = HEADS * SECTORS  # 1008 sectors
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]

# The names the console shows for the types used here.
NAMES = {0x01: "DOS FAT12", 0x05: "Extended", 0x06: "DOS FAT16 >=32M", 0x16: "[隱藏分區]",
         0x1C: "[隱藏分區]", 0x82: "Linux swap", 0x83: "Linux native", 0x11: "[隱藏分區]"}

# A used row; the spinner may turn in the blanks behind the name.
ROW = re.compile(
    r"^║\s+(\d+)\s+(♥?)\s+(\d+)\s+(\d+)\s+\S+\s+([0-9a-f]{2})\s+(\S.*?)(?:\s+[-\\|/])?\s*║$")


def partitions(path):
    """sfdisk's view: {number: (start, size, type, bootable)}."""
    out = subprocess.run(["sfdisk", "--json", path], check=True, capture_output=True).stdout
    table = json.loads(out)["partitiontable"]
    result = {}
    for p in table.get("partitions", []):
        number = int(re.search(r"(\d+)$", p["node"]).group(1))
        result[number] = (p["start"], p["size"], int(p["type"], 16), bool(p.get("bootable")))
    return result


def listed_rows(lines):
    """The used rows of a partition list screen: {number: (active, start, end, type, name)}."""
    rows = {}
    for line in session.without_spinner(lines[5:19]):
        m = ROW.match(line)
        if m:
            rows[int(m.group(1))] = (m.group(2) == "♥", int(m.group(3)), int(m.group(4)),
                                     int(m.group(5), 16), m.group(6))
    return rows


def check_listing(checks, korvana):
    """(a) sfdisk writes, the console lists."""
    expect = checks.expect
    c = CYLINDER
    layout = [  # number: start, size, type, bootable
        (1, TRACK, 10 * c - TRACK, 0x06, True),
        (2, 10 * c, 10 * c, 0x16, False),
        (3, 20 * c, 60 * c, 0x05, False),
        (5, 20 * c + TRACK, 10 * c - TRACK, 0x83, False),
        (6, 30 * c + TRACK, 10 * c - TRACK, 0x1C, False),
        (7, 40 * c + TRACK, 20 * c - TRACK, 0x82, False),
    ]
    script = "label: dos\nunit: sectors\n"
    for number, start, size, kind, boot in layout:
        script += f"start={start}, size={size}, type={kind:x}{', bootable' if boot else ''}\n"
    with session.scratch() as d:
        disk = session.image(d, CYLINDERS * CYLINDER)
        session.sfdisk(disk, script)
        described = partitions(disk)
        expect(set(described) == {n for n, *_ in layout}, f"sfdisk made {sorted(described)}")
        r = session.run(korvana, GEOMETRY + ["--disk", disk],
                        "key Enter\nkey P\nshot list\nkey Esc\nkey Esc\nkey q\n", d)
        expect(r.status == 0, f"the session ends normally, not {r.status}")
        rows = listed_rows(r.text("list"))
        for number, (start, size, kind, boot) in described.items():
            want = (boot, start // c, (start + size - 1) // c, kind, NAMES[kind])
            expect(rows.get(number) == want, f"(a) partition {number}: {rows.get(number)} != {want}")
        labels = [line for line in r.text("list") if "[邏輯]" in line]
        expect(len(labels) == 1, "(a) one logical label")
        expect("磁柱：80   磁頭：16   扇區：63" in r.row("list", 2), "(a) the geometry line")


# (b) Keys that make: primary 1 on cylinders 0-9, the extended partition 2 on 10-69 with logical
# 5 on 10-19, 6 on 20-29 (then hidden) and 7 on 30-49 (then type 83), primary 3 on the free
# block 70-79 as a whole, partition 1 active; then the save from the tools menu.
MAKE_KEYS = """\
key Enter
key P
key Enter
key Enter
key 1
key 1
key n
key Enter
text 9
key Enter
key Down
key Enter
key 1
key 2
key n
key Enter
text 69
key Enter
key y
key n
key Enter
text 19
key Enter
key Down 3
key Enter
key 1
key n
key Enter
text 29
key Enter
key Down
key Enter
key 1
key n
key Enter
text 49
key Enter
key Up
key Enter
key 9
key Down
key Enter
key 3
key Backspace 2
text 83
key Enter
key Ctrl-Home
key Down 2
key Enter
key 1
key 1
key y
key Ctrl-Home
key Enter
key 2
shot made
key Tab
key 9
key y
key y
key n
shot saved
key Enter
key Esc
key Esc
key q
shot restart
key Enter
"""


def check_making(checks, korvana):
    """(b) the console writes, sfdisk and fdisk read."""
    expect = checks.expect
    c = CYLINDER
    with session.scratch() as d:
        disk = session.image(d, CYLINDERS * CYLINDER)
        r = session.run(korvana, GEOMETRY + ["--disk", disk], MAKE_KEYS, d)
        expect(r.status == 0 and r.out.endswith("Bye Bye!\n"), f"(b) ends normally: {r.status}")
        expect(any("分區表現在已儲存完畢！" in line for line in r.text("saved")), "(b) saved")
        expect(any("分區表有異動，請記得重新開機！" in line for line in r.text("restart")),
               "(b) the restart reminder")
        want = {
            # Cylinder 0 and the extended partition's first cylinder begin on head 1.
            1: (TRACK, 10 * c - TRACK, 0x01, True),
            2: (10 * c, 60 * c, 0x05, False),
            3: (70 * c, 10 * c, 0x01, False),
            5: (10 * c + TRACK, 10 * c - TRACK, 0x01, False),
            # Further logicals leave their first track to their EBR.
            6: (20 * c + TRACK, 10 * c - TRACK, 0x11, False),
            7: (30 * c + TRACK, 20 * c - TRACK, 0x83, False),
        }
        got = partitions(disk)
        expect(got == want, f"(b) sfdisk reads {got}")
        verify = subprocess.run(["sfdisk", "--verify", disk], capture_output=True, text=True)
        expect(verify.returncode == 0 and "No errors detected" in verify.stdout,
               f"(b) sfdisk --verify: {verify.stdout}{verify.stderr}")
        listing = subprocess.run(["fdisk", "-l", disk], capture_output=True, text=True)
        complaints = [line for line in (listing.stdout + listing.stderr).splitlines()
                      if re.search(r"overlap|does not (start|end)|error|invalid|corrupt", line,
                                   re.I)]
        expect(listing.returncode == 0 and not complaints, f"(b) fdisk -l: {complaints}")
        # The list the console showed before saving is the one sfdisk reads back.
        rows = listed_rows(r.text("made"))
        for number, (start, size, kind, boot) in want.items():
            shown = rows.get(number)
            expect(shown is not None and shown[:4] == (boot, start // c, (start + size - 1) // c,
                                                        kind), f"(b) row {number}: {shown}")


def check_boot_fix(checks, korvana):
    """(c) a forced save puts the partition's start into a FAT16 boot sector."""
    expect = checks.expect
    c = CYLINDER
    start, size = TRACK, 40 * c - TRACK
    with session.scratch() as d:
        disk = session.image(d, CYLINDERS * CYLINDER)
        session.sfdisk(disk, "label: dos\nunit: sectors\n"
                       f"start={start}, size={size}, type=6, bootable\n")
        subprocess.run(["mkfs.fat", "-F", "16", "-h", "0", f"--offset={start}", disk,
                        str(size // 2)], check=True, capture_output=True)

        def hidden():
            with open(disk, "rb") as f:
                f.seek(start * 512 + 0x1C)
                return struct.unpack("<I", f.read(4))[0]

        expect(hidden() == 0, "(c) mkfs.fat -h 0 wrote no hidden sectors")
        # Tools menu, save: unchanged table yes, the disk yes, the boot sector fix Y, no UNDO.
        keys = ("key Enter\nkey P\nkey Tab\nkey 9\nshot forced\nkey y\nkey y\nshot fix\nkey y\n"
                "key n\nshot saved\nkey Enter\nkey Esc\nkey Esc\nkey q\nkey Enter\n")
        r = session.run(korvana, GEOMETRY + ["--disk", disk], keys, d)
        expect(r.status == 0, f"(c) ends normally: {r.status}")
        expect(any("仍要進行儲存嗎" in line for line in r.text("forced")), "(c) the forced save")
        expect(any("是 否 修 正 DOS 分 區 的 引 導 扇 區 內 容" in line for line in r.text("fix")),
               "(c) the boot sector question")
        expect(any("分區表現在已儲存完畢！" in line for line in r.text("saved")), "(c) saved")
        expect(hidden() == start, f"(c) hidden sectors {hidden()}, not {start}")
        status, out = session.fsck(d, disk, start, size)
        expect(status == 0, f"(c) fsck.fat -n: {out}")
        expect(partitions(disk) == {1: (start, size, 0x06, True)}, "(c) the table is unchanged")


def check_large_disk(checks, korvana):
    """(d) A 3 TB image whose one partition sfdisk made to end just below 2^32 sectors: it opens
    without a problem (its last cylinder crosses 2^32, its sectors do not), its size shows as
    2 TB, the notice that the space past 2 TiB is out of the table's reach comes once a run, and
    nothing is written."""
    expect = checks.expect
    keys = ("key Enter\nkey P\nshot notice\nkey Enter\nshot list\n"
            "key Esc\nkey P\nshot again\nkey Esc\nkey q\nkey Enter\n")
    with session.scratch() as d:
        disk = session.image(d, 3 * 10**12 // 512)
        session.sfdisk(disk, "label: dos\nstart=2048, size=4294965000, type=c\n")
        before = partitions(disk)
        with open(disk, "rb") as f:
            mbr = f.read(512)
        r = session.run(korvana, ["--disk", disk], keys, d)
        expect(r.status == 0, f"(d) the session ends normally, not {r.status}: {r.err}")
        notice = "硬 盤 超 過 2TB 的 空 間"
        expect(any(notice in line for line in r.text("notice")), "(d) the notice")
        row = " ".join(session.without_spinner(r.text("list"))[5].split())
        expect(row.startswith("║ 1 0 267349 2.00TB 0c"), f"(d) the partition's row: {row}")
        again = r.text("again")
        expect(not any(notice in line for line in again) and any("2.00TB" in line for line in again),
               "(d) the second opening goes to the list without the notice")
        with open(disk, "rb") as f:
            expect(f.read(512) == mbr and partitions(disk) == before, "(d) the MBR is unchanged")


def main(korvana):
    checks = session.Checks()
    check_listing(checks, korvana)
    check_making(checks, korvana)
    check_boot_fix(checks, korvana)
    check_large_disk(checks, korvana)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
