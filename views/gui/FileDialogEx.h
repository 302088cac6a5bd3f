#pragma once
// The file dialog of every open, save and export command: the system's file chooser, whose sidebar
// of places and bookmarks stands where the Windows dialog shows its places bar. Callers give it
// what they would give the Windows dialog (the OFN_ flags below, the "Text|*.ext||" filter, a
// default extension without its dot, the filter index counted from 1) and read the result after
// DoModal in the same terms. While it shows, its parent is disabled; the focus returns afterwards.
#include <string>

#include <wx/arrstr.h>
#include <wx/filedlg.h>

#include "WinTypes.h"

// The flags of the Windows file dialog that mean something here. The others (read-only box, keep
// the current folder, explorer style) describe what the system's dialog always does or never shows.
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

class CFileDialogEx : public wxFileDialog {
public:
    // fileName may carry its folder; the dialog then starts in that folder.
    CFileDialogEx(bool openFileDialog, const wxString& defaultExtension = wxString(),
                  const wxString& fileName = wxString(), DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                  const wxString& filter = wxString(), wxWindow* parent = nullptr);
    ~CFileDialogEx() override;

    // The wx style of an open or save dialog with these flags.
    static long StyleFromFlags(bool openFileDialog, DWORD flags);

    // wxID_OK when a file was chosen, else wxID_CANCEL (also when the dialog could not show).
    int DoModal();

    // The chosen file; a save dialog adds the chosen file type's extension (the default extension
    // for a type of any file) to a name typed without one.
    wxString GetPathName() const;
    // Every chosen file of a multiple selection (the one file otherwise).
    wxArrayString GetPathNames() const;
    // The chosen file's name without its folder, and its extension without the dot.
    wxString GetFileName() const;
    wxString GetFileExt() const;
    // The folder that the dialog ended in.
    wxString GetFolderPath() const { return GetDirectory(); }
    void SetInitialFolder(const wxString& folder) { SetDirectory(folder); }

    // The chosen file type, counted from 1 in the order of the filter.
    DWORD GetOfnFilterIndex() const { return static_cast<DWORD>(GetFilterIndex()) + 1; }
    void SetOfnFilterIndex(DWORD index) { SetFilterIndex(index > 0 ? static_cast<int>(index) - 1 : 0); }

    const wxString& GetDefaultExtension() const { return m_DefaultExtension; }
    void SetDefaultExtension(const wxString& extension);
    // The filter list in the Windows form ("Text|*.ext||"), as the constructor takes it.
    void SetFilter(const wxString& filter);

private:
    static void FileTypeChosen(void* toolkitChooser, void* property, void* dialog);
    void FollowFileType();
    // The patterns of the chosen file type ("*.cap;*.pcap").
    std::string ChosenPatterns() const;

    bool m_bOpenFileDialog;
    wxString m_DefaultExtension;
    unsigned long m_FileTypeWatch = 0;
};
