"""A PC under DOSBox for the boot tests: a hard disk image as drive 80h with the geometry given,
booted itself or through a floppy image, headless. DOSBox's serial port has no file mode: COM1 is
a null modem that connects to a listener of this module on a free loopback port. The run ends
when the report holds its END line or at the time limit; DOSBox then gets SIGTERM, on which its
disk writes reach the image. Its home folder is the work folder, so runs side by side share no
configuration.
"""

import os
import shutil
import socket
import subprocess
import time

CONFIGURATION = """[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[serial]
serial1=nullmodem server:127.0.0.1 port:{port} transparent:1
serial2=disabled
[autoexec]
imgmount 2 {disk} -size 512,{sectors},{heads},{cylinders} -t hdd -fs none
{boot}
"""
HEADS, SECTORS = 16, 63
END = "\nEND\n"


class DosboxError(Exception):
    pass


def run(dosbox, directory, disk, seconds, floppy=None, end=END):
    """Boots the disk (whole cylinders of 16 heads and 63 sectors), or the floppy image with the
    disk beside it; the serial report, up to the text end or the time limit."""
    if not shutil.which(dosbox):
        raise DosboxError(f"{dosbox}: not installed (scripts/install-deps installs DOSBox)")
    cylinders = os.path.getsize(disk) // (HEADS * SECTORS * 512)
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(1)
    configuration = os.path.join(directory, "dosbox.conf")
    with open(configuration, "w") as f:
        f.write(CONFIGURATION.format(port=listener.getsockname()[1], disk=disk, sectors=SECTORS,
                                     heads=HEADS, cylinders=cylinders,
                                     boot=f"boot {floppy}" if floppy else "boot -l c"))
    environment = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                       HOME=directory)
    deadline = time.monotonic() + seconds
    with open(os.path.join(directory, "dosbox.log"), "wb") as log:
        process = subprocess.Popen(["timeout", "-k", "5", str(seconds), dosbox, "-conf",
                                    configuration], cwd=directory, env=environment,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT)
    report = b""
    try:
        listener.settimeout(seconds)
        try:
            connection, _ = listener.accept()
        except socket.timeout:
            raise DosboxError("DOSBox did not connect its serial port") from None
        with connection:
            while end.encode() not in report:
                remaining = deadline - time.monotonic()
                if remaining <= 0:
                    break
                connection.settimeout(remaining)
                try:
                    chunk = connection.recv(4096)
                except socket.timeout:
                    break
                if not chunk:
                    break
                report += chunk
    finally:
        listener.close()
        if process.poll() is None:
            process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    return report.decode("ascii", "replace")
