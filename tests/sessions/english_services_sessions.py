"""The FAT tools, the sector editor, the surface test and UNDO files with --lang en.

Every screen and dialog of these tools is shot: the part of the screen each one draws holds no
Chinese, and its frame is whole (corners and sides where the box starts and ends). The
surface test's report file and a saved cluster chain are written too: the report is in English.
"""

import os
import subprocess
import sys
import unicodedata

import session

CYLINDERS, HEADS, SECTORS = 80, 16, 63
CYLINDER = HEADS * SECTORS
ENGLISH = ["--lang", "en", "--geometry", f"{CYLINDERS},{HEADS},{SECTORS}"]
START, SIZE = SECTORS, 20 * CYLINDER - SECTORS  # FAT16 on cylinders 0-19
BIG = bytes(range(256)) * 40  # five 2 KiB clusters

# The parts of the screen that the shots show, as (top, left, bottom, right) cells, 1-based.
# A message box's title and keys are the box's own; its rows of text are the tool's.
MESSAGE = (23, 13, 23, 78)
DOS_MENU = (3, 35, 21, 62)
BOX = (12, 23, 14, 60)
EDITOR = (4, 2, 21, 79)  # below the tool's header
PHYSICAL_MENU = (4, 23, 7, 47)
SURFACE_MENU = (7, 23, 10, 54)
SURFACE_RANGE, SURFACE_LIST, SURFACE_LEGEND = (2, 2, 2, 54), (4, 64, 18, 79), (19, 2, 21, 79)
SAFE_TABLE = (5, 20, 18, 61)
UNDO_MENU = (13, 23, 16, 58)
# The frame around each part that has one.
FRAMES = {DOS_MENU: DOS_MENU, BOX: (9, 22, 16, 61), PHYSICAL_MENU: PHYSICAL_MENU,
          SURFACE_MENU: SURFACE_MENU, SAFE_TABLE: SAFE_TABLE, UNDO_MENU: UNDO_MENU}

TOOLS = "key Enter\nkey P\nkey Enter\nkey 0\n"  # the FAT tools of the first partition

FAT_SCRIPT = TOOLS + """shot fat_menu
key 1
shot fat_recover
key y
shot fat_size_right
key Enter
key 3
shot fat_boot
key Esc
key 4
shot fat_fat1
key Esc
key 6
shot fat_root
key Esc
key 7
shot fat_cluster
text 2
key Enter
key Esc
shot fat_chain_end
key Enter
key 7
text 3
key Enter
key Esc
shot fat_chain_next
key n
key 8
text 3
key Enter
text chain.bin
key Enter
key 9
shot fat_rescue
key y
shot fat_sound
key Enter
key A
shot fat_verified
key Enter
key B
key Esc
shot fat_search_direction
key p
shot fat_search_done
key Enter
key C
shot fat_search_name
key Esc
key E
shot fat_copy
key y
shot fat_copied
key Enter
key 2
shot fat_format
key y
shot fat_format_danger
key y
shot fat_formatted
key Enter
key Esc
key Down
key Enter
key 0
key 2
shot fat_wrong_size
key Enter
key Esc
key Esc
key q
"""

SECTOR_SCRIPT = """key Enter
key P
key Tab
key 1
shot sector_menu
key Enter
shot sector_hex
key e
shot sector_edit
text 41
key Esc
shot sector_save
key n
key e
key Up
shot sector_edit_ended
key Enter
key f
shot sector_fill
text 00
key Enter
shot sector_fill_count
text 1
key Enter
shot sector_overwrite
key n
key Enter
key s
text mbr.bin
key Enter
shot sector_save_count
key Enter
key r
text mbr.bin
key Enter
shot sector_restore_offset
key Enter
key y
shot sector_restore_count
key Esc
key Enter
key Esc
key Esc
key Esc
key q
"""

SURFACE_SCRIPT = """key Enter
key P
key Tab
key 3
shot surface_menu
key 1
shot surface_question
key y
shot surface_save
key y
text report.txt
key Enter
shot surface_bad
key Enter
shot surface_table
key Esc
key Esc
key q
"""

