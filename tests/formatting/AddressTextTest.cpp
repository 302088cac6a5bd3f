#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "AddressText.h"
#include "support/TestNames.h"

namespace {
std::string KindName(int kind)
{
    static const char* const kNames[] = {"AppleTalk", "IPv4", "IPv6", "IPX", "MAC"};
    return kind >= 0 && kind < 5 ? kNames[kind] : "kind" + std::to_string(kind);
}

struct ValidationCase {
    int kind;
    const char* text;
    bool valid;
    const char* out;  // expected out text when valid
};

class AddressValidation : public ::testing::TestWithParam<ValidationCase> {};

TEST_P(AddressValidation, AcceptsOrNamesTheFormat)
{
    const ValidationCase& c = GetParam();
    std::string out = "unchanged";
    std::string message;
    EXPECT_EQ(ValidateAddressText(c.kind, c.text, &out, &message), c.valid ? TRUE : FALSE) << c.text;
    if (c.valid) {
        EXPECT_EQ(out, c.out);
        EXPECT_TRUE(message.empty());
    } else {
        EXPECT_EQ(out, "unchanged");
        const UINT ids[] = {1179, 1181, 1182, 1183, 1184};
        EXPECT_EQ(message, AddressMessageText(ids[c.kind]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressValidation,
    ::testing::Values(
        ValidationCase{ADDRESS_KIND_IPV4, "(any address)", true, "255.255.255.255"},
        ValidationCase{ADDRESS_KIND_IPV4, "(ANY Address)", true, "255.255.255.255"},
        ValidationCase{ADDRESS_KIND_IPV6, "(Any Address)", true, "ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff"},
        ValidationCase{ADDRESS_KIND_IPX, "(any address)", true, "FF-FF-FF-FF:FF-FF-FF-FF-FF-FF"},
        ValidationCase{ADDRESS_KIND_MAC, "(any address)", true, "FF:FF:FF:FF:FF:FF"},
        ValidationCase{ADDRESS_KIND_APPLETALK, "(any address)", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "192.168.000.001", true, "192.168.000.001"},
        ValidationCase{ADDRESS_KIND_IPV4, "1..2.3", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, ".1.2.3", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "1.2.3.", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "1.2.3.256", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "1.2.3", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "1.2.3.99999999999999999999", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "1.2.3.4 ", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "", false, ""},
        ValidationCase{ADDRESS_KIND_APPLETALK, ".5", false, ""},
        ValidationCase{ADDRESS_KIND_APPLETALK, "5.", false, ""},
        ValidationCase{ADDRESS_KIND_APPLETALK, "65535.255", true, "65535.255"},
        ValidationCase{ADDRESS_KIND_APPLETALK, "65536.1", false, ""},
        ValidationCase{ADDRESS_KIND_APPLETALK, "1.256", false, ""},
        ValidationCase{ADDRESS_KIND_APPLETALK, "1.2.3", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "::1", true, "::1"},
        ValidationCase{ADDRESS_KIND_IPV6, "1::", true, "1::"},
        ValidationCase{ADDRESS_KIND_IPV6, "::", true, "::"},
        ValidationCase{ADDRESS_KIND_IPV6, "1::2", true, "1::2"},
        ValidationCase{ADDRESS_KIND_IPV6, "fe80::0211:22ff:fe33:4455", true, "fe80::0211:22ff:fe33:4455"},
        ValidationCase{ADDRESS_KIND_IPV6, "1:2:3:4:5:6:7:8", true, "1:2:3:4:5:6:7:8"},
        ValidationCase{ADDRESS_KIND_IPV6, "1:2:3", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "1:2:3:4:5:6:7:8:9", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "1:2:3:4::5:6:7:8", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "1:::2", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "1::2::3", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, ":1::2", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "1::2:", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, ":", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "1::10000", false, ""},
        ValidationCase{ADDRESS_KIND_IPV6, "::ffff:1.2.3.4", false, ""},  // a name to the check: unknown
        ValidationCase{ADDRESS_KIND_IPX, "00-00-00-01:00-A0-24-11-22-33", true, "00-00-00-01:00-A0-24-11-22-33"},
        ValidationCase{ADDRESS_KIND_IPX, "00:00:00:01-00:A0:24:11:22:33", false, ""},
        ValidationCase{ADDRESS_KIND_IPX, "0000000100A0241122330000000AB", false, ""},
        ValidationCase{ADDRESS_KIND_MAC, "00:A0:24:11:22:33", true, "00:A0:24:11:22:33"},
        ValidationCase{ADDRESS_KIND_MAC, "00-A0-24-11-22-33", false, ""},
        ValidationCase{ADDRESS_KIND_MAC, "00A0:24:11:22:33:", false, ""},
        ValidationCase{ADDRESS_KIND_MAC, "router", false, ""},
        ValidationCase{ADDRESS_KIND_IPV4, "localhost", true, "127.0.0.1"},
        ValidationCase{ADDRESS_KIND_IPV4, "bad_name!", false, ""}),
    [](const ::testing::TestParamInfo<ValidationCase>& info) {
        return KindName(info.param.kind) + "_" + test_support::TestName(info.param.text) +
               (info.param.valid ? "" : "_refused");
    });

TEST(AddressValidation, OtherKindPassesUntested)
{
    std::string out = "kept";
    EXPECT_TRUE(ValidateAddressText(7, "anything", &out, nullptr));
    EXPECT_EQ(out, "kept");
}

TEST(AddressValidation, LongTextIsCutAtEditLimit)
{
    const std::string longText(1000, '1');
    std::string out;
    EXPECT_FALSE(ValidateAddressText(ADDRESS_KIND_IPV6, longText.c_str(), &out, nullptr));
}

class FakeNames : public INameLookup {
public:
    BOOL FindAddressByName(int type, const char* name, std::string* address) override
    {
        const auto it = entries.find({type, name});
        if (it == entries.end())
            return FALSE;
        *address = it->second;
        return TRUE;
    }
    std::map<std::pair<int, std::string>, std::string> entries;
};

TEST(AddressValidation, NamesFromTheDatabase)
{
    FakeNames names;
    names.entries[{NAMES_TYPE_MAC, "router"}] = "00:11:22:33:44:55";
    names.entries[{NAMES_TYPE_IPV6, "gateway6"}] = "fe80::1";
    names.entries[{NAMES_TYPE_IPX, "server"}] = "00-00-00-01:00-A0-24-11-22-33";
    names.entries[{NAMES_TYPE_IPV4, "printer.lan"}] = "10.0.0.7";
    // A name the system resolver also knows is answered by the resolver, not the database.
    names.entries[{NAMES_TYPE_IPV4, "localhost"}] = "10.6.6.6";
    SetAddressNameLookup(&names);
    std::string out;
    EXPECT_TRUE(ValidateAddressText(ADDRESS_KIND_MAC, "router", &out, nullptr));
    EXPECT_EQ(out, "00:11:22:33:44:55");
    EXPECT_TRUE(ValidateAddressText(ADDRESS_KIND_IPV6, "gateway6", &out, nullptr));
    EXPECT_EQ(out, "fe80::1");
    EXPECT_TRUE(ValidateAddressText(ADDRESS_KIND_IPX, "server", &out, nullptr));
    EXPECT_EQ(out, "00-00-00-01:00-A0-24-11-22-33");
    EXPECT_TRUE(ValidateAddressText(ADDRESS_KIND_IPV4, "printer.lan", &out, nullptr));
    EXPECT_EQ(out, "10.0.0.7");
    EXPECT_TRUE(ValidateAddressText(ADDRESS_KIND_IPV4, "localhost", &out, nullptr));
    EXPECT_EQ(out, "127.0.0.1");
    // Shown in the translation window.
    std::string window = "old";
    EXPECT_TRUE(TranslatedAddressText(ADDRESS_KIND_MAC, "router", &window));
    EXPECT_EQ(window, "00:11:22:33:44:55");
    EXPECT_TRUE(TranslatedAddressText(ADDRESS_KIND_MAC, "00:11:22:33:44:55", &window));
    EXPECT_EQ(window, "(no translation)");
    window = "old";
    EXPECT_TRUE(TranslatedAddressText(ADDRESS_KIND_MAC, "(any address)", &window));
    EXPECT_EQ(window, "old");
    EXPECT_FALSE(TranslatedAddressText(ADDRESS_KIND_MAC, "nobody", &window));
    SetAddressNameLookup(nullptr);
    EXPECT_FALSE(ValidateAddressText(ADDRESS_KIND_MAC, "router", &out, nullptr));
}

struct ParseCase {
    int kind;
    const char* text;
    std::vector<BYTE> bytes;
};

class AddressParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(AddressParse, BytesAndBackToText)
{
    const ParseCase& c = GetParam();
    BYTE field[ADDRESS_FIELD_SIZE + 4];
    std::memset(field, 0xEE, sizeof(field));
    EXPECT_TRUE(ParseAddressText(c.kind, c.text, field));
    EXPECT_EQ(std::vector<BYTE>(field, field + c.bytes.size()), c.bytes) << c.text;
    for (size_t i = AddressKindLength(c.kind); i < sizeof(field); i++)
        EXPECT_EQ(field[i], 0xEE) << "wrote past the address at " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressParse,
    ::testing::Values(
        ParseCase{ADDRESS_KIND_APPLETALK, "65280.12", {0xFF, 0x00, 12}},
        ParseCase{ADDRESS_KIND_IPV4, "192.168.000.001", {192, 168, 0, 1}},
        ParseCase{ADDRESS_KIND_IPV6, "1::2", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}},
        ParseCase{ADDRESS_KIND_IPV6, "::1", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
        ParseCase{ADDRESS_KIND_IPV6, "1::", {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        ParseCase{ADDRESS_KIND_IPV6, "fe80::0211:22ff:fe33:4455",
                  {0xFE, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xFF, 0xFE, 0x33, 0x44, 0x55}},
        ParseCase{ADDRESS_KIND_IPX, "00-00-00-01:00-a0-24-11-22-33", {0, 0, 0, 1, 0, 0xA0, 0x24, 0x11, 0x22, 0x33}},
        ParseCase{ADDRESS_KIND_MAC, "00:A0:24:11:22:33", {0, 0xA0, 0x24, 0x11, 0x22, 0x33}},
        // Unchecked text never writes past the kind's bytes.
        ParseCase{ADDRESS_KIND_IPV4, "1.2.3.4.5.6.7.8.9.10.11.12.13.14.15.16.17.18", {1, 2, 3, 4}},
        ParseCase{ADDRESS_KIND_IPV6, "1:2:3:4:5:6:7:8:9:a:b", {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8}},
        ParseCase{ADDRESS_KIND_MAC, "1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17", {1, 2, 3, 4, 5, 6}}),
    [](const ::testing::TestParamInfo<ParseCase>& info) {
        return KindName(info.param.kind) + "_" + test_support::TestName(info.param.text);
    });

struct TranslationCase {
    int kind;
    std::vector<BYTE> bytes;
    const char* text;
};

class AddressTranslation : public ::testing::TestWithParam<TranslationCase> {};

TEST_P(AddressTranslation, NumericText)
{
    const TranslationCase& c = GetParam();
    BYTE field[ADDRESS_FIELD_SIZE] = {};
    std::copy(c.bytes.begin(), c.bytes.end(), field);
    char out[80];
    EXPECT_TRUE(AddressTranslationText("some name", c.kind, field, out, sizeof(out)));
    EXPECT_STREQ(out, c.text);
    std::string text;
    EXPECT_FALSE(AddressTranslationString(c.text, c.kind, field, &text));
    EXPECT_EQ(text, "(no translation available)");
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressTranslation,
    ::testing::Values(
        TranslationCase{ADDRESS_KIND_IPV6, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "2001:0db8::0001"},
        TranslationCase{ADDRESS_KIND_IPV6, {0x20, 0x01, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "2001:0000:0001::"},
        TranslationCase{ADDRESS_KIND_IPV6,
                        {0, 1, 0, 0, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7},
                        "0001:0000:0002:0003:0004:0005:0006:0007"},
        TranslationCase{ADDRESS_KIND_IPV6, {}, "::"},
        TranslationCase{ADDRESS_KIND_IPV6, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, "::0001"},
        TranslationCase{ADDRESS_KIND_APPLETALK, {0xFF, 0x00, 12}, "65280.12"},
        TranslationCase{ADDRESS_KIND_IPV4, {192, 168, 0, 1}, "192.168.0.1"},
        TranslationCase{ADDRESS_KIND_IPX, {0, 0, 0, 1, 0, 0xA0, 0x24, 0x11, 0x22, 0x33}, "00-00-00-01:00-A0-24-11-22-33"},
        TranslationCase{ADDRESS_KIND_MAC, {0, 0xA0, 0x24, 0x11, 0x22, 0x33}, "00:A0:24:11:22:33"}),
    [](const ::testing::TestParamInfo<TranslationCase>& info) {
        return KindName(info.param.kind) + "_" + test_support::TestName(info.param.text);
    });

TEST(AddressTranslation, ParsedTextGivesSameBytes)
{
    for (const char* text : {"::1", "1::", "2001:0db8::0001", "fe80::0211:22ff:fe33:4455"}) {
        BYTE field[ADDRESS_FIELD_SIZE] = {};
        ParseAddressText(ADDRESS_KIND_IPV6, text, field);
        BYTE again[ADDRESS_FIELD_SIZE] = {};
        ParseAddressText(ADDRESS_KIND_IPV6, AddressBytesToText(ADDRESS_KIND_IPV6, field).c_str(), again);
        EXPECT_EQ(std::memcmp(field, again, sizeof(field)), 0) << text;
    }
}

TEST(AddressTranslation, ShortBufferIsBounded)
{
    BYTE field[ADDRESS_FIELD_SIZE] = {1, 2, 3, 4};
    char out[5];
    AddressTranslationText("x", ADDRESS_KIND_IPV4, field, out, sizeof(out));
    EXPECT_STREQ(out, "1.2.");
}

TEST(AddressHelpers, HexAndBigEndian)
{
    EXPECT_EQ(HexTextToInt("1f"), 31u);
    EXPECT_EQ(HexTextToInt("FFFF"), 0xFFFFu);
    const BYTE bytes[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(GetBigEndian(bytes, 2), 0x1234u);
    EXPECT_EQ(GetBigEndian(bytes, 4), 0x12345678u);
    EXPECT_EQ(GetBigEndian(bytes, 0), 0u);
    EXPECT_TRUE(IsAllZero(std::vector<BYTE>(16).data(), 16));
    EXPECT_FALSE(IsAllZero(bytes, 1));
}

TEST(AddressHelpers, BytesToHexTextHonoursLimit)
{
    std::vector<BYTE> data(21);
    for (size_t i = 0; i < data.size(); i++)
        data[i] = static_cast<BYTE>(i);
    std::string expected20;
    for (int i = 0; i < 20; i++) {
        char g[4];
        snprintf(g, sizeof(g), "%2.2X ", i);
        expected20 += g;
    }
    EXPECT_EQ(BytesToHexText(data.data(), 21, 20), expected20 + "...");
    EXPECT_EQ(BytesToHexText(data.data(), 20, 20), expected20);
    EXPECT_EQ(BytesToHexText(data.data(), 2, 20), "00 01 ");
}

struct CompareCase {
    int etherType;
    const char* a;
    const char* b;
    int sign;
};

class AddressTextOrder : public ::testing::TestWithParam<CompareCase> {};

TEST_P(AddressTextOrder, Sorts)
{
    const CompareCase& c = GetParam();
    const int result = CompareAddressText(c.etherType, c.a, c.b);
    EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Table, AddressTextOrder,
                         ::testing::Values(CompareCase{0x0800, "10.0.0.9", "10.0.0.10", -1},
                                           CompareCase{0x0800, "10.0.0", "10.0.0.1", -1},
                                           CompareCase{0x0800, "10.0.0.1", "10.0.0", 1},
                                           CompareCase{0x0800, "10.0.0.1", "10.0.0.1", 0},
                                           CompareCase{0x0800, "", "", 0},
                                           CompareCase{0x86DD, "fe80::1", "fe80:1", 0},
                                           CompareCase{0x86DD, "1::2", "1:2", 0},
                                           CompareCase{0x86DD, "fe80::2", "fe80::10", -1},
                                           CompareCase{0x0806, "ABC", "abd", -1},
                                           CompareCase{0x0806, "abc", "ABC", 0}),
                         [](const ::testing::TestParamInfo<CompareCase>& info) {
                             return test_support::TestName(std::string(info.param.a) + " vs " + info.param.b);
                         });

TEST(AddressBytesOrder, EqualKeepsOrderAndLengthsFollowType)
{
    BYTE a[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    BYTE b[16];
    std::memcpy(b, a, sizeof(b));
    EXPECT_EQ(CompareAddressBytes(0x0800, a, b), -1);
    b[6] = 0;  // beyond the 6 bytes of an unlisted type and the 4 of IPv4
    EXPECT_EQ(CompareAddressBytes(0x0806, a, b), -1);
    EXPECT_EQ(CompareAddressBytes(0x0800, a, b), -1);
    EXPECT_EQ(CompareAddressBytes(0x86DD, a, b), 1);
    EXPECT_EQ(CompareAddressBytes(0x8137, b, a), -1);
}
}  // namespace
