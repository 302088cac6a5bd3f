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
    cases.push_back({"query_a", Udp(Message(0x1234, 0x0100, 1, 0).Question("www.example.com", 1)),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 4660 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | www.example.com @54+17\n"
                     "    Query type: | [71]   | 1 (A) @71+2\n"
                     "    Query class: | [73]   | 1 (IN) @73+2\n",
                     "ID: 4660 QUERY: www.example.com"});
    cases.push_back({"response_cname_then_a_flags_8580",
                     Udp(Message(0x1234, 0x8580, 1, 2)
                             .Question("www.example.com", 1)
                             .Pointer(12).Record(5, 1, 300, Message::Data().Name("web", false).Pointer(16).Get())
                             .Pointer(45).Record(1, 1, 60, {93, 184, 216, 34})),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 4660 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x58 @44+2\n"
                     "    xxxxx1000000xxxx |  | Authoritative answer\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 2 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | www.example.com @54+17\n"
                     "    Query type: | [71]   | 1 (A) @71+2\n"
                     "    Query class: | [73]   | 1 (IN) @73+2\n"
                     "  Answer #0 |  | \n"
                     "    Resource domain name: | [75]   | www.example.com @75+2\n"
                     "    Answer type: | [77]   | 5 (CNAME) @77+2\n"
                     "    Answer class: | [79]   | 1 (IN) @79+2\n"
                     "    TTL (Time To Live): | [81]   | 300 seconds @81+4\n"
                     "    Resource length: | [85]   | 6 @85+2\n"
                     "    Resource data: |  | \n"
                     "      0000 | [87]   | 03 77 65 62 C0 10                                 .web.. @87+6\n"
                     "  Answer #1 |  | \n"
                     "    Resource domain name: | [93]   | web.example.com @93+2\n"
                     "    Answer type: | [95]   | 1 (A) @95+2\n"
                     "    Answer class: | [97]   | 1 (IN) @97+2\n"
                     "    TTL (Time To Live): | [99]   | 60 seconds @99+4\n"
                     "    Resource length: | [103]   | 4 @103+2\n"
                     "    Resource data: | [105]   | 93.184.216.34 @105+4\n",
                     "ID: 4660 QUERY: www.example.com, ANS: IP= 93.184.216.34, TTL= 60"});
    cases.push_back({"header_only_response", Udp(Message(7, 0x8183, 0, 0)),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 7 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x18 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 3 @45+1\n"
                     "  Number of questions: | [46]   | 0 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n",
                     "ID: 7, RESP CODE: 3"});
    cases.push_back({"header_only_query_with_fill", Udp(Message(7, 0x0100, 0, 0), 6),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 7 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 0 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "Extra Bytes |  | \n"
                     "  0000 | [54]   | 00 00 00 00 00 00                                 ...... @54+6\n",
                     "ID: 7"});
    cases.push_back({"self_pointer", Udp(Message(1, 0x0100, 1, 0).Pointer(12).U16(1).U16(1)),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "  Query domain name: | [54]   | (Invalid domain name) @54+6\n"
                     "  0000 | [54]   | C0 0C 00 01 00 01                                 ...... @54+6\n",
                     "ID: 1 QUERY: (invalid domain name)"});
    cases.push_back({"three_pointers",
                     Udp(Message(1, 0x0100, 1, 0).Name("a", false).Pointer(20).U16(1).U16(1)
                             .Name("b", false).Pointer(24).Name("c", false).Pointer(28).Name("d")),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | a.b.c.d @54+4\n"
                     "    Query type: | [58]   | 1 (A) @58+2\n"
                     "    Query class: | [60]   | 1 (IN) @60+2\n"
                     "Extra Bytes |  | \n"
                     "  0000 | [62]   | 01 62 C0 18 01 63 C0 1C-01 64 00                  .b...c...d. @62+11\n",
                     "ID: 1 QUERY: a.b.c.d"});
    cases.push_back({"fourth_pointer",
                     Udp(Message(1, 0x0100, 1, 0).Name("a", false).Pointer(20).U16(1).U16(1)
                             .Name("b", false).Pointer(24).Name("c", false).Pointer(28).Name("d", false).Pointer(32)
                             .Name("e")),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "  Query domain name: | [54]   | (Invalid domain name) @54+23\n"
                     "  0000 | [54]   | 01 61 C0 14 00 01 00 01-01 62 C0 18 01 63 C0 1C   .a.......b...c.. @54+16\n"
                     "  0010 | [70]   | 01 64 C0 20 01 65 00                              .d. .e. @70+7\n",
                     "ID: 1 QUERY: (invalid domain name)"});
    cases.push_back({"label_past_the_end", Udp(Message(1, 0x0100, 1, 0).U8(5).Raw(Text("ab"))),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "  Query domain name: | [54]   | (Invalid domain name) @54+3\n"
                     "  0000 | [54]   | 05 61 62                                          .ab @54+3\n",
                     "ID: 1 QUERY: (invalid domain name)"});
    cases.push_back({"last_label_without_zero", Udp(Message(1, 0x0100, 1, 0).Name("abc", false)),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "  Query domain name: | [54]   | (Invalid domain name) @54+4\n"
                     "  0000 | [54]   | 03 61 62 63                                       .abc @54+4\n",
                     "ID: 1 QUERY: (invalid domain name)"});
    // The shared name expansion keeps two characters of its 260 in reserve: 258 is the longest name.
    cases.push_back({"name_of_258_characters",
                     Udp(Message(1, 0x0100, 1, 0).Question(kLong + "." + kLong + "." + kLong + "." + kLong + ".ab", 1)),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.ab @54+260\n"
                     "    Query type: | [314]   | 1 (A) @314+2\n"
                     "    Query class: | [316]   | 1 (IN) @316+2\n",
                     "ID: 1 QUERY: xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx.xxxxxxxxxxxxxxxxxx"});
    cases.push_back({"name_of_260_characters",
                     Udp(Message(1, 0x0100, 1, 0).Question(kLong + "." + kLong + "." + kLong + "." + kLong + ".abcd", 1)),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "  Query domain name: | [54]   | (Invalid domain name) @54+266\n"
                     "  0000 | [54]   | 3F 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   ?xxxxxxxxxxxxxxx @54+16\n"
                     "  0010 | [70]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @70+16\n"
                     "  0020 | [86]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @86+16\n"
                     "  0030 | [102]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @102+16\n"
                     "  0040 | [118]   | 3F 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   ?xxxxxxxxxxxxxxx @118+16\n"
                     "  0050 | [134]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @134+16\n"
                     "  0060 | [150]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @150+16\n"
                     "  0070 | [166]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @166+16\n"
                     "  0080 | [182]   | 3F 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   ?xxxxxxxxxxxxxxx @182+16\n"
                     "  0090 | [198]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @198+16\n"
                     "  00A0 | [214]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @214+16\n"
                     "  00B0 | [230]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @230+16\n"
                     "  00C0 | [246]   | 3F 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   ?xxxxxxxxxxxxxxx @246+16\n"
                     "  00D0 | [262]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @262+16\n"
                     "  00E0 | [278]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @278+16\n"
                     "  00F0 | [294]   | 78 78 78 78 78 78 78 78-78 78 78 78 78 78 78 78   xxxxxxxxxxxxxxxx @294+16\n"
                     "  0100 | [310]   | 04 61 62 63 64 00 00 01-00 01                     .abcd..... @310+10\n",
                     "ID: 1 QUERY: (invalid domain name)"});
    cases.push_back({"root_name", Udp(Message(1, 0x0100, 1, 0).Question("", 2)),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 1 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   |  @54+1\n"
                     "    Query type: | [55]   | 2 (NS) @55+2\n"
                     "    Query class: | [57]   | 1 (IN) @57+2\n",
                     "ID: 1 QUERY: "});
    cases.push_back({"a_record_of_five_bytes",
                     Udp(Message(2, 0x8180, 1, 1).Question("h.example", 1).Pointer(12).Record(1, 1, 10, {1, 2, 3, 4, 5})),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 2 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x18 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 1 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | h.example @54+11\n"
                     "    Query type: | [65]   | 1 (A) @65+2\n"
                     "    Query class: | [67]   | 1 (IN) @67+2\n"
                     "  Answer #0 |  | \n"
                     "    Resource domain name: | [69]   | h.example @69+2\n"
                     "    Answer type: | [71]   | 1 (A) @71+2\n"
                     "    Answer class: | [73]   | 1 (IN) @73+2\n"
                     "    TTL (Time To Live): | [75]   | 10 seconds @75+4\n"
                     "    Resource length: | [79]   | 5 @79+2\n"
                     "    Resource data: |  | \n"
                     "      0000 | [81]   | 01 02 03 04 05                                    ..... @81+5\n",
                     "ID: 2 QUERY: h.example, ANS: 1, AUTH: 0, ADD: 0"});
    cases.push_back({"aaaa_over_ipv4",
                     Udp(Message(3, 0x8180, 1, 1).Question("h.example", 28).Pointer(12)
                             .Record(28, 1, 10, {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 3 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x18 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 1 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | h.example @54+11\n"
                     "    Query type: | [65]   | 28 (AAAA) @65+2\n"
                     "    Query class: | [67]   | 1 (IN) @67+2\n"
                     "  Answer #0 |  | \n"
                     "    Resource domain name: | [69]   | h.example @69+2\n"
                     "    Answer type: | [71]   | 28 (AAAA) @71+2\n"
                     "    Answer class: | [73]   | 1 (IN) @73+2\n"
                     "    TTL (Time To Live): | [75]   | 10 seconds @75+4\n"
                     "    Resource length: | [79]   | 16 @79+2\n"
                     "    Resource data: | [81]   | 2001:DB8::1 @81+16\n",
                     "ID: 3 QUERY: h.example, ANS: 1, AUTH: 0, ADD: 0"});
    cases.push_back({"ptr_answer",
                     Udp(Message(4, 0x8180, 1, 1).Question("4.3.2.1.in-addr.arpa", 12).Pointer(12)
                             .Record(12, 1, 3600, Message::Data().Name("host.example").Get())),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 4 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x18 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 1 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | 4.3.2.1.in-addr.arpa @54+22\n"
                     "    Query type: | [76]   | 12 (PTR) @76+2\n"
                     "    Query class: | [78]   | 1 (IN) @78+2\n"
                     "  Answer #0 |  | \n"
                     "    Resource domain name: | [80]   | 4.3.2.1.in-addr.arpa @80+2\n"
                     "    Answer type: | [82]   | 12 (PTR) @82+2\n"
                     "    Answer class: | [84]   | 1 (IN) @84+2\n"
                     "    TTL (Time To Live): | [86]   | 3600 seconds @86+4\n"
                     "    Resource length: | [90]   | 14 @90+2\n"
                     "    Resource data: |  | \n"
                     "      0000 | [92]   | 04 68 6F 73 74 07 65 78-61 6D 70 6C 65 00         .host.example. @92+14\n",
                     "ID: 4 QUERY: 4.3.2.1.in-addr.arpa, ANS: host.example, TTL= 3600"});
    cases.push_back({"answers_without_questions",
                     Udp(Message(5, 0x8180, 0, 1).Name("h").Record(16, 1, 5, Text("\x03txt"))),
                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 5 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x18 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 0 @46+2\n"
                     "  Number of answers: | [48]   | 1 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Answer #0 |  | \n"
                     "    Resource domain name: | [54]   | h @54+3\n"
                     "    Answer type: | [57]   | 16 (TXT) @57+2\n"
                     "    Answer class: | [59]   | 1 (IN) @59+2\n"
                     "    TTL (Time To Live): | [61]   | 5 seconds @61+4\n"
                     "    Resource length: | [65]   | 4 @65+2\n"
                     "    Resource data: |  | \n"
                     "      0000 | [67]   | 03 74 78 74                                       .txt @67+4\n",
                     "ID: 5, ANS: 1, AUTH: 0, ADD: 0"});
    cases.push_back({"two_questions_and_authority",
                     Udp(Message(6, 0x0100, 2, 0, 1).Question("one", 1).Question("two", 28).Pointer(12)
                             .Record(2, 1, 7, Message::Data().Pointer(21).Get())),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 6 @42+2\n"
                     "  Query/Response: | [44]   | 0 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x10 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 2 @46+2\n"
                     "  Number of answers: | [48]   | 0 @48+2\n"
                     "  Number of authorities: | [50]   | 1 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | one @54+5\n"
                     "    Query type: | [59]   | 1 (A) @59+2\n"
                     "    Query class: | [61]   | 1 (IN) @61+2\n"
                     "  Question #1 |  | \n"
                     "    Query domain name: | [63]   | two @63+5\n"
                     "    Query type: | [68]   | 28 (AAAA) @68+2\n"
                     "    Query class: | [70]   | 1 (IN) @70+2\n"
                     "  Authority #0 |  | \n"
                     "    Resource domain name: | [72]   | one @72+2\n"
                     "    Authority type: | [74]   | 2 (NS) @74+2\n"
                     "    Authority class: | [76]   | 1 (IN) @76+2\n"
                     "    TTL (Time To Live): | [78]   | 7 seconds @78+4\n"
                     "    Resource length: | [82]   | 2 @82+2\n"
                     "    Resource data: |  | \n"
                     "      0000 | [84]   | C0 15                                             .. @84+2\n",
                     "ID: 6 QUERY: one"});
    cases.push_back({"record_cut_by_the_message",
                     Udp(Message(8, 0x8180, 1, 1).Question("h", 1).Pointer(12).U16(1).U16(1).U32(9).U16(4).U8(10)),

                     "Domain Name System |  | \n"
                     "  Identification: | [42]   | 8 @42+2\n"
                     "  Query/Response: | [44]   | 1 @44+1\n"
                     "  Opcode: | [44]   | 0 @44+1\n"
                     "  Flags: | [44]   | 0x18 @44+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "    xxxxx0001000xxxx |  | Recursion available\n"
                     "  Response code: | [45]   | 0 @45+1\n"
                     "  Number of questions: | [46]   | 1 @46+2\n"
                     "  Number of answers: | [48]   | 1 @48+2\n"
                     "  Number of authorities: | [50]   | 0 @50+2\n"
                     "  Number of additional: | [52]   | 0 @52+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [54]   | h @54+3\n"
                     "    Query type: | [57]   | 1 (A) @57+2\n"
                     "    Query class: | [59]   | 1 (IN) @59+2\n"
                     "  Answer #0 |  | \n"
                     "    Resource domain name: | [61]   | h @61+2\n"
                     "    Answer type: | [63]   | 1 (A) @63+2\n"
                     "    Answer class: | [65]   | 1 (IN) @65+2\n"
                     "    TTL (Time To Live): | [67]   | 9 seconds @67+4\n"
                     "    Resource length: | [71]   | 4 @71+2\n"
                     "Extra Bytes |  | \n"
                     "  0000 | [73]   | 0A                                                . @73+1\n",
                     "<none>"});
    {
        const Bytes message = Message(9, 0x0100, 1, 0).Question("tcp.example", 1).Get();
        Bytes payload = {0, static_cast<BYTE>(message.size())};
        payload.insert(payload.end(), message.begin(), message.end());
        cases.push_back({"over_tcp_after_length_prefix", TcpFrame(40000, 53, payload),
                     "Domain Name System |  | \n"
                     "  Length: | [54]   | 29 @54+2\n"
                     "  Identification: | [56]   | 9 @56+2\n"
                     "  Query/Response: | [58]   | 0 @58+1\n"
                     "  Opcode: | [58]   | 0 @58+1\n"
                     "  Flags: | [58]   | 0x10 @58+2\n"
                     "    xxxxx0010000xxxx |  | Recursion desired\n"
                     "  Response code: | [59]   | 0 @59+1\n"
                     "  Number of questions: | [60]   | 1 @60+2\n"
                     "  Number of answers: | [62]   | 0 @62+2\n"
                     "  Number of authorities: | [64]   | 0 @64+2\n"
                     "  Number of additional: | [66]   | 0 @66+2\n"
                     "  Question #0 |  | \n"
                     "    Query domain name: | [68]   | tcp.example @68+13\n"
                     "    Query type: | [81]   | 1 (A) @81+2\n"
                     "    Query class: | [83]   | 1 (IN) @83+2\n",
                     "ID: 9 QUERY: tcp.example"});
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
