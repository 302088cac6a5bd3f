// Where WHOIS questions go, what is made of the answers, the client against a local server, and the
// cache of answers with its index and shipped archive.
#include <gtest/gtest.h>
#include <zip.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "LocalWhoisServer.h"
#include "WhoisCache.h"
#include "WhoisClient.h"
#include "WhoisServers.h"

namespace fs = std::filesystem;

namespace {

struct SERVER_CASE {
    const char* Address;
    const char* Expected;  // null: no row
};

class FirstOctetServer : public ::testing::TestWithParam<SERVER_CASE> {};

TEST_P(FirstOctetServer, PicksTheRowOfTheFirstOctet)
{
    std::string server = "untouched";
    const bool found = FindWhoisServer(GetParam().Address, &server);
    if (GetParam().Expected == nullptr) {
        EXPECT_FALSE(found);
        EXPECT_EQ(server, "untouched");
    } else {
        EXPECT_TRUE(found);
        EXPECT_EQ(server, GetParam().Expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, FirstOctetServer,
                         ::testing::Values(SERVER_CASE{"10.1.2.3", "IANA-reserved"},
                                           SERVER_CASE{"214.0.0.1", "DOD-reserved"},
                                           SERVER_CASE{"215.9.9.9", "DOD-reserved"},
                                           SERVER_CASE{"12.1.1.1", nullptr}, SERVER_CASE{"151.99.0.1", "whois.ripe.net"},
                                           SERVER_CASE{"41.0.0.1", "whois.afrinic.net"},
                                           SERVER_CASE{"200.1.1.1", "whois.lacnic.net"},
                                           SERVER_CASE{"203.0.113.5", "whois.apnic.net"},
                                           SERVER_CASE{"192.0.2.1", "whois.arin.net"},
                                           SERVER_CASE{"224.0.0.1", nullptr}, SERVER_CASE{"300.1.1.1", nullptr},
                                           SERVER_CASE{"(timeout)", nullptr}, SERVER_CASE{"", nullptr}));

TEST(DomainServer, LooksTheTopLevelDomainUpIgnoringCase)
{
    EXPECT_EQ(FindDomainWhoisServer("example.uk"), FindDomainWhoisServer("example.UK"));
    EXPECT_EQ(FindDomainWhoisServer("example.Uk"), "whois.nic.uk");
    EXPECT_EQ(FindDomainWhoisServer("example.in"), "whois.registry.in") << "the first \"in\" row wins";
    EXPECT_NE(FindDomainWhoisServer("example.org"), DEFAULT_DOMAIN_WHOIS_SERVER);
    EXPECT_EQ(FindDomainWhoisServer("example.com"), DEFAULT_DOMAIN_WHOIS_SERVER);
    EXPECT_EQ(FindDomainWhoisServer("example.zz"), DEFAULT_DOMAIN_WHOIS_SERVER);
    EXPECT_EQ(FindDomainWhoisServer("localhost"), DEFAULT_DOMAIN_WHOIS_SERVER);
}

TEST(RegisteredDomain, KeepsTwoOrThreeLabels)
{
    const std::pair<const char*, const char*> cases[] = {
        {"host.example.com", "example.com"},       {"mail.example.co.uk", "example.co.uk"},
        {"host.example.com.au", "example.com.au"}, {"example.com", "example.com"},
        {"localhost", "localhost"},                {"a.b.c.d.example.org", "example.org"},
    };
    for (const auto& [host, domain] : cases)
        EXPECT_EQ(GetRegisteredDomain(host), domain) << host;
}

TEST(WhoisReferral, TakesOnlyAValidHostFromTheAnswer)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Domain: x\r\n   Whois Server: whois.example.net\r\nMore: y\r\n", "whois.example.net"},
        {"whois server:rwhois/whois.example.net\n", "whois.example.net"},
        {"Whois Server: evil.example.net\r\nquery injected\r\n", "evil.example.net"},
        {"Whois Server: host with spaces\n", ""},
        {"Whois Server: bad;rm -rf /\n", ""},
        {"Whois Server:", ""},
        {"Whois Server: ../../etc/passwd\n", "passwd"},  // a host name to ask, never a path
        {"no referral at all", ""},
    };
    for (const auto& [answer, server] : cases)
        EXPECT_EQ(FindWhoisReferral(answer), server) << answer;
}

TEST(WhoisText, LineEndsAndQueriesAreMadeSafe)
{
    EXPECT_EQ(NormaliseWhoisLineEnds("\n\r\nline1\nline2\n"), "line1\r\nline2\r\n");
    EXPECT_EQ(NormaliseWhoisLineEnds("a\r\nb\nc"), "a\r\nb\nc") << "a text with CR stays as it is";
    EXPECT_EQ(SanitiseWhoisQuery("example.com\r\nextra\x7f"), "example.comextra");
    EXPECT_EQ(SanitiseWhoisQuery(std::string(400, 'a')).size(), 255u);
    EXPECT_TRUE(IsValidHostName("whois.example.net"));
    EXPECT_TRUE(IsValidHostName("127.0.0.1"));
    EXPECT_FALSE(IsValidHostName("-bad.example"));
    EXPECT_FALSE(IsValidHostName("a..b"));
    EXPECT_FALSE(IsValidHostName(std::string(64, 'a') + ".com"));
    EXPECT_FALSE(IsValidHostName("DOD-reserved x"));
    EXPECT_TRUE(IsDottedNumber(""));
    EXPECT_TRUE(IsDottedNumber("10.0.0.1"));
    EXPECT_FALSE(IsDottedNumber("host1"));
}

TEST(WhoisClient, QueriesALocalServer)
{
    CLocalWhoisServer server([](const std::string& request) { return "you asked: " + request; });
    CWhoisClient client;
    client.SetPort(server.Port());
    std::string answer;
    ASSERT_TRUE(client.Query("127.0.0.1", "192.0.2.1\r\nsecond line", &answer));
    EXPECT_EQ(answer, "you asked: 192.0.2.1second line\r\n") << "the query lost its control characters";
    EXPECT_FALSE(client.Query("127.0.0.1; ls", "x", &answer)) << "no connection to an invalid host text";
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(WhoisClient, CapsTheAnswerAndTheTime)
{
    CLocalWhoisServer big([](const std::string&) { return std::string(100000, 'x'); });
    CWhoisClient client;
    client.SetPort(big.Port());
    client.SetAnswerLimit(1000);
    std::string answer;
    ASSERT_TRUE(client.Query("127.0.0.1", "q", &answer));
    EXPECT_EQ(answer.size(), 1000u);

    CLocalWhoisServer slow([](const std::string&) { return std::string("late"); }, 3000);
    CWhoisClient patient;
    patient.SetPort(slow.Port());
    patient.SetTimeout(300);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(patient.Query("127.0.0.1", "q", &answer));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2000));

