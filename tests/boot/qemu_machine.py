"""A PC under QEMU for the boot tests: one raw disk, the serial port in a file and, on request, the
monitor on a unix socket. Every run has a hard time limit: QEMU runs under `timeout`, and every
wait gives up at the same deadline.
"""

import os
import socket
import subprocess
import tempfile
import time

PROMPT = b"(qemu) "


class MachineError(Exception):
    pass


class Machine:
    """Use as a context manager: QEMU starts on entry and is stopped on exit."""

    def __init__(self, qemu, disk, serial, seconds, monitor=False, extra=(), more_disks=(),
                 memory_mb=16):
        """extra: further QEMU arguments, for example a floppy and a boot order; more_disks:
        images of the hard disks after the first; memory_mb: the PC's memory (a Linux kernel
        needs more than a boot sector)."""
        self.qemu = qemu
        self.memory_mb = memory_mb
        self.extra = list(extra)
        self.disk = disk
        self.more_disks = list(more_disks)
        self.serial = serial
        self.seconds = seconds
        self.monitor = monitor
        self.output = ""
        self.process = None
        self.socket_dir = None
        self.connection = None

    def __enter__(self):
        if os.path.exists(self.serial):
            os.remove(self.serial)
        command = ["timeout", str(self.seconds), self.qemu, "-m", str(self.memory_mb), "-display", "none",
                   "-no-reboot", "-drive", f"file={self.disk},format=raw,if=ide",
                   "-serial", f"file:{self.serial}"]
        for index, disk in enumerate(self.more_disks, start=1):
            command += ["-drive", f"file={disk},format=raw,if=ide,index={index}"]
        command += self.extra
        if self.monitor:
            # Socket paths are short on every system: keep the socket out of the build tree.
            self.socket_dir = tempfile.TemporaryDirectory(prefix="korvana-qemu-")
            self.socket_path = os.path.join(self.socket_dir.name, "monitor")
            command += ["-monitor", f"unix:{self.socket_path},server,nowait"]
        self.deadline = time.monotonic() + self.seconds
        self.process = subprocess.Popen(command, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return self

    def __exit__(self, *exc):
        if self.connection is not None:
            self.connection.close()
        if self.process.poll() is None:
            self.process.terminate()
        try:
            self.output = self.process.communicate(timeout=10)[0].decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.output = self.process.communicate()[0].decode("utf-8", "replace")
        if self.socket_dir is not None:
            self.socket_dir.cleanup()
        return False

    def report(self):
        """What the machine wrote to the serial port so far."""
        if not os.path.exists(self.serial):
            return ""
        with open(self.serial, "rb") as f:
            return f.read().decode("ascii", "replace")

    def wait_for_text(self, text, seconds=None):
        """True once the serial report holds text, False when QEMU ended or the time ran out
        before (the machine's, or seconds from now)."""
        deadline = self.deadline if seconds is None else min(self.deadline,
                                                             time.monotonic() + seconds)
        while time.monotonic() < deadline and self.process.poll() is None:
            if text in self.report():
                return True
            time.sleep(0.05)
        return text in self.report()

    def wait_for_line(self, line):
        """True once the serial report holds `line` as a whole line, False when QEMU ended or the
        time ran out before."""
        wanted = f"\n{line}\n"
        while time.monotonic() < self.deadline and self.process.poll() is None:
            if wanted in self.report():
                return True
            time.sleep(0.05)
        return wanted in self.report()

    def command(self, text):
        """Runs one monitor command and returns what the monitor answered (without the echo of
        the command line). The monitor answers once the command is done, so files it writes are
        complete then. File names go in double quotes: the monitor reads "/" as a division."""
        if self.connection is None:
            self.connection = self._connect()
            self._read_prompt()
        self.connection.sendall(text.encode() + b"\n")
        answer = self._read_prompt()[:-len(PROMPT)]
        return answer.partition(b"\r\n")[2].decode("utf-8", "replace")

    def memory(self, address, size, path):
        """size bytes of guest memory from physical address, saved through path."""
        if os.path.exists(path):
            os.remove(path)
        self.command(f'pmemsave {address} {size} "{path}"')
        with open(path, "rb") as f:
            return f.read()

    def _connect(self):
        while time.monotonic() < self.deadline:
            connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            try:
                connection.connect(self.socket_path)
                return connection
            except (FileNotFoundError, ConnectionRefusedError):
                connection.close()
                if self.process.poll() is not None:
                    break
                time.sleep(0.05)
        raise MachineError("the QEMU monitor did not answer")

    def _read_prompt(self):
        received = b""
        while not received.endswith(PROMPT):
            remaining = self.deadline - time.monotonic()
            if remaining <= 0:
                raise MachineError("the QEMU monitor did not answer in time")
            self.connection.settimeout(remaining)
            try:
                chunk = self.connection.recv(4096)
            except socket.timeout:
                raise MachineError("the QEMU monitor did not answer in time") from None
            if not chunk:
                raise MachineError("the QEMU monitor closed the connection")
            received += chunk
        return received
