#pragma once
// The name a capture is first offered under in the save dialog: its window's title up to the first
// character a file name cannot hold well (":" before the capture's start time, or a folder
// separator), so "Capture: 12/16/2026 14:23:11" is offered as "Capture".
#include <string>
#include <string_view>

// The offered name without an extension; "Capture" when the title leaves nothing.
std::string DefaultDocumentFileName(std::string_view title);
