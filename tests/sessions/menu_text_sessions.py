"""The boot menu as text from the command line: a text imported, saved to a menu file and
installed into the MBR track or a type-20h partition with an UNDO file comes back unchanged from
the disk and from the file, and the UNDO file restores the image; passwords come from a file or
standard input, never from the text; bad texts, missing passwords and drives the screens would
not write are refused with exit status 1 and the image byte for byte as it was.
"""

import os
import re
import subprocess
import sys

import session

CYLINDER = 16 * 63
SECTORS = 20 * CYLINDER
TEXT = """# Korvana boot menu
entries: 2
default: 2
remember-last: no
timer: 7
language: zh
system-password: set 00112233445566778899AA5A
entry 1
  description: DOS 6.22
  disk: 1
  partition: 1
  keys: 1C0D 011B
  password: none
  hidden: 1:2
  swap: yes
  keep-active: no
  hide-same-class: yes
entry 2
  description: Windows
  disk: 1
  partition: 2
  keys: none
  password: none
  hidden: none
  swap: no
  keep-active: yes
  hide-same-class: no
"""
RESTORED = "UNDO 檔 或 備 份 檔 回 存 完 畢 ！"


def disk_with_table(directory):
    path = session.image(directory, SECTORS)
    layout = f"start={CYLINDER}, size={4 * CYLINDER}, type=6\n"
    layout += f"start={5 * CYLINDER}, size={4 * CYLINDER}, type=b\n"
    session.sfdisk(path, "label: dos\n" + layout)
    return path


def write(directory, name, text):
    path = os.path.join(directory, name)
    with open(path, "w") as f:
        f.write(text)
    return path


def read(path):
    with open(path, "rb") as f:
        return f.read()


def korvana_run(korvana, arguments, directory, stdin=""):
    return subprocess.run([korvana] + arguments, cwd=directory, input=stdin, capture_output=True,
                          text=True, timeout=60)


def check_install(checks, korvana, target, text):
    """Import, save, install with an UNDO file; export from the disk and from the file; undo.

    The text's language line is kept whatever the console's language."""
    expect = checks.expect
    with session.scratch() as d:
        disk = disk_with_table(d)
        write(d, "menu.txt", text)
        before = read(disk)
        r = korvana_run(korvana, ["--disk", disk, "--menu-import", "menu.txt", "--menu-file",
                                  "menu.kvn", "--install", target, "--undo-file", "undo.und"], d)
        expect(r.returncode == 0, f"{target}: installed: {r.returncode} {r.stderr}")
        expect(r.stdout == "", f"{target}: nothing on standard output without --menu-export")
        expect("installed" in r.stderr, f"{target}: the install is reported: {r.stderr}")
        r = korvana_run(korvana, ["--disk", disk, "--menu-export"], d)
        expect(r.returncode == 0 and r.stdout == text,
               f"{target}: the installed menu exports as the text: {r.stdout!r} {r.stderr}")
        r = korvana_run(korvana, ["--menu-file", "menu.kvn", "--menu-export"], d)
        expect(r.stdout == text, f"{target}: the menu file exports as the text: {r.stdout!r}")
        if target == "partition":
            dump = subprocess.run(["sfdisk", "--dump", disk], capture_output=True, text=True).stdout
            made = rf"start=\s*{9 * CYLINDER}, size=\s*{CYLINDER}, type=20, bootable"
            expect(re.search(made, dump) is not None,
                   f"partition: an active type-20h partition made in the free block: {dump}")
        r = session.run(korvana, ["--disk", disk, "/undo", "undo.und"], "shot box\nkey Enter\n", d)
        expect(RESTORED in "\n".join(r.text("box")), f"{target}: restored")
        expect(read(disk) == before, f"{target}: the UNDO file restores the image byte for byte")


