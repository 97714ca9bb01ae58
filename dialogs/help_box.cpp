#include "dialogs/help_box.h"

// The help box is not built yet: F1 does nothing.
void ShowHelp(ViewerState&) {}
