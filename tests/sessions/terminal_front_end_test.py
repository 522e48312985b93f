#!/usr/bin/env python3
"""The terminal front end in tmux, on an 80x25 pane.

Usage: terminal_front_end_test.py PROBE KORVANA GOLDEN_TEXT

The probe shows the test screen with a menu below its box. Checked: every character of the test
screen (the text form in GOLDEN_TEXT) stands at its cell's column, Chinese included; the colours
of known cells; the menu's bar moves with Down; the bell reaches the terminal; a small terminal
is told so, the screen comes back and keys typed meanwhile wait for it; the DOS shell (F5) gets
a working terminal and the screen is redrawn after "exit"; Ctrl-C is the program's Ctrl-Break
and its last words appear once the terminal is handed back; the terminal's keys become the PC's
keystroke words; a program waiting for a key wakes the front end about once a timer tick; what
goes to standard error is shown at the end; a fatal signal gives the terminal back. The console
itself starts and ends the same way, and refuses to start on a terminal that cannot show its
screen.
Exit status 77 (skipped) without tmux.
"""
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unicodedata

import session

SKIP = 77
MENU_ROWS = (16, 17, 18)  # 0-based rows of the probe's items, at column 29
MENU_COLUMN = 29
NORMAL, BAR = 0x1F, 0x2E
# Characters that fill two cells of the screen although Unicode gives them an ambiguous width.
WIDE_AMBIGUOUS = "←→│■◎"
# Curses' numbers of the PC's colours 0-7; the bright ones are eight further on.
CURSES_COLORS = (0, 4, 2, 6, 1, 5, 3, 7)


def columns(ch):
    return 2 if unicodedata.east_asian_width(ch) in "WF" else 1


def terminal_color(pc):
    return CURSES_COLORS[pc & 7] + (8 if pc & 8 else 0)


def parse_sgr(params, state):
    codes = [int(p) if p else 0 for p in params.split(";")]
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=None, bg=None)
        elif 30 <= c <= 37 or 90 <= c <= 97:
            state["fg"] = c - 30 if c < 90 else c - 90 + 8
        elif 40 <= c <= 47 or 100 <= c <= 107:
            state["bg"] = c - 40 if c < 100 else c - 100 + 8
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = codes[i + 2]
            i += 2
        elif c == 39:
            state["fg"] = None
        elif c == 49:
            state["bg"] = None
        i += 1


def colour_grid(lines):
    """The captured pane with escapes as {(column, row): (fg, bg)}, by display column."""
    grid = {}
    state = {"fg": None, "bg": None}
    for row, line in enumerate(lines):
        column, i = 0, 0
        while i < len(line):
            if line.startswith("\x1b[", i):
                end = i + 2
                while end < len(line) and not line[end].isalpha():
                    end += 1
                if line[end:end + 1] == "m":
                    parse_sgr(line[i + 2:end], state)
                i = end + 1
                continue
            grid[(column, row)] = (state["fg"], state["bg"])
            column += columns(line[i])
            i += 1
    return grid


class Pane:
    count = 0

    def __init__(self, command):
        Pane.count += 1
        self.socket = "korvana-test-%d-%d" % (os.getpid(), Pane.count)
        self.tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "25", "-s", "t",
                  command)

    def tmux(self, *args):
        env = dict(os.environ, TERM=os.environ.get("TERM") or "xterm")
        return subprocess.run(["tmux", "-L", self.socket] + list(args), env=env, check=True,
                              capture_output=True, text=True).stdout

    def keys(self, *keys):
        self.tmux("send-keys", "-t", "t", *keys)

    def lines(self, escapes=False):
        return self.tmux("capture-pane", "-p", "-t", "t", *(["-e"] if escapes else [])
                         ).split("\n")

    def text(self):
        return "\n".join(self.lines())

    def wait_for(self, check, seconds=15):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if check():
                return True
            time.sleep(0.1)
        return check()

    def wait_text(self, text, seconds=15):
        return self.wait_for(lambda: text in self.text(), seconds)

    def close(self):
        subprocess.run(["tmux", "-L", self.socket, "kill-server"], capture_output=True)


