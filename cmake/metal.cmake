# The metal build of the kernel's shared sources (filled in with the kernel pipeline).
