"""Quick format and boot sector rescue in the real console, checked with dosfstools and mtools.

(a) Quick format of 01h (10 MB), 06h (200 MB, over a volume mkfs.fat made), 0Eh (a 600 MB
logical) and 0Ch (600 MB), both beyond cylinder 1023: fsck.fat -n -v finds nothing, minfo shows
the cluster size of the size's class, files go in and out through mcopy, FAT32's sectors 6-8 are
0-2 and its FSInfo free count is fsck.fat's, and no byte outside the partition changed.
(b) Rescue of FAT12, FAT16 and FAT32 volumes that mkfs.fat made (a FAT12 one also made by the
quick format) and mcopy filled, after their boot sectors (FAT32: with the backup and both FSInfo
copies) were wiped: fsck.fat -n is clean and every file reads back as it was.
"""

import os
import random
import re
import struct
import subprocess
import sys

import session

CYLINDERS, HEADS, SECTORS = 1400, 16, 63
CYLINDER = HEADS * SECTORS
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
BAIT = 8  # sectors of bait on both sides of the partition


def disk_with(directory, script):
    path = session.image(directory, CYLINDERS * CYLINDER)
    session.sfdisk(path, "label: dos\nunit: sectors\n" + script)
    return path


def data_outside(path, start, end):
    """Every allocated byte of the image outside sectors start..end-1, by offset."""
    found = {}
    with open(path, "rb") as f:
        for at, hole in session.data_ranges(path):
            for lo, hi in ((at, min(hole, start * 512)), (max(at, end * 512), hole)):
                if lo < hi:
                    f.seek(lo)
                    found[lo] = f.read(hi - lo)
    return b"".join(found[k] for k in sorted(found)), sorted(found)


def put(path, lba, data):
    with open(path, "r+b") as f:
        f.seek(lba * 512)
        f.write(data)


def sectors(path, lba, count):
    with open(path, "rb") as f:
        f.seek(lba * 512)
        return f.read(count * 512)


def tools_keys(down, item, answers):
    """From the main menu to the DOS tools of the list's row down + 1, the item, its answers,
    a shot of the result box, and out."""
    keys = "key Enter\nkey P\n" + (f"key Down {down}\n" if down else "") + "key Enter\nkey 0\n"
    keys += f"key {item}\n" + "".join(f"key {a}\n" for a in answers)
    return keys + "shot result\nkey Enter\nkey Esc\nkey Esc\nkey q\n"


def files_in(directory, image, count, seed):
    """Writes count files of random sizes (one of them in a subdirectory) with mcopy."""
    rng = random.Random(seed)
    names = {}
    subprocess.run(["mmd", "-i", image, "::SUB"], env=session.MTOOLS, check=True,
                   capture_output=True)
    for i in range(count):
        name = f"SUB/F{i}.BIN" if i == count - 1 else f"F{i}.BIN"
        data = rng.randbytes(rng.randrange(1, 300_000))
        host = os.path.join(directory, "in.bin")
        with open(host, "wb") as f:
            f.write(data)
        subprocess.run(["mcopy", "-i", image, host, "::" + name], env=session.MTOOLS, check=True,
                       capture_output=True)
        names[name] = data
    return names


# (a) number: (sfdisk script, the row of the partition in the list, its start and size, the
# cluster size in sectors, an old volume made first).
C = CYLINDER
FORMATS = {
    "01h, 10 MB": (f"start=63, size={21 * C - 63}, type=1\n", 0, 63, 21 * C - 63, 8, False),
    "06h, 200 MB": (f"start=63, size={407 * C - 63}, type=6\n", 0, 63, 407 * C - 63, 8, True),
    "0Eh, 600 MB logical": (
        f"start=63, size={100 * C - 63}, type=6\nstart={100 * C}, size={1221 * C}, type=5\n"
        f"start={100 * C + 63}, size={1221 * C - 63}, type=e\n",
        3, 100 * C + 63, 1221 * C - 63, 32, False),
    "0Ch, 600 MB": (f"start=63, size={100 * C - 63}, type=6\n"
                    f"start={100 * C}, size={1221 * C}, type=c\n",
                    1, 100 * C, 1221 * C, 8, False),
}


