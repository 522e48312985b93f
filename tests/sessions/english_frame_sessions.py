"""The frame in English: help, about, main page and its menus, message boxes and dialogs, with
every box whole where the Chinese one stands, and the same keys giving the Chinese screens."""

import os
import sys
import unicodedata

import session

# The boot menu summary at the top of the right panel belongs to the boot menu editor.
PANEL = (53, 4, 79, 7)
MAIN_FRAME = (1, 1, 80, 24)
MESSAGE_BOX = (22, 9, 61, 16)
ABOUT_BOX = (11, 9, 69, 17)
POSITION_PANEL = (24, 9, 52, 17)

MAIN_SCRIPT = ("shot about\nkey Enter\nshot main\nkey E\nshot expert\nkey E\n"
               "key A\nkey Enter\nkey Enter\ntext DOS\nkey Enter\nshot added\n"
               "key M\nshot edit\nkey B\nkey O\nshot advanced\nkey B\n"
               "key F5\nshot shell\nkey n\nkey U\nshot clear\nkey n\n"
               "key S\nshot name\ntext disk.img\nkey Enter\nshot drive\nkey Enter\nkey Esc\n"
               "key Q\nshot discard\nkey y\n")
MAIN_SHOTS = ["main", "expert", "added", "edit", "advanced", "shell", "clear", "name", "drive",
              "discard"]
MAIN_BOXES = {"shell": 2, "clear": 1, "drive": 2, "discard": 1}  # text rows of each box


def cells(line):
    """A text row as its 80 screen cells: a wide character fills two, the second None."""
    row = []
    for c in line:
        row.append(c)
        if unicodedata.east_asian_width(c) in "WF":
            row.append(None)
    return row + [" "] * (80 - len(row))


def at(lines, column, row):
    return cells(lines[row - 1])[column - 1]


def text_in(lines, left, top, right, bottom):
    """The text of a rectangle, row by row (1-based, inclusive)."""
    return ["".join(c for c in cells(lines[row - 1])[left - 1:right] if c is not None)
            for row in range(top, bottom + 1)]


def without(lines, left, top, right, bottom):
    """The rows with a rectangle blanked."""
    out = []
    for row, line in enumerate(lines, 1):
        row_cells = cells(line)
        if top <= row <= bottom:
            row_cells[left - 1:right] = [" "] * (right - left + 1)
        out.append("".join(c for c in row_cells if c is not None))
    return out


def box_whole(lines, left, top, right, bottom):
    """Whether the double frame of the box stands whole: its corners, its sides, its edges."""
    if [at(lines, left, top), at(lines, right, top), at(lines, left, bottom),
            at(lines, right, bottom)] != ["╔", "╗", "╚", "╝"]:
        return False
    for row in range(top + 1, bottom):
        if at(lines, left, row) not in "║╠" or at(lines, right, row) not in "║╣":
            return False
    for row in (top, bottom):
        if any(at(lines, column, row) not in "═╦╩" for column in range(left + 1, right)):
            return False
    return True


