#include "FileDialogEx.h"

#include <wx/filename.h>

#include "FileDialogFilter.h"
#include "ShellFolders.h"
#include "TopLevelToolkit.h"

namespace {

wxString FolderOf(const wxString& fileName)
{
    return fileName.Contains("/") ? wxFileName(fileName).GetPath() : wxString();
}

wxString NameOf(const wxString& fileName)
{
    return fileName.Contains("/") ? wxFileName(fileName).GetFullName() : fileName;
}

wxString WildcardOf(const wxString& filter)
{
    const std::string wildcard = FilterListToWildcard(filter.utf8_string());
    return wildcard.empty() ? wxString(wxFileSelectorDefaultWildcardStr) : wxString::FromUTF8(wildcard);
}

}  // namespace

CFileDialogEx::CFileDialogEx(bool openFileDialog, const wxString& defaultExtension, const wxString& fileName,
                             DWORD flags, const wxString& filter, wxWindow* parent)
    : wxFileDialog(parent, openFileDialog ? "Open" : "Save As", FolderOf(fileName), NameOf(fileName),
                   WildcardOf(filter), StyleFromFlags(openFileDialog, flags)),
      m_bOpenFileDialog(openFileDialog),
      m_DefaultExtension(defaultExtension.StartsWith(".") ? defaultExtension.Mid(1) : defaultExtension)
{
    if (!openFileDialog)
        m_FileTypeWatch = OnFileTypeChosen(this, &CFileDialogEx::FileTypeChosen, this);
}

CFileDialogEx::~CFileDialogEx()
{
    ForgetFileTypeChosen(this, m_FileTypeWatch);
}

void CFileDialogEx::FileTypeChosen(void*, void*, void* dialog)
{
    static_cast<CFileDialogEx*>(dialog)->FollowFileType();
}

// The name typed so far takes the extension of the file type just chosen, as the Windows dialog
// changes it: a Network Monitor file is not offered as "capture.zcf".
void CFileDialogEx::FollowFileType()
{
    const int type = ChooserFileTypeIndex(this);
    if (type < 0)
        return;
    const std::string name = ChooserTypedName(this);
    const std::string patterns(FileTypePatternsAt(GetWildcard().utf8_string(), type));
    const std::string wanted = NameForFileType(name, patterns, m_DefaultExtension.utf8_string());
    if (wanted != name)
        SetChooserTypedName(this, wanted);
}

std::string CFileDialogEx::ChosenPatterns() const
{
    return std::string(FileTypePatternsAt(GetWildcard().utf8_string(), GetFilterIndex()));
}

void CFileDialogEx::SetDefaultExtension(const wxString& extension)
{
    m_DefaultExtension = extension.StartsWith(".") ? extension.Mid(1) : extension;
}

void CFileDialogEx::SetFilter(const wxString& filter)
{
    SetWildcard(WildcardOf(filter));
}

long CFileDialogEx::StyleFromFlags(bool openFileDialog, DWORD flags)
{
    if (!openFileDialog)
        return wxFD_SAVE | ((flags & OFN_OVERWRITEPROMPT) != 0 ? wxFD_OVERWRITE_PROMPT : 0);
    long style = wxFD_OPEN;
    if ((flags & OFN_FILEMUSTEXIST) != 0)
        style |= wxFD_FILE_MUST_EXIST;
    if ((flags & OFN_ALLOWMULTISELECT) != 0)
        style |= wxFD_MULTIPLE;
    return style;
}

int CFileDialogEx::DoModal()
{
    // The modal loop disables the other windows and gives the focus back to the window that had it.
    return ShowModal() == wxID_OK ? wxID_OK : wxID_CANCEL;
}

wxString CFileDialogEx::GetPathName() const
{
    const wxString path = GetPath();
    if (m_bOpenFileDialog)
        return path;
    if (m_DefaultExtension.empty())
        return path;
    const std::string extension = ExtensionForFileType(ChosenPatterns(), m_DefaultExtension.utf8_string());
    return wxString::FromUTF8(WithDefaultExtension(path.utf8_string(), extension));
}

wxArrayString CFileDialogEx::GetPathNames() const
{
    wxArrayString paths;
    if (HasFlag(wxFD_MULTIPLE))
        GetPaths(paths);
    else if (const wxString path = GetPathName(); !path.empty())
        paths.Add(path);
    return paths;
}

wxString CFileDialogEx::GetFileName() const
{
    return wxFileName(GetPathName()).GetFullName();
}

wxString CFileDialogEx::GetFileExt() const
{
    return wxFileName(GetPathName()).GetExt();
}
