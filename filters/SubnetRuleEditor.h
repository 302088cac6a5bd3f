#pragma once
// The "IPv4 Subnet Filter" dialog without its window: the rule being edited, the subnet entry with
// its translation, Include/Exclude, whether "..." is offered, and the check of OK.
#include <functional>
#include <string>

#include "IPv4AddressEntry.h"
#include "StatisticsFilter.h"

constexpr int IDC_SUBNET_TEXT = 1005;

class CSubnetRuleEditor {
public:
    // Whether the names database holds IPv4 names (name type 2): "..." is enabled only then.
    using HasIPv4Names = std::function<bool()>;

    explicit CSubnetRuleEditor(HasIPv4Names hasNames = {});

    // The dialog opens on a copy of a grid row, or on an all-zero rule for Add.
    void Begin(const SUBNET_FILTER_RULE& rule);
    const SUBNET_FILTER_RULE& GetRule() const { return m_Rule; }

    const CIPv4AddressEntry& Entry() const { return m_Entry; }
    bool IsExclude() const { return m_Exclude; }
    bool IsPickerEnabled() const { return m_PickerOn; }

    void SetText(const std::string& text) { m_Entry.SetText(text); }
    void SetExclude(bool exclude) { m_Exclude = exclude; }
    void Pick(const std::string& name, const BYTE* address16) { m_Entry.Pick(name, address16); }

    // OK: without address bytes the text must be an IPv4 address; then the rule takes kind IPv4,
    // the text (80 characters at most), the bytes and the exclude bit. FALSE leaves the rule as it was.
    BOOL Accept(PAGE_MESSAGE* message);

private:
    SUBNET_FILTER_RULE m_Rule{};
    CIPv4AddressEntry m_Entry;
    HasIPv4Names m_HasNames;
    bool m_Exclude = false;
    bool m_PickerOn = false;
};
