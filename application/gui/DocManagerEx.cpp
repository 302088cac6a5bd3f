#include "DocManagerEx.h"

#include <memory>

#include <wx/menu.h>

#include "FileDialogEx.h"
#include "FileDialogFilter.h"
#include "RecentFiles.h"
#include "SettingsStore.h"

namespace {

// A template's filter is written "Capture Files (*.zcf)|*.zcf"; a bare pattern takes the template's
// description as its text.
DOCUMENT_FILE_TYPE FileTypeOf(const wxDocTemplate& docTemplate)
{
    const std::string filter = docTemplate.GetFileFilter().utf8_string();
    const size_t bar = filter.find('|');
    if (bar == std::string::npos)
        return {docTemplate.GetDescription().utf8_string(), filter};
    return {filter.substr(0, bar), filter.substr(bar + 1)};
}

}  // namespace

CRecentFileHistory::CRecentFileHistory() : wxFileHistory(RECENT_FILE_COUNT, wxID_FILE1) {}

void CRecentFileHistory::AddFileToHistory(const wxString& file)
{
    wxFileHistoryBase::AddFileToHistory(file);
    RefreshMenu();
}

void CRecentFileHistory::RemoveFileFromHistory(size_t index)
{
    wxFileHistoryBase::RemoveFileFromHistory(index);
    RefreshMenu();
}

void CRecentFileHistory::ShowInMenu(wxMenu* menu, int beforeId, wxWindow* owner)
{
    m_Menu = menu;
    m_Owner = owner;
    m_BeforeId = beforeId;
    RefreshMenu();
}

std::vector<std::string> CRecentFileHistory::Files() const
{
    std::vector<std::string> files;
    for (size_t index = 0; index < GetCount(); ++index)
        files.push_back(GetHistoryFile(index).utf8_string());
    return files;
}

void CRecentFileHistory::LoadFrom(const CSettingsStore& store)
{
    const std::vector<std::string> files = LoadRecentFiles(store);
    // Each file added goes to the front: the oldest first.
    for (auto file = files.rbegin(); file != files.rend(); ++file)
        wxFileHistoryBase::AddFileToHistory(wxString::FromUTF8(*file));
    RefreshMenu();
}

void CRecentFileHistory::SaveTo(CSettingsStore& store) const
{
    SaveRecentFiles(store, Files());
}

// The entries are made anew after every change: the menu holds the list's entries and a separator
// below them, in front of the Exit item, or nothing when the list is empty.
void CRecentFileHistory::RefreshMenu()
{
    if (m_Menu == nullptr || !m_Owner || m_Owner->IsBeingDeleted())
        return;
    for (int index = 0; index < RECENT_FILE_COUNT; ++index)
        if (wxMenuItem* item = m_Menu->FindChildItem(GetBaseId() + index))
            m_Menu->Destroy(item);
    if (m_Separator != nullptr) {
        m_Menu->Destroy(m_Separator);
        m_Separator = nullptr;
    }
    size_t position = 0;
    if (m_Menu->FindChildItem(m_BeforeId, &position) == nullptr || GetCount() == 0)
        return;
    for (size_t index = 0; index < GetCount(); ++index) {
        const std::string label = MakeRecentFileLabel(static_cast<int>(index), GetHistoryFile(index).utf8_string());
        m_Menu->Insert(position + index, GetBaseId() + static_cast<int>(index), wxString::FromUTF8(label),
                       "Open this capture file");
    }
    m_Separator = m_Menu->InsertSeparator(position + GetCount());
}

CDocManagerEx::CDocManagerEx() : wxDocManager(0, false)
{
    // Made here rather than by the base's constructor, whose call would not reach this class's
    // file history.
    Initialize();
}

wxFileHistory* CDocManagerEx::OnCreateFileHistory()
{
    return new CRecentFileHistory;
}

CFileDialogEx* CDocManagerEx::CreateFileDialog(bool openDialog, DWORD flags)
{
    return new CFileDialogEx(openDialog, wxString(), wxString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | flags,
                             wxString(), nullptr);
}

bool CDocManagerEx::DoPromptFileName(wxString& fileName, const wxString& title, DWORD flags, bool openDialog,
                                     wxDocTemplate* docTemplate)
{
    std::vector<DOCUMENT_FILE_TYPE> types;
    wxString defaultExtension;
    if (docTemplate != nullptr) {
        types.push_back(FileTypeOf(*docTemplate));
        defaultExtension = docTemplate->GetDefaultExtension();
    } else {
        for (wxDocTemplate* each : GetTemplatesVector()) {
            if (!each->IsVisible())
                continue;
            types.push_back(FileTypeOf(*each));
            if (defaultExtension.empty())
                defaultExtension = each->GetDefaultExtension();
        }
    }
    std::unique_ptr<CFileDialogEx> dialog(CreateFileDialog(openDialog, flags));
    dialog->SetTitle(title);
    dialog->SetFilter(wxString::FromUTF8(MakeDocumentPromptFilter(types)));
    dialog->SetDefaultExtension(defaultExtension);
    // A name ending in '/' is the folder to start in.
    if (fileName.EndsWith("/"))
        dialog->SetInitialFolder(fileName);
    else if (!fileName.empty())
        dialog->SetPath(fileName);
    if (dialog->DoModal() != wxID_OK)
        return false;
    fileName = dialog->GetPathName();
    return true;
}

wxDocTemplate* CDocManagerEx::SelectDocumentPath(wxDocTemplate** templates, int noTemplates, wxString& path,
                                                 long WXUNUSED(flags), bool save)
{
    wxString chosen;
    if (!DoPromptFileName(chosen, save ? "Save As" : "Open", save ? 0 : OFN_FILEMUSTEXIST, !save, nullptr))
        return nullptr;
    path = chosen;
    if (wxDocTemplate* found = FindTemplateForPath(path))
        return found;
    return noTemplates > 0 ? templates[0] : nullptr;
}
