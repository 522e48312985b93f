"""Moving partitions with their data in the real console, checked with util-linux, dosfstools
and mtools.

FAT16 and FAT32 volumes made by mkfs.fat and filled by mcopy are moved forward and back (into
free blocks smaller than the volume, so that source and target overlap), and an extended
partition with two FAT16 logicals is moved the same way. After each move sfdisk shows the new
starts, fsck.fat -n finds nothing wrong, every file reads back byte for byte and each boot
sector's hidden sectors field holds its partition's new start.
"""

import os
import random
import struct
import subprocess
import sys

import session

CYLINDERS, HEADS, SECTORS = 200, 16, 63
TRACK = SECTORS
CYLINDER = HEADS * SECTORS  # 1008 sectors
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]

# About panel, partition tool, the row of the partition to move, "5. 調整分區", "2. 移動位置",
# the direction, data too, sure, no UNDO file, and again no when it is offered once more (every
# move here overlaps its old place); then out of the tool and the program.
MOVE_KEYS = """\
key Enter
key P
key Down {row}
key Enter
key 5
key 2
key {direction}
key y
key y
key n
key n
shot moved
key Esc
key q
key Enter
"""
FORWARD, BACKWARD = 2, 1


def starts(path):
    """sfdisk --dump: {number: start}."""
    out = subprocess.run(["sfdisk", "--dump", path], check=True, capture_output=True,
                         text=True).stdout
    result = {}
    for line in out.splitlines():
        if " : start=" in line:
            name, fields = line.split(" : ")
            number = int(name.rsplit("img", 1)[1])
            result[number] = int(fields.split("start=")[1].split(",")[0])
    return result


def make_volume(disk, directory, start, sectors, fat, seed):
    """A FAT volume at start, filled with a few files; {name: bytes}."""
    options = ["-F", str(fat)] + (["-s", "1"] if fat == 32 else [])
    subprocess.run(["mkfs.fat"] + options + ["-h", str(start), f"--offset={start}", disk,
                                             str(sectors // 2)], check=True, capture_output=True)
    rng = random.Random(seed)
    files = {}
    subprocess.run(["mmd", "-i", f"{disk}@@{start * 512}", "::/DIR"], check=True,
                   env=session.MTOOLS, capture_output=True)
    for i, size in enumerate([1, 511, 5120, 70000, 400000, 1 << 20]):
        name = f"{'DIR/' if i % 2 else ''}F{i}.BIN"
        files[name] = bytes(rng.getrandbits(8) for _ in range(size))
        local = os.path.join(directory, f"in{i}")
        with open(local, "wb") as f:
            f.write(files[name])
        subprocess.run(["mcopy", "-i", f"{disk}@@{start * 512}", local, "::/" + name],
                       check=True, env=session.MTOOLS, capture_output=True)
    return files


def check_volume(checks, what, disk, directory, start, sectors, files):
    expect = checks.expect
    with open(disk, "rb") as f:
        f.seek(start * 512 + 0x1C)
        hidden = struct.unpack("<I", f.read(4))[0]
    expect(hidden == start, f"{what}: hidden sectors {hidden}, not {start}")
    status, out = session.fsck(directory, disk, start, sectors)
    expect(status == 0, f"{what}: fsck.fat -n: {out}")
    session.files_round_trip(checks, what, directory, f"{disk}@@{start * 512}", files)


def move(checks, what, korvana, disk, directory, row, direction):
    r = session.run(korvana, GEOMETRY + ["--disk", disk],
                    MOVE_KEYS.format(row=row, direction=direction), directory)
    checks.expect(r.status == 0 and r.out.endswith("Bye Bye!\n"), f"{what}: ends normally")
    moved = "\n".join(r.text("moved"))
    checks.expect("錯  誤" not in moved, f"{what}: no error box:\n{moved}")


def check_primary(checks, korvana, fat, first, last, second):
    """Primary 1 on cylinders first-last (a FAT volume), primary 2 from second on."""
    what = f"FAT{fat}"
    start, sectors = first * CYLINDER, (last - first + 1) * CYLINDER
    with session.scratch() as d:
        disk = session.image(d, CYLINDERS * CYLINDER)
        session.sfdisk(disk, "label: dos\nunit: sectors\n"
                       f"start={start}, size={sectors}, type={'b' if fat == 32 else '6'}\n"
                       f"start={second * CYLINDER}, size={(CYLINDERS - second) * CYLINDER}, "
                       "type=83\n")
        files = make_volume(disk, d, start, sectors, fat, fat)
        # Forward into the free block before partition 2, smaller than the volume.
        move(checks, f"{what} forward", korvana, disk, d, 1, FORWARD)
        new = (second - 1 - (last - first)) * CYLINDER
        checks.expect(starts(disk)[1] == new, f"{what} forward: sfdisk {starts(disk)}, not {new}")
        check_volume(checks, f"{what} forward", disk, d, new, sectors, files)
        # Back to the free block at cylinder 0: a partition on head 0 lands on cylinder 1.
        move(checks, f"{what} back", korvana, disk, d, 1, BACKWARD)
        checks.expect(starts(disk)[1] == CYLINDER, f"{what} back: sfdisk {starts(disk)}")
        check_volume(checks, f"{what} back", disk, d, CYLINDER, sectors, files)


def check_extended(checks, korvana):
    """Extended 2 on 20-99 with FAT16 logicals on 20-49 and 50-89, primary 1 from 110 on."""
    with session.scratch() as d:
        disk = session.image(d, CYLINDERS * CYLINDER)
        c = CYLINDER
        session.sfdisk(disk, "label: dos\nunit: sectors\n"
                       f"start={110 * c}, size={90 * c}, type=83\n"
                       f"start={20 * c}, size={80 * c}, type=5\n"
                       f"start={20 * c + TRACK}, size={30 * c - TRACK}, type=6\n"
                       f"start={50 * c + TRACK}, size={40 * c - TRACK}, type=6\n")
        logicals = {5: (20, 30), 6: (50, 40)}  # number: first cylinder, cylinders
        files = {n: make_volume(disk, d, first * c + TRACK, size * c - TRACK, 16, n)
                 for n, (first, size) in logicals.items()}
        # The rows: free 0-19, the extended partition, ...
        for what, direction, shift in (("forward", FORWARD, 10), ("back", BACKWARD, -29)):
            move(checks, f"extended {what}", korvana, disk, d, 1, direction)
            got = starts(disk)
            for n, (first, size) in list(logicals.items()):
                first += shift
                logicals[n] = (first, size)
                start = first * c + TRACK
                checks.expect(got.get(n) == start, f"extended {what}: logical {n} at {got.get(n)}")
                check_volume(checks, f"extended {what}, logical {n}", disk, d, start,
                             size * c - TRACK, files[n])
            checks.expect(got.get(2) == logicals[5][0] * c, f"extended {what}: sfdisk {got}")


def main(korvana):
    checks = session.Checks()
    check_primary(checks, korvana, 16, 20, 49, 60)
    check_primary(checks, korvana, 32, 20, 89, 100)
    check_extended(checks, korvana)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
