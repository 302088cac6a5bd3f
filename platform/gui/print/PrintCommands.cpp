#include "PrintCommands.h"

#include <memory>

#include <wx/app.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/printdlg.h>
#include <wx/toplevel.h>

#include "OrientedPrintout.h"

namespace {

std::string& PrintFile()
{
    static std::string path;
    return path;
}

// The printer settings for this printout: the program's, turned as the printout asks.
wxPrintData PrintDataFor(const wxPrintout* printout)
{
    wxPrintData data = ProgramPrintData();
    if (const auto* oriented = dynamic_cast<const COrientedPrintout*>(printout))
        data.SetOrientation(oriented->GetOrientation());
    return data;
}

bool PrintToFile(wxPrintout* printout, wxPrintData data)
{
    data.SetFilename(wxString::FromUTF8(PrintFile()));
    data.SetPrintMode(wxPRINT_MODE_FILE);
    wxPrintDialogData dialogData(data);
    int minPage = 0, maxPage = 0, from = 0, to = 0;
    printout->GetPageInfo(&minPage, &maxPage, &from, &to);
    // Without a page range the PostScript printer prints nothing.
    dialogData.SetMinPage(minPage);
    dialogData.SetMaxPage(maxPage);
    dialogData.SetFromPage(from);
    dialogData.SetToPage(to);
    // Without font metrics files the PostScript context logs every text it measures.
    wxLogNull quiet;
    wxPostScriptPrinter printer(&dialogData);
    return printer.Print(nullptr, printout, false);
}

}  // namespace

wxPrintData& ProgramPrintData()
{
    static wxPrintData data;
    return data;
}

void SetPrintToFile(const std::string& path)
{
    PrintFile() = path;
}

bool RunPrintCommand(wxWindow* parent, const std::function<wxPrintout*()>& make, bool preview)
{
    std::unique_ptr<wxPrintout> printout(make());
    if (printout == nullptr)
        return false;
    const wxPrintData data = PrintDataFor(printout.get());
    wxWindow* top = parent != nullptr ? wxGetTopLevelParent(parent) : nullptr;
    if (!preview) {
        if (!PrintFile().empty())
            return PrintToFile(printout.get(), data);
        wxPrintDialogData dialogData(data);
        wxPrinter printer(&dialogData);
        const bool printed = printer.Print(top, printout.get(), true);
        if (printed)
            ProgramPrintData() = printer.GetPrintDialogData().GetPrintData();
        else if (wxPrinter::GetLastError() == wxPRINTER_ERROR)
            wxMessageBox("The pages could not be printed.", wxTheApp->GetAppDisplayName(), wxOK | wxICON_EXCLAMATION, top);
        return printed;
    }
    wxPrintDialogData dialogData(data);
    wxPrintout* forPrinting = make();
    auto* pages = new wxPrintPreview(printout.release(), forPrinting, &dialogData);
    if (!pages->IsOk()) {
        delete pages;
        wxMessageBox("The print preview could not be shown.", wxTheApp->GetAppDisplayName(), wxOK | wxICON_EXCLAMATION, top);
        return false;
    }
    auto* frame = new wxPreviewFrame(pages, top, "Print Preview", wxDefaultPosition, wxSize(900, 700));
    frame->Centre();
    frame->Initialize();
    frame->Show();
    return true;
}

void ShowPrintSetup(wxWindow* parent)
{
    wxPageSetupDialogData setup(ProgramPrintData());
    wxPageSetupDialog dialog(parent, &setup);
    if (dialog.ShowModal() == wxID_OK)
        ProgramPrintData() = dialog.GetPageSetupData().GetPrintData();
}
