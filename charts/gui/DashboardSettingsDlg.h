#pragma once

class wxWindow;

// Shows the "Dashboard Settings" dialog over the settings' dashboard record; true when the user
// confirmed a change (the settings are then stored and handed to the engine).
bool ShowDashboardSettingsDialog(wxWindow* parent);
