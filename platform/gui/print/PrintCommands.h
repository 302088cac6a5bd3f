#pragma once
// Print, Print Preview and Print Setup as every view runs them: one set of printer settings for the
// whole program (paper, printer, the user's Print Setup), turned to the printout's own orientation
// where it asks for one.
#include <functional>
#include <string>

#include <wx/cmndata.h>
#include <wx/print.h>

class wxWindow;

// The program's printer settings.
wxPrintData& ProgramPrintData();

// Prints the printout that make returns (preview: shows its pages in a preview window, with a
// second printout for printing from there). make may answer null: nothing to print. False when
// nothing was printed or shown (cancelled, no printout, a printer error).
bool RunPrintCommand(wxWindow* parent, const std::function<wxPrintout*()>& make, bool preview);

// Print Setup: the page setup dialog over the program's printer settings.
void ShowPrintSetup(wxWindow* parent);

// Where printed pages go without asking: a PostScript file (scripted runs and the window tests);
// empty for the printer dialog.
void SetPrintToFile(const std::string& path);
