// The DNS decoder: header, flags and the four sections with compressed names, the invalid-name
// fallback, addresses only where the data length is theirs, DNS over TCP after its length prefix,
// the summary, and every prefix of the fixture frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ApplicationTestSupport.h"
#include "DNSDecoder.h"

namespace {

using namespace app_test;

// A DNS message written field by field.
class Message {
public:
    Message(unsigned id, unsigned flags, unsigned questions, unsigned answers, unsigned authorities = 0,
            unsigned additional = 0)
    {
        U16(id).U16(flags).U16(questions).U16(answers).U16(authorities).U16(additional);
    }
    // Record data written with the same helpers: no header.
    static Message Data()
    {
        Message data(0, 0, 0, 0);
        data.m_Bytes.clear();
        return data;
    }
    Message& U8(unsigned v)
    {
        m_Bytes.push_back(static_cast<BYTE>(v));
        return *this;
    }
    Message& U16(unsigned v) { return U8(v >> 8).U8(v & 0xFF); }
    Message& U32(unsigned v) { return U16(v >> 16).U16(v & 0xFFFF); }
    Message& Raw(const Bytes& bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    // Labels of a dotted name, then the zero byte unless told otherwise.
    Message& Name(const std::string& dotted, bool terminate = true)
    {
        size_t start = 0;
        while (start < dotted.size()) {
            size_t dot = dotted.find('.', start);
            if (dot == std::string::npos)
                dot = dotted.size();
            U8(static_cast<unsigned>(dot - start));
            Raw(Text(dotted.substr(start, dot - start)));
            start = dot + 1;
        }
        return terminate ? U8(0) : *this;
    }
    Message& Pointer(unsigned offset) { return U16(0xC000 | offset); }
    Message& Question(const std::string& name, unsigned type, unsigned dnsClass = 1)
    {
        return Name(name).U16(type).U16(dnsClass);
    }
    // A record's fields after its name.
    Message& Record(unsigned type, unsigned dnsClass, unsigned ttl, const Bytes& data)
    {
        return U16(type).U16(dnsClass).U32(ttl).U16(static_cast<unsigned>(data.size())).Raw(data);
    }
    const Bytes& Get() const { return m_Bytes; }

private:
    Bytes m_Bytes;
};

struct Case {
    const char* Name;
    Bytes Frame;
    const char* Tree;
    const char* Summary;
};

Bytes Udp(const Message& message, size_t fill = 0)
{
    return UdpFrame(53, 40000, message.Get(), fill);
}

const std::string kLong(63, 'x');

std::vector<Case> Cases()
{
    std::vector<Case> cases;
    cases.push_back({"query_a", Udp(Message(0x1234, 0x0100, 1, 0).Question("www.example.com", 1)), "", ""});
    cases.push_back({"response_cname_then_a_flags_8580",
                     Udp(Message(0x1234, 0x8580, 1, 2)
                             .Question("www.example.com", 1)
                             .Pointer(12).Record(5, 1, 300, Message::Data().Name("web", false).Pointer(16).Get())
                             .Pointer(45).Record(1, 1, 60, {93, 184, 216, 34})),
                     "", ""});
    cases.push_back({"header_only_response", Udp(Message(7, 0x8183, 0, 0)), "", ""});
    cases.push_back({"header_only_query_with_fill", Udp(Message(7, 0x0100, 0, 0), 6), "", ""});
    cases.push_back({"self_pointer", Udp(Message(1, 0x0100, 1, 0).Pointer(12).U16(1).U16(1)), "", ""});
    cases.push_back({"three_pointers",
                     Udp(Message(1, 0x0100, 1, 0).Name("a", false).Pointer(20).U16(1).U16(1)
                             .Name("b", false).Pointer(24).Name("c", false).Pointer(28).Name("d")),
                     "", ""});
    cases.push_back({"fourth_pointer",
                     Udp(Message(1, 0x0100, 1, 0).Name("a", false).Pointer(20).U16(1).U16(1)
                             .Name("b", false).Pointer(24).Name("c", false).Pointer(28).Name("d", false).Pointer(32)
                             .Name("e")),
                     "", ""});
    cases.push_back({"label_past_the_end", Udp(Message(1, 0x0100, 1, 0).U8(5).Raw(Text("ab"))), "", ""});
    cases.push_back({"last_label_without_zero", Udp(Message(1, 0x0100, 1, 0).Name("abc", false)), "", ""});
    cases.push_back({"name_of_259_characters",
                     Udp(Message(1, 0x0100, 1, 0).Question(kLong + "." + kLong + "." + kLong + "." + kLong + ".abc", 1)),
                     "", ""});
    cases.push_back({"name_of_260_characters",
                     Udp(Message(1, 0x0100, 1, 0).Question(kLong + "." + kLong + "." + kLong + "." + kLong + ".abcd", 1)),
                     "", ""});
    cases.push_back({"root_name", Udp(Message(1, 0x0100, 1, 0).Question("", 2)), "", ""});
    cases.push_back({"a_record_of_five_bytes",
                     Udp(Message(2, 0x8180, 1, 1).Question("h.example", 1).Pointer(12).Record(1, 1, 10, {1, 2, 3, 4, 5})),
                     "", ""});
    cases.push_back({"aaaa_over_ipv4",
                     Udp(Message(3, 0x8180, 1, 1).Question("h.example", 28).Pointer(12)
                             .Record(28, 1, 10, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),
                     "", ""});
    cases.push_back({"ptr_answer",
                     Udp(Message(4, 0x8180, 1, 1).Question("4.3.2.1.in-addr.arpa", 12).Pointer(12)
                             .Record(12, 1, 3600, Message::Data().Name("host.example").Get())),
                     "", ""});
    cases.push_back({"answers_without_questions",
                     Udp(Message(5, 0x8180, 0, 1).Name("h").Record(16, 1, 5, Text("\x03txt"))), "", ""});
    cases.push_back({"two_questions_and_authority",
                     Udp(Message(6, 0x0100, 2, 0, 1).Question("one", 1).Question("two", 28).Pointer(12)
                             .Record(2, 1, 7, Message::Data().Pointer(21).Get())),
                     "", ""});
    cases.push_back({"record_cut_by_the_message",
                     Udp(Message(8, 0x8180, 1, 1).Question("h", 1).Pointer(12).U16(1).U16(1).U32(9).U16(4).U8(10)),
                     "", ""});
    {
        const Bytes message = Message(9, 0x0100, 1, 0).Question("tcp.example", 1).Get();
        Bytes payload = {0, static_cast<BYTE>(message.size())};
        payload.insert(payload.end(), message.begin(), message.end());
        cases.push_back({"over_tcp_after_length_prefix", TcpFrame(40000, 53, payload), "", ""});
    }
    return cases;
}

class DNSDecode : public ::testing::TestWithParam<Case> {
protected:
    InstalledServices m_Services;
    CDNSDecoder m_DNS;
};

TEST_P(DNSDecode, TreeAndSummary)
{
    const Case& c = GetParam();
    const AppResult result = RunDecoder(m_DNS, c.Frame);
    EXPECT_TRUE(result.Recognised);
    EXPECT_EQ(result.Tree, c.Tree);
    EXPECT_EQ(result.Summary, c.Summary);
    EXPECT_EQ(result.End, static_cast<int>(c.Frame.size()));
}

INSTANTIATE_TEST_SUITE_P(Messages, DNSDecode, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.Name); });

TEST(DNSDecoder, RecognisesPort53AndAtMostFifteenPerSection)
{
    InstalledServices services;
    CDNSDecoder dns;
    EXPECT_TRUE(RunDecoder(dns, UdpFrame(53, 40000, Message(1, 0, 15, 15, 15, 15).Get())).Recognised);
    for (int section = 0; section < 4; ++section) {
        unsigned counts[4] = {0, 0, 0, 0};
        counts[section] = 16;
        EXPECT_FALSE(RunDecoder(dns, UdpFrame(53, 40000, Message(1, 0, counts[0], counts[1], counts[2], counts[3]).Get()))
                         .Recognised);
    }
    EXPECT_FALSE(RunDecoder(dns, UdpFrame(40000, 5353, Message(1, 0, 0, 0).Get())).Recognised);
    EXPECT_FALSE(RunDecoder(dns, UdpFrame(53, 53, Bytes(11, 0))).Recognised);
    EXPECT_FALSE(RunDecoder(dns, TcpFrame(53, 40000, Bytes(13, 0))).Recognised);
}

TEST(DNSDecoder, EveryPrefixStaysInsideTheFrame)
{
    InstalledServices services;
    CDNSDecoder dns;
    for (const Case& c : Cases())
        ExpectEveryPrefixInside(dns, c.Frame, c.Name);
}

}  // namespace
