#include "FollowStreamDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/html/htmprint.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>

#include "ApplicationInfo.h"
#include "FileDialogEx.h"
#include "NetworkNames.h"
#include "PacketListOperations.h"
#include "ScintillaWnd.h"
#include "UserFolders.h"
#include "WindowMessages.h"
#include "CaptureDocument.h"

namespace {

// Control ids of the window, kept from the window's resource so that its commands keep their numbers.
constexpr wxWindowID kFilterOutId = 1006;
constexpr wxWindowID kFindId = 1009;
constexpr wxWindowID kSaveId = 1011;
constexpr wxWindowID kPrintId = 1055;
constexpr wxWindowID kEditorId = 1024;
constexpr wxWindowID kDirectionId = 1005;
constexpr wxWindowID kFirstModeId = 1016;

// The editor's styles of the two sides (and of their bold twins, which the window leaves unused).
constexpr int kStyleA = 10;
constexpr int kStyleB = 12;

constexpr const char* kModeLabels[4] = {"ASCII", "Hex", "A&uto", "C A&rrays"};

// Address text of one side, its name first when the names list has one.
std::string DisplayName(CNetworkNames& names, int etherType, const BYTE* address)
{
    char name[260] = "";
    char display[260] = "";
    names.LookupAddressName(etherType, address, name, sizeof name);
    names.FormatAddressDisplay(etherType, address, name, display, sizeof display);
    return display;
}

}  // namespace

CFollowStreamDialog::CFollowStreamDialog(wxWindow* parent, CCaptureDocument* document, const PACKET_INDEX_RECORD& record,
                                         FilterOut filterOut)
    : wxDialog(parent, wxID_ANY, "Follow Stream", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER | wxMAXIMIZE_BOX | wxMINIMIZE_BOX),
      m_Document(document),
      m_FrameRecord(record),
      m_Conversation(ConversationOfRecord(record)),
      m_FilterOut(std::move(filterOut))
{
    CreateControls(static_cast<bool>(m_FilterOut));
    m_Messages.On(QRX_WM_WORKER_UPDATE, [this](WPARAM what, LPARAM) -> LRESULT {
        if (what == WORKER_UPDATE_FINISHED)
            OnScanFinished();
        return 0;
    });
    EnableChoices(false);
    m_Scan.Start(*m_Document, m_Conversation, &m_Messages, m_Document->GetContext().MainWindow);
}

CFollowStreamDialog::~CFollowStreamDialog()
{
    // The scan reads the document's store: it ends before the window (and what it posts to) goes.
    m_Scan.Stop();
}

