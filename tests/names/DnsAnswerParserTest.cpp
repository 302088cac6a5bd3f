#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "DnsAnswerParser.h"
#include "DnsMessageBuilder.h"

namespace {
struct ParseCase {
    const char* Title;
    DnsMessageBuilder Message;
    bool Names;
    BYTE Address[4];
    const char* Name;
};

std::vector<ParseCase> MakeCases()
{
    std::vector<ParseCase> cases;
    cases.push_back({"reverse question, PTR answer",
                     DnsMessageBuilder(1, 1).Question("4.3.2.1.in-addr.arpa", 12).Ptr("4.3.2.1.in-addr.arpa", "host.example"),
                     true, {1, 2, 3, 4}, "host.example"});
    cases.push_back({"reverse question of three labels",
                     DnsMessageBuilder(1, 1).Question("3.2.1.in-addr.arpa", 12).Ptr("3.2.1.in-addr.arpa", "host.example"),
                     false, {}, nullptr});
    cases.push_back({"ip6.arpa question names nothing",
                     DnsMessageBuilder(1, 1).Question("1.0.0.0.ip6.arpa", 12).Ptr("1.0.0.0.ip6.arpa", "host.example"),
                     false, {}, nullptr});
    cases.push_back({"CNAME then A",
                     DnsMessageBuilder(1, 2)
                         .Question("www.example", 1)
                         .Cname("www.example", "web.example")
                         .A("web.example", 192, 0, 2, 7),
                     true, {192, 0, 2, 7}, "web.example"});
    cases.push_back({"first A wins",
                     DnsMessageBuilder(0, 2).A("one.example", 10, 0, 0, 1).A("two.example", 10, 0, 0, 2),
                     true, {10, 0, 0, 1}, "one.example"});
    cases.push_back({"A with compressed owner",
                     DnsMessageBuilder(1, 1).Question("mail.example", 1).Pointer(12).AnswerHead(1, 4).Raw({10, 9, 8, 7}),
                     true, {10, 9, 8, 7}, "mail.example"});
    cases.push_back({"label then pointer",
                     DnsMessageBuilder(1, 1)
                         .Question("example", 1)
                         .Raw({3, 'w', 'w', 'w'})
                         .Pointer(12)
                         .AnswerHead(1, 4)
                         .Raw({1, 1, 1, 1}),
                     true, {1, 1, 1, 1}, "www.example"});
    cases.push_back({"A of another length is skipped",
                     DnsMessageBuilder(0, 2)
                         .Name("six.example")
                         .AnswerHead(1, 6)
                         .Raw({1, 2, 3, 4, 5, 6})
                         .A("four.example", 4, 4, 4, 4),
                     true, {4, 4, 4, 4}, "four.example"});
    cases.push_back({"pointer to a pointer",
                     DnsMessageBuilder(0, 1).Pointer(14).Pointer(12).AnswerHead(1, 4).Raw({1, 2, 3, 4}), false, {}, nullptr});
    cases.push_back({"pointer loop through a label",
                     DnsMessageBuilder(0, 1).Raw({1, 'a'}).Pointer(12).AnswerHead(1, 4).Raw({1, 2, 3, 4}), false, {}, nullptr});
    cases.push_back({"pointer past the end", DnsMessageBuilder(0, 1).Pointer(0x3FFF).AnswerHead(1, 4).Raw({1, 2, 3, 4}),
                     false, {}, nullptr});
    cases.push_back({"message ends at a length byte", DnsMessageBuilder(0, 1).Raw({3}), false, {}, nullptr});
    cases.push_back({"label past the end", DnsMessageBuilder(0, 1).Raw({40, 'a', 'b'}), false, {}, nullptr});
    cases.push_back({"A data cut short", DnsMessageBuilder(0, 1).Name("a.example").AnswerHead(1, 4).Raw({1, 2}), false,
                     {}, nullptr});
    cases.push_back({"name with a blank is not display data",
                     DnsMessageBuilder(0, 1).A("evil name.example", 6, 6, 6, 6), false, {}, nullptr});
    cases.push_back({"name with a control character",
                     DnsMessageBuilder(0, 1).A(std::string("a\x1b[2Jb.example"), 6, 6, 6, 6), false, {}, nullptr});
    std::string longName;
    for (int i = 0; i < 5; ++i)
        longName += std::string(60, 'a' + i) + ".";
    longName += "example";  // 307 characters
    cases.push_back({"name of more than 259 characters", DnsMessageBuilder(0, 1).A(longName, 7, 7, 7, 7), false, {}, nullptr});
    return cases;
}

TEST(DnsAnswerParser, Cases)
{
    for (const ParseCase& c : MakeCases()) {
        DNS_HARVEST harvest;
        const auto& bytes = c.Message.Bytes();
        const bool names = ParseDnsAnswerMessage(bytes.data(), bytes.size(), &harvest);
        EXPECT_EQ(names, c.Names) << c.Title;
        if (names && c.Names) {
            EXPECT_EQ(std::memcmp(harvest.Address, c.Address, 4), 0) << c.Title;
            EXPECT_STREQ(harvest.Name, c.Name) << c.Title;
        }
    }
}

TEST(DnsAnswerParser, EveryTruncationYieldsNothing)
{
    for (const ParseCase& c : MakeCases()) {
        if (!c.Names)
            continue;
        const auto& bytes = c.Message.Bytes();
        for (size_t cut = 0; cut < bytes.size(); ++cut) {
            // A copy of exactly the prefix, so the sanitizer sees any read past it.
            std::vector<BYTE> prefix(bytes.begin(), bytes.begin() + static_cast<long>(cut));
            DNS_HARVEST harvest;
            // Only an answer that is wholly inside the prefix may name its address.
            const bool names = ParseDnsAnswerMessage(prefix.empty() ? nullptr : prefix.data(), prefix.size(), &harvest);
            const bool completeFirst = std::strcmp(c.Title, "first A wins") == 0 && cut >= 12 + 13 + 10 + 4;
            EXPECT_EQ(names, completeFirst) << c.Title << " cut at " << cut;
        }
    }
}

TEST(DnsAnswerParser, ExpandRejectsThePositionAtTheEnd)
{
    const BYTE message[14] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'a'};
    char text[NETWORK_NAME_LENGTH] = {};
    EXPECT_EQ(ExpandDnsName(message, sizeof(message), message + sizeof(message), text, text, 0), nullptr);
    EXPECT_EQ(ExpandDnsName(message, sizeof(message), message + 12, text, text, 0), nullptr);
    const BYTE good[15] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 'a', 0};
    EXPECT_EQ(ExpandDnsName(good, sizeof(good), good + 12, text, text, 0), good + 15);
    EXPECT_STREQ(text, "a");
    EXPECT_EQ(ExpandDnsName(good, sizeof(good), good + 12, text, text, MAX_DNS_NAME_DEPTH + 1), nullptr);
}

