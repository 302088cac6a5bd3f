#pragma once
// The wiretap library is set up once per process, before the first file is opened or written.

// Safe to call from any thread, any number of times.
void InitWiretapLibrary();
