// Texts of the start-up, the main page, the command line, the help and about screens, the DOS shell (see text/catalogue.h).
