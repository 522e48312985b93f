// Texts of the FAT tools, the sector editor, the surface test, UNDO files and the disk layer, with their report files (see text/catalogue.h).
