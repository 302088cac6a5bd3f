// The address table: one id per distinct kind and address, the same id for the same one, and the id
// gives back exactly the kind and the 16 bytes it was made from.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "AddressTable.h"

namespace {

using Address = std::array<BYTE, CAddressTable::kAddressBytes>;

Address Make(std::initializer_list<BYTE> bytes)
{
    Address address{};
    std::copy(bytes.begin(), bytes.end(), address.begin());
    return address;
}

struct AddressCase {
    std::string Name;
    BYTE Kind;
    Address Bytes;
};

// Addresses of each width the table keeps (4, 8, 16 bytes up to the last byte that is not zero),
// and pairs that differ in one byte at each width's edges or in the kind alone.
std::vector<AddressCase> AddressCases()
{
    return {
        {"none_all_zero", 0, Make({})},
        {"ipv4", 2, Make({192, 0, 2, 1})},
        {"ipv4_other_last_byte", 2, Make({192, 0, 2, 2})},
        {"ipv4_bytes_as_kind_none", 0, Make({192, 0, 2, 1})},
        {"appletalk_three_bytes", 6, Make({0x0A, 0x0B, 0x0C})},
        {"appletalk_fourth_byte", 6, Make({0x0A, 0x0B, 0x0C, 0x01})},
        {"mac", 1, Make({0x00, 0x11, 0x22, 0x33, 0x44, 0x55})},
        {"mac_zero_first", 1, Make({0x00, 0x00, 0x00, 0x00, 0x00, 0x01})},
        {"byte_5_only", 1, Make({0, 0, 0, 0, 1})},
        {"byte_8_only", 1, Make({0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"ipx", 4, Make({0, 0, 0, 2, 6, 5, 4, 3, 2, 1})},
        {"ipv6", 3, Make({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
        {"ipv6_last_byte_other", 3, Make({0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2})},
        {"ipv6_all_ff", 3, Make({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                 0xFF})},
        {"kind_7", 7, Make({0xFF})},
    };
}

TEST(AddressTable, SameAddressSameIdOtherAddressOtherIdAndBothGiveTheirBytesBack)
{
    const std::vector<AddressCase> cases = AddressCases();
    CAddressTable table;
    std::vector<DWORD> ids;
    for (const AddressCase& c : cases)
        ids.push_back(table.Intern(c.Kind, c.Bytes.data()));
    EXPECT_EQ(table.GetCount(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i) {
        const AddressCase& c = cases[i];
        ASSERT_NE(ids[i], ADDRESS_TABLE_NO_ID) << c.Name;
        EXPECT_EQ(table.Intern(c.Kind, c.Bytes.data()), ids[i]) << c.Name;
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(ids[i], ids[j]) << c.Name << " and " << cases[j].Name;
        }
        Address back;
        back.fill(0xA5);
        table.Expand(ids[i], back.data());
        EXPECT_EQ(back, c.Bytes) << c.Name;
        EXPECT_EQ(table.KindOf(ids[i]), c.Kind) << c.Name;
    }
    EXPECT_EQ(table.GetCount(), cases.size());  // asking again added nothing
}

// Many addresses: the hash table grows and the addresses fill many blocks of each width; every one
// keeps its id and its bytes, and a reset forgets them all.
TEST(AddressTable, ManyAddressesKeepTheirIdsAcrossGrowthAndAResetForgetsThem)
{
    CAddressTable table;
    constexpr DWORD kAddresses = 30000;
    auto address = [](DWORD n) {
        Address a{};
        const int width = static_cast<int>(n % 3);
        const size_t last = width == 0 ? 3 : width == 1 ? 7 : 15;
        std::memcpy(a.data(), &n, sizeof(n));
        a[last] = static_cast<BYTE>(0x80 | (n & 0x7F));
        return a;
    };
    std::vector<DWORD> ids;
    for (DWORD n = 0; n < kAddresses; ++n)
        ids.push_back(table.Intern(static_cast<BYTE>(n % 5), address(n).data()));
    EXPECT_EQ(table.GetCount(), kAddresses);
    for (DWORD n = 0; n < kAddresses; ++n) {
        EXPECT_EQ(table.Intern(static_cast<BYTE>(n % 5), address(n).data()), ids[n]) << n;
        Address back{};
        table.Expand(ids[n], back.data());
        EXPECT_EQ(back, address(n)) << n;
    }
    EXPECT_EQ(table.GetCount(), kAddresses);
    EXPECT_GT(table.GetBytesHeld(), static_cast<size_t>(kAddresses) * 8);

    table.Reset();
    EXPECT_EQ(table.GetCount(), 0u);
    EXPECT_EQ(table.GetBytesHeld(), 0u);
    const Address one = address(1);
    EXPECT_NE(table.Intern(1, one.data()), ADDRESS_TABLE_NO_ID);
    EXPECT_EQ(table.GetCount(), 1u);
}

}  // namespace
