#include "search/find.h"

// Find and repeat are not built yet: the keys do nothing.
void FindCommand(ViewerState&, uint8_t) {}