void CFollowStreamDialog::CreateControls(bool withFilter)
{
    m_Editor = new CScintillaWnd(this, kEditorId, wxSTC_LEX_NULL, wxDefaultPosition, wxSize(640, 400), wxBORDER_THEME);
    // The conversation is read only: its copy and select-all keys stay the control's own.
    m_Editor->CmdKeyAssign('A', wxSTC_KEYMOD_CTRL, wxSTC_CMD_SELECTALL);
    m_Editor->CmdKeyAssign('C', wxSTC_KEYMOD_CTRL, wxSTC_CMD_COPY);
    const wxFont fixed(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE));
    m_Editor->StyleSetFont(wxSTC_STYLE_DEFAULT, fixed);
    m_Editor->StyleClearAll();
    m_Editor->SetLexer(wxSTC_LEX_NULL);
    m_Editor->SetEOLMode(wxSTC_EOL_CRLF);
    m_Editor->UsePopUp(wxSTC_POPUP_ALL);
    m_Editor->SetMarginWidth(1, 0);
    m_Editor->SetMarginType(0, wxSTC_MARGIN_NUMBER);
    // Each side's colour runs to the window's edge, so a turn of the conversation reads as a band.
    for (int style : {9, 10}) {
        m_Editor->StyleSetForeground(style, wxColour(0, 0, 0));
        m_Editor->StyleSetBackground(style, wxColour(230, 230, 230));
        m_Editor->StyleSetEOLFilled(style, true);
    }
    for (int style : {11, 12}) {
        m_Editor->StyleSetForeground(style, wxColour(0, 96, 0));
        m_Editor->StyleSetBackground(style, wxColour(230, 242, 242));
        m_Editor->StyleSetEOLFilled(style, true);
    }
    m_Editor->SetReadOnly(true);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto addButton = [&](wxWindowID id, const char* label) {
        auto* button = new wxButton(this, id, label);
        buttons->Add(button, 0, wxEXPAND | wxBOTTOM, FromDIP(6));
        return button;
    };
    addButton(wxID_CLOSE, "&Close")->SetDefault();
    if (withFilter)
        addButton(kFilterOutId, "&Filter out this Stream");
    addButton(kFindId, "&Find...");
    addButton(kSaveId, "&Save...");
    addButton(kPrintId, "&Print...");

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(m_Editor, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    top->Add(buttons, 0, wxALIGN_TOP);

    m_Direction = new wxChoice(this, kDirectionId);
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(m_Direction, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(12));
    for (int mode = 0; mode < 4; ++mode) {
        m_Modes[mode] = new wxRadioButton(this, kFirstModeId + mode, kModeLabels[mode], wxDefaultPosition,
                                          wxDefaultSize, mode == 0 ? wxRB_GROUP : 0);
        bottom->Add(m_Modes[mode], 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));
        m_Modes[mode]->Bind(wxEVT_RADIOBUTTON, [this, mode](wxCommandEvent&) { SetMode(static_cast<FollowMode>(mode)); });
    }
    m_Modes[static_cast<int>(m_Text.GetMode())]->SetValue(true);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 1, wxEXPAND | wxALL, FromDIP(10));
    sizer->Add(bottom, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizerAndFit(sizer);
    // Wide enough for a C-array line of sixteen bytes beside the line numbers.
    SetSize(FromDIP(wxSize(1120, 620)));
    SetMinSize(FromDIP(wxSize(560, 320)));
    SetEscapeId(wxID_CLOSE);

    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_CLOSE);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { FilterOutStream(); }, kFilterOutId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_FindDialog == nullptr) {
            m_FindData.SetFlags(wxFR_DOWN);
            m_FindDialog = new wxFindReplaceDialog(this, &m_FindData, "Find", wxFR_NOWHOLEWORD);
            m_FindDialog->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& event) {
                if (event.GetEventObject() == m_FindDialog)
                    m_FindDialog = nullptr;
                event.Skip();
            });
        }
        m_FindDialog->Show();
        m_FindDialog->Raise();
    }, kFindId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSave(); }, kSaveId);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPrint(); }, kPrintId);
    Bind(wxEVT_FIND, &CFollowStreamDialog::OnFind, this);
    Bind(wxEVT_FIND_NEXT, &CFollowStreamDialog::OnFind, this);
    Bind(wxEVT_FIND_CLOSE, [this](wxFindDialogEvent& event) {
        if (m_FindDialog != nullptr) {
            m_FindDialog->Destroy();
            m_FindDialog = nullptr;
        }
        event.Skip();
    });
    m_Direction->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
        SetDirection(static_cast<FollowDirection>(event.GetSelection()));
    });
}

void CFollowStreamDialog::EnableChoices(bool enable)
{
    m_Direction->Enable(enable);
    for (wxRadioButton* button : m_Modes)
        button->Enable(enable);
}

void CFollowStreamDialog::OnScanFinished()
{
    FOLLOW_SCAN scan = m_Scan.Take();
    m_Frames = std::move(scan.Frames);
    m_bLimited = scan.Limited;
    Rebuild();
    const std::vector<std::string> entries =
        MakeDirectionEntries(DisplayName(*m_Document->Services().Names, m_FrameRecord.EtherType, m_FrameRecord.SourceAddress),
                             DisplayName(*m_Document->Services().Names, m_FrameRecord.EtherType, m_FrameRecord.DestinationAddress),
                             m_Text.TotalBytes(), m_Text.BytesAToB(), m_Text.BytesBToA(), m_Document->Services().Formatter);
    m_Direction->Clear();
    for (const std::string& entry : entries)
        m_Direction->Append(wxString::FromUTF8(entry));
    m_Direction->SetSelection(0);
    EnableChoices(true);
    if (m_bLimited)
        CallAfter([this] {
            wxMessageBox(FOLLOW_STREAM_LIMIT_MESSAGE, APPLICATION_TITLE, wxOK | wxICON_INFORMATION, this);
        });
}