def session_command(program, arguments, term="TERM=tmux-256color"):
    env = term + " LANG=C.UTF-8 LC_ALL= COMSPEC=/bin/sh PS1='probe-shell$ ' ENV=/dev/null"
    line = " ".join(shlex.quote(w) for w in [program] + arguments)
    return "env %s %s; echo \"exited $?\"; sleep 600" % (env, line)


class Checks:
    def __init__(self):
        self.passed = 0
        self.failures = []

    def expect(self, good, what):
        if good:
            self.passed += 1
        else:
            self.failures.append(what)
        return good


def misplaced_characters(golden, lines, skip_rows=()):
    """The characters of the text form that are not at their cell's column in the pane."""
    wrong = []
    for row, expected in enumerate(golden):
        if row in skip_rows:
            continue
        line = lines[row] if row < len(lines) else ""
        shown, column = {}, 0
        for ch in line:
            shown[column] = ch
            column += columns(ch)
        cell = 0
        for ch in expected:
            if ch != " " and shown.get(cell) != ch:
                wrong.append("%r at column %d of row %d" % (ch, cell, row))
            cell += 2 if columns(ch) == 2 or ch in WIDE_AMBIGUOUS else 1
    return wrong


def colours_at(pane, cells):
    grid = colour_grid(pane.lines(escapes=True))
    return {cell: grid.get(cell) for cell in cells}


def expect_colours(checks, pane, expected, what):
    got = colours_at(pane, expected)
    wrong = ["(%d,%d) %s, not %02Xh" % (x, y, got[(x, y)], attr)
             for (x, y), attr in expected.items()
             if got[(x, y)] != (terminal_color(attr & 15), terminal_color(attr >> 4))]
    checks.expect(not wrong, what + ": " + "; ".join(wrong[:6]))


def bar_on(pane, item):
    expected = {(MENU_COLUMN, row): BAR if i == item else NORMAL
                for i, row in enumerate(MENU_ROWS)}
    got = colours_at(pane, expected)
    return all(got[c] == (terminal_color(a & 15), terminal_color(a >> 4))
               for c, a in expected.items())


