"""The boot objects of the partition tool in the real console, on a disk util-linux made.

A sparse 9 GiB image (beyond the 8.4 GB of CHS addressing) partitioned by fdisk in its DOS mode
(which puts every EBR on the first sector of a track, as DOS did) with two primaries and an
extended partition holding two logicals, one of them beyond cylinder 1023, every volume made by
mkfs.fat, and two old FAT boot sectors planted with dd: one on head 0 of cylinder 5, inside
partition 1, one on head 2 of cylinder 1100, in the extended partition's free space.
(a) the search lists the MBR, both EBRs, every boot sector and both planted sectors, on the screen
and in its file; (b) the removal changes exactly bytes 510-511 of the planted sectors, the table
reads as before in sfdisk and every volume checks clean; (c) with the second EBR unsigned the
removal is refused and nothing changes.
"""

import os
import subprocess
import sys

import session

CYLINDERS, HEADS, SECTORS = 1174, 255, 63
C = HEADS * SECTORS
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
IMAGE_BYTES = 9 << 30

# number: (first sector, last sector) as fdisk is told; every volume a FAT16 one.
VOLUMES = {1: (63, 10 * C - 1), 2: (10 * C, 12 * C - 1), 5: (20 * C + 63, 22 * C - 1),
           6: (1050 * C + 63, 1052 * C - 1)}
EXTENDED = (20 * C, CYLINDERS * C - 1)
PLANTED = {5 * C: b"MSDOS5.0", 1100 * C + 2 * SECTORS: b"MSWIN4.1"}
SECOND_EBR = 1050 * C

# What the search reports, in order: position, then the kind and its information.
FOUND = [
    "   0 ---   0 --- 分區表   => [ 主要 ]",
    "   0 ---   1 --- 引導扇區 => [ mkfs.fat ]",
    "   5 ---   0 --- 引導扇區 => [ MSDOS5.0 ]",
    "  10 ---   0 --- 引導扇區 => [ mkfs.fat ]",
    "  20 ---   0 --- 分區表   => [ 邏輯 ]",
    "  20 ---   1 --- 引導扇區 => [ mkfs.fat ]",
    "1050 ---   0 --- 分區表   => [ 邏輯 ]",
    "1050 ---   1 --- 引導扇區 => [ mkfs.fat ]",
    "1100 ---   2 --- 引導扇區 => [ MSWIN4.1 ]",
]

# Virtual time for any key check of a scan that asks the script on: none is a key.
PADDING = "wait 0.001\n" * 40
INTO_OBJECTS = "key Enter\nkey P\n{after_read}key Tab\nkey 4\n"
LEAVE = "key Esc\nkey Esc\nkey q\n"


