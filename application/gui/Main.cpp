// The program's entry point: wx creates the one application object and runs it.
#include "ZelnaApp.h"

wxIMPLEMENT_APP(CZELNAApp);
