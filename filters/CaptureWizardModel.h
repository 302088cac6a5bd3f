#pragma once
// The "IP Capture Wizard" without its windows: four steps over a copy of the wizard's answers. The
// protocols step edits the check boxes of the IPv4 and IPv6 rows of the protocol tree, the ports
// step one port rule, the addresses step one IPv4 address rule, the sizes step the buffer and the
// packet sizes. Each step's leave check stores what it shows into the copy or refuses with the
// message and the control to focus; the copy becomes the answers only when the wizard finishes.
#include <functional>
#include <string>
#include <vector>

#include "AddressRuleEditor.h"
#include "CaptureFilterProfile.h"
#include "CheckOptionTree.h"
#include "PageMessage.h"
#include "PortRuleEditor.h"

constexpr UINT MSG_NO_IP_PROTOCOL = 5080;
constexpr const char* CAPTURE_WIZARD_CAPTION = "IP Capture Wizard";  // string 5081

// The protocol rows the wizard offers: "IPv4" to "Other IPv6 protocols".
constexpr int WIZARD_FIRST_PROTOCOL_ROW = ROW_IPV4;
constexpr int WIZARD_PROTOCOL_ROWS = ROW_IPV6_OTHER - ROW_IPV4 + 1;
static_assert(WIZARD_PROTOCOL_ROWS == 178);

// Controls that a refusal focuses.
constexpr int IDC_WIZARD_PROTOCOL_TREE = 1013;
constexpr int IDC_WIZARD_BUFFER_SLIDER = 1029;

class CCaptureWizardModel {
public:
    // Gives, for a requested buffer in bytes, the largest that fits this machine's memory (0: none).
    using BufferFitter = std::function<ULONGLONG(ULONGLONG)>;

    // defaultBufferKB: the largest buffer the slider offers.
    CCaptureWizardModel(const CAPTURE_WIZARD_SETTINGS& settings, DWORD defaultBufferKB);

    const CAPTURE_WIZARD_SETTINGS& GetSettings() const { return m_Settings; }

    // ---- Protocols: tree item r stands for protocol row WIZARD_FIRST_PROTOCOL_ROW + r.
    CCheckOptionTree& ProtocolTree() { return m_Protocols; }
    // Next: at least one check box checked (else message 5080); the check box rows are stored, the
    // group rows keep their stored words.
    bool LeaveProtocols(PAGE_MESSAGE* message);

    // ---- Ports: "&Specify Port number(s)" and the rule's controls.
    bool IsPortSwitchOn() const { return m_PortSwitch; }
    void SetPortSwitch(bool on) { m_PortSwitch = on; }
    CPortRuleEditor& Ports() { return m_Ports; }
    // Next: with the switch on, the ports are checked (1170 / 1171) and stored; the combo's text is
    // the rule's protocol name either way.
    bool LeavePorts(PAGE_MESSAGE* message);

    // ---- Addresses: "Specify IPv4 addresses" and the two nodes.
    bool IsAddressSwitchOn() const { return m_AddressSwitch; }
    void SetAddressSwitch(bool on) { m_AddressSwitch = on; }
    CAddressRuleEditor& Addresses() { return m_Addresses; }
    // Next: with the switch on, each node not covered by its check box needs an IPv4 address or a
    // name that resolves (unless it holds bytes already); its text is stored cut to 80 characters.
    bool LeaveAddresses(PAGE_MESSAGE* message);

    // ---- Sizes
    DWORD GetSliderMinimum() const { return 1024; }
    DWORD GetSliderMaximum() const { return m_MaximumKB; }
    DWORD GetBufferKB() const { return m_BufferKB; }
    void SetBufferKB(DWORD kb);
    std::string GetSizeLabel() const;
    DWORD GetMode() const { return m_Mode; }
    void SetMode(DWORD mode) { m_Mode = mode != 0 ? 1 : 0; }
    CCheckOptionTree& SizeTree() { return m_Sizes; }
    // The range edits follow the "User defined (see Packet Size)" row.
    bool IsRangeEnabled() const;
    const std::string& GetMinimumText() const { return m_Minimum; }
    const std::string& GetMaximumText() const { return m_Maximum; }
    void SetMinimumText(const std::string& text) { m_Minimum = FourDigits(text); }
    void SetMaximumText(const std::string& text) { m_Maximum = FourDigits(text); }
    // Finish: the buffer against the memory (5103 with the buffer cut down, 5104), the user range
    // when its row is checked (1171); then the buffer, the mode, the size rows and the range stored.
    bool Finish(const BufferFitter& fit, PAGE_MESSAGE* message);

private:
    static std::string FourDigits(const std::string& text);

    CAPTURE_WIZARD_SETTINGS m_Settings;
    CCheckOptionTree m_Protocols;
    bool m_PortSwitch;
    CPortRuleEditor m_Ports;
    bool m_AddressSwitch;
    CAddressRuleEditor m_Addresses;
    DWORD m_MaximumKB;
    DWORD m_BufferKB;
    DWORD m_Mode;
    CCheckOptionTree m_Sizes;
    std::string m_Minimum;
    std::string m_Maximum;
};
