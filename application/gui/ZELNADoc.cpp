#include "ZELNADoc.h"

#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "ApplicationInfo.h"
#include "CaptureFileSaver.h"
#include "CaptureState.h"
#include "FileDialogEx.h"
#include "FileProgressHost.h"
#include "MainFrame.h"
#include "WindowTabs.h"
#include "ZELNAView.h"
#include "ZelnaApp.h"

wxIMPLEMENT_DYNAMIC_CLASS(CZELNADoc, wxDocument);

namespace {

CAPTURE_DOCUMENT_CONTEXT ApplicationContext()
{
    CZELNAApp& app = theApp();
    CAPTURE_DOCUMENT_CONTEXT context;
    context.Engine = &app.Engine();
    context.CaptureProfiles = &app.CaptureFilters();
    context.Formatter = &app.Formatter();
    context.MainWindow = app.MainFrame() != nullptr ? &app.MainFrame()->MessageTarget() : nullptr;
    return context;
}

}  // namespace

CZELNADoc::CZELNADoc() : CCaptureDocument(ApplicationContext()) {}

// The document template has made the view (and its frame) already: the first view tells the kind.
bool CZELNADoc::OnNewDocument()
{
    const bool global = dynamic_cast<CZELNAView*>(GetFirstView()) != nullptr;
    SetKind(global ? CaptureDocumentKind::GlobalSummary : CaptureDocumentKind::Capture);
    const BOOL created = global ? CreateGlobalTables() : InitCaptureDocument();
    if (!created)
        return false;
    if (!wxDocument::OnNewDocument())
        return false;
    SetCaptureTitle(global ? GLOBAL_SUMMARY_TITLE : CAPTURE_STOPPED_TITLE);
    return true;
}

bool CZELNADoc::OnCloseDocument()
{
    theApp().OnDocumentClosing(this);
    CloseDocument();
    return wxDocument::OnCloseDocument();
}

// A live capture that holds frames asks before its window closes; a running capture stops first in
// every case. A save that fails or is cancelled keeps the window open with its frames.
bool CZELNADoc::OnSaveModified()
{
    if (IsGlobalSummaryDocument() || IsFileDocument())
        return wxDocument::OnSaveModified();
    CZELNAApp& app = theApp();
    const bool running = app.Engine().GetCaptureState() != CAPTURE_STATE_IDLE && app.m_pCaptureDoc == this;
    if (!IsModified()) {
        if (running)
            app.StopCaptureCommand();
        return true;
    }
    if (wxWindow* frame = GetFirstFrame())
        if (auto* child = dynamic_cast<wxAuiMDIChildFrame*>(frame))
            child->Activate();
    const wxString question = wxString::Format("Save changes to %s?", GetUserReadableName());
    const int answer = wxMessageBox(question, APPLICATION_TITLE, wxYES_NO | wxCANCEL | wxICON_QUESTION,
                                    app.MainFrame());
    if (answer == wxCANCEL) {
        app.m_bContinueClosing = FALSE;
        return false;
    }
    if (running)
        app.StopCaptureCommand();
    if (answer == wxNO)
        return true;
    if (SaveWithDialog(SAVE_FILTER_OWN, "Capture Files (*.zcf)|*.zcf|All Files (*.*)|*.*||"))
        return true;
    app.m_bContinueClosing = FALSE;
    return false;
}

// The save dialog, then the file written in the chosen format; a failure is shown. True when saved.
bool CZELNADoc::SaveWithDialog(int fixedFilterIndex, const char* filter)
{
    CZELNAApp& app = theApp();
    wxString initialName;
    if (!GetFilename().empty())
        initialName = wxFileName(GetFilename()).GetName();
    CFileDialogEx dialog(false, "ZCF", initialName, OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_NOCHANGEDIR,
                         filter, app.MainFrame());
    if (!app.m_LastFolder.empty())
        dialog.SetInitialFolder(wxString::FromUTF8(app.m_LastFolder));
    if (fixedFilterIndex == 0)
        dialog.SetOfnFilterIndex(app.m_SaveFilterIndex);
    if (dialog.DoModal() != wxID_OK)
        return false;
    const std::string path = dialog.GetPathName().utf8_string();
    const int filterIndex = fixedFilterIndex != 0 ? fixedFilterIndex : static_cast<int>(dialog.GetOfnFilterIndex());
    if (fixedFilterIndex == 0)
        app.m_SaveFilterIndex = dialog.GetOfnFilterIndex();
    app.RememberFolderOf(path);

    CFileProgressHost host;
    const CAPTURE_SAVE_RESULT result = SaveCaptureDocumentAs(*this, filterIndex, path, &app.NetworkNames(), &host);
    if (!result.Saved) {
        wxString message = wxString::FromUTF8(result.Message);
        if (!result.Detail.empty())
            message += "\n\n" + wxString::FromUTF8(result.Detail);
        wxMessageBox(message, APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, app.MainFrame());
        return false;
    }
    if (filterIndex == SAVE_FILTER_OWN) {
        SetFilename(wxString::FromUTF8(path), true);
        Modify(false);
    }
    return true;
}

void CZELNADoc::SaveAsCommand()
{
    SaveWithDialog(0, CAPTURE_SAVE_FILTER);
}

bool CZELNADoc::IsModified() const
{
    return wxDocument::IsModified() || CCaptureDocument::IsModified();
}

void CZELNADoc::Modify(bool modified)
{
    if (!modified)
        ClearModifiedFlag();
    wxDocument::Modify(modified);
}

void CZELNADoc::SetCaptureTitle(const std::string& title)
{
    SetTitle(wxString::FromUTF8(MakeTitle(title)));
    for (wxView* view : GetViewsVector())
        view->OnChangeFilename();
}

void CZELNADoc::OnStopCapture()
{
    CCaptureDocument::OnStopCapture();
    SetCaptureTitle(CAPTURE_STOPPED_TITLE);
}

void CZELNADoc::ResetViews()
{
    for (wxView* view : GetViewsVector())
        if (auto* tabs = dynamic_cast<CStatisticsTabView*>(view))
            tabs->ResetView();
}

wxWindow* CZELNADoc::GetFirstFrame() const
{
    wxView* view = GetFirstView();
    return view != nullptr ? view->GetFrame() : nullptr;
}
