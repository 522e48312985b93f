"""The boot menu editor and its install and load dialogs in English, driven by one key script.

The console runs with --lang en on a floppy drive and two hard disks. The script builds a menu
(the floppy entry named without a prompt, entries typed in expert mode), deletes, moves and
inserts entries, goes through every advanced setting, the hidden-partition editor, the install
dialog (floppy, MBR over a LILO mark, a partition placed at the back of a free block) and the
load dialog. Each screenshot must hold no Chinese and only whole boxes; the rows whose texts sit
at fixed columns must read as laid out.
"""

import os
import re
import sys
import unicodedata

import session

CYLINDER = 16 * 63
DISK_SECTORS = 16 * CYLINDER
FLOPPY_BYTES = 1474560

SCRIPT = """\
key Enter
# Add: the floppy, named without a prompt.
key a
shot disk-chooser
key Up
key Enter
# Add: disk 1, partition 1, then disk 2, partition 1.
key a
key Enter
shot partition-chooser
key Enter
shot description
text DOS
key Enter
key a
key Down
key Enter
key Enter
text NT
key Enter
# Expert mode: an entry typed in, disk 1, partition 3.
key e
key a
text Linux
key Enter
shot expert-disk
text 1
key Enter
shot expert-partition
text 3
key Enter
key e
shot panel
# Edit menu: delete asked and refused, a move, an insert in front of entry 2.
key m
key d
key Enter
shot delete
key n
key z
shot move-from
key Down
key Enter
shot move-to
key Down
key Enter
key i
key Down
key Enter
key Enter
key Down
key Enter
text Win
key Enter
key b
# Advanced menu: the three default choices.
key o
key t
shot default-choices
key 1
shot default-pick
key Down
key Enter
shot seconds
text 5
key Enter
shot panel-fixed
key t
key 2
key Enter
shot panel-last
key t
key 3
shot panel-cleared
key t
key 2
text 0
key Enter
shot panel-no-wait
# Virtual keys for entry 1.
key k
key Enter
key a
shot keys
key Alt-Z
# Passwords: the four choices, a set, a mismatch, a clear and a clear of nothing.
key w
shot password-choices
key 1
shot password
text sys
key Enter
shot password-again
text sys
key Enter
key w
key 3
key Enter
text one
key Enter
text two
key Enter
shot password-mismatch
key Enter
key w
key 2
shot password-cleared
key Enter
key w
key 2
shot password-none
key Enter
# The three yes/no settings.
key s
key Enter
shot disk-swap
key n
key h
key Enter
shot same-class
key y
key v
key Enter
shot keep-active
key n
# Hidden partitions of entry 3 on both disks.
key n
shot hidden-pick
key Down 2
key Enter
key Home
key Enter
key Enter
shot hidden-disk1
key Tab
key Down
key Enter
shot hidden-disk2
key Esc
key Esc
key b
# Install: the targets; the floppy refused at its warning.
key g
shot install-targets
key 3
shot install-floppy
text 1
key Enter
shot install-floppy-warning
key n
key Enter
# The MBR of disk 1, which carries a LILO mark: both questions, no UNDO file.
key g
key 2
shot install-disk
key Home
key Enter
shot install-lilo
key y
shot install-confirm
key y
key n
shot install-done
key Enter
# A partition at the back of the free block behind the three partitions.
key g
key 1
key Home
key Enter
shot install-partition
key Down 4
key Enter
shot install-placement
key 2
shot install-partition-confirm
key y
key n
key Enter
# Load: the sources, the floppy and disk questions, the partition just installed.
key l
key y
shot load-sources
key 3
shot load-floppy
key Esc
key l
key y
key 2
shot load-disk
key Esc
key l
key y
key 1
key Home
key Enter
shot load-partition
key End
key Enter
shot loaded
key q
key y
"""