def probe_session(checks, probe, golden):
    pane = Pane(session_command(probe, []))
    try:
        if not checks.expect(pane.wait_text(" Quit"), "the probe's screen never appeared:\n" +
                             pane.text()):
            return
        wrong = misplaced_characters(golden, pane.lines(), MENU_ROWS)
        checks.expect(not wrong, "characters out of place: " + "; ".join(wrong[:8]))

        expected = {(16 + 2 * c + i, 11): c << 4 | (15 - c) for c in range(16) for i in (0, 1)}
        expected.update({(0, 24): 0x4F, (21, 4): 0x1F, (48, 4): 0x1E, (16, 8): 0x1E,
                         (0, 0): 0x36})
        expect_colours(checks, pane, expected, "colours of the test screen")

        checks.expect(bar_on(pane, 0), "the bar is not on the first item")
        pane.keys("Down")
        checks.expect(pane.wait_for(lambda: bar_on(pane, 1)), "Down did not move the bar")

        bell = lambda: pane.tmux("display", "-p", "-t", "t", "#{window_bell_flag}").strip()
        checks.expect(bell() == "0", "a bell before any was rung")
        pane.keys("Up", "Enter")
        checks.expect(pane.wait_for(lambda: bell() == "1"), "the bell did not reach the terminal")

        pane.tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
        checks.expect(pane.wait_text("needs a terminal of 80x25; this one is 60x20"),
                      "a small terminal was not told so:\n" + pane.text())
        pane.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
        checks.expect(pane.wait_for(lambda: not misplaced_characters(golden, pane.lines(),
                                                                     MENU_ROWS)),
                      "the screen did not come back at 80x25:\n" + pane.text())

        # On a larger terminal the screen stands in the middle, rows and columns.
        pane.tmux("resize-window", "-t", "t", "-x", "101", "-y", "32")
        centred = lambda: [line[10:] for line in pane.lines()[3:]]
        checks.expect(pane.wait_for(lambda: not misplaced_characters(golden, centred(),
                                                                     MENU_ROWS)),
                      "the screen is not centred on 101x32:\n" + pane.text())
        checks.expect(all(not line[:10].strip() for line in pane.lines()[:31]) and
                      not "".join(pane.lines()[:3] + pane.lines()[28:31]).strip(),
                      "characters outside the centred screen:\n" + pane.text())
        expect_colours(checks, pane, {(10, 27): 0x4F, (10, 3): 0x36}, "colours when centred")
        pane.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
        checks.expect(pane.wait_for(lambda: not misplaced_characters(golden, pane.lines(),
                                                                     MENU_ROWS)),
                      "the screen did not come back to the corner at 80x25:\n" + pane.text())

        pane.keys("F5")
        if checks.expect(pane.wait_text("確 定 要 暫 時 回 到 DOS"), "F5 asked nothing"):
            pane.keys("y")
            checks.expect(pane.wait_text("type 'exit' to go back to Korvana") and
                          pane.wait_text("probe-shell$"), "no shell:\n" + pane.text())
            pane.keys("echo shell-$((6*7))", "Enter")
            checks.expect(pane.wait_text("shell-42"), "the shell's terminal does not work:\n" +
                          pane.text())
            pane.keys("exit", "Enter")
            checks.expect(pane.wait_for(lambda: not misplaced_characters(golden, pane.lines(),
                                                                         MENU_ROWS)),
                          "the screen was not redrawn after the shell:\n" + pane.text())
            expect_colours(checks, pane, {(0, 24): 0x4F, (0, 0): 0x36},
                           "colours after the shell")
            checks.expect(bar_on(pane, 0), "the menu is not back after the shell")

        pane.keys("C-c")
        checks.expect(pane.wait_text("exited 0") and "Bye Bye!" in pane.text(),
                      "Ctrl-C did not end the probe through Ctrl-Break:\n" + pane.text())
    finally:
        pane.close()


# tmux's names of terminal keys, as send-keys types them, and the BIOS keystroke words that the
# program reads for them. "-l" sends the text literally.
KEYSTROKES = [
    (["Up"], "4800"), (["Down"], "5000"), (["Left"], "4B00"), (["Right"], "4D00"),
    (["Home"], "4700"), (["End"], "4F00"), (["PPage"], "4900"), (["NPage"], "5100"),
    (["IC"], "5200"), (["DC"], "5300"), (["C-Home"], "7700"), (["C-End"], "7500"),
    (["F1"], "3B00"), (["F5"], "3F00"), (["F10"], "4400"), (["F11"], "8500"), (["F12"], "8600"),
    (["Enter"], "1C0D"), (["Escape"], "011B"), (["Tab"], "0F09"), (["BTab"], "0F00"),
    (["BSpace"], "0E08"), (["M-x"], "2D00"), (["C-a"], "1E01"), (["C-c"], "2E03"),
    (["-l", "a"], "1E61"), (["-l", "A"], "1E41"), (["-l", "1"], "0231"), (["Space"], "3920"),
    (["-l", "中"], "00A4 00A4"),
]


