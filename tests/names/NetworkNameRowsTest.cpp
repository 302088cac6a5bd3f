// The orders and texts of the names dialogs' two lists.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "LocaleFormatter.h"
#include "NetworkNameRows.h"

namespace {

NETWORK_NAME_RECORD Record(uint32_t type, const char* name, std::initializer_list<BYTE> address, uint64_t ticks = 0,
                           bool user = false)
{
    NETWORK_NAME_RECORD record{};
    std::strncpy(record.Name, name, NETWORK_NAME_MAX_CHARS);
    record.Type = type;
    record.AddressLength = NameTypeAddressLength(type);
    BYTE* field = type == NAME_TYPE_MAC || type == NAME_TYPE_NETBIOS ? record.MacAddress : record.ProtocolAddress;
    size_t i = 0;
    for (BYTE b : address)
        field[i++] = b;
    record.LastUpdated.dwLowDateTime = static_cast<DWORD>(ticks);
    record.LastUpdated.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    record.UserNamed = user ? 1 : 0;
    record.State = NAME_STATE_STORED;
    return record;
}

struct COMPARE_CASE {
    const char* Label;
    NameListKind Kind;
    int Column;
    NETWORK_NAME_RECORD A;
    NETWORK_NAME_RECORD B;
    int Expected;
};

class NameRowOrder : public ::testing::TestWithParam<COMPARE_CASE> {};

TEST_P(NameRowOrder, ComparesAsTheColumnSays)
{
    const COMPARE_CASE& c = GetParam();
    EXPECT_EQ(CompareNameRows(c.Kind, c.A, c.B, c.Column), c.Expected);
    EXPECT_EQ(CompareNameRows(c.Kind, c.B, c.A, c.Column), -c.Expected) << "the order is not symmetric";
}

const NameListKind N = NameListKind::Names;
const NameListKind S = NameListKind::Select;

INSTANTIATE_TEST_SUITE_P(
    Columns, NameRowOrder,
    ::testing::Values(
        COMPARE_CASE{"EmptyNameFirst", N, 0, Record(NAME_TYPE_IPV4, "", {9, 9, 9, 9}),
                     Record(NAME_TYPE_IPV4, "alpha", {1, 1, 1, 1}), -1},
        COMPARE_CASE{"NameIgnoresCase", N, 0, Record(NAME_TYPE_IPV4, "Beta", {1, 1, 1, 1}),
                     Record(NAME_TYPE_IPV4, "alpha", {9, 9, 9, 9}), 1},
        COMPARE_CASE{"EqualNameSameTypeByAddress", N, 0, Record(NAME_TYPE_IPV4, "gw", {10, 0, 0, 2}),
                     Record(NAME_TYPE_IPV4, "GW", {10, 0, 0, 10}), -1},
        COMPARE_CASE{"EqualNameOtherTypeByTypeText", N, 0, Record(NAME_TYPE_MAC, "gw", {0, 1, 2, 3, 4, 5}),
                     Record(NAME_TYPE_IPV4, "gw", {10, 0, 0, 1}), 1},
        COMPARE_CASE{"TypeThenName", N, 1, Record(NAME_TYPE_IPX, "a", {1}), Record(NAME_TYPE_IPV6, "b", {1}), 1},
        COMPARE_CASE{"TypeTieByName", N, 1, Record(NAME_TYPE_IPV4, "b", {1, 1, 1, 1}),
                     Record(NAME_TYPE_IPV4, "a", {2, 2, 2, 2}), 1},
        COMPARE_CASE{"AddressIPv4Bytes", N, 2, Record(NAME_TYPE_IPV4, "z", {10, 0, 0, 9}),
                     Record(NAME_TYPE_IPV4, "a", {10, 0, 1, 0}), -1},
        COMPARE_CASE{"AddressOtherTypesByTypeText", N, 2, Record(NAME_TYPE_MAC, "a", {0}),
                     Record(NAME_TYPE_IPV4, "a", {0}), 1},
        COMPARE_CASE{"AddressIPv6ByBytesInNames", N, 2, Record(NAME_TYPE_IPV6, "a", {0x20, 0x01, 0, 1}),
                     Record(NAME_TYPE_IPV6, "a", {0x20, 0x01, 0, 2}), -1},
        COMPARE_CASE{"AddressIPv6EqualInSelect", S, 1, Record(NAME_TYPE_IPV6, "a", {0x20, 0x01, 0, 1}),
                     Record(NAME_TYPE_IPV6, "a", {0x20, 0x01, 0, 2}), 0},
        COMPARE_CASE{"AddressAppleTalkNodeAsNumber", N, 2, Record(NAME_TYPE_APPLETALK, "a", {0, 5, 200}),
                     Record(NAME_TYPE_APPLETALK, "a", {0, 5, 30}), 1},
        COMPARE_CASE{"AddressIpxTenBytes", S, 1, Record(NAME_TYPE_IPX, "a", {0, 0, 0, 1, 0, 0, 0, 0, 0, 1}),
                     Record(NAME_TYPE_IPX, "a", {0, 0, 0, 1, 0, 0, 0, 0, 0, 2}), -1},
        COMPARE_CASE{"AddressNetBIOSByMac", N, 2, Record(NAME_TYPE_NETBIOS, "a", {0, 0, 0, 0, 0, 9}),
                     Record(NAME_TYPE_NETBIOS, "a", {0, 0, 0, 0, 1, 0}), -1},
        COMPARE_CASE{"SelectTypeIsColumnTwo", S, 2, Record(NAME_TYPE_MAC, "a", {0}),
                     Record(NAME_TYPE_IPV4, "b", {0}), 1},
        COMPARE_CASE{"TimeAsSixtyFourBits", N, 3, Record(NAME_TYPE_IPV4, "a", {0}, 0x100000000ull),
                     Record(NAME_TYPE_IPV4, "b", {0}, 0xFFFFFFFFull), 1},
        COMPARE_CASE{"TimeTieByName", S, 3, Record(NAME_TYPE_IPV4, "a", {0}, 5), Record(NAME_TYPE_IPV4, "b", {0}, 5),
                     -1}),
    [](const ::testing::TestParamInfo<COMPARE_CASE>& info) { return std::string(info.param.Label); });

TEST(NameRowTexts, ShowTheRecordAsEachListDoes)
{
    const NETWORK_NAME_RECORD user = Record(NAME_TYPE_IPV4, "router", {192, 168, 0, 1}, 0, true);
    EXPECT_EQ(NameListNameText(N, user), "router*");
    EXPECT_EQ(NameListNameText(S, user), "router");
    EXPECT_EQ(NameListNameText(N, Record(NAME_TYPE_IPV4, "", {1})), "(name not specified)");

    const CLocaleFormatter formatter;
    EXPECT_EQ(NameListCellText(N, user, 1, formatter), "IPv4");
    EXPECT_EQ(NameListCellText(N, user, 2, formatter), "192.168.0.1");
    EXPECT_EQ(NameListCellText(S, user, 1, formatter), "192.168.0.1");
    EXPECT_EQ(NameListCellText(S, user, 2, formatter), "IPv4");

    const NETWORK_NAME_RECORD at = Record(NAME_TYPE_APPLETALK, "mac", {0x01, 0x02, 7});
    EXPECT_EQ(NameListAddressText(N, at), "AT-258.7");
    EXPECT_EQ(EditDialogAddressText(at), "AT-258.7");
    const NETWORK_NAME_RECORD v6 = Record(NAME_TYPE_IPV6, "six", {0x20, 0x01, 0x0d, 0xb8});
    EXPECT_EQ(EditDialogAddressText(v6), "2001:DB8:0:0:0:0:0:0");
    EXPECT_EQ(NameListAddressText(N, v6).find("2001:"), 0u);

    EXPECT_STREQ(GetNetworkNameTypeText(0), "Type N/A");
    EXPECT_STREQ(GetNetworkNameTypeText(7), "Type N/A");
    EXPECT_STREQ(GetNetworkNameTypeText(NAME_TYPE_NETBIOS), "NetBIOS");
}

TEST(NameRowSelection, FindsTheCallersRowAndDropsTheSelected)
{
    const std::vector<NETWORK_NAME_RECORD> rows = {
        Record(NAME_TYPE_IPV4, "host", {10, 0, 0, 1}),
        Record(NAME_TYPE_IPV4, "HOST", {10, 0, 0, 2}),
        Record(NAME_TYPE_IPV4, "", {10, 0, 0, 3}),
    };
    const BYTE second[16] = {10, 0, 0, 2};
    EXPECT_EQ(FindNameRow(rows, "host", NAME_TYPE_IPV4, second), 1);
    EXPECT_EQ(FindNameRow(rows, "Host", NAME_TYPE_IPV4, nullptr), 0);
    EXPECT_EQ(FindNameRow(rows, "nobody", NAME_TYPE_IPV4, nullptr), -1);
    EXPECT_EQ(FindNameRow(rows, "", NAME_TYPE_IPV4, nullptr), -1) << "an empty name matches no unnamed row";

    const std::vector<NETWORK_NAME_RECORD> kept = WithoutRows(rows, {0, 2});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].ProtocolAddress[3], 2);

    std::vector<NETWORK_NAME_RECORD> sorted = rows;
    SortNameRows(N, &sorted, 0, false);
    EXPECT_EQ(sorted.back().Name[0], '\0') << "descending puts the unnamed row last";
}

}  // namespace