# Rows whose texts are put together at fixed columns, as they must read from the column on
# (right-trimmed, up to the frame's last column).
ROWS = {
    ("panel", 7, 5): "1. * [First floppy]      0       0            ║ Hard disks:     2",
    ("panel", 6, 53): "Floppy drives:  1",
    ("panel-fixed", 4, 53): "Default entry:  2",
    ("panel-fixed", 5, 53): "Countdown:      5",
    ("panel-last", 4, 53): "Default entry:  Last boot",
    ("panel-cleared", 4, 53): "Default entry:  None",
    ("panel-cleared", 5, 53): "Countdown:      Off",
    ("panel-no-wait", 5, 53): "Countdown:      No wait",
    ("expert-disk", 23, 13): "Boot from which disk? (0 = [First floppy])",
    ("default-choices", 23, 13): "1) Fixed entry  2) Last booted      3) No default",
    ("password-choices", 23, 13):
        "1) Set system    2) Clear system  3) Set entry     4) Clear entry",
    ("keys", 23, 13): "Type the keys to record (Alt-Z ends): 1",
    ("hidden-disk1", 23, 13): "[Esc]:Done  [TAB]:Other disk  [↑][↓]◄┘ :Hide/unhide     Hidden: 1",
    ("install-targets", 23, 13): "Install to    1) Partition [20h]    2) MBR       3) Floppy",
    ("install-lilo", 23, 13): "Install to hard disk 1's MBR",
    ("install-partition-confirm", 23, 13): "Install to hard disk 1, partition 4",
    ("install-floppy-warning", 23, 13): "Install to floppy 1",
    ("load-sources", 23, 13): "Load from    1) Partition [20h]    2) MBR       3) Floppy  4) File",
    ("hidden-full", 23, 69): " List full",
}

# The spinner that turns at the cursor, right behind the item of a menu on the message row.
SPINNER = re.compile(r"(?<=\S)[-\\|/](?= )")
BOX = "═║╔╗╚╝╠╣╦╩╬─│┌┐└┘├┤┬┴┼╟╢╤╧╪╫╒╕╘╛╓╖╙╜╞╡"
CORNERS = {"╔": "═", "┌": "─", "╒": "═", "╓": "─"}  # a top left corner and its top edge


# Code page 437's pictures of its control codes, which the screens draw as well.
CP437_PICTURES = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂"


def one_cell(c):
    if c in CP437_PICTURES:
        return True
    try:
        c.encode("cp437")
    except UnicodeEncodeError:
        return False
    return unicodedata.east_asian_width(c) not in "WF"


def cells(line):
    """A text screenshot's row cell by cell: a character of the Big5 glyphs takes its second cell
    too. "│" is in both fonts: in a framed row that falls short of 80 cells, the Big5 one."""
    short = 80 - sum(1 if one_cell(c) else 2 for c in line)
    framed = line.rstrip().endswith(tuple("║│"))
    row = []
    for at, c in enumerate(line):
        wide = not one_cell(c)
        if c == "│" and framed and short > 0 and 0 < at < len(line.rstrip()) - 1:
            wide, short = True, short - 1
        row += [c, "\0"] if wide else [c]
    return (row + [" "] * 80)[:80]


def broken_boxes(lines):
    """The boxes of a screen whose frame is cut: each top left corner must lead right along its
    top edge to a top right corner and down both sides to the bottom corners."""
    grid = [cells(line) for line in lines]

    def at(row, column):
        return grid[row][column] if 0 <= row < len(grid) and 0 <= column < 80 else " "

    broken = []
    for top, line in enumerate(grid):
        for left, corner in enumerate(line):
            if corner not in CORNERS:
                continue
            # A top edge may carry a title.
            right = left + 1
            while right < 80 and at(top, right) not in "╗┐╕╖" + "".join(CORNERS):
                right += 1
            if at(top, right) not in "╗┐╕╖" or at(top, left + 1) != CORNERS[corner]:
                broken.append(f"top edge from ({left + 1}, {top + 1})")
                continue
            bottom = top + 1
            while at(bottom, left) not in "╚└╘╙" and at(bottom, left) in BOX:
                bottom += 1
            if at(bottom, left) not in "╚└╘╙":
                broken.append(f"left side from ({left + 1}, {top + 1})")
                continue
            for row in range(top + 1, bottom):
                if at(row, right) not in BOX:
                    broken.append(f"right side at ({right + 1}, {row + 1})")
                    break
            edge = "".join(at(bottom, c) for c in range(left, right + 1))
            if not all(c in BOX for c in edge) or edge[-1] not in "╝┘╛╜":
                broken.append(f"bottom edge at row {bottom + 1}")
    return broken


