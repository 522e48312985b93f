// Texts of the partition tool: its screen, list, menus, dialogs, notices and save (see text/catalogue.h).