namespace {

TEST(NameRowMerge, KeepsNamesLearntMeanwhileAndDropsDeletedOnes)
{
    const NETWORK_NAME_RECORD a = Record(NAME_TYPE_IPV4, "a", {10, 0, 0, 1});
    const NETWORK_NAME_RECORD b = Record(NAME_TYPE_IPV4, "b", {10, 0, 0, 2});
    const NETWORK_NAME_RECORD learnt = Record(NAME_TYPE_IPV4, "learnt", {10, 0, 0, 3});
    NETWORK_NAME_RECORD renamed = a;
    std::strcpy(renamed.Name, "renamed");
    NETWORK_NAME_RECORD twin = Record(NAME_TYPE_IPV4, "twin", {10, 0, 0, 2});

    // Opened with a and b; the user renamed a, deleted b and added a second row for b's address;
    // the resolver learnt a name meanwhile.
    const std::vector<NETWORK_NAME_RECORD> merged =
        MergeNameRows({renamed, twin, Record(NAME_TYPE_IPV4, "dup", {10, 0, 0, 2})}, {a, b}, {a, b, learnt});
    ASSERT_EQ(merged.size(), 3u);
    EXPECT_STREQ(merged[0].Name, "renamed");
    EXPECT_STREQ(merged[1].Name, "twin") << "an address held twice keeps its first row";
    EXPECT_STREQ(merged[2].Name, "learnt");

    EXPECT_TRUE(MergeNameRows({}, {a, b}, {a, b}).empty()) << "Reset and OK empties the database";
    EXPECT_EQ(MergeNameRows({}, {a}, {a, b}).size(), 1u) << "only what was learnt after opening stays";
}

}  // namespace

namespace {

TEST(NameRowMerge, AddedRecordsReplaceTheirAddressAndRespectTheLimit)
{
    const NETWORK_NAME_RECORD a = Record(NAME_TYPE_IPV4, "a", {10, 0, 0, 1});
    const NETWORK_NAME_RECORD again = Record(NAME_TYPE_IPV4, "again", {10, 0, 0, 1});
    const NETWORK_NAME_RECORD mac = Record(NAME_TYPE_MAC, "mac", {10, 0, 0, 1, 0, 0});
    const NETWORK_NAME_RECORD c = Record(NAME_TYPE_IPV4, "c", {10, 0, 0, 3});
    const std::vector<NETWORK_NAME_RECORD> rows = WithRecords({a}, {again, mac, c}, 2);
    ASSERT_EQ(rows.size(), 2u) << "no second row for an address held, and no row past the limit";
    EXPECT_STREQ(rows[0].Name, "again");
    EXPECT_STREQ(rows[1].Name, "mac") << "the same bytes of another type are another address";
}

}  // namespace
