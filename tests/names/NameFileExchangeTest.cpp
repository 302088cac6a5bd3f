// Names files written by the Network Names dialog's export and read by its import, whole, cut short
// and damaged.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "NameFileExchange.h"
#include "NamesTestSupport.h"

namespace {

TEST(NameFileExchange, ExportsAndImportsTheRows)
{
    std::vector<NETWORK_NAME_RECORD> rows = {MakeIPv4Record(10, 0, 0, 1, "one"), MakeIPv4Record(10, 0, 0, 2, "two")};
    const std::vector<BYTE> file = MakeNamesFile(rows);
    ASSERT_EQ(file.size(), 24u + 2 * 320u);
    EXPECT_EQ(std::memcmp(file.data(), "QRX", 3), 0);
    std::vector<NETWORK_NAME_RECORD> read;
    std::string error;
    ASSERT_TRUE(ReadNamesFile(file, &read, &error));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read[1].Name, "two");
    EXPECT_EQ(read[1].ProtocolAddress[3], 2);
}

TEST(NameFileExchange, ShortAndDamagedFilesGiveWhatTheyHold)
{
    std::vector<NETWORK_NAME_RECORD> rows = {MakeIPv4Record(10, 0, 0, 1, "one"), MakeIPv4Record(10, 0, 0, 2, "two")};
    rows[1].Type = 99;  // an unknown type is left out
    std::vector<BYTE> file = MakeNamesFile(rows);
    // The first name fills its whole field without a terminator.
    std::memset(file.data() + 24, 'x', NETWORK_NAME_LENGTH);
    std::vector<NETWORK_NAME_RECORD> read;
    std::string error;
    ASSERT_TRUE(ReadNamesFile(file, &read, &error));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(std::strlen(read[0].Name), NETWORK_NAME_MAX_CHARS);

    const struct {
        size_t Length;
        bool Read;
        size_t Records;
    } cuts[] = {{0, false, 0}, {3, false, 0}, {23, false, 0}, {24, true, 0}, {24 + 319, true, 0}, {24 + 320, true, 1}};
    for (const auto& cut : cuts) {
        const std::vector<BYTE> part(file.begin(), file.begin() + static_cast<long>(cut.Length));
        EXPECT_EQ(ReadNamesFile(part, &read, &error), cut.Read) << cut.Length;
        EXPECT_EQ(read.size(), cut.Records) << cut.Length;
    }
    std::vector<BYTE> other = file;
    other[0] = 'Z';
    EXPECT_FALSE(ReadNamesFile(other, &read, &error));
    EXPECT_EQ(error, "The file is not a Network Names file.");
    // A count far beyond the records reads only what is there.
    other = file;
    other[12] = 0xFF;
    other[13] = 0xFF;
    EXPECT_TRUE(ReadNamesFile(other, &read, &error));
    EXPECT_EQ(read.size(), 1u);
}

}  // namespace
