"""A save on a block device: the system's partitions of the device follow the new table.

The drive is a loop device with partition scanning (losetup -P) that holds an active partition 1
made by sfdisk; the console adds partition 2 behind it. After the save, /sys/block/loopN/loopNpM
has the start and size of both, the save says that the system read the table, and no restart
reminder comes at the end: (a) with no partition in use, (b) with partition 1 held open, so
that the system refuses to read the table again. Exit status 77 (skipped), saying why, where this system
gives no such device (not root, no loop devices, no partition scanning).
"""

import os
import subprocess
import sys

import session

CYLINDERS, HEADS, SECTORS = 80, 16, 63
CYLINDER = HEADS * SECTORS
GEOMETRY = ["--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]

# On the free block behind partition 1: a primary partition to cylinder 19, then the save (the
# disk is right; not destructive; no boot sector fix; no UNDO file) and out.
KEYS = """\
key Enter
key P
key Down
key Enter
key 1
key 1
key n
key Enter
text 19
key Enter
key Tab
key 9
key y
key n
key n
key n
shot saved
key Enter
key Esc
key Esc
key q
shot end
key Enter
"""
TABLE = f"start=63, size={10 * CYLINDER - 63}, type=83, bootable\n"
WANTED = {1: (63, 10 * CYLINDER - 63), 2: (10 * CYLINDER, 10 * CYLINDER)}


def attach(path):
    r = subprocess.run(["losetup", "-fP", "--show", path], capture_output=True, text=True)
    return r.stdout.strip() if r.returncode == 0 else None


def system_partitions(device):
    """{number: (start, size)} as /sys/block/NAME/NAMEpM has them."""
    name = os.path.basename(device)
    found = {}
    for entry in os.listdir(f"/sys/block/{name}"):
        at = f"/sys/block/{name}/{entry}"
        if os.path.exists(f"{at}/partition"):
            read = lambda f: int(open(f"{at}/{f}").read())
            found[read("partition")] = (read("start"), read("size"))
    return found


def why_skipped(directory):
    if os.geteuid() != 0:
        return "not root: loop devices and their partitions need CAP_SYS_ADMIN"
    if not os.path.exists("/dev/loop-control"):
        return "this system has no loop devices"
    probe = session.image(directory, CYLINDERS * CYLINDER)
    device = attach(probe)
    if device is None:
        return "losetup -P refused a loop device here"
    try:
        name = os.path.basename(device)
        scans = open(f"/sys/block/{name}/partscan").read().strip() == "1"
    except OSError:
        scans = False
    subprocess.run(["losetup", "-d", device], capture_output=True)
    os.remove(probe)
    return None if scans else "this system's loop devices do not take partitions"


def run_case(checks, korvana, what, directory, hold):
    expect = checks.expect
    disk = session.image(directory, CYLINDERS * CYLINDER)
    session.sfdisk(disk, "label: dos\nunit: sectors\n" + TABLE)
    device = attach(disk)
    if device is None:
        expect(False, f"{what}: losetup -P {disk}")
        return
    held = None
    try:
        if hold:
            subprocess.run(["partx", "-a", device], capture_output=True)
            if 1 not in system_partitions(device):
                expect(False, f"{what}: partition 1 before the save: {system_partitions(device)}")
                return
            held = open(f"{device}p1", "rb")
        r = session.run(korvana, GEOMETRY + ["--disk", device], KEYS, directory)
        expect(r.status == 0, f"{what}: ends normally, not {r.status}: {r.err}")
        expect(any("系 統 已 讀 取 新 的 分 區 表" in line for line in r.text("saved")),
               f"{what}: the save says the system read the table: {r.text('saved')}")
        # The reminder would wait for a key: only then is the last shot taken.
        expect(not os.path.exists(os.path.join(directory, "end.txt")),
               f"{what}: no restart reminder at the end")
        expect(system_partitions(device) == WANTED,
               f"{what}: the system's partitions {system_partitions(device)}, not {WANTED}")
    finally:
        if held is not None:
            held.close()
        subprocess.run(["losetup", "-d", device], capture_output=True)


def main(korvana):
    with session.scratch() as d:
        reason = why_skipped(d)
        if reason is not None:
            print(f"skipped: {reason}")
            return 77
        checks = session.Checks()
        for what, hold in (("(a) no partition in use", False), ("(b) partition 1 in use", True)):
            run_case(checks, korvana, what, d, hold)
            os.remove(os.path.join(d, "disk.img"))
        return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
