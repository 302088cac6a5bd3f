// NT times as the decoded pane shows them: the times of an NT Create And X response inside a whole
// frame (TCP port 139, a NetBIOS session message), decoded with the decoders started as the program
// starts them. A time counts 100-nanosecond steps since 1601 in 63 bits; the wire carries 64.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>

#include "decoding/DissectorTestSupport.h"
#include "decoding/SMBTestSupport.h"
#include "support/TemporaryConfigHome.h"
#include "support/TestNames.h"

namespace {

using namespace smb_test;
using dissector_test::Decoder;
using dissector_test::ProgramServices;

// An NT Create And X response whose four times all hold time.
Bytes NTCreateResponse(uint64_t time)
{
    FrameBuilder b;
    b.U8(34).U8(0xFF).U8(0).LE16(0).U8(1).LE16(0x4001).LE16(1).LE16(0);
    for (int i = 0; i < 4; ++i)
        for (int word = 0; word < 4; ++word)
            b.LE16(static_cast<unsigned>(time >> (16 * word)) & 0xFFFF);
    b.LE16(0x20).LE16(0).Fill(16, 0);
    return b.LE16(0).LE16(0).U8(0).LE16(0).Get();
}

Bytes OverSession(const Bytes& smb)
{
    const Bytes session = Join({{0, 0, static_cast<BYTE>(smb.size() >> 8), static_cast<BYTE>(smb.size())}, smb});
    const unsigned n = static_cast<unsigned>(session.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + n).Tcp(139, 1025).Raw(session).Get();
}

// The value of the tree's "Creation Time:" line.
std::string CreationTime(const std::string& tree)
{
    const std::string label = "    Creation Time: | ";
    const size_t at = tree.find(label);
    if (at == std::string::npos)
        return "<no creation time line>";
    const size_t value = tree.find("| ", at + label.size()) + 2;
    return tree.substr(value, tree.find(" @", value) - value);
}

namespace {
struct TimeCase {
    const char* Name;
    const char* Zone;  // TZ
    uint64_t Time;
    const char* Text;
};

void PrintTo(const TimeCase& c, std::ostream* out)
{
    *out << c.Name;
}
}  // namespace

// The case's time zone for the test's life; the process's own again after it.
class SMBNTTime : public ::testing::TestWithParam<TimeCase> {
protected:
    void SetUp() override
    {
        m_Zone.emplace("TZ", std::string(GetParam().Zone));
        tzset();
    }
    void TearDown() override
    {
        m_Zone.reset();
        tzset();
    }

    std::optional<test_support::ScopedEnvironment> m_Zone;
};

TEST_P(SMBNTTime, CreationTimeLine)
{
    const TimeCase& c = GetParam();
    ProgramServices services;
    Decoder decoder;
    const std::string tree = decoder.Decode(OverSession(Smb(0xA2, kCaseless | kReply, kLongNames, 0, NTCreateResponse(c.Time))));
    EXPECT_EQ(CreationTime(tree), c.Text) << tree;
}

// Above 2^63 - 1, or carried past it by the zone, a time names no date: its bytes are shown.
const TimeCase kTimeCases[] = {
    {"start_of_the_count", "UTC", 0, "1/01/1601 00:00:00.000000"},
    {"a_day_in_2004", "UTC", 0x01C3D3B6A0F29100ULL, "1/05/2004 18:06:23.426585"},
    {"highest", "UTC", 0x7FFFFFFFFFFFFFFFULL, "9/14/30828 02:48:05.477580"},
    {"top_bit_alone", "UTC", 0x8000000000000000ULL, "0x8000000000000000 (invalid time)"},
    {"top_bit_and_the_lowest", "UTC", 0x8000000000000001ULL, "0x8000000000000001 (invalid time)"},
    {"every_bit", "UTC", 0xFFFFFFFFFFFFFFFFULL, "0xFFFFFFFFFFFFFFFF (invalid time)"},
    {"highest_carried_past_the_count_by_the_zone", "UTC-2", 0x7FFFFFFFFFFFFFFFULL, "0x7FFFFFFFFFFFFFFF (invalid time)"},
    {"start_of_the_count_west_of_utc", "UTC+2", 0, "12/31/1600 22:00:00.000000"},
};

INSTANTIATE_TEST_SUITE_P(Times, SMBNTTime, ::testing::ValuesIn(kTimeCases), test_support::ParamName());

}  // namespace
