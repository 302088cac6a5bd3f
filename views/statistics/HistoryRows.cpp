#include "HistoryRows.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "ListCellFormat.h"
#include "LocaleFormatter.h"
#include "NetworkNames.h"

namespace {

constexpr const char* kKindNames[ACTIVITY_KIND_COUNT] = {
    "AOL", "Battle.Net", "Doom", "eDonkey", "eMule", "FTP", "GnuTella", "HTTP", "ICQ", "IMAP4", "IRC",
    "NNTP", "PC Anywhere", "POP3", "Quake", "QuakeWorld", "RTSP/Real Player", "RLOGIN", "RTELNET", "SMTP",
    "Telnet", "Yahoo",
};

constexpr HISTORY_PICTURE kKindPictures[ACTIVITY_KIND_COUNT] = {
    HISTORY_PICTURE::Chat,           // AOL
    HISTORY_PICTURE::Game,           // Battle.Net
    HISTORY_PICTURE::Game,           // Doom
    HISTORY_PICTURE::General,        // eDonkey
    HISTORY_PICTURE::General,        // eMule
    HISTORY_PICTURE::FileTransfer,   // FTP
    HISTORY_PICTURE::FileTransfer,   // GnuTella
    HISTORY_PICTURE::Web,            // HTTP
    HISTORY_PICTURE::Chat,           // ICQ
    HISTORY_PICTURE::Mail,           // IMAP4
    HISTORY_PICTURE::Chat,           // IRC
    HISTORY_PICTURE::News,           // NNTP
    HISTORY_PICTURE::RemoteControl,  // PC Anywhere
    HISTORY_PICTURE::Mail,           // POP3
    HISTORY_PICTURE::Game,           // Quake
    HISTORY_PICTURE::Game,           // QuakeWorld
    HISTORY_PICTURE::Media,          // RTSP/Real Player
    HISTORY_PICTURE::Terminal,       // RLOGIN
    HISTORY_PICTURE::Terminal,       // RTELNET
    HISTORY_PICTURE::Mail,           // SMTP
    HISTORY_PICTURE::Terminal,       // Telnet
    HISTORY_PICTURE::Chat,           // Yahoo
};

enum class Arguments { TextA2A1, A1TextA2, A2A1, Mail, MailReversed, None };

struct SENTENCE {
    int Kind;    // -1 any other kind
    int Action;  // -1 any action, -2 any action but 0
    const char* Format;
    Arguments Order;
};

// Searched in order; the first row whose kind and action match gives the sentence.
constexpr SENTENCE kSentences[] = {
    {ACTIVITY_FTP, 2, "%s logging into %s from %s", Arguments::TextA2A1},
    {ACTIVITY_FTP, 3, "%s downloading %s from %s", Arguments::A1TextA2},
    {ACTIVITY_FTP, 4, "%s uploading %s to %s", Arguments::A1TextA2},
    {ACTIVITY_FTP, -1, "", Arguments::None},
    {ACTIVITY_HTTP, 0, "%s requested %s from %s", Arguments::A1TextA2},
    {ACTIVITY_HTTP, -2, "%s posted %s to %s", Arguments::A1TextA2},
    {ACTIVITY_IRC, 0, "%s logging into %s from %s", Arguments::TextA2A1},
    {ACTIVITY_IRC, -2, "%s set nickname %s on %s", Arguments::A1TextA2},
    {ACTIVITY_NNTP, 0, "%s logging into %s from %s", Arguments::TextA2A1},
    {ACTIVITY_NNTP, -2, "%s accessed %s from %s", Arguments::A1TextA2},
    {ACTIVITY_POP3, -1, "To: %s, From: %s, Subject: '%s', Client: %s, Server: %s", Arguments::MailReversed},
    {ACTIVITY_REALPLAYER, 0, "%s connected to %s", Arguments::A2A1},
    {ACTIVITY_REALPLAYER, -2, "%s requested %s from %s", Arguments::A1TextA2},
    {ACTIVITY_SMTP, -1, "From: %s, To: %s, Subject: '%s', Client: %s, Server: %s", Arguments::Mail},
    {-1, 0, "%s connected to %s", Arguments::A2A1},
    {-1, 1, "%s disconnected from %s", Arguments::A2A1},
    {-1, 2, "%s logging into %s from %s", Arguments::TextA2A1},
    {-1, 3, "%s requested %s from %s", Arguments::A1TextA2},
    {-1, 4, "%s storing %s to %s", Arguments::A1TextA2},
};

bool Matches(const SENTENCE& sentence, const ACTIVITY_RECORD& record)
{
    const bool kind = sentence.Kind == record.Kind ||
                      (sentence.Kind == -1 && record.Kind != ACTIVITY_FTP && record.Kind != ACTIVITY_HTTP &&
                       record.Kind != ACTIVITY_IRC && record.Kind != ACTIVITY_NNTP && record.Kind != ACTIVITY_POP3 &&
                       record.Kind != ACTIVITY_REALPLAYER && record.Kind != ACTIVITY_SMTP);
    if (!kind)
        return false;
    return sentence.Action == -1 || (sentence.Action == -2 && record.Action != 0) || sentence.Action == record.Action;
}

// A bounded string of the text field from offset, never past the field.
std::string TextField(const ACTIVITY_RECORD& record, size_t offset)
{
    if (offset >= sizeof record.Text)
        return {};
    return std::string(record.Text + offset, strnlen(record.Text + offset, sizeof record.Text - offset));
}

// The text without its trailing blanks; a text of blanks only stays as it is.
std::string TrimmedText(const ACTIVITY_RECORD& record)
{
    std::string text = TextField(record, 0);
    const size_t last = text.find_last_not_of(' ');
    if (last == std::string::npos)
        return text;
    text.erase(last + 1);
    return text;
}

// The three strings of a mail record: sender, recipient, subject.
void MailFields(const ACTIVITY_RECORD& record, std::string out[3])
{
    size_t offset = 0;
    for (int i = 0; i < 3; ++i) {
        out[i] = TextField(record, offset);
        offset += out[i].size() + 1;
    }
}

std::string Format3(const char* format, const std::string& a, const std::string& b, const std::string& c)
{
    char text[1024];
    std::snprintf(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
    return text;
}

}  // namespace

std::string HistoryTypeText(const ACTIVITY_RECORD& record)
{
    if (record.EtherType == 0 || record.Kind < 0 || record.Kind >= ACTIVITY_KIND_COUNT)
        return {};
    if (record.Kind == ACTIVITY_REALPLAYER)
        return record.ServicePort == 554 ? "RTSP" : "RealAudio";
    return kKindNames[record.Kind];
}

HISTORY_PICTURE HistoryPicture(const ACTIVITY_RECORD& record)
{
    if (record.EtherType == 0 || record.Kind < 0 || record.Kind >= ACTIVITY_KIND_COUNT)
        return HISTORY_PICTURE::General;
    return kKindPictures[record.Kind];
}

std::string HistoryVlanText(int32_t vlanId)
{
    if (vlanId < 0)
        return {};
    if (vlanId == 0)
        return "(PRTY)";
    return std::to_string(vlanId);
}

std::string HistoryMessage(const ACTIVITY_RECORD& record, const std::string& address1, const std::string& address2)
{
    if (record.EtherType == 0)
        return TextField(record, 0);
    for (const SENTENCE& sentence : kSentences) {
        if (!Matches(sentence, record))
            continue;
        const std::string text = TrimmedText(record);
        std::string mail[3];
        char line[1024];
        switch (sentence.Order) {
        case Arguments::TextA2A1: return Format3(sentence.Format, text, address2, address1);
        case Arguments::A1TextA2: return Format3(sentence.Format, address1, text, address2);
        case Arguments::A2A1:
            std::snprintf(line, sizeof line, sentence.Format, address2.c_str(), address1.c_str());
            return line;
        case Arguments::Mail:
        case Arguments::MailReversed:
            MailFields(record, mail);
            std::snprintf(line, sizeof line, sentence.Format,
                          (sentence.Order == Arguments::Mail ? mail[0] : mail[1]).c_str(),
                          (sentence.Order == Arguments::Mail ? mail[1] : mail[0]).c_str(), mail[2].c_str(),
                          address2.c_str(), address1.c_str());
            return line;
        case Arguments::None: return {};
        }
    }
    return {};
}

HISTORY_UPDATE CHistoryRows::UpdateRows(CQueueArray& log, bool autoScroll)
{
    HISTORY_UPDATE update;
    const auto n = static_cast<LONG>(log.GetCount());
    const DWORD added = log.GetAddedCount();
    if (n == 0) {
        m_Rows = 0;
        m_LastAdded = added;
        return update;
    }
    update.RedrawAll = n == m_Rows;
    m_Rows = n;
    update.Rows = n;
    if (autoScroll && added > m_LastAdded)
        update.MakeCurrent = n - 1;
    m_LastAdded = added;
    return update;
}

BOOL CHistoryRows::ReadRecord(CQueueArray& log, LONG row, CNetworkNames* names, ACTIVITY_RECORD* out) const
{
    DWORD length = sizeof *out;
    if (row < 0 || !log.GetAt(row, &length, out) || length != sizeof *out)
        return FALSE;
    out->SourceName[ACTIVITY_NAME_SIZE - 1] = '\0';
    out->DestinationName[ACTIVITY_NAME_SIZE - 1] = '\0';
    const int32_t all = HISTORY_NAME1_FOUND | HISTORY_NAME2_FOUND;
    if (out->EtherType == 0 || names == nullptr || (out->NamesFilled & all) == all)
        return TRUE;
    int32_t found = out->NamesFilled & all;
    if ((found & HISTORY_NAME1_FOUND) == 0 &&
        names->LookupAddressName(out->EtherType, out->SourceAddress, out->SourceName, ACTIVITY_NAME_SIZE))
        found |= HISTORY_NAME1_FOUND;
    if ((found & HISTORY_NAME2_FOUND) == 0 &&
        names->LookupAddressName(out->EtherType, out->DestinationAddress, out->DestinationName, ACTIVITY_NAME_SIZE))
        found |= HISTORY_NAME2_FOUND;
    if (found == (out->NamesFilled & all))
        return TRUE;
    out->NamesFilled = found;
    // Written back only into the record that was read: the ring may have moved since.
    log.Lock();
    ACTIVITY_RECORD current{};
    DWORD currentLength = sizeof current;
    if (log.GetAt(row, &currentLength, &current) && currentLength == sizeof current && current.Sequence == out->Sequence)
        log.SetAt(row, sizeof *out, out);
    log.Unlock();
    return TRUE;
}

std::string CHistoryRows::AddressText(const ACTIVITY_RECORD& record, bool second, CNetworkNames* names)
{
    char text[ACTIVITY_NAME_SIZE] = "";
    ListNames(names).FormatAddressDisplay(record.EtherType, second ? record.DestinationAddress : record.SourceAddress,
                                          second ? record.DestinationName : record.SourceName, text, sizeof text);
    return text;
}

std::string CHistoryRows::GetCellText(const ACTIVITY_RECORD& record, int column, const CLocaleFormatter* formatter,
                                      CNetworkNames* names) const
{
    char text[LOCALE_TEXT_SIZE];
    switch (column) {
    case HISTORY_COLUMN_NUMBER:
        if (formatter != nullptr)
            return formatter->FormatULong(record.Sequence, sizeof text, text, NUMBER_STYLE_FULL);
        return std::to_string(record.Sequence);
    case HISTORY_COLUMN_TYPE: return HistoryTypeText(record);
    case HISTORY_COLUMN_MESSAGE:
        if (record.EtherType == 0)
            return HistoryMessage(record, {}, {});
        return HistoryMessage(record, AddressText(record, false, names), AddressText(record, true, names));
    case HISTORY_COLUMN_VLAN: return HistoryVlanText(record.VlanId);
    case HISTORY_COLUMN_TIME:
        if (formatter != nullptr)
            return formatter->FormatDateTime(static_cast<int64_t>(record.Time), sizeof text, text,
                                             TIME_PRECISION_MICROSECONDS);
        return {};
    default: return {};
    }
}

// ---- The history tab's commands --------------------------------------------------------------------

#include "CommandIds.h"

namespace {

using S = HISTORY_VIEW_STATE;

bool HasRows(const S& s)
{
    return s.Rows >= 1;
}

bool CanCaptureFromRow(const S& s)
{
    return s.CaptureState == 1 && s.Rows >= 1 && s.CurrentIsApplication;
}

bool CanName(const S& s)
{
    return s.AddressTools && s.Rows >= 1;
}

bool CanLookUp(const S& s)
{
    return s.AddressTools;
}

const COMMAND_RULE<S> kHistoryRules[] = {
    {ID_FILE_PRINT, HasRows},
    {ID_FILE_PRINT_PREVIEW, HasRows},
    {ID_EDIT_SELECT_ALL, HasRows},
    {ID_EDIT_COPY, HasRows},
    {ID_EDIT_FIND, [](const S& s) { return s.Rows > 1; }},
    {ID_SAVE_VIEW_AS_TAB_DELIMITED, HasRows},
    {ID_SAVE_VIEW_AS_HTML, HasRows},
    {ID_SAVE_VIEW_AS_XML, HasRows},
    {ID_RESET_HISTORY_VIEW, HasRows},
    {ID_AUTO_SCROLL, Always<S>, [](const S& s) { return s.AutoScroll; }},
    {ID_PAUSE_ACTIVE_VIEW, Always<S>, [](const S& s) { return s.Paused; }},
    {ID_QUICK_CAPTURE, CanCaptureFromRow},
    {ID_MAKE_CAPTURE_FILTER, CanCaptureFromRow},
    {ID_STATISTICS_FILTERS, [](const S& s) { return s.FiltersAvailable; }},
    {ID_ADD_NETWORK_NAME, CanName},
    {ID_ADD_NETWORK_NAME_SECOND, CanName},
    {ID_ADDRESS_LOOKUP, CanLookUp},
    {ID_ADDRESS_LOOKUP_SECOND, CanLookUp},
};

}  // namespace

std::span<const COMMAND_RULE<HISTORY_VIEW_STATE>> HistoryViewCommandRules()
{
    return kHistoryRules;
}
