"""The console's frame as a user meets it: command line, start-up checks, main menu, way out."""

import os
import sys

import session

GREEN = 2  # the selection bar's background



def main(korvana):
    checks = session.Checks()
    expect = checks.expect

    with session.scratch() as d:
        disk = session.image(d)
        r = session.run(korvana, ["--disk", disk, "/?"], "shot help\nkey Enter\n", d)
        expect(r.status == 0, f"/? ends normally, not {r.status}")
        expect(r.row("help", 1).startswith("◎ "), "the help starts in the top-left corner")
        expect(r.row("help", 2).startswith("Korvana 是一套"), "the help's second line")
        expect(any("/undo [filename]" in line for line in r.text("help")), "the /undo line")
        expect("Bye Bye!" not in r.out, "no Bye Bye after the help")

    for arguments in (["/x"], ["/undo"], ["/undo", "a", "/UNDO", "b"]):
        with session.scratch() as d:
            disk = session.image(d)
            r = session.run(korvana, ["--disk", disk] + arguments, "shot error\nkey Enter\n", d)
            name = " ".join(arguments)
            expect(r.status == 1, f"{name}: exit status 1, not {r.status}")
            expect(r.row("error", 1).startswith("◎ "), f"{name}: the help first")
            expect(any("無效的參數！" in line for line in r.text("error")), f"{name}: error 4")

    with session.scratch() as d:  # "/mbr" itself: tests/boot/mbr_boot.py
        disk = session.image(d)
        with open(disk, "rb") as f:
            before = f.read()
        r = session.run(korvana, ["--disk", disk, "/?", "/MBR"], "shot help\nkey Enter\n", d)
        expect(r.status == 0 and r.row("help", 1).startswith("◎ "), "/? with /mbr: only the help")
        with open(disk, "rb") as f:
            expect(f.read() == before, "/? with /mbr: the disk is not written")

    with session.scratch() as d:  # "/mbr" on a disk whose first sector cannot be read
        disk = session.image(d)
        with open(disk, "rb") as f:
            before = f.read()
        r = session.run(korvana, ["--bad-sectors", "0", "--disk", disk, "/mbr"],
                        "shot error\nkey Enter\n", d)
        expect(r.status == 1, f"/mbr on an unreadable MBR: exit status 1, not {r.status}")
        expect(any("ＭＢＲ重建失敗！" in line for line in r.text("error")), "/mbr: error 2")
        with open(disk, "rb") as f:
            expect(f.read() == before, "/mbr on an unreadable MBR writes nothing")

    with session.scratch() as d:
        disk = session.image(d)
        script = "shot about\nkey Enter\nshot main\nkey Esc\nshot escape\nkey Enter\n"
        r = session.run(korvana, ["--disk", disk], script, d)
        expect(r.status == 0 and r.out.endswith("Bye Bye!\n"), "Q after Escape leaves the program")
        expect(any("2000-3v" in line for line in r.text("about")), "the about panel")
        expect("Korvana = Boot Manager + FDisk" in r.row("main", 2), "the main screen's title")
        expect("║  Q.  結 束 離 開" in r.row("main", 21), "the Q item")
        expect(r.background("main", 54, 21) != GREEN, "the bar does not start on Q")
        expect(r.background("escape", 54, 21) == GREEN, "Escape puts the bar on Q")

    with session.scratch() as d:
        disk = session.image(d)
        script = "key Enter\nshot main\n"
        for letter in "MOVGSU":
            script += f"key {letter}\nshot {letter}\n"
        script += "key E\nshot expert\nkey Q\n"
        r = session.run(korvana, ["--disk", disk], script, d)
        expect(r.status == 0 and "Bye Bye!" in r.out, "Q leaves the program")
        for letter in "MOVGSU":
            same = session.without_spinner(r.text(letter)) == session.without_spinner(r.text("main"))
            expect(same, f"{letter} does nothing on an empty menu")
        expect("專家" in r.row("expert", 4), "E switches expert mode on")

    with session.scratch() as d:
        disk = session.image(d)
        r = session.run(korvana, ["--disk", disk], "key Enter\nkey Ctrl-C\n", d)
        expect(r.status == 0 and r.out.endswith("Bye Bye!\n"), "Ctrl-C leaves through the exit path")

    with session.scratch() as d:
        r = session.run(korvana, [], "shot none\nkey Enter\n", d)
        expect(any("偵測不到任何儲存設備" in line for line in r.text("none")), "error 3 without drives")
        expect("Bye Bye!" not in r.out, "no Bye Bye without drives")

    with session.scratch() as d:
        floppy = os.path.join(d, "floppy.img")
        with open(floppy, "wb") as f:
            f.truncate(1474560)
        r = session.run(korvana, ["--floppy", floppy], "shot ask\nkey n\n", d)
        expect(any("偵測不到硬盤設備，確定繼續使用？" in line for line in r.text("ask")),
               "floppies only: the question")
        expect(r.status == 0 and "Bye Bye!" not in r.out, "N ends at once")

    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