def check_format(checks, korvana, what, layout):
    expect = checks.expect
    script, down, start, size, cluster, old_volume = layout
    fat32 = what.startswith("0Ch")
    with session.scratch() as d:
        disk = disk_with(d, script)
        for lba in list(range(start - BAIT, start)) + list(range(start + size, start + size + BAIT)):
            put(disk, lba, bytes([0xA5]) * 510 + b"\x55\xAA")
        if old_volume:
            subprocess.run(["mkfs.fat", "-F", "16", "-s", "64", f"--offset={start}", disk,
                            str(size // 2)], check=True, capture_output=True)
        outside = data_outside(disk, start, start + size)
        answers = ["y", "y"] if old_volume else ["y"]
        r = session.run(korvana, GEOMETRY + ["--disk", disk], tools_keys(down, 2, answers), d)
        expect(r.status == 0, f"{what}: ends normally, not {r.status}: {r.err}")
        expect(any("格 式 化 完 畢！" in line for line in r.text("result")),
               f"{what}: formatted: {r.text('result')[8:16]}")
        expect(data_outside(disk, start, start + size) == outside,
               f"{what}: nothing outside the partition changed")
        status, out = session.fsck(d, disk, start, size, verbose=True)
        expect(status == 0 and "differ" not in out and "wrong" not in out,
               f"{what}: fsck.fat -n -v: {out}")
        expect(f"{cluster * 512} bytes per cluster" in out, f"{what}: the cluster size in fsck")
        image = f"{disk}@@{start * 512}"
        info = subprocess.run(["minfo", "-i", image, "::"], env=session.MTOOLS, capture_output=True,
                              text=True).stdout
        expect(f"cluster size: {cluster} sectors" in info, f"{what}: minfo: {info}")
        if fat32:
            expect(sectors(disk, start + 6, 3) == sectors(disk, start, 3),
                   f"{what}: sectors 6-8 equal 0-2")
            free = struct.unpack("<I", sectors(disk, start + 1, 1)[488:492])[0]
            m = re.search(r"(\d+)/(\d+) clusters", out)
            expect(m is not None and free == int(m.group(2)) - int(m.group(1)),
                   f"{what}: FSInfo free count {free} against fsck.fat's {m and m.group(0)}")
        names = files_in(d, image, 4, what)
        status, out = session.fsck(d, disk, start, size, verbose=True)
        expect(status == 0, f"{what}: fsck.fat -n after mcopy: {out}")
        session.files_round_trip(checks, what, d, image, names)


# (b) what: (sfdisk script, row, start, size, mkfs.fat arguments or None for the quick format,
# sectors to wipe)
RESCUES = {
    "FAT12": (f"start=63, size={16 * C - 63}, type=1\n", 0, 63, 16 * C - 63,
              ["-F", "12", "-R", "1", "-r", "512", "-a"], [0]),
    "FAT12 of 4 KiB clusters": (
        f"start=63, size={24 * C - 63}, type=1\n", 0, 63, 24 * C - 63,
        ["-F", "12", "-s", "8", "-R", "1", "-r", "512", "-a"], [0]),
    "FAT12 of the quick format": (f"start=63, size={21 * C - 63}, type=1\n", 0, 63, 21 * C - 63,
                                  None, [0]),
    "FAT16": (f"start=63, size={407 * C - 63}, type=6\n", 0, 63, 407 * C - 63,
              ["-F", "16", "-s", "8", "-R", "1", "-r", "512", "-a"], [0]),
    "FAT32": (f"start=63, size={100 * C - 63}, type=6\nstart={100 * C}, size={1221 * C}, type=c\n",
              1, 100 * C, 1221 * C, ["-F", "32", "-s", "8", "-R", "32", "-a"], [0, 1, 6, 7]),
}


def check_rescue(checks, korvana, what, layout):
    expect = checks.expect
    script, down, start, size, mkfs, wiped = layout
    with session.scratch() as d:
        disk = disk_with(d, script)
        if mkfs is None:
            r = session.run(korvana, GEOMETRY + ["--disk", disk], tools_keys(down, 2, ["y"]), d)
            expect(r.status == 0, f"format for {what}: ends normally, not {r.status}: {r.err}")
        else:
            subprocess.run(["mkfs.fat", *mkfs, "-h", str(start), f"--offset={start}", disk,
                            str(size // 2)], check=True, capture_output=True)
        image = f"{disk}@@{start * 512}"
        names = files_in(d, image, 6, what)
        for lba in wiped:
            put(disk, start + lba, bytes(512))
        r = session.run(korvana, GEOMETRY + ["--disk", disk], tools_keys(down, 9, ["y"]), d)
        expect(r.status == 0, f"rescue {what}: ends normally, not {r.status}: {r.err}")
        expect(any("嘗 試 修 復 完 畢！" in line for line in r.text("result")),
               f"rescue {what}: done: {r.text('result')[8:16]}")
        status, out = session.fsck(d, disk, start, size, verbose=True)
        expect(status == 0 and "differ" not in out and "wrong" not in out,
               f"rescue {what}: fsck.fat -n: {out}")
        session.files_round_trip(checks, f"rescue {what}", d, image, names)


def main(korvana):
    checks = session.Checks()
    for what, layout in FORMATS.items():
        check_format(checks, korvana, what, layout)
    for what, layout in RESCUES.items():
        check_rescue(checks, korvana, what, layout)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
