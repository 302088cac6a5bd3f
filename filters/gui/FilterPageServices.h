#pragma once
// What the filter pages use of the program: the network names for the address pickers, the settings
// store for the remembered address entries, the port definitions for the port rule dialog, and the
// protocol styles for the colours of the protocol tree. The application hands them over once at
// start-up; a page made without them (a test) has no pickers, remembers nothing, offers only
// "(manual)" and draws the tree in the default colour.
#include "ViewServices.h"

void SetFilterPageServices(const VIEW_SERVICES& services);
const VIEW_SERVICES& GetFilterPageServices();