UNDO_SCRIPT = """key Enter
key P
key Tab
key 8
shot undo_menu
key 1
text backup.und
key Enter
shot undo_written
key Enter
key Tab
key 8
key 2
text backup.und
key Enter
shot undo_restore
key y
shot undo_restored
key Enter
key Enter
key 2
key Tab
key 9
shot undo_save
key y
shot undo_offer
key y
text save.und
key Enter
shot undo_go_on
key n
key Enter
key Esc
key n
key y
key q
"""

OTHER_DISK_SCRIPT = """key Enter
key P
key Tab
key 8
key 2
text save.und
key Enter
key y
shot undo_other_disk
key n
key Enter
key Esc
key y
key q
"""

# Shot: the parts it draws. The message line is checked wherever a tool writes on it.
SHOTS = {
    "fat_menu": [DOS_MENU], "fat_recover": [BOX], "fat_size_right": [BOX],
    "fat_boot": [EDITOR, MESSAGE], "fat_fat1": [EDITOR], "fat_root": [EDITOR, MESSAGE],
    "fat_cluster": [DOS_MENU, MESSAGE], "fat_chain_end": [BOX], "fat_chain_next": [BOX],
    "fat_rescue": [BOX], "fat_sound": [BOX], "fat_verified": [BOX],
    "fat_search_direction": [BOX], "fat_search_name": [DOS_MENU, MESSAGE],
    "fat_search_done": [BOX], "fat_copy": [BOX],
    "fat_copied": [BOX], "fat_format": [BOX], "fat_format_danger": [BOX],
    "fat_formatted": [BOX], "fat_wrong_size": [BOX],
    "sector_menu": [PHYSICAL_MENU], "sector_hex": [EDITOR, MESSAGE],
    "sector_edit": [EDITOR, MESSAGE], "sector_save": [BOX], "sector_edit_ended": [BOX],
    "sector_fill": [EDITOR, MESSAGE], "sector_fill_count": [EDITOR, MESSAGE],
    "sector_overwrite": [BOX], "sector_save_count": [EDITOR, MESSAGE],
    "sector_restore_offset": [EDITOR, MESSAGE], "sector_restore_count": [EDITOR, MESSAGE],
    "surface_menu": [SURFACE_MENU], "surface_question": [BOX], "surface_save": [BOX],
    "surface_bad": [SURFACE_RANGE, SURFACE_LIST, SURFACE_LEGEND, BOX],
    "surface_table": [SAFE_TABLE],
    "undo_menu": [UNDO_MENU], "undo_written": [BOX], "undo_restore": [BOX],
    "undo_restored": [BOX], "undo_offer": [BOX], "undo_go_on": [BOX],
    "undo_other_disk": [BOX],
}


def cells(line):
    """A text screenshot's row as its 80 cells: a wide character fills two, the second None."""
    row = []
    for c in line:
        row.append(c)
        if unicodedata.east_asian_width(c) in "WF" or c in "◎■←→":
            row.append(None)
    return row + [" "] * (80 - len(row))


def part(lines, area):
    """The text of an area of a shot, row by row."""
    top, left, bottom, right = area
    return ["".join(c for c in cells(lines[r - 1])[left - 1:right] if c is not None)
            for r in range(top, bottom + 1)]


def frame_faults(lines, area):
    """Where the double frame around an area is broken: a missing corner or side."""
    top, left, bottom, right = area
    grid = [cells(lines[r - 1]) for r in range(top, bottom + 1)]
    faults = []
    corners = {(0, left): "╔", (0, right): "╗", (-1, left): "╚", (-1, right): "╝"}
    for (r, c), want in corners.items():
        if grid[r][c - 1] != want:
            faults.append(f"corner {want} at row {top if r == 0 else bottom}, column {c}")
    for i, row in enumerate(grid[1:-1], start=top + 1):
        if row[left - 1] not in ("║", "╠") or row[right - 1] not in ("║", "╣"):
            faults.append(f"side at row {i}: {row[left - 1]!r} {row[right - 1]!r}")
    return faults


def check_shots(checks, run):
    for shot, areas in SHOTS.items():
        if not os.path.exists(os.path.join(run.directory, shot + ".txt")):
            continue
        lines = run.text(shot)
        for area in areas:
            left = session.untranslated(part(lines, area))
            checks.expect(not left, f"{shot}: untranslated {left}")
            if area in FRAMES:
                faults = frame_faults(lines, FRAMES[area])
                checks.expect(not faults, f"{shot}: the frame {faults}")


