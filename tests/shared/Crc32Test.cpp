#include <gtest/gtest.h>

#include <cstring>

#include "Crc32.h"
#include "support/TestNames.h"

namespace {
// The standard CRC-32 (with its final complement) of the usual check strings.
struct CrcCase {
    const char* text;
    uint32_t standard;
};

class Crc32Vectors : public ::testing::TestWithParam<CrcCase> {};

TEST_P(Crc32Vectors, RegisterIsComplementOfStandardCrc)
{
    const CrcCase& c = GetParam();
    BuildCrc32Table();
    const uint32_t reg = Crc32Update(static_cast<int32_t>(std::strlen(c.text)), 0xFFFFFFFFu, c.text);
    EXPECT_EQ(~reg, c.standard);
    EXPECT_EQ(SettingsFileCrc(c.text, std::strlen(c.text)), reg);
}

INSTANTIATE_TEST_SUITE_P(Known, Crc32Vectors,
                         ::testing::Values(CrcCase{"", 0x00000000u}, CrcCase{"123456789", 0xCBF43926u},
                                           CrcCase{"a", 0xE8B7BE43u},
                                           CrcCase{"The quick brown fox jumps over the lazy dog", 0x414FA339u}),
                         [](const ::testing::TestParamInfo<CrcCase>& info) {
                             return "text_" + test_support::TestName(info.param.text);
                         });

TEST(Crc32, EmptyRunLeavesRegister)
{
    EXPECT_EQ(Crc32Update(0, 0xFFFFFFFFu, nullptr), 0xFFFFFFFFu);
}

TEST(Crc32, TwoPiecesEqualOneRun)
{
    const char text[] = "capture filter profiles";
    const int32_t n = static_cast<int32_t>(sizeof(text) - 1);
    const uint32_t whole = Crc32Update(n, 0xFFFFFFFFu, text);
    const uint32_t first = Crc32Update(7, 0xFFFFFFFFu, text);
    EXPECT_EQ(Crc32Update(n - 7, first, text + 7), whole);
}
// The table-driven register must equal the plain bitwise one for every length and alignment, so
// that the tails and the eight-byte steps agree.
TEST(Crc32, EqualsBitwiseRegisterAtEveryLengthAndAlignment)
{
    unsigned char data[300];
    for (size_t i = 0; i < sizeof(data); ++i)
        data[i] = static_cast<unsigned char>(i * 37 + 11);
    auto bitwise = [](const unsigned char* p, int n, uint32_t crc) {
        for (int i = 0; i < n; ++i) {
            crc ^= p[i];
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ ((crc & 1) ? 0xEDB88320u : 0u);
        }
        return crc;
    };
    for (int start = 0; start < 8; ++start)
        for (int n = 0; n <= 260; ++n)
            for (uint32_t seed : {0xFFFFFFFFu, 0u, 0x12345678u})
                ASSERT_EQ(Crc32Update(n, seed, data + start), bitwise(data + start, n, seed))
                    << "start " << start << " length " << n;
}
}  // namespace