def keys_session(checks, probe):
    pane = Pane(session_command(probe, ["/keys"]))
    try:
        if not checks.expect(pane.wait_text(", keys 0:"), "the probe does not show its keys:\n" +
                             pane.text()):
            return
        count = 0
        wrong = []
        shown = lambda: re.search(r"ticks (\d+), keys (\d+):((?: [0-9A-F]{4})*)",
                                  pane.lines()[20])
        for keys, words in KEYSTROKES:
            count += len(words.split())
            pane.keys(*keys)
            if not pane.wait_for(lambda: shown() and shown().group(2) == str(count), 5):
                wrong.append("%s gave nothing" % " ".join(keys))
                break
            if not shown().group(3).endswith(" " + words):
                wrong.append("%s gave%s, not %s" % (" ".join(keys), shown().group(3), words))
        checks.expect(not wrong, "terminal keys: " + "; ".join(wrong))

        # Real time passes on the virtual clock while the program waits: 18.2 ticks a second.
        before, started = int(shown().group(1)), time.time()
        time.sleep(1)
        pane.keys("-l", "x")
        count += 1
        pane.wait_for(lambda: shown() and shown().group(2) == str(count), 5)
        ticks, elapsed = int(shown().group(1)) - before, time.time() - started
        checks.expect(17 <= ticks <= 18.2 * elapsed + 3,
                      "%d ticks passed in %.2f seconds" % (ticks, elapsed))
        # A key typed while the terminal is too small waits until the screen can be seen.
        pane.tmux("resize-window", "-t", "t", "-x", "60", "-y", "20")
        pane.wait_text("needs a terminal of 80x25")
        pane.keys("-l", "q")
        time.sleep(1)
        checks.expect("exited" not in pane.text(),
                      "a key typed on a small terminal was acted on unseen:\n" + pane.text())
        pane.tmux("resize-window", "-t", "t", "-x", "80", "-y", "25")
        checks.expect(pane.wait_text("probe ended") and pane.wait_text("exited 0"),
                      "the probe did not end:\n" + pane.text())
        checks.expect(STDERR_LINE in pane.text(),
                      "what went to standard error was lost:\n" + pane.text())
    finally:
        pane.close()


STDERR_LINE = "probe: a line on standard error"
FATAL_SIGNALS = [signal.SIGHUP, signal.SIGINT, signal.SIGQUIT, signal.SIGTERM, signal.SIGPIPE]


def program_pid(pane):
    """The process the pane's shell started (env runs the program in its own place)."""
    shell = pane.tmux("display", "-p", "-t", "t", "#{pane_pid}").strip()
    with open("/proc/%s/task/%s/children" % (shell, shell)) as f:
        return int(f.read().split()[0])


# A signal that ends the program gives the terminal back as it was: cooked input with echo, the
# normal screen, the cursor on; what went to standard error is shown, and the shell sees the
# status 128 + the signal's number.
def signal_sessions(checks, probe):
    for number in FATAL_SIGNALS:
        name = signal.Signals(number).name
        pane = Pane(session_command(probe, []))
        try:
            if not checks.expect(pane.wait_text(" Quit"), name + ": no probe screen"):
                continue
            os.kill(program_pid(pane), number)
            status = "exited %d" % (128 + number)
            if not checks.expect(pane.wait_text(status), "%s: not %s:\n%s" %
                                 (name, status, pane.text())):
                continue
            flags = pane.tmux("display", "-p", "-t", "t", "#{alternate_on} #{cursor_flag}")
            checks.expect(flags.split() == ["0", "1"],
                          "%s: alternate screen, cursor: %s" % (name, flags.strip()))
            pane.keys("-l", "typed-after-the-end")
            checks.expect(pane.wait_text("typed-after-the-end", 5),
                          "%s: the terminal does not echo:\n%s" % (name, pane.text()))
            checks.expect(STDERR_LINE in pane.text(),
                          "%s: standard error was lost:\n%s" % (name, pane.text()))
        finally:
            pane.close()


# A program waiting for a key with its spinner turning: the front end wakes about once a timer
# tick (18.2 a second) and draws the spinner's turns, not a picture every few milliseconds.
IDLE_LINE = r"idle [\d.]+ s: ([\d.]+) turns a second, ([\d.]+) redraws a second"


