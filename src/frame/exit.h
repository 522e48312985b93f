// The normal way out of the console, also taken by Ctrl-Break: the restart reminder when a
// partition table was written, the clean-up, "Bye Bye!", and the end of the process (status 0).
#pragma once

[[noreturn]] void ExitProgram();
