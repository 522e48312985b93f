// Texts of boxes, prompts, dialogs, sizes and error messages of the text interface (see text/catalogue.h).
