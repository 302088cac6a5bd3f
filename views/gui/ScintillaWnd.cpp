#include "ScintillaWnd.h"

#include <wx/app.h>
#include <wx/msgdlg.h>

#include "ScintillaKeywords.h"
#include "UserFolders.h"

namespace {

const wxColour kWhite(255, 255, 255);
const wxColour kBlack(0, 0, 0);
const wxColour kNavy(0, 0, 128);
const wxColour kGreen(0, 128, 0);
const wxColour kPurple(128, 0, 128);
const wxColour kTeal(0, 128, 128);
const wxColour kOlive(128, 128, 0);
const wxColour kVbBack(166, 202, 240);
const wxColour kJsBack(232, 243, 255);
const wxColour kYellow(255, 255, 0);

int SearchFlags(bool matchCase, bool wholeWord)
{
    return (matchCase ? wxSTC_FIND_MATCHCASE : 0) | (wholeWord ? wxSTC_FIND_WHOLEWORD : 0);
}

}  // namespace

CScintillaWnd::CScintillaWnd(wxWindow* parent, wxWindowID id, int lexer, const wxPoint& position, const wxSize& size,
                             long style)
    : wxStyledTextCtrl(parent, id, position, size, style)
{
    SetLexerStyles(lexer);
    Cancel();
    SetUndoCollection(false);
    EmptyUndoBuffer();
    ClearAll();
    UsePopUp(wxSTC_POPUP_NEVER);
    // These keys belong to the owner's commands.
    for (int key : {'A', 'C', 'V', 'X', 'Y', 'Z'})
        CmdKeyClear(key, wxSTC_KEYMOD_CTRL);
    Bind(wxEVT_STC_SAVEPOINTREACHED, [this](wxStyledTextEvent& event) {
        m_bModified = false;
        event.Skip();
    });
    Bind(wxEVT_STC_SAVEPOINTLEFT, [this](wxStyledTextEvent& event) {
        m_bModified = true;
        event.Skip();
    });
}

void CScintillaWnd::SetStyleLook(int style, const wxColour& foreground, const wxColour& background, bool eolFilled,
                                 bool bold)
{
    StyleSetForeground(style, foreground);
    StyleSetBackground(style, background);
    if (eolFilled)
        StyleSetEOLFilled(style, true);
    if (bold)
        StyleSetBold(style, true);
}

void CScintillaWnd::SetLexerStyles(int lexer)
{
    SetLexer(lexer);
    const bool markup = lexer == wxSTC_LEX_HTML || lexer == wxSTC_LEX_XML;
    if (markup) {
        SetKeyWords(0, SCINTILLA_HTML_WORDS);
        SetKeyWords(1, SCINTILLA_JAVASCRIPT_WORDS);
        SetKeyWords(2, SCINTILLA_VBSCRIPT_WORDS);
        SetKeyWords(4, SCINTILLA_PHP_WORDS);
    }
    const wxFont fixed(wxFontInfo(10).FaceName("Courier New").Family(wxFONTFAMILY_TELETYPE));
    SetStyleLook(wxSTC_STYLE_DEFAULT, kBlack, kWhite);
    StyleSetFont(wxSTC_STYLE_DEFAULT, fixed);
    StyleClearAll();
    for (int style : {1, 3, 11, 12, 13, 14})
        SetStyleLook(style, kNavy, kWhite);
    for (int style : {2, 4})
        SetStyleLook(style, wxColour(255, 0, 0), kWhite);
    for (int style : {5, 8, 10})
        SetStyleLook(style, kPurple, kWhite);
    for (int style : {6, 7})
        SetStyleLook(style, kGreen, kWhite);
    SetStyleLook(9, kOlive, kWhite);
    for (int style : {15, 16})
        SetStyleLook(style, wxColour(79, 79, 0), kYellow);
    if (!markup)
        return;
    // Scripts embedded in pages: VBScript, ASP VBScript, JavaScript and ASP JavaScript.
    for (int base : {71, 81}) {
        const wxColour back = base == 71 ? kVbBack : kYellow;
        for (int style = base; style <= base + 6; ++style)
            SetStyleLook(style, kBlack, back, true);
        SetStyleLook(base + 1, kGreen, back, true);
        SetStyleLook(base + 2, kTeal, back, true);
        SetStyleLook(base + 3, kNavy, back, true, true);
        SetStyleLook(base + 4, kPurple, back, true);
        SetStyleLook(base + 6, kBlack, base == 71 ? wxColour(127, 127, 255) : wxColour(207, 207, 127), true);
    }
    for (int start : {40, 55})
        SetStyleLook(start, kOlive, kWhite);
    for (int base : {41, 56}) {
        for (int style = base; style <= base + 9; ++style)
            SetStyleLook(style, kBlack, kJsBack, true);
        for (int style : {base + 1, base + 2, base + 3})
            SetStyleLook(style, kGreen, kJsBack, true);
        SetStyleLook(base + 4, kTeal, kJsBack, true);
        SetStyleLook(base + 6, kNavy, kJsBack, true);
        SetStyleLook(base + 7, kPurple, kJsBack, true);
        SetStyleLook(base + 8, kPurple, kJsBack, true);
    }
}

