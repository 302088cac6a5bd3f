#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AddressOrder.h"

// The word-wise comparisons must give memcmp's order and equality for every length, whichever byte
// differs: a swapped order would split a conversation's two directions into two records.
TEST(AddressOrder, AgreesWithMemcmpWhicheverByteDiffers)
{
    for (size_t length : {3u, 4u, 6u, 10u, 16u}) {
        for (size_t at = 0; at < length; ++at) {
            for (const auto& [x, y] : {std::pair<unsigned char, unsigned char>{0x01, 0x80}, {0x80, 0x01}, {0x7F, 0x7F},
                                        {0x00, 0xFF}, {0xFF, 0x00}}) {
                std::vector<unsigned char> a(length, 0x55);
                std::vector<unsigned char> b(length, 0x55);
                a[at] = x;
                b[at] = y;
                // A later byte that would decide the other way if the order were read backwards.
                if (at + 1 < length) {
                    a[length - 1] = static_cast<unsigned char>(y ^ 0xFF);
                    b[length - 1] = static_cast<unsigned char>(x ^ 0xFF);
                }
                EXPECT_EQ(AddressSortsAfter(a.data(), b.data(), length), std::memcmp(a.data(), b.data(), length) > 0)
                    << length << " bytes, differing at " << at;
                EXPECT_EQ(SameAddress(a.data(), b.data(), length), std::memcmp(a.data(), b.data(), length) == 0)
                    << length << " bytes, differing at " << at;
            }
        }
    }
}
