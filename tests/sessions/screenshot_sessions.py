"""Screenshots whose picture and text form show the same screen, cell for cell.

Usage: screenshot_sessions.py KORVANA SCREENSHOT_CHECK

The console runs headless through its screens (the start box, the main page, the partition tool
on a disk with a table, its partition menu and its tools menu, the help screen) and each shot is
given to the checker, which draws every character of the text from the glyph tables and the BIOS
font and compares it with the picture's cells.
"""

import os
import subprocess
import sys

import session

SCREENS = """shot start
key Enter
shot main
key P
shot tool
key Enter
shot partition_menu
key Esc
key Tab
shot tools_menu
key Esc
key Esc
"""


def check(checker, directory, shots):
    done = subprocess.run([checker] + [os.path.join(directory, shot) for shot in shots],
                          capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def main(korvana, checker):
    checks = session.Checks()
    expect = checks.expect

    with session.scratch() as d:
        disk = session.image(d, 40 * 2048)
        session.sfdisk(disk, "label: dos\n,10M,6\n,,83\n")
        r = session.run(korvana, ["--disk", disk], SCREENS, d)
        shots = ["start", "main", "tool", "partition_menu", "tools_menu"]
        expect(all(os.path.exists(os.path.join(d, shot)) for shot in shots), "every shot taken")
        status, report = check(checker, d, shots)
        expect(status == 0, "each shot's text shows what its picture shows:\n" + report)
        # The tools menu's right edge covers the left half of "：" in "磁柱："; the half that is
        # left shows as a blank, not as the trail byte's BIOS character.
        expect(r.row("tools_menu", 2).startswith("║ ╔══════════════════╗ 81 "),
               "half of a wide character under a box reads as a blank: " + r.row("tools_menu", 2))

    with session.scratch() as d:
        r = session.run(korvana, ["--disk", session.image(d), "/?"], "shot help\nkey Enter\n", d)
        status, report = check(checker, d, ["help"])
        expect(status == 0, "the help screen's text shows what its picture shows:\n" + report)

    with session.scratch() as d:
        status, report = check(checker, d, ["missing"])
        expect(status == 2, "a screenshot that is not there cannot be checked: " + report)

    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
