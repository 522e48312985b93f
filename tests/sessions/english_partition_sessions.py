"""The partition tool in English: its screens, menus and dialogs, whole and without Chinese.

(a) With --lang en, a walk through the disk chooser, the list, both menus and the dialogs they
open shows no line of the tool in Chinese, and every frame and box stays whole. (b) A save on a
--read-only drive says, in either language, that the drive is read-only, and the image stays as
it was.
"""

import glob
import os
import re
import sys

import session

GEOMETRY = ["--geometry", "80,16,63"]
CYLINDER = 16 * 63
# Primary 1 (FAT16, active) on cylinders 0-9, the extended partition on 10-49 with logical 5 on
# 10-19, free cylinders 50-79.
LAYOUT = ("label: dos\nunit: sectors\n"
          "start=63, size=10017, type=6, bootable\n"
          "start=10080, size=40320, type=5\n"
          "start=10143, size=10017, type=83\n")

# The walk: each shot is a screen or dialog of the tool; "message" shots show a box.
WALK = """\
key Enter
key P
shot chooser
key Enter
shot list
key Enter
shot row_menu
key Esc
key Enter
key 5
shot adjust
key 1
shot resize_warning
key Enter
shot resize
key Esc
key Enter
key 5
key 2
shot move
key Esc
key Enter
key 5
key 3
shot start_head_warning
key Enter
shot start_head
key Esc
key Enter
key Enter
key 3
shot system_id
key Esc
key Enter
key 4
shot delete
key n
key Enter
key 6
shot swap
key Esc
key Enter
key Down 2
key Enter
key 1
shot create_kind
key 1
shot create_whole
key n
shot create_size
key Esc
key Tab
shot tools
key 6
shot fat32
key y
key Tab
key 4
shot objects
key 3
shot reload
key n
key Enter
key Tab
key 4
key 1
shot objects_file
key n
shot objects_heads
key n
shot objects_done
key Enter
key Tab
key 2
shot reset
key n
key Tab
key 7
shot rebuild
key n
key Enter
key Tab
key 9
shot save_unchanged
key n
key Enter
key Esc
key Esc
key q
"""

# Hide partition 1, then save from the tools menu: the right disk, no UNDO file.
READ_ONLY_SAVE = """\
key Enter
key P
key Enter
key 9
key Tab
key 9
key y
key n
shot refused
key Enter
key Esc
key n
key y
key Esc
key q
key Enter
"""

CHINESE = re.compile(r"[\u3000-\u9fff\uff00-\uffef][\u3000-\u9fff\uff00-\uffef ]*")
SOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")


def literals_of_other_parts():
    """The Chinese of the string literals that other parts of the console still hold in their
    own sources rather than in the catalogue: the tool shows them (box titles, type names) in
    Chinese until those parts have their English."""
    texts = []
    for path in glob.glob(os.path.join(SOURCES, "**", "*.*"), recursive=True):
        relative = os.path.relpath(path, SOURCES)
        if relative.startswith(("text" + os.sep, "partition" + os.sep)):
            continue
        if path.endswith((".h", ".cpp")):
            with open(path, encoding="utf-8") as f:
                texts += re.findall(r'"((?:[^"\\\n]|\\.)*)"', f.read())
    return "\n".join(texts)


# The characters that the tool's screens draw from the BIOS font, one cell each: frames, the
# active mark, the arrows and the Enter sign; any other character outside ASCII is a Big5 one,
# two cells wide.
ROM_FONT = set("║╔╗╚╝╠╣═╦╩♥◄┘↑↓")


def cells(line):
    """The line as one entry a screen cell."""
    out = []
    for c in line:
        out.append(c)
        if ord(c) >= 0x80 and c not in ROM_FONT:
            out.append("")
    return out


def frame_broken(lines):
    """The rows whose outer frame is not where the tool draws it, from (1, 1) to (80, 24)."""
    broken = []
    for row, line in enumerate(lines[:24], 1):
        c = cells(line)
        ends = {1: "╔╗", 24: "╚╝"}.get(row, None)
        if len(c) != 80:
            broken.append(row)
        elif ends is not None and (c[0], c[79]) != (ends[0], ends[1]):
            broken.append(row)
        elif ends is None and (c[0] not in "║╠" or c[79] not in "║╣"):
            broken.append(row)
    return broken


