#!/usr/bin/env python3
"""Two programs on one image file: a console refuses an image that another console or a QEMU has
open for writing (exit status 2, with the reason on standard error), QEMU refuses an image that a
console holds, and readers (--read-only, QEMU's readonly=on) share an image with one another.

A console holds its image while it waits for its key script, a FIFO that the test keeps open; it
has opened its drives before it opens the script. A QEMU holds its drives once its monitor
answers. The QEMU cases are skipped where qemu-system-i386 is missing.

Usage: image_locks_test.py KORVANA [QEMU]
"""

import contextlib
import errno
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "boot"))
from qemu_machine import Machine, MachineError  # noqa: E402

SECONDS = 30  # the limit of every program this test starts
WRITE_LOCK = "is in use by another program (it holds a write lock)"
OPEN_FOR_WRITING = "is in use by another program (it has the file open for writing)"
QEMU_REFUSED = 'Failed to get "write" lock'
QEMU_READER_REFUSED = 'Failed to get shared "write" lock'

failures = []
passes = 0


def check(condition, what):
    global passes
    if condition:
        passes += 1
    else:
        failures.append(what)
        print(f"FAILED: {what}")


def console_options(image, read_only):
    return (["--read-only"] if read_only else []) + ["--disk", image]


def run_console(korvana, image, read_only):
    """A console that ends as soon as it waits for a key: its exit status and standard error."""
    done = subprocess.run([korvana, "--keys", "/dev/null"] + console_options(image, read_only),
                          stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, timeout=SECONDS)
    return done.returncode, done.stderr.decode("utf-8", "replace")


@contextlib.contextmanager
def console_holding(korvana, work, image, read_only):
    """A console that has the image open until the block ends."""
    fifo = os.path.join(work, "keys")
    if os.path.exists(fifo):
        os.remove(fifo)
    os.mkfifo(fifo)
    process = subprocess.Popen([korvana, "--keys", fifo] + console_options(image, read_only),
                               stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    writer = None
    try:
        deadline = time.monotonic() + SECONDS
        while writer is None and process.poll() is None and time.monotonic() < deadline:
            try:
                writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
            except OSError as error:
                if error.errno != errno.ENXIO:
                    raise
                time.sleep(0.02)
        if writer is None:
            raise RuntimeError("the holding console did not start: " +
                               process.communicate(timeout=SECONDS)[1].decode("utf-8", "replace"))
        yield
    finally:
        if writer is not None:
            os.close(writer)  # the script ends: the console ends with status 3
        try:
            stderr = process.communicate(timeout=SECONDS)[1].decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            process.kill()
            stderr = process.communicate()[1].decode("utf-8", "replace")
        check(process.returncode == 3 and stderr == "",
              f"the holding console ended with {process.returncode}: {stderr!r}")


def qemu_drive(image, read_only):
    # QEMU's IDE disks cannot be read-only: a read-only drive is a virtio one.
    if read_only:
        return f"file={image},format=raw,if=virtio,readonly=on"
    return f"file={image},format=raw,if=ide"


def qemu_machine(qemu, work, image, read_only):
    # The machine's first disk is the image, or a scratch disk beside a read-only image.
    disk = image
    extra = []
    if read_only:
        disk = os.path.join(work, "scratch.img")
        with open(disk, "wb") as scratch:
            scratch.truncate(1 << 20)
        extra = ["-drive", qemu_drive(image, True)]
    return Machine(qemu, disk, os.path.join(work, "serial.txt"), SECONDS, monitor=True,
                   extra=extra)


@contextlib.contextmanager
def qemu_holding(qemu, work, image, read_only):
    """A QEMU that has the image open until the block ends."""
    with qemu_machine(qemu, work, image, read_only) as machine:
        answer = machine.command("info block")
        check(os.path.basename(image) in answer, f"QEMU does not show {image}: {answer!r}")
        yield


def run_qemu(qemu, work, image, read_only):
    """A QEMU on the image: whether it ran (its monitor answered; it is stopped then), and what
    it printed. One that cannot have the image ends before its monitor answers."""
    with qemu_machine(qemu, work, image, read_only) as machine:
        try:
            machine.command("info block")
            ran = True
        except (MachineError, ConnectionError):
            ran = False
    return ran, machine.output


def second_consoles(korvana, image, holder, cases):
    """cases: (read-only, the reason it is refused, or None where it runs)."""
    for read_only, reason in cases:
        what = f"{'a read-only' if read_only else 'a writable'} console beside {holder}"
        status, stderr = run_console(korvana, image, read_only)
        if reason is None:
            check(status == 3 and stderr == "", f"{what}: status {status}, {stderr!r}")
        else:
            check(status == 2 and f"korvana: {image} {reason}" in stderr,
                  f"{what}: status {status}, {stderr!r}")


def main():
    korvana = sys.argv[1]
    qemu = sys.argv[2] if len(sys.argv) > 2 else "qemu-system-i386"
    qemu = shutil.which(qemu)
    with tempfile.TemporaryDirectory(prefix="korvana-locks-") as work:
        image = os.path.join(work, "disk.img")
        with open(image, "wb") as disk:
            disk.truncate(16 << 20)

        with console_holding(korvana, work, image, read_only=False):
            second_consoles(korvana, image, "a writable console",
                            [(False, WRITE_LOCK), (True, OPEN_FOR_WRITING)])
            if qemu:
                for read_only, refusal in [(False, QEMU_REFUSED), (True, QEMU_READER_REFUSED)]:
                    ran, output = run_qemu(qemu, work, image, read_only)
                    check(not ran and refusal in output,
                          f"QEMU (read-only: {read_only}) beside a writable console: {output!r}")
        with console_holding(korvana, work, image, read_only=True):
            second_consoles(korvana, image, "a read-only console",
                            [(False, WRITE_LOCK), (True, None)])
            if qemu:
                ran, output = run_qemu(qemu, work, image, read_only=False)
                check(not ran and QEMU_REFUSED in output,
                      f"a writable QEMU beside a read-only console: {output!r}")
                ran, output = run_qemu(qemu, work, image, read_only=True)
                check(ran, f"a read-only QEMU beside a read-only console: {output!r}")

        if qemu:
            with qemu_holding(qemu, work, image, read_only=False):
                second_consoles(korvana, image, "a writable QEMU",
                                [(False, WRITE_LOCK), (True, OPEN_FOR_WRITING)])
            with qemu_holding(qemu, work, image, read_only=True):
                second_consoles(korvana, image, "a read-only QEMU",
                                [(False, WRITE_LOCK), (True, None)])
        else:
            print("skipped: the QEMU cases (no qemu-system-i386)")

        # Every lock went with its program.
        second_consoles(korvana, image, "no other program", [(False, None)])

    print(f"{passes} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
