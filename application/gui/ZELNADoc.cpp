#include "ZELNADoc.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>

#include "ApplicationInfo.h"
#include "CaptureFileSaver.h"
#include "CaptureFileTexts.h"
#include "CaptureState.h"
#include "DocumentFileName.h"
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

CZELNADoc::CZELNADoc() : CCaptureDocument(ApplicationContext())
{
    SetServices(theApp().ViewServices());
}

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
    // The framework names a new document "unnamedN"; a capture has no file until it is saved, and
    // the save dialog offers a name made from the window's title.
    SetFilename(wxEmptyString, false);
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
    if (SaveAs())
        return true;
    app.m_bContinueClosing = FALSE;
    return false;
}

// The save dialog of Save As and Save as ZIP (fixedFilterIndex 0 lets the user choose the format);
// false when cancelled.
bool CZELNADoc::PromptSavePath(int fixedFilterIndex, const char* filter, std::string* path, int* filterIndex)
{
    CZELNAApp& app = theApp();
    wxString initialName = wxString::FromUTF8(DefaultDocumentFileName(GetTitle().utf8_string()));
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
    *path = dialog.GetPathName().utf8_string();
    *filterIndex = fixedFilterIndex != 0 ? fixedFilterIndex : static_cast<int>(dialog.GetOfnFilterIndex());
    if (fixedFilterIndex == 0)
        app.m_SaveFilterIndex = dialog.GetOfnFilterIndex();
    app.RememberFolderOf(*path);
    return true;
}

// The file written in the type of the filter index; a failure is shown. True when written.
bool CZELNADoc::WriteCapture(int filterIndex, const std::string& path)
{
    CZELNAApp& app = theApp();
    CFileProgressHost host;
    const CAPTURE_SAVE_RESULT result = SaveCaptureDocumentAs(*this, filterIndex, path, &app.NetworkNames(), &host);
    if (result.Saved)
        return true;
    wxString message = wxString::FromUTF8(result.Message);
    if (!result.Detail.empty())
        message += "\n\n" + wxString::FromUTF8(result.Detail);
    ShowMessage(message);
    return false;
}

void CZELNADoc::ShowMessage(const wxString& message) const
{
    wxMessageBox(message, APPLICATION_TITLE, wxOK | wxICON_EXCLAMATION, theApp().MainFrame());
}

// The save dialog, then the file written in the chosen format. True when saved.
bool CZELNADoc::SaveWithDialog(int fixedFilterIndex, const char* filter)
{
    std::string path;
    int filterIndex = 0;
    if (!PromptSavePath(fixedFilterIndex, filter, &path, &filterIndex) || !WriteCapture(filterIndex, path))
        return false;
    if (filterIndex == SAVE_FILTER_OWN)
        TakeSavedPath(path);
    return true;
}

// The document manager's own save prompt (the one closing a window with an unsaved capture asks
// through), then the capture in the own format.
bool CZELNADoc::SaveAs()
{
    CZELNAApp& app = theApp();
    // A loaded file of another format is offered under its name with the own extension, a capture
    // under a name made from its title, in the folder of the last file.
    const wxString extension = GetDocumentTemplate() != nullptr ? GetDocumentTemplate()->GetDefaultExtension() : "zcf";
    wxFileName name(GetFilename());
    if (GetFilename().empty()) {
        name.SetName(wxString::FromUTF8(DefaultDocumentFileName(GetTitle().utf8_string())));
        name.SetPath(wxString::FromUTF8(app.m_LastFolder));
    }
    name.SetExt(extension);
    wxString fileName = name.GetFullPath();
    if (!app.DocManager()->DoPromptFileName(fileName, "Save As", OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, false,
                                            GetDocumentTemplate()))
        return false;
    const std::string path = fileName.utf8_string();
    app.RememberFolderOf(path);
    if (!WriteCapture(SAVE_FILTER_OWN, path))
        return false;
    TakeSavedPath(path);
    return true;
}

// A capture saved in the own format is that file from now on, named after it in its window, and
// one of the recent files.
void CZELNADoc::TakeSavedPath(const std::string& path)
{
    SetFilename(wxString::FromUTF8(path), false);
    Modify(false);
    SetCaptureTitle(wxFileName(wxString::FromUTF8(path)).GetFullName().utf8_string());
    theApp().DocManager()->AddFileToHistory(wxString::FromUTF8(path));
}

void CZELNADoc::SaveAsCommand()
{
    SaveWithDialog(0, CAPTURE_SAVE_FILTER);
}

// The capture is written as Save As writes it and then packed into an archive beside it, which
// takes the file's place. The archive's name is checked before anything is written, so a capture
// named like its archive ("x.zip") is refused rather than overwritten.
void CZELNADoc::SaveAsZipCommand()
{
    std::string path;
    int filterIndex = 0;
    if (!PromptSavePath(0, CAPTURE_SAVE_FILTER, &path, &filterIndex))
        return;
    const wxString capturePath = wxString::FromUTF8(path);
    if (ZipWouldReplaceCapture(path)) {
        ShowMessage(wxString::Format(ZIP_SAME_NAME_TEXT, capturePath));
        return;
    }
    const wxString zipPath = wxString::FromUTF8(ZipPathFor(path));
    if (wxFileExists(zipPath) &&
        wxMessageBox(wxString::Format(ZIP_REPLACE_TEXT, zipPath), APPLICATION_TITLE,
                     wxYES_NO | wxNO_DEFAULT | wxICON_EXCLAMATION, theApp().MainFrame()) != wxYES)
        return;
    if (!WriteCapture(filterIndex, path))
        return;
    if (!SaveAsZip(path)) {
        ShowMessage(wxString::Format(ZIP_FAILED_TEXT, zipPath, capturePath));
        return;
    }
    // The frames are kept in the archive; the document keeps no path, as its file is gone.
    if (filterIndex == SAVE_FILTER_OWN)
        Modify(false);
}

bool CZELNADoc::IsModified() const
{
    return wxDocument::IsModified() || CCaptureDocument::IsModified();
}

// The window's title marks an unsaved capture with "*"; the framework redraws the title only when
// its own flag changes, not the capture's.
void CZELNADoc::Modify(bool modified)
{
    const bool before = IsModified();
    if (!modified)
        ClearModifiedFlag();
    wxDocument::Modify(modified);
    if (IsModified() != before)
        for (wxView* view : GetViewsVector())
            view->OnChangeFilename();
}

void CZELNADoc::SetCaptureTitle(const std::string& title)
{
    SetTitle(wxString::FromUTF8(MakeTitle(title)));
    for (wxView* view : GetViewsVector())
        view->OnChangeFilename();
    Notify(DocumentChange::Title);
    if (CMainFrame* frame = theApp().MainFrame())
        frame->CallAfter(&CMainFrame::RefreshWindowList);
}

void CZELNADoc::OnStopCapture()
{
    CCaptureDocument::OnStopCapture();
    SetCaptureTitle(CAPTURE_STOPPED_TITLE);
}

wxWindow* CZELNADoc::GetFirstFrame() const
{
    wxView* view = GetFirstView();
    return view != nullptr ? view->GetFrame() : nullptr;
}