TEST(DnsAnswerParser, FuzzRandomAndMutatedMessages)
{
    std::mt19937 random(20240613);
    std::vector<std::vector<BYTE>> seeds;
    for (const ParseCase& c : MakeCases())
        seeds.push_back(c.Message.Bytes());
    for (int round = 0; round < 20000; ++round) {
        std::vector<BYTE> message;
        if (round % 2 == 0) {
            message.resize(random() % 300);
            for (BYTE& b : message)
                b = static_cast<BYTE>(random());
            // Plausible headers reach the name parsing more often.
            if (message.size() >= 8) {
                message[4] = 0;
                message[5] = static_cast<BYTE>(random() % 2);
                message[6] = 0;
                message[7] = static_cast<BYTE>(1 + random() % 15);
            }
        } else {
            message = seeds[random() % seeds.size()];
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int f = 0; f < flips && !message.empty(); ++f) {
                const size_t at = random() % message.size();
                switch (random() % 3) {
                case 0: message[at] = static_cast<BYTE>(random()); break;
                case 1: message[at] = static_cast<BYTE>(0xC0 | (random() & 0x3F)); break;
                default: message.resize(at); break;
                }
            }
        }
        DNS_HARVEST harvest;
        if (ParseDnsAnswerMessage(message.empty() ? nullptr : message.data(), message.size(), &harvest)) {
            ASSERT_TRUE(IsAcceptableLearnedName(harvest.Name));
            ASSERT_LE(std::strlen(harvest.Name), NETWORK_NAME_MAX_CHARS);
        }
    }
}
}  // namespace