def box_broken(lines):
    """A message box's rows (9-16) whose sides are not at columns 22 and 61."""
    sides = {9: "╔╗", 11: "╠╣", 16: "╚╝"}
    broken = []
    for row in range(9, 17):
        c = cells(lines[row - 1])
        left, right = sides.get(row, "║║")
        if len(c) < 61 or (c[21], c[60]) != (left, right):
            broken.append(row)
    return broken


BOXES = {"start_head_warning", "delete", "create_whole", "reload", "objects_file",
         "objects_heads", "reset", "rebuild", "save_unchanged"}

# A few English texts that each shot must show: the screen is the one the walk meant.
SHOWN = {
    "chooser": "Disk      Cylinders     Size",
    "list": "Start cyl   End cyl",
    "row_menu": "2. Deactivate",
    "adjust": "3.  Start head",
    "resize_warning": "be sure to defragment the whole disk first",
    "resize": "End cyl:",
    "move": "1.  Against the one before",
    "start_head_warning": "Use this only if you really need it!",
    "start_head": "[Esc]:Cancel/[+]:Up/[-]:Down/[Enter]:OK:",
    "system_id": "Enter the system ID:",
    "delete": "Delete this partition?",
    "swap": "Swap partition 1 with which partition?",
    "create_kind": "1.   Primary partition",
    "create_whole": "Use the whole free block?",
    "create_size": "You may type a size as +SIZE",
    "tools": "0. Switch disk",
    "fat32": "Use the FAT32 file system?",
    "objects": "3.   Reload logical chain",
    "reload": "Reload the logical partitions?",
    "objects_file": "Save the results to a file?",
    "objects_heads": "Search every head of each cylinder?",
    "objects_done": "Search done!",
    "reset": "Reset the partition table?",
    "rebuild": "Rebuild the work disk's MBR?",
    "save_unchanged": "Nothing has changed. Save anyway?",
}


def check_walk(checks, korvana):
    """(a) every screen of the walk in English, whole."""
    expect = checks.expect
    others = literals_of_other_parts()
    with session.scratch() as d:
        disk = session.image(d, 80 * CYLINDER)
        session.sfdisk(disk, LAYOUT)
        second = os.path.join(d, "second.img")
        with open(second, "wb") as f:
            f.truncate(80 * CYLINDER * 512)
        r = session.run(korvana, ["--lang", "en"] + GEOMETRY + ["--disk", disk] + GEOMETRY
                        + ["--disk", second], WALK, d)
        expect(r.status == 0, f"(a) the walk ends normally, not {r.status}: {r.err}")
        for shot, text in SHOWN.items():
            lines = r.text(shot)
            expect(any(text in line for line in lines), f"(a) {shot} shows {text!r}")
            left = [line for line in session.untranslated(lines)
                    if any(piece.strip() not in others for piece in CHINESE.findall(line))]
            expect(not left, f"(a) {shot} has no untranslated line: {left}")
            if shot != "system_id":  # the list of known IDs takes the whole screen
                expect(not frame_broken(lines), f"(a) {shot}: frame rows {frame_broken(lines)}")
            if shot in BOXES:
                expect(not box_broken(lines), f"(a) {shot}: box rows {box_broken(lines)}")


def check_read_only_save(checks, korvana):
    """(b) the save on a read-only drive, in both languages."""
    expect = checks.expect
    for language, says in (("en", "This hard disk is read-only:"), ("zh", "此 硬 盤 是 唯 讀 的，")):
        with session.scratch() as d:
            disk = session.image(d, 80 * CYLINDER)
            session.sfdisk(disk, LAYOUT)
            with open(disk, "rb") as f:
                before = f.read()
            r = session.run(korvana, ["--lang", language] + GEOMETRY + ["--read-only", "--disk",
                                                                         disk], READ_ONLY_SAVE, d)
            expect(r.status == 0, f"(b) {language}: ends normally, not {r.status}: {r.err}")
            box = r.text("refused")[11:13]
            expect(says in box[0], f"(b) {language}: the box says the drive is read-only: {box}")
            expect(not box_broken(r.text("refused")), f"(b) {language}: the box is whole")
            with open(disk, "rb") as f:
                expect(f.read() == before, f"(b) {language}: the image is unchanged")


def main(korvana):
    checks = session.Checks()
    check_walk(checks, korvana)
    check_read_only_save(checks, korvana)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
