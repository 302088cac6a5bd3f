#pragma once
// The program's document manager: its open and save prompts use the program's file dialog
// (CFileDialogEx), and its file history is the File menu's list of four recent files, shown above
// Exit and kept in the settings store.
#include <string>
#include <vector>

#include <wx/docview.h>
#include <wx/filehistory.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "WinTypes.h"

class CFileDialogEx;
class CSettingsStore;

// The recent-file list. wx appends its entries at the end of a menu; here they stand above the
// menu's Exit item, between separators, as the Windows menu showed them. The list is the program's
// own, kept in its settings store: the desktop's list of recently used files is not written.
class CRecentFileHistory : public wxFileHistory {
public:
    CRecentFileHistory();

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t index) override;

    // The menu that shows the list: its entries go in before the item `beforeId`. The menu is the
    // owner window's; once that window is gone the list is no longer shown.
    void ShowInMenu(wxMenu* menu, int beforeId, wxWindow* owner);
    std::vector<std::string> Files() const;
    void LoadFrom(const CSettingsStore& store);
    void SaveTo(CSettingsStore& store) const;

private:
    void RefreshMenu();

    wxMenu* m_Menu = nullptr;
    wxWeakRef<wxWindow> m_Owner;
    int m_BeforeId = wxID_NONE;
    wxMenuItem* m_Separator = nullptr;
};

class CDocManagerEx : public wxDocManager {
public:
    CDocManagerEx();

    CRecentFileHistory* RecentFiles() const { return static_cast<CRecentFileHistory*>(GetFileHistory()); }

    // A new file dialog for opening or saving: hide read-only and overwrite prompt and the given
    // flags, no default extension, name, filter or parent. The caller deletes it.
    virtual CFileDialogEx* CreateFileDialog(bool openDialog, DWORD flags = 0);
    // The manager's prompt for a file name: the dialog titled `title`, the filter of the template
    // (or of every template) and "All Files (*.*)", starting from fileName; true with the chosen
    // path in fileName when the user pressed OK.
    bool DoPromptFileName(wxString& fileName, const wxString& title, DWORD flags, bool openDialog,
                          wxDocTemplate* docTemplate);

    wxDocTemplate* SelectDocumentPath(wxDocTemplate** templates, int noTemplates, wxString& path, long flags,
                                      bool save = false) override;

protected:
    wxFileHistory* OnCreateFileHistory() override;
};