def make_disk(directory):
    """A FAT16 volume with a file of one cluster, one of five and a long name; behind it a
    FAT32 partition too small for FAT32."""
    disk = session.image(directory, CYLINDERS * CYLINDER)
    session.sfdisk(disk, f"label: dos\nunit: sectors\nstart={START}, size={SIZE}, type=4\n"
                   f"start={20 * CYLINDER}, size={20 * CYLINDER}, type=b\n")
    subprocess.run(["mkfs.fat", "-F", "16", "-s", "4", "-n", "KORVANA", "-h", str(START),
                    f"--offset={START}", disk, str(SIZE // 2)], check=True, capture_output=True)
    volume = f"{disk}@@{START * 512}"
    for name, data in (("NOTE.TXT", b"x" * 1234), ("BIG.BIN", BIG),
                       ("A long file name.txt", b"y" * 10)):
        path = os.path.join(directory, "source")
        with open(path, "wb") as f:
            f.write(data)
        subprocess.run(["mcopy", "-i", volume, path, "::" + name], check=True,
                       env=session.MTOOLS, capture_output=True)
    return disk


def run_in(checks, korvana, name, arguments, script, prepare):
    """One run in a folder of its own, its screens checked: their texts, the shots taken and the
    files it wrote."""
    with session.scratch() as d:
        disk = prepare(d)
        r = session.run(korvana, ENGLISH + arguments + ["--disk", disk], script, d)
        checks.expect(r.status == 0, f"{name} ends normally: {r.status} {r.err}")
        check_shots(checks, r)
        shot = {s for s in SHOTS if os.path.exists(os.path.join(d, s + ".txt"))}
        files = {}
        for f in ("chain.bin", "report.txt"):
            if os.path.exists(os.path.join(d, f)):
                with open(os.path.join(d, f), "rb") as file:
                    files[f] = file.read()
        texts = {s: "\n".join(r.text(s)) for s in shot}
        return texts, shot, files


def main(korvana):
    checks = session.Checks()
    texts, shots, files = run_in(checks, korvana, "the FAT tools", [], FAT_SCRIPT, make_disk)
    checks.expect(files.get("chain.bin", b"")[:len(BIG)] == BIG, "the saved chain holds BIG.BIN")
    root = texts.get("fat_root", "")
    for want in ("Name      Ext   Type       Size  Date       Time     Cluster  R H S V D A",
                 "NOTE      TXT   File       1234", "KORVANA         Vol           0",
                 "A long file n   Long name Seq.", "<unused>"):
        checks.expect(want in root, f"the directory display shows {want!r}")
    boot = texts.get("fat_boot", "")
    checks.expect("Bytes per sector:  512" in boot and "Volume label:  KORVANA" in boot,
                  "the boot sector fields line up on their values")

    shots |= run_in(checks, korvana, "the sector editor", [], SECTOR_SCRIPT, make_disk)[1]

    bad = ["--bad-sectors", f"{30 * CYLINDER}-{30 * CYLINDER + SECTORS - 1}"]
    _, shot, files = run_in(checks, korvana, "the surface test", bad, SURFACE_SCRIPT, make_disk)
    shots |= shot
    report = files.get("report.txt", b"").decode("ascii", "replace")
    checks.expect(report.startswith("Bad cyl.  Head\n================\n     30      0\n"),
                  f"the report lists the bad track: {report[:60]!r}")
    checks.expect("------------- Safe areas -------------\nNo.     From      To"
                  "        Safe size\n" in report, f"the report's safe areas: {report!r}")

    def backed_up_elsewhere(d):
        """A disk whose table is not the one that the save of the UNDO run wrote."""
        disk = make_disk(d)
        session.run(korvana, ENGLISH + ["--disk", disk], UNDO_SCRIPT, d)
        session.sfdisk(disk, f"label: dos\nunit: sectors\nstart={CYLINDER}, size={CYLINDER}\n")
        return disk

    shots |= run_in(checks, korvana, "the UNDO files", [], UNDO_SCRIPT, make_disk)[1]
    shots |= run_in(checks, korvana, "a restore on another disk", [], OTHER_DISK_SCRIPT,
                    backed_up_elsewhere)[1]
    missing = sorted(set(SHOTS) - shots)
    checks.expect(not missing, f"every screen was shot: {missing} missing")
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