void CScintillaWnd::ResetDocument()
{
    Cancel();
    SetUndoCollection(false);
    EmptyUndoBuffer();
    ClearAll();
    m_bModified = false;
    SetSavePoint();
}

void CScintillaWnd::ClearText()
{
    const bool readOnly = GetReadOnly();
    const bool collecting = GetUndoCollection();
    SetReadOnly(false);
    ResetDocument();
    SetUndoCollection(collecting);
    SetReadOnly(readOnly);
}

template <typename F>
void CScintillaWnd::ReplaceDocument(F&& fill)
{
    const bool readOnly = GetReadOnly();
    const bool collecting = GetUndoCollection();
    SetReadOnly(false);
    SetUndoCollection(false);
    ClearText();
    fill();
    SetUndoCollection(collecting);
    SetSavePoint();
    m_bModified = false;
    GotoPos(0);
    SetReadOnly(readOnly);
}

bool CScintillaWnd::LoadFile(const std::string& path)
{
    m_FileName = path;
    std::vector<unsigned char> bytes;
    const bool read = ReadWholeFile(path, &bytes);
    ReplaceDocument([&] {
        if (read && !bytes.empty())
            AddTextRaw(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
    });
    return read;
}

void CScintillaWnd::LoadText(const char* bytes, size_t length)
{
    ReplaceDocument([&] {
        if (length > 0)
            AddTextRaw(bytes, static_cast<int>(length));
    });
}

bool CScintillaWnd::SaveFile(const std::string& path)
{
    m_FileName = path;
    const wxCharBuffer text = GetTextRaw();
    if (!WriteFileAtomically(path, text.data(), text.length())) {
        wxMessageBox("Could not save file \"" + wxString::FromUTF8(path) + "\".", wxTheApp->GetAppDisplayName(), wxOK,
                     this);
        return false;
    }
    SetSavePoint();
    m_bModified = false;
    return true;
}

void CScintillaWnd::AppendStyledText(int style, const std::string& text)
{
    if (text.empty())
        return;
    const bool readOnly = GetReadOnly();
    SetReadOnly(false);
    std::string cells;
    cells.reserve(text.size() * 2);
    for (const char c : text) {
        cells += c;
        cells += static_cast<char>(style);
    }
    DocumentEnd();
    wxMemoryBuffer buffer(cells.size());
    buffer.AppendData(cells.data(), cells.size());
    AddStyledText(buffer);
    SetReadOnly(readOnly);
}

void CScintillaWnd::ZoomInStep()
{
    if (!CanZoomIn())
        return;
    --m_ZoomSteps;
    ZoomIn();
}

void CScintillaWnd::ZoomOutStep()
{
    if (!CanZoomOut())
        return;
    ++m_ZoomSteps;
    ZoomOut();
}

void CScintillaWnd::ShowLineNumbers(bool show)
{
    SetMarginWidth(0, show ? TextWidth(wxSTC_STYLE_LINENUMBER, "_99999") : 0);
}

void CScintillaWnd::EnsureRangeVisible(int a, int b)
{
    const int first = LineFromPosition(std::min(a, b));
    const int last = LineFromPosition(std::max(a, b));
    for (int line = first; line <= last; ++line)
        EnsureVisible(line);
}

bool CScintillaWnd::FindNext(const std::string& text, bool down, bool matchCase, bool wholeWord)
{
    if (text.empty())
        return false;
    SetSearchFlags(SearchFlags(matchCase, wholeWord));
    const int length = GetLength();
    const auto search = [&](int start, int end) {
        SetTargetStart(start);
        SetTargetEnd(end);
        return SearchInTarget(wxString::FromUTF8(text));
    };
    int found = down ? search(GetSelectionEnd(), length) : search(std::max(GetSelectionStart() - 1, 0), 0);
    if (found < 0)
        found = down ? search(0, length) : search(length, 0);
    if (found < 0)
        return false;
    EnsureRangeVisible(GetTargetStart(), GetTargetEnd());
    SetSelection(GetTargetStart(), GetTargetEnd());
    return true;
}

bool CScintillaWnd::ReplaceAndFind(const std::string& text, const std::string& replacement, bool down, bool matchCase,
                                   bool wholeWord)
{
    ReplaceSelection(wxString::FromUTF8(replacement));
    return FindNext(text, down, matchCase, wholeWord);
}

int CScintillaWnd::ReplaceAll(const std::string& text, const std::string& replacement, bool matchCase, bool wholeWord)
{
    if (text.empty())
        return 0;
    SetSTCCursor(wxSTC_CURSORWAIT);
    const int position = GetCurrentPos();
    SetSearchFlags(SearchFlags(matchCase, wholeWord));
    SetTargetStart(0);
    SetTargetEnd(GetLength());
    int replaced = 0;
    while (SearchInTarget(wxString::FromUTF8(text)) >= 0) {
        EnsureRangeVisible(GetTargetStart(), GetTargetEnd());
        SetSelection(GetTargetStart(), GetTargetEnd());
        ReplaceSelection(wxString::FromUTF8(replacement));
        ++replaced;
        SetTargetStart(GetSelectionEnd());
        SetTargetEnd(GetLength());
    }
    GotoPos(std::min(position, GetLength()));
    SetSTCCursor(wxSTC_CURSORNORMAL);
    return replaced;
}