def main(korvana):
    checks = session.Checks()
    expect = checks.expect

    def english(r, shot, masked=None):
        lines = r.text(shot)
        if masked is not None:
            lines = without(lines, *masked)
        left = session.untranslated(lines)
        expect(not left, f"{shot}: untranslated lines {left}")

    def message_box(r, shot, title, rows):
        lines = r.text(shot)
        expect(box_whole(lines, *MESSAGE_BOX), f"{shot}: the message box is whole")
        inside = text_in(lines, *MESSAGE_BOX)
        expect(title in inside[1], f"{shot}: the title {title!r}, not {inside[1]!r}")
        shown = [line.strip("║ ") for line in inside[3:6]]
        expect(all(shown[:rows]) and not any(shown[rows:]), f"{shot}: {rows} text rows {shown}")
        return inside

    with session.scratch() as d:
        disk = session.image(d)
        r = session.run(korvana, ["--lang", "en", "--disk", disk, "/?"], "shot help\nkey Enter\n", d)
        expect(r.status == 0, f"/?: exit status 0, not {r.status}")
        english(r, "help")
        help_lines = r.text("help")
        expect(help_lines[0].startswith("◎ ") and help_lines[0].endswith("!"), "the help's warning")
        options = [line.split()[0] for line in help_lines if line.startswith("    /")]
        expect(options == ["/q", "/mbr", "/undo", "/?"], f"the option lines {options}")

        r = session.run(korvana, ["--lang", "en", "--disk", disk, "/x"], "shot bad\nkey Enter\n", d)
        expect(r.status == 1, f"/x: exit status 1, not {r.status}")
        english(r, "bad")
        inside = message_box(r, "bad", "Error", 1)
        expect("Invalid option!" in inside[3], "/x: the bad option's message")
        expect("[ Press any key ]" in inside[6], "/x: the any-key line")

    with session.scratch() as d:
        r = session.run(korvana, ["--lang", "en"], "shot none\nkey Enter\n", d)
        expect(r.status == 1, f"no drive: exit status 1, not {r.status}")
        english(r, "none")
        message_box(r, "none", "Error", 1)

        floppy = os.path.join(d, "floppy.img")
        with open(floppy, "wb") as f:
            f.truncate(1474560)
        r = session.run(korvana, ["--lang", "en", "--floppy", floppy], "shot ask\nkey n\n", d)
        expect(r.status == 0 and "Bye Bye!" not in r.out, "floppies only: N ends at once")
        english(r, "ask")
        inside = message_box(r, "ask", "Message", 1)
        expect("[Y] Yes   [N] No" in inside[6], f"the yes/no line {inside[6]!r}")

    runs = {}
    for language in ("en", "zh"):
        with session.scratch() as d:
            disk = session.image(d)
            session.sfdisk(disk, "start=63,size=8000,type=6\n")
            r = session.run(korvana, ["--lang", language, "--disk", disk], MAIN_SCRIPT, d)
            runs[language] = {shot: r.text(shot) for shot in ["about"] + MAIN_SHOTS}
            expect(r.status == 0 and r.out.endswith("Bye Bye!\n"),
                   f"{language}: the session ends through Q, status {r.status}")
            for shot, lines in runs[language].items():
                frame = ABOUT_BOX if shot == "about" else MAIN_FRAME
                expect(box_whole(lines, *frame), f"{language} {shot}: the page's frame is whole")
            if language == "en":
                english(r, "about")
                for shot in MAIN_SHOTS:
                    english(r, shot, PANEL)
                for shot, rows in MAIN_BOXES.items():
                    message_box(r, shot, "Question" if shot != "drive" else "Error", rows)

    en, zh = runs["en"], runs["zh"]
    items = [line[53:].rstrip(" ║|/-\\") for line in en["main"][8:21]]
    expect(items[0] == "P.  Partition tool" and items[-1] == "Q.  Quit", f"the main menu {items}")
    hot = [[item[:2] for item in text_in(lines, 54, 9, 77, 21) if item.strip()]
           for lines in (en["edit"], zh["edit"], en["advanced"], zh["advanced"])]
    expect(hot[0] == hot[1] and hot[2] == hot[3], f"the same hot letters in both languages {hot}")
    expect(at(en["expert"], 3, 4) != " " and at(en["main"], 3, 4) == " ", "E shows the expert mark")
    expect(at(en["expert"], 9, 4) == " ", "the expert mark keeps clear of the list heading")
    expect(text_in(en["name"], 13, 23, 78, 23)[0].startswith("Enter a file name:"),
           "S asks for the file name on the message line")
    expect(at(zh["main"], 54, 21) == "Q" and "結 束 離 開" in zh["main"][20],
           "without English the Chinese menu")
    for shot, rows in MAIN_BOXES.items():
        expect(box_whole(zh[shot], *MESSAGE_BOX), f"zh {shot}: the box stands where it did")

    with session.scratch() as d:
        disk = session.image(d)
        session.sfdisk(disk, "start=63,size=8000,type=6\n")
        script = "key Enter\nkey P\nkey Tab\nkey 1\nkey Down\nkey Enter\nshot position\n"
        script += "key Esc\nkey Esc\nkey Esc\nkey Q\n"
        r = session.run(korvana, ["--lang", "en", "--disk", disk], script, d)
        lines = r.text("position")
        expect(box_whole(lines, *POSITION_PANEL), "the position dialog's panel is whole")
        shown = text_in(lines, *POSITION_PANEL) + text_in(lines, 13, 23, 78, 23)
        left = session.untranslated(shown)
        expect(not left, f"position: untranslated lines {left}")
        values = [at(lines, 39, row) for row in (10, 12, 14)]
        expect(values == ["0", "0", "1"], f"the labels keep the fields at column 39: {values}")

    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