def check_passwords(checks, korvana):
    """A password given as "-" is taken from a passwords file or from standard input and stored
    in its one-way form; the plain password is nowhere in what is written."""
    expect = checks.expect
    asking = TEXT.replace("system-password: set 00112233445566778899AA5A", "system-password: -")
    asking = asking.replace("  password: none\n  hidden: none", "  password: -\n  hidden: none")
    with session.scratch() as d:
        write(d, "menu.txt", asking)
        write(d, "passwords", "# for the test\nentry 2: open sesame\nsystem: Master99\n")
        exports = []
        for extra, stdin in ((["--passwords", "passwords"], ""), ([], "Master99\nopen sesame\n")):
            r = korvana_run(korvana, ["--menu-import", "menu.txt", "--menu-file", "menu.kvn",
                                      "--menu-export"] + extra, d, stdin)
            expect(r.returncode == 0, f"passwords {extra}: imported: {r.returncode} {r.stderr}")
            exports.append(r.stdout)
            lines = r.stdout.splitlines()
            expect(lines[6].startswith("system-password: set ") and len(lines[6]) == 45,
                   f"passwords {extra}: the system password is set: {lines[6]}")
            expect(r.stdout.count("  password: set ") == 1, f"passwords {extra}: entry 2's set")
            saved = read(os.path.join(d, "menu.kvn"))
            expect(b"sesame" not in saved and b"Master" not in saved,
                   f"passwords {extra}: the plain passwords are not in the menu file")
        expect(exports[0] != exports[1], "every password gets a salt of its own")


def check_refusals(checks, korvana):
    expect = checks.expect
    cut = TEXT[:TEXT.index("  swap: no")]
    cases = [
        # name, arguments, files, standard input, what standard error says
        ("cut text", ["--menu-import", "cut.txt", "--install", "mbr"], {"cut.txt": cut}, "",
         "cut.txt: line 18: entry 2 has no 'swap' line"),
        ("cut line", ["--menu-import", "-", "--install", "mbr"], {}, TEXT[:-3],
         "standard input: line 27: the line has no end"),
        ("read-only drive", ["--menu-import", "menu.txt", "--install", "mbr", "--read-only"],
         {"menu.txt": TEXT}, "", "is a read-only drive"),
        ("no menu", ["--install", "mbr"], {}, "", "--install needs a menu"),
        ("no stdin password", ["--menu-import", "menu.txt", "--install", "mbr"],
         {"menu.txt": TEXT.replace("  password: none", "  password: -", 1)}, "",
         "menu.txt: line 13 asks for entry 1's password, and standard input has no more lines"),
        ("long password", ["--menu-import", "menu.txt", "--install", "mbr"],
         {"menu.txt": TEXT.replace("  password: none", "  password: -", 1)}, "twelve chars\n",
         "a password has 1 to 11 printable ASCII characters"),
        ("unasked password", ["--menu-import", "menu.txt", "--install", "mbr", "--passwords",
                              "pw"], {"menu.txt": TEXT, "pw": "entry 1: secret\n"}, "",
         "pw: line 1: the menu text does not ask for entry 1's password"),
        ("passwords on the text's input", ["--menu-import", "-", "--install", "mbr"], {},
         TEXT.replace("  password: none", "  password: -", 1), "give them with --passwords FILE"),
        ("no installed menu", ["--menu-export"], {}, "", "holds no installed boot menu"),
    ]
    for name, arguments, files, stdin, message in cases:
        with session.scratch() as d:
            disk = disk_with_table(d)
            for file, text in files.items():
                write(d, file, text)
            before = read(disk)
            r = korvana_run(korvana, arguments + ["--disk", disk], d, stdin)
            expect(r.returncode == 1, f"{name}: exit status 1: {r.returncode} {r.stderr}")
            expect(message in r.stderr, f"{name}: says '{message}': {r.stderr}")
            expect(r.stdout == "", f"{name}: nothing on standard output")
            expect(read(disk) == before, f"{name}: the image byte for byte as it was")
    for arguments in (["--passwords", "pw", "--menu-export"], ["--menu-file", "m.kvn"],
                      ["--menu-export", "--keys", "k"], ["--install", "usb"]):
        r = korvana_run(korvana, arguments, ".")
        expect(r.returncode == 2, f"{arguments}: a bad host option: {r.returncode} {r.stderr}")


def main(korvana):
    checks = session.Checks()
    check_install(checks, korvana, "mbr", TEXT)
    check_install(checks, korvana, "partition", TEXT.replace("language: zh", "language: en"))
    check_passwords(checks, korvana)
    check_refusals(checks, korvana)
    return checks.close()


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
