#pragma once
// The "Data Pattern" dialog without its window: a hex byte string, a text string or a numeric value
// compared at an offset from the start of the packet or of a header. It holds what the controls
// show, the hex editor's bytes, and the checks and encodings of OK.
#include <string>
#include <vector>

#include "CaptureFilterProfile.h"
#include "PageMessage.h"

enum DataPatternKind : DWORD { PATTERN_HEX = 0, PATTERN_STRING = 1, PATTERN_VALUE = 2 };
enum DataPatternValueType : DWORD {
    PATTERN_NUMERIC_8 = 0,
    PATTERN_NUMERIC_16 = 1,
    PATTERN_NUMERIC_32 = 2,
    PATTERN_HEX_8 = 3,
    PATTERN_HEX_16 = 4,
    PATTERN_HEX_32 = 5,
};

constexpr int IDC_PATTERN_DESCRIPTION = 1024;
constexpr int IDC_PATTERN_OFFSET = 1031;
constexpr int IDC_PATTERN_HEX_SIZE = 1064;
constexpr int IDC_PATTERN_HEX_EDITOR = 1032;
constexpr int IDC_PATTERN_STRING = 1026;
constexpr int IDC_PATTERN_VALUE = 1025;
constexpr int PATTERN_DESCRIPTION_MAX = 30;
constexpr int PATTERN_VALUE_TEXT_MAX = 10;
constexpr int PATTERN_OFFSET_MAX = 1513;

class CDataPatternEditor {
public:
    // A new pattern: all zero except 16 bytes long and in network order.
    CDataPatternEditor();

    // The dialog opens on this pattern (a copy of a list item, or the new pattern).
    void Begin(const DATA_PATTERN& pattern);
    const DATA_PATTERN& GetPattern() const { return m_Pattern; }

    // Bytes in a value's data: 1, 2 or 4 by value type.
    static int ValueBytes(DWORD valueType);
    // The value of 1, 2 or 4 data bytes, most significant first in network order.
    static uint32_t ReadValue(const BYTE* data, int bytes, bool networkOrder);
    static void WriteValue(uint32_t value, int bytes, bool networkOrder, BYTE* data);

    DWORD GetKind() const { return m_Kind; }
    // Which controls the kind enables: the hex editor, hex size and logic; the string and logic;
    // the value, data type, value logic and network order.
    bool AreHexControlsEnabled() const { return m_Kind == PATTERN_HEX; }
    bool AreStringControlsEnabled() const { return m_Kind == PATTERN_STRING; }
    bool AreValueControlsEnabled() const { return m_Kind == PATTERN_VALUE; }
    bool IsByteLogicEnabled() const { return m_Kind != PATTERN_VALUE; }

    const std::string& GetDescription() const { return m_Description; }
    DWORD GetStartFrom() const { return m_StartFrom; }
    const std::string& GetOffsetText() const { return m_OffsetText; }
    const std::string& GetHexSizeText() const { return m_HexSizeText; }
    const std::vector<BYTE>& GetHexBytes() const { return m_HexBytes; }
    const std::string& GetStringText() const { return m_StringText; }
    const std::string& GetValueText() const { return m_ValueText; }
    DWORD GetValueType() const { return m_ValueType; }
    DWORD GetByteLogic() const { return m_ByteLogic; }
    DWORD GetValueLogic() const { return m_ValueLogic; }
    bool IsNetworkOrder() const { return m_NetworkOrder; }

    void SetKind(DWORD kind) { m_Kind = kind; }
    // Texts are cut to what their fields hold: description 30, string 32 (the data), value 10.
    void SetDescription(const std::string& text) { m_Description = text.substr(0, PATTERN_DESCRIPTION_MAX); }
    void SetStartFrom(DWORD start) { m_StartFrom = start; }
    void SetOffsetText(const std::string& text) { m_OffsetText = text; }
    // A typed hex size: while "Hex" is selected and it is 1..32, the editor's bytes go into the
    // pattern's data and the editor shows the first size bytes of it (growing shows what the data
    // held there).
    void SetHexSizeText(const std::string& text);
    void SetHexBytes(std::vector<BYTE> bytes);
    void SetStringText(const std::string& text) { m_StringText = text.substr(0, MAX_PATTERN_BYTES); }
    void SetValueText(const std::string& text) { m_ValueText = text.substr(0, PATTERN_VALUE_TEXT_MAX); }
    void SetValueType(DWORD type) { m_ValueType = type; }
    void SetByteLogic(DWORD logic) { m_ByteLogic = logic; }
    void SetValueLogic(DWORD logic) { m_ValueLogic = logic; }
    void SetNetworkOrder(bool on) { m_NetworkOrder = on; }

    // OK: TRUE with the pattern complete; FALSE with message 1170, 1171, 1172, 1176 or 1177 and the
    // control (a bad hexadecimal value: id 0 and no text, a beep).
    BOOL Accept(PAGE_MESSAGE* message);

private:
    DATA_PATTERN m_Pattern{};
    DWORD m_Kind = PATTERN_HEX;
    std::string m_Description;
    DWORD m_StartFrom = 0;
    std::string m_OffsetText;
    std::string m_HexSizeText;
    std::vector<BYTE> m_HexBytes;
    std::string m_StringText;
    std::string m_ValueText;
    DWORD m_ValueType = 0;
    DWORD m_ByteLogic = 0;
    DWORD m_ValueLogic = 0;
    bool m_NetworkOrder = false;
};