    std::atomic<bool> stop{true};
    CWhoisClient stopped(&stop);
    stopped.SetPort(big.Port());
    EXPECT_FALSE(stopped.Query("127.0.0.1", "q", &answer)) << "a stop request ends the query";
}

// ---- The cache

struct RANGE_CASE {
    const char* Label;
    const char* Answer;
    bool Found;
    uint32_t First;
    uint32_t Last;
};

class WhoisRange : public ::testing::TestWithParam<RANGE_CASE> {};

TEST_P(WhoisRange, ReadsOnlyAWholeRange)
{
    uint32_t first = 0;
    uint32_t last = 0;
    const RANGE_CASE& c = GetParam();
    EXPECT_EQ(ParseWhoisRange(c.Answer, &first, &last), c.Found);
    if (c.Found) {
        EXPECT_EQ(first, c.First);
        EXPECT_EQ(last, c.Last);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WhoisRange,
    ::testing::Values(
        RANGE_CASE{"NetRange", "x\nNetRange:       192.0.2.0 - 192.0.2.255\n", true, 0xC0000200, 0xC00002FF},
        RANGE_CASE{"InetnumUpper", "INETNUM: 198.51.100.0 - 198.51.100.127\n", true, 0xC6336400, 0xC633647F},
        RANGE_CASE{"InetnumLower", "inetnum:198.51.100.0-198.51.100.127", true, 0xC6336400, 0xC633647F},
        RANGE_CASE{"SecondLine", "header\n  203.0.113.0 - 203.0.113.255 rest\n", true, 0xCB007100, 0xCB0071FF},
        RANGE_CASE{"NoSecondLine", "just one line 1.2.3.4 - 1.2.3.5", false, 0, 0},
        RANGE_CASE{"OctetOver255", "NetRange: 192.0.2.0 - 192.0.2.999\n", false, 0, 0},
        RANGE_CASE{"HugeNumber", "NetRange: 99999999999.0.2.0 - 192.0.2.9\n", false, 0, 0},
        RANGE_CASE{"Backwards", "NetRange: 192.0.2.255 - 192.0.2.0\n", false, 0, 0},
        RANGE_CASE{"Truncated", "NetRange: 192.0.2.0 - 192.0", false, 0, 0},
        RANGE_CASE{"NoDash", "NetRange: 192.0.2.0 192.0.2.9\n", false, 0, 0},
        RANGE_CASE{"LabelAtEnd", "NetRange", false, 0, 0}, RANGE_CASE{"Empty", "", false, 0, 0}),
    [](const ::testing::TestParamInfo<RANGE_CASE>& info) { return std::string(info.param.Label); });

class WhoisCacheFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zelna-whois-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Root = pattern;
        m_Folder = m_Root + "/NetInfo";
    }
    void TearDown() override { fs::remove_all(m_Root); }

    std::string m_Root;
    std::string m_Folder;
};

