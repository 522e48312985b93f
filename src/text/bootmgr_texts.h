// Texts of the boot manager on the console side: the installer and the menu files (the boot-time kernel's own texts are in text/kernel_texts.h) (see text/catalogue.h).