def idle_session(checks, probe):
    pane = Pane(session_command(probe, ["/idle"]))
    try:
        if not checks.expect(pane.wait_text(" Ab"), "the probe's screen never appeared"):
            return
        pane.keys("-l", "a")
        time.sleep(2)
        pane.keys("-l", "b")
        checks.expect(pane.wait_text("exited 0"), "the probe did not end:\n" + pane.text())
        found = re.search(IDLE_LINE, pane.text())
        if checks.expect(found, "no idle report:\n" + pane.text()):
            turns, redraws = float(found.group(1)), float(found.group(2))
            checks.expect(turns <= 40 and 5 <= redraws <= 25,
                          "idle: %.1f wake-ups and %.1f redraws a second" % (turns, redraws))
    finally:
        pane.close()


# Terminals that cannot show the screen, and what the console says before it refuses to start.
UNFIT_TERMINALS = [
    ("TERM=dumb", "a terminal of type dumb cannot place the cursor"),
    ("TERM=no-such-terminal", "the terminal type no-such-terminal is unknown to terminfo"),
    ("-u TERM", "TERM is not set"),
]


def console_sessions(checks, korvana):
    work = tempfile.mkdtemp(prefix="korvana-terminal-")
    disk = os.path.join(work, "disk.img")
    with open(disk, "wb") as f:
        f.truncate(16 << 20)
    try:
        pane = Pane(session_command(korvana, ["--disk", disk]))
        try:
            checks.expect(pane.wait_text("Korvana = Boot Manager + FDisk"),
                          "the console's screen never appeared:\n" + pane.text())
            pane.keys("Enter")
            if checks.expect(pane.wait_text("Q.  結 束 離 開"), "no main menu:\n" + pane.text()):
                main_menu = session.without_spinner(pane.lines())
                pane.keys("F5")
                if checks.expect(pane.wait_text("確 定 要 暫 時 回 到 DOS"), "F5 asked nothing"):
                    pane.keys("y")
                    checks.expect(pane.wait_text("probe-shell$"), "no shell:\n" + pane.text())
                    pane.keys("exit", "Enter")
                    checks.expect(pane.wait_for(lambda: session.without_spinner(pane.lines()) ==
                                                main_menu),
                                  "the main menu did not come back as it was:\n" + pane.text())
                # The tools menu's box covers the left half of the "：" after "磁柱" (a disk
                # without a table: an error box first): the other half shows as a blank.
                pane.keys("P")
                pane.wait_text("無效的硬盤分區表")
                pane.keys("Enter")
                pane.wait_text("訊息列")
                pane.keys("Tab")
                if checks.expect(pane.wait_text("1. 傾印扇區內容"), "no tools menu:\n" + pane.text()):
                    checks.expect(pane.lines()[1].startswith("║ ╔══════════════════╗ 32 "),
                                  "half of a wide character under a box: " + pane.lines()[1])
                pane.keys("Escape", "Escape")
                pane.wait_text("Q.  結 束 離 開")
            pane.keys("C-c")
            checks.expect(pane.wait_text("exited 0") and "Bye Bye!" in pane.text(),
                          "Ctrl-C did not end the console:\n" + pane.text())
        finally:
            pane.close()
        for term, message in UNFIT_TERMINALS:
            pane = Pane(session_command(korvana, ["--disk", disk], term))
            try:
                checks.expect(pane.wait_text("exited") and "exited 2" in pane.text() and
                              "korvana: " + message in pane.text(),
                              "with %s the console did not refuse to start:\n%s" %
                              (term, pane.text()))
            finally:
                pane.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if shutil.which("tmux") is None:
        print("tmux is missing")
        return SKIP
    probe, korvana, golden_path = sys.argv[1:4]
    with open(golden_path, encoding="utf-8") as f:
        golden = f.read().split("\n")[:25]
    checks = Checks()
    probe_session(checks, probe, golden)
    keys_session(checks, probe)
    idle_session(checks, probe)
    signal_sessions(checks, probe)
    console_sessions(checks, korvana)
    for failure in checks.failures:
        print("FAILED: " + failure)
    print("%d passed, %d failed" % (checks.passed, len(checks.failures)))
    return 1 if checks.failures else 0


if __name__ == "__main__":
    sys.exit(main())
