# NASM images embedded in the console as byte arrays (filled in with the first image).