def make_disk(directory):
    path = session.image(directory, IMAGE_BYTES // 512)
    commands = ["o"]
    for number in (1, 2):
        first, last = VOLUMES[number]
        commands += ["n", "p", str(number), str(first), str(last)]
    commands += ["n", "e", "3", str(EXTENDED[0]), str(EXTENDED[1])]
    for number in (5, 6):
        first, last = VOLUMES[number]
        commands += ["n", "l", str(first), str(last)]
    for number in (1, 2, 5, 6):
        commands += ["t", str(number), "6"]
    commands.append("w")
    subprocess.run(["fdisk", "-c=dos", "-H", str(HEADS), "-S", str(SECTORS), path],
                   input=("\n".join(commands) + "\n").encode(), check=True, capture_output=True)
    for first, last in VOLUMES.values():
        subprocess.run(["mkfs.fat", "-F", "16", "-h", str(first), f"--offset={first}", path,
                        str((last - first + 1) // 2)], check=True, capture_output=True)
    with open(path, "r+b") as f:
        f.seek(VOLUMES[2][0] * 512)
        boot = f.read(512)
    for lba, oem in PLANTED.items():
        sector = boot[:3] + oem + boot[11:]
        subprocess.run(["dd", f"of={path}", "bs=512", f"seek={lba}", "conv=notrunc",
                        "status=none"], input=sector, check=True)
    return path


def dump(path):
    return subprocess.run(["sfdisk", "--dump", path], check=True, capture_output=True,
                          text=True).stdout


def sparse_copy(path, directory):
    copy = os.path.join(directory, "copy.img")
    subprocess.run(["cp", "--sparse=always", path, copy], check=True)
    return copy


def changed_bytes(path, copy):
    """cmp -l over the data the two sparse files hold: the 0-based offsets that differ."""
    ranges = []
    for start, stop in sorted(session.data_ranges(path) + session.data_ranges(copy)):
        if ranges and start <= ranges[-1][1]:
            ranges[-1] = (ranges[-1][0], max(ranges[-1][1], stop))
        else:
            ranges.append((start, stop))
    changed = set()
    for start, stop in ranges:
        out = subprocess.run(["cmp", "-l", f"--ignore-initial={start}", f"--bytes={stop - start}",
                              path, copy], capture_output=True, text=True).stdout
        changed |= {start + int(line.split()[0]) - 1 for line in out.splitlines()}
    return changed


def volumes_clean(checks, directory, path, what):
    for number, (first, last) in VOLUMES.items():
        status, out = session.fsck(directory, path, first, last - first + 1)
        checks.expect(status == 0, f"{what}: fsck.fat -n of volume {number}: {out}")


def shown(lines, text):
    return any(text in line for line in lines)


def check_search(checks, korvana, directory, path):
    """(a) the search, heads 0-2, into a file."""
    keys = (INTO_OBJECTS.format(after_read="") + "key 1\nkey y\ntext scan.txt\nkey Enter\nkey n\n"
            + PADDING + "shot search\nkey Enter\n" + LEAVE)
    r = session.run(korvana, GEOMETRY + ["--disk", path], keys, directory)
    checks.expect(r.status == 0, f"(a) ends normally, not {r.status}: {r.err}")
    screen = r.text("search")
    for line in FOUND:
        checks.expect(shown(screen, line), f"(a) on the screen: {line}")
    checks.expect(shown(screen, "搜 尋 完 畢 ！"), "(a) the search is done")
    with open(os.path.join(directory, "scan.txt"), "rb") as f:
        report = f.read().decode("big5")
    expected = (f"\nnHD(1),  CHS({CYLINDERS}, {HEADS}, {SECTORS}),  Work_H.D(1)\n\n"
                "磁柱位置   磁頭    種類        其它資訊\n" + "-" * 50 + "\n"
                + "".join(line + "\n" for line in FOUND) + "\n搜 尋 完 畢 ！\n")
    checks.expect(report == expected, f"(a) the report file:\n{report}")


def check_removal(checks, korvana, directory, path):
    """(b) the removal, every head, against a copy of the image."""
    copy = sparse_copy(path, directory)
    table = dump(path)
    keys = (INTO_OBJECTS.format(after_read="") + "key 2\nkey y\nkey y\n" + PADDING
            + "shot removed\nkey Enter\n" + LEAVE)
    r = session.run(korvana, GEOMETRY + ["--disk", path], keys, directory)
    checks.expect(r.status == 0, f"(b) ends normally, not {r.status}: {r.err}")
    screen = r.text("removed")
    checks.expect(sum(line.count("︿已刪除︿") for line in screen) == 2, "(b) two removed")
    want = {lba * 512 + offset for lba in PLANTED for offset in (510, 511)}
    got = changed_bytes(path, copy)
    checks.expect(got == want, f"(b) changed bytes {sorted(got)}, not {sorted(want)}")
    checks.expect(dump(path) == table, "(b) sfdisk --dump is unchanged")
    volumes_clean(checks, directory, path, "(b)")
    os.remove(copy)


def check_refusal(checks, korvana, directory, path):
    """(c) an unsigned EBR: the tool reports the cut chain, the removal is refused."""
    with open(path, "r+b") as f:
        f.seek(SECOND_EBR * 512 + 510)
        f.write(b"\0\0")
    copy = sparse_copy(path, directory)
    keys = (INTO_OBJECTS.format(after_read="shot cut\nkey Enter\n") + "key 2\nkey y\n"
            + "shot refused\nkey Enter\n" + LEAVE)
    r = session.run(korvana, GEOMETRY + ["--disk", path], keys, directory)
    checks.expect(r.status == 0, f"(c) ends normally, not {r.status}: {r.err}")
    checks.expect(shown(r.text("cut"), "分區表內容發現錯誤，切除其餘分區！"), "(c) the cut chain")
    checks.expect(shown(r.text("refused"), "拒 絕 清 除 殘 餘 開 機 物 件 ！"), "(c) refused")
    checks.expect(changed_bytes(path, copy) == set(), "(c) the image is unchanged")


def main(korvana):
    checks = session.Checks()
    with session.scratch() as d:
        path = make_disk(d)
        check_search(checks, korvana, d, path)
        check_removal(checks, korvana, d, path)
        check_refusal(checks, korvana, d, path)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
