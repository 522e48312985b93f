// Texts of the boot menu editor: the panel, entry commands, advanced settings, install and load dialogs (see text/catalogue.h).
