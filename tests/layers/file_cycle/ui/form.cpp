// The form's source, which closes the cycle through the menu.
#include "ui/form.h"

#include "ui/menu.h"