def build_disks(directory):
    first = os.path.join(directory, "disk1.img")
    second = os.path.join(directory, "disk2.img")
    for path in (first, second):
        with open(path, "wb") as f:
            f.truncate(DISK_SECTORS * 512)
    session.sfdisk(first, "label: dos\n"
                   f"start=63, size={2 * CYLINDER - 63}, type=6\n"
                   f"start={2 * CYLINDER}, size={2 * CYLINDER}, type=b\n"
                   f"start={4 * CYLINDER}, size={2 * CYLINDER}, type=83\n")
    session.sfdisk(second, f"label: dos\nstart=63, size={2 * CYLINDER - 63}, type=7\n")
    with open(first, "r+b") as f:
        f.seek(6)
        f.write(b"LILO")
    floppy = os.path.join(directory, "floppy.img")
    with open(floppy, "wb") as f:
        f.truncate(FLOPPY_BYTES)
    return ["--floppy", floppy, "--disk", first, "--disk", second]


# A menu file whose entry hides twenty logical partitions of a disk that has them: the
# hidden-partition editor opens with a full list.
FULL_SCRIPT = """\
key Enter
key l
key 4
text full.kvn
key Enter
key o
key n
key Enter
shot hidden-full
key Esc
key b
key q
key y
"""
LOGICALS = 20


def full_list_run(korvana, directory):
    disk = os.path.join(directory, "logicals.img")
    with open(disk, "wb") as f:
        f.truncate((LOGICALS + 2) * CYLINDER * 512)
    layout = f"label: dos\nstart=63, size={CYLINDER - 63}, type=6\n"
    layout += f"start={CYLINDER}, size={LOGICALS * CYLINDER + CYLINDER}, type=5\n"
    for n in range(LOGICALS):
        layout += f"start={(n + 1) * CYLINDER + 63}, size={CYLINDER - 63}, type=83\n"
    session.sfdisk(disk, layout)
    entry = bytearray(106)
    entry[:3] = b"DOS"
    entry[16:18] = bytes([0x80, 1])
    entry[52:52 + 2 * LOGICALS] = b"".join(bytes([0x80, 5 + n]) for n in range(LOGICALS))
    header = bytes([0, 0, 0, 0, 0, 0, 1]) + (-1 & 0xFFFF).to_bytes(2, "little")  # one entry
    with open(os.path.join(directory, "full.kvn"), "wb") as f:
        f.write(b"KVN Boot Manager\x1A\x07\x44\x55\xAA\x00\x20\x01" + header.ljust(37, b"\0")
                + b" " * 30 + bytes(entry))
    return session.run(korvana, ["--lang", "en", "--disk", disk], FULL_SCRIPT, directory)


def shots(script):
    return [line.split()[1] for line in script.splitlines() if line.startswith("shot ")]


def main(korvana):
    checks = session.Checks()
    expect = checks.expect
    with session.scratch() as d:
        runs = {"the editor": (session.run(korvana, ["--lang", "en"] + build_disks(d), SCRIPT, d),
                               SCRIPT),
                "the full list": (full_list_run(korvana, d), FULL_SCRIPT)}
        taken = {}
        for what, (r, script) in runs.items():
            expect(r.status == 0, f"{what}: the script runs to the end ({r.status}) {r.err}")
            for shot in shots(script):
                taken[shot] = r
                lines = session.without_spinner(r.text(shot))
                untranslated = [line.rstrip() for line in session.untranslated(lines)]
                expect(not untranslated, f"{shot}: untranslated:\n" + "\n".join(untranslated))
                broken = broken_boxes(lines)
                expect(not broken, f"{shot}: broken boxes: {broken}")
        for (shot, row, column), text in ROWS.items():
            line = "".join(cells(SPINNER.sub(" ", taken[shot].row(shot, row)))[column - 1:79])
            line = line.replace("\0", "").rstrip()
            expect(line == text, f"{shot} row {row}: {line!r}")
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
