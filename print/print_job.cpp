#include "print/print_job.h"

// The print job is not built yet: P does nothing.
void PrintDocument(ViewerState&) {}