void CFollowStreamDialog::SetMode(FollowMode mode)
{
    m_Text.SetMode(mode);
    m_Modes[static_cast<int>(mode)]->SetValue(true);
    Rebuild();
}

void CFollowStreamDialog::SetDirection(FollowDirection direction)
{
    m_Text.SetDirection(direction);
    if (m_Direction->GetSelection() != static_cast<int>(direction) &&
        static_cast<unsigned>(direction) < m_Direction->GetCount())
        m_Direction->SetSelection(static_cast<int>(direction));
    Rebuild();
}

void CFollowStreamDialog::Rebuild()
{
    m_Text.Rebuild(m_Frames);
    ShowText();
}

void CFollowStreamDialog::ShowText()
{
    const FollowMode mode = m_Text.GetMode();
    // Line numbers help in running text and arrays; a hex dump carries its own offsets.
    const bool numbers = mode == FollowMode::Ascii || mode == FollowMode::CArrays;
    m_Editor->SetMarginWidth(0, numbers ? m_Editor->TextWidth(wxSTC_STYLE_LINENUMBER, "_999999") : 0);
    m_Editor->Freeze();
    m_Editor->SetReadOnly(false);
    m_Editor->ClearAll();
    for (const FOLLOW_SEGMENT& segment : m_Text.Segments()) {
        const int start = m_Editor->GetLength();
        m_Editor->AppendTextRaw(segment.Text.data(), static_cast<int>(segment.Text.size()));
        m_Editor->StartStyling(start);
        m_Editor->SetStyling(static_cast<int>(segment.Text.size()), segment.FromA ? kStyleA : kStyleB);
    }
    m_Editor->SetReadOnly(true);
    m_Editor->GotoPos(0);
    m_Editor->Thaw();
}

bool CFollowStreamDialog::FindNext(const wxString& what, bool down, bool matchCase)
{
    const wxCharBuffer raw = m_Editor->GetTextRaw();
    const std::string text(raw.data(), raw.length());
    const std::string pattern = what.utf8_string();
    const size_t from = static_cast<size_t>(down ? m_Editor->GetSelectionEnd() : m_Editor->GetSelectionStart());
    const size_t found = FindInText(text, pattern, from, down, matchCase);
    if (found == std::string::npos) {
        wxBell();
        return false;
    }
    m_Editor->SetSelection(static_cast<int>(found), static_cast<int>(found + pattern.size()));
    m_Editor->EnsureCaretVisible();
    return true;
}

void CFollowStreamDialog::OnFind(wxFindDialogEvent& event)
{
    FindNext(event.GetFindString(), (event.GetFlags() & wxFR_DOWN) != 0, (event.GetFlags() & wxFR_MATCHCASE) != 0);
}

void CFollowStreamDialog::FilterOutStream()
{
    // The record travels by value to the list of this window's own document.
    if (m_FilterOut)
        m_FilterOut(m_FrameRecord);
}

void CFollowStreamDialog::OnSave()
{
    CFileDialogEx dialog(false, "TXT", wxString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                         "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||", this);
    if (dialog.DoModal() != wxID_OK)
        return;
    const std::string text = m_Text.Text();
    // The text may hold credentials seen on the wire: the file is the user's alone.
    if (!WriteFileAtomically(dialog.GetPathName().utf8_string(), text.data(), text.size(), 0600))
        wxMessageBox(wxString::Format("Could not create file %s.", dialog.GetPathName()), APPLICATION_TITLE,
                     wxOK | wxICON_ERROR, this);
}

void CFollowStreamDialog::OnPrint()
{
    wxString html = "<pre>";
    for (char c : m_Text.Text()) {
        switch (c) {
        case '&':
            html += "&amp;";
            break;
        case '<':
            html += "&lt;";
            break;
        case '>':
            html += "&gt;";
            break;
        case '\r':
            break;
        default:
            html += c;
        }
    }
    html += "</pre>";
    wxHtmlEasyPrinting printing("Follow Stream", this);
    printing.PrintText(html);
}