TEST_F(WhoisCacheFolder, AnswersAddressesInsideACachedRange)
{
    CWhoisCache cache(m_Folder);
    EXPECT_FALSE(cache.LoadIndex()) << "no index yet";
    const std::string answer = "NetRange: 192.0.2.0 - 192.0.2.255\r\nOrgName: Example\r\n";
    ASSERT_TRUE(cache.Write(answer));
    EXPECT_FALSE(cache.Write("nothing to read a range from")) << "an answer without a range is not cached";
    std::string text;
    ASSERT_TRUE(cache.Read("192.0.2.77", &text));
    EXPECT_EQ(text, answer);
    EXPECT_FALSE(cache.Read("192.0.3.1", &text));
    EXPECT_FALSE(cache.Read("192.0.2", &text));
    EXPECT_TRUE(fs::exists(m_Folder + "/192_0_2_255.DAT"));

    // The index as it is written: the header, then one 73-byte record.
    const std::vector<BYTE> bytes = cache.IndexBytes();
    ASSERT_EQ(bytes.size(), 24u + 73u);
    const BYTE header[24] = {'Q', 'R', 'X', 0, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 73, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<BYTE>(bytes.begin(), bytes.begin() + 24), std::vector<BYTE>(header, header + 24));
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 24, bytes.begin() + 28), (std::vector<BYTE>{192, 0, 2, 0}));
    EXPECT_EQ(std::vector<BYTE>(bytes.begin() + 40, bytes.begin() + 44), (std::vector<BYTE>{192, 0, 2, 255}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 24 + 32), "NetInfo\\192_0_2_255.DAT");

    ASSERT_TRUE(cache.SaveIndex());
    CWhoisCache again(m_Folder);
    ASSERT_TRUE(again.LoadIndex());
    ASSERT_TRUE(again.Read("192.0.2.1", &text));
}

TEST_F(WhoisCacheFolder, ANarrowerRangeNeverAnswersFromAnotherRangesFile)
{
    CWhoisCache cache(m_Folder);
    ASSERT_TRUE(cache.Write("NetRange: 10.1.2.0 - 10.1.2.255\nfirst\n"));
    ASSERT_TRUE(cache.Write("NetRange: 10.1.2.0 - 10.1.2.15\nsecond\n"));
    std::string text;
    EXPECT_FALSE(cache.Read("10.1.2.200", &text)) << "the older range's file was replaced";
    ASSERT_TRUE(cache.Read("10.1.2.3", &text));
    EXPECT_NE(text.find("second"), std::string::npos);
    EXPECT_EQ(cache.GetCount(), 1u);
}

TEST_F(WhoisCacheFolder, ADamagedIndexKeepsWhatItHolds)
{
    CWhoisCache cache(m_Folder);
    ASSERT_TRUE(cache.Write("NetRange: 192.0.2.0 - 192.0.2.255\n"));
    ASSERT_TRUE(cache.Write("NetRange: 198.51.100.0 - 198.51.100.255\n"));
    std::vector<BYTE> bytes = cache.IndexBytes();
    fs::create_directories(m_Folder);
    // A count of 5 over two records, the second cut short: only the first is kept.
    bytes[12] = 5;
    bytes.resize(24 + 73 + 40);
    // A record's file name without its terminator and with a path that leads out of the folder.
    std::memset(bytes.data() + 24 + 32, '.', 41);
    std::ofstream(cache.GetIndexPath(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    CWhoisCache loaded(m_Folder);
    EXPECT_FALSE(loaded.LoadIndex());
    ASSERT_EQ(loaded.GetCount(), 1u);
    EXPECT_EQ(loaded.GetFilePath(loaded.Records()[0]), m_Folder + "/192_0_2_255.DAT") << "named from the range";
    std::string text;
    EXPECT_TRUE(loaded.Read("192.0.2.1", &text));

    for (size_t cut : {size_t{0}, size_t{10}, size_t{23}}) {
        std::ofstream(cache.GetIndexPath(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(cut));
        CWhoisCache shortHeader(m_Folder);
        EXPECT_FALSE(shortHeader.LoadIndex());
        EXPECT_EQ(shortHeader.GetCount(), 0u) << cut;
    }
}

TEST_F(WhoisCacheFolder, AHostileArchiveUnpacksOnlyIntoTheFolder)
{
    const std::string archivePath = m_Root + "/NETINFO.ZIP";
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    const auto add = [&](const char* name, const char* text) {
        zip_source_t* source = zip_source_buffer(archive, text, std::strlen(text), 0);
        ASSERT_GE(zip_file_add(archive, name, source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0) << name;
    };
    add("NetInfo/1_2_3_255.DAT", "plain");
    add("../escaped.DAT", "up");
    add("/tmp/zelna-absolute-entry.DAT", "absolute");
    add("sub/../../../twice.DAT", "twice");
    add("..", "dots");
    ASSERT_EQ(zip_close(archive), 0);

    ASSERT_TRUE(UnpackNetInfoArchive(archivePath, m_Folder));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_Folder))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"1_2_3_255.DAT", "escaped.DAT", "zelna-absolute-entry.DAT", "twice.DAT"}));
    EXPECT_FALSE(fs::exists(m_Root + "/escaped.DAT"));
    EXPECT_FALSE(fs::exists("/tmp/zelna-absolute-entry.DAT"));
    EXPECT_FALSE(UnpackNetInfoArchive(archivePath, m_Folder)) << "a folder with cache files is left alone";
    EXPECT_FALSE(UnpackNetInfoArchive(m_Root + "/missing.zip", m_Root + "/empty"));
}

}  // namespace
