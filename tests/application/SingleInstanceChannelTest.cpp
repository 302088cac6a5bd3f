#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstring>
#include <latch>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "SingleInstanceChannel.h"
#include "support/TempFolder.h"
#include "support/TestNames.h"

namespace {
using test_support::TempFolder;

// What the listener handed over; the handler runs on the listener's thread.
class RequestLog {
public:
    CSingleInstanceChannel::RequestHandler Handler()
    {
        return [this](const InstanceRequest& request) {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Requests.push_back(request);
        };
    }
    std::vector<InstanceRequest> Requests() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Requests;
    }

private:
    mutable std::mutex m_Mutex;
    std::vector<InstanceRequest> m_Requests;
};

int ConnectTo(const std::string& path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends the bytes as a sender that knows no rules would, then reads what comes back until the
// listener closes the connection: once it has, the handler has run or never will.
std::string Exchange(const std::string& socketPath, const std::string& bytes, bool closeWriting = true)
{
    const int fd = ConnectTo(socketPath);
    if (fd < 0)
        return "<no connection>";
    send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (closeWriting)
        shutdown(fd, SHUT_WR);
    std::string reply;
    char buffer[64];
    for (;;) {
        pollfd wait{fd, POLLIN, 0};
        if (poll(&wait, 1, 5000) <= 0)
            break;
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;  // a close with our bytes unread arrives as a reset
        reply.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return reply;
}

bool Exists(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

class SingleInstanceChannelTest : public ::testing::Test {
protected:
    TempFolder m_Root{"zelna-instance"};
    std::string m_Folder = m_Root.File("zelna");
    RequestLog m_Log;
};

TEST_F(SingleInstanceChannelTest, SecondStartHandsAnOpenRequestToTheFirst)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First) << first.ErrorText();
    EXPECT_TRUE(first.IsListening());

    CSingleInstanceChannel second(m_Folder);
    ASSERT_EQ(second.Start(nullptr), InstanceRole::Second) << second.ErrorText();
    EXPECT_FALSE(second.IsListening());
    EXPECT_TRUE(second.Send({InstanceRequest::Kind::Open, "/captures/monday trace.zcf"})) << second.ErrorText();

    const auto requests = m_Log.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, InstanceRequest::Kind::Open);
    EXPECT_EQ(requests[0].path, "/captures/monday trace.zcf");
}

// Connections that say nothing (a crowd of them, more than the listener reads from at once) never
// keep a start that has its request ready from being answered: each is served beside the others.
class IdleConnections : public SingleInstanceChannelTest, public ::testing::WithParamInterface<int> {};

TEST_P(IdleConnections, DoNotHoldUpASecondStart)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First) << first.ErrorText();
    std::vector<int> idle;
    for (int i = 0; i < GetParam(); ++i) {
        idle.push_back(ConnectTo(first.SocketPath()));
        ASSERT_GE(idle.back(), 0) << i;
    }
    const auto begin = std::chrono::steady_clock::now();
    CSingleInstanceChannel second(m_Folder);
    ASSERT_EQ(second.Start(nullptr), InstanceRole::Second) << second.ErrorText();
    EXPECT_TRUE(second.Send({InstanceRequest::Kind::Open, "/captures/a.zcf"})) << second.ErrorText();
    const auto took = std::chrono::steady_clock::now() - begin;
    // Beyond the listener's table the newest wait for the oldest idle ones to time out, once.
    const auto bound = static_cast<size_t>(GetParam()) < INSTANCE_PENDING_LIMIT ? std::chrono::milliseconds(500)
                                                                                 : std::chrono::milliseconds(2500);
    EXPECT_LT(took, bound);
    EXPECT_EQ(m_Log.Requests().size(), 1u);
    for (int fd : idle)
        close(fd);
}

INSTANTIATE_TEST_SUITE_P(SingleInstanceChannel, IdleConnections, ::testing::Values(1, 8, 100),
                         [](const auto& info) { return std::to_string(info.param) + "Idle"; });

TEST_F(SingleInstanceChannelTest, SecondStartWithoutAFileActivatesTheFirst)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First) << first.ErrorText();
    CSingleInstanceChannel second(m_Folder);
    ASSERT_EQ(second.Start(nullptr), InstanceRole::Second);
    EXPECT_TRUE(second.Send({}));
    // The connection is spent: one request per start.
    EXPECT_FALSE(second.Send({}));

    const auto requests = m_Log.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].kind, InstanceRequest::Kind::Activate);
    EXPECT_TRUE(requests[0].path.empty());
}

struct RefusedLine {
    const char* Name;
    std::string Bytes;
    bool CloseWriting = true;
};

class RefusedRequests : public SingleInstanceChannelTest, public ::testing::WithParamInterface<RefusedLine> {};

// Every refusal closes the connection without a reply and without a request, and the listener goes
// on serving the next sender.
TEST_P(RefusedRequests, AreDroppedAndTheListenerGoesOn)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First) << first.ErrorText();

    EXPECT_EQ(Exchange(first.SocketPath(), GetParam().Bytes, GetParam().CloseWriting), "");
    EXPECT_TRUE(m_Log.Requests().empty());

    EXPECT_EQ(Exchange(first.SocketPath(), "activate\n"), "ok\n");
    EXPECT_EQ(m_Log.Requests().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstanceChannel, RefusedRequests,
    ::testing::Values(RefusedLine{"relative path", "open captures/a.zcf\n"},
                      RefusedLine{"no path", "open \n"},
                      RefusedLine{"keyword in capitals", "OPEN /a.zcf\n"},
                      RefusedLine{"garbage", "\x01\x02 rm -rf\n"},
                      RefusedLine{"activate with an argument", "activate now\n"},
                      RefusedLine{"embedded NUL", std::string("open /a\0/b.zcf\n", 15)},
                      RefusedLine{"overlong line", "open /" + std::string(PATH_MAX + 16, 'a') + "\n"},
                      RefusedLine{"no newline before the end", "open /a.zcf"},
                      // The sender keeps the connection open and says nothing more: the receive
                      // timeout ends the wait.
                      RefusedLine{"no newline before the timeout", "open /a.zcf", false},
                      RefusedLine{"nothing", ""}),
    test_support::ParamName());

struct DecodedLine {
    const char* Name;
    std::string Line;
    bool Accepted;
};

class RequestDecoding : public ::testing::TestWithParam<DecodedLine> {};

TEST_P(RequestDecoding, AcceptsTheTwoFormsOnly)
{
    InstanceRequest request;
    EXPECT_EQ(DecodeInstanceRequest(GetParam().Line, &request), GetParam().Accepted);
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstanceChannel, RequestDecoding,
    ::testing::Values(DecodedLine{"activate", "activate", true},
                      DecodedLine{"open root", "open /", true},
                      DecodedLine{"path with spaces", "open /a b/c d.zcf", true},
                      DecodedLine{"longest path", "open /" + std::string(PATH_MAX - 2, 'a'), true},
                      DecodedLine{"path one too long", "open /" + std::string(PATH_MAX - 1, 'a'), false},
                      DecodedLine{"two spaces", "open  /a.zcf", false},
                      DecodedLine{"newline inside", "open /a\n/b", false},
                      DecodedLine{"carriage return after activate", "activate\r", false},
                      DecodedLine{"empty", "", false}),
    test_support::ParamName());

TEST(SingleInstanceRequest, EncodingIsOneLineThatDecodesBack)
{
    const InstanceRequest open{InstanceRequest::Kind::Open, "/a b.zcf"};
    EXPECT_EQ(EncodeInstanceRequest(open), "open /a b.zcf\n");
    EXPECT_EQ(EncodeInstanceRequest({}), "activate\n");
    InstanceRequest decoded;
    ASSERT_TRUE(DecodeInstanceRequest("open /a b.zcf", &decoded));
    EXPECT_EQ(decoded.kind, open.kind);
    EXPECT_EQ(decoded.path, open.path);
}

TEST(SingleInstanceRequest, RelativePathsAreMadeAbsoluteInTheSendersFolder)
{
    EXPECT_EQ(AbsolutePathIn("trace.zcf", "/home/ana"), "/home/ana/trace.zcf");
    EXPECT_EQ(AbsolutePathIn("./trace.zcf", "/home/ana/"), "/home/ana/trace.zcf");
    EXPECT_EQ(AbsolutePathIn("../b/trace.zcf", "/home/ana"), "/home/ana/../b/trace.zcf");
    EXPECT_EQ(AbsolutePathIn("/srv/trace.zcf", "/home/ana"), "/srv/trace.zcf");
    EXPECT_EQ(AbsolutePathIn("trace.zcf", ""), "");
    EXPECT_EQ(AbsolutePath("/srv/trace.zcf"), "/srv/trace.zcf");
    EXPECT_EQ(AbsolutePath("trace.zcf").front(), '/');
}

TEST(SingleInstanceFolder, RuntimeFolderOrAPrivateFolderInTmp)
{
    EXPECT_EQ(InstanceFolderFor("/run/user/1000", 1000), "/run/user/1000/zelna");
    EXPECT_EQ(InstanceFolderFor(nullptr, 1000), "/tmp/zelna-1000");
    EXPECT_EQ(InstanceFolderFor("", 1000), "/tmp/zelna-1000");
    // A relative runtime folder would depend on where the program was started.
    EXPECT_EQ(InstanceFolderFor("run/user", 1000), "/tmp/zelna-1000");
}

TEST(SingleInstancePeer, OnlyTheListenersOwnUserIsAllowed)
{
    EXPECT_TRUE(IsPeerAllowed(1000, 1000));
    EXPECT_TRUE(IsPeerAllowed(0, 0));
    EXPECT_FALSE(IsPeerAllowed(0, 1000));
    EXPECT_FALSE(IsPeerAllowed(65534, 0));
    EXPECT_FALSE(IsPeerAllowed(1001, 1000));
}

TEST_F(SingleInstanceChannelTest, FolderIsCreatedForTheUserAlone)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First) << first.ErrorText();
    struct stat info {};
    ASSERT_EQ(lstat(m_Folder.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, geteuid());
    EXPECT_EQ(first.SocketPath(), m_Folder + "/instance.socket");
}

TEST_F(SingleInstanceChannelTest, FolderOthersCanEnterIsRefused)
{
    ASSERT_EQ(mkdir(m_Folder.c_str(), 0700), 0);
    ASSERT_EQ(chmod(m_Folder.c_str(), 0755), 0);
    CSingleInstanceChannel channel(m_Folder);
    EXPECT_EQ(channel.Start(m_Log.Handler()), InstanceRole::Failed);
    EXPECT_NE(channel.ErrorText().find("Other users"), std::string::npos) << channel.ErrorText();
    EXPECT_FALSE(Exists(channel.SocketPath()));
}

TEST_F(SingleInstanceChannelTest, LinkInPlaceOfTheFolderIsRefused)
{
    const std::string target = m_Root.File("elsewhere");
    ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
    ASSERT_EQ(symlink(target.c_str(), m_Folder.c_str()), 0);
    CSingleInstanceChannel channel(m_Folder);
    EXPECT_EQ(channel.Start(m_Log.Handler()), InstanceRole::Failed);
    EXPECT_FALSE(Exists(target + "/instance.socket"));
}

TEST_F(SingleInstanceChannelTest, FolderOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "giving the folder away needs root";
    ASSERT_EQ(mkdir(m_Folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(m_Folder.c_str(), 65534, 65534), 0);
    CSingleInstanceChannel channel(m_Folder);
    EXPECT_EQ(channel.Start(m_Log.Handler()), InstanceRole::Failed);
    EXPECT_NE(channel.ErrorText().find("another user"), std::string::npos) << channel.ErrorText();
}

TEST_F(SingleInstanceChannelTest, SocketLeftByAProgramThatDiedIsReplaced)
{
    ASSERT_EQ(mkdir(m_Folder.c_str(), 0700), 0);
    const std::string path = m_Folder + "/instance.socket";
    {
        // Bound, never listened on, closed: the file stays and connecting to it is refused.
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
        ASSERT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
        close(fd);
    }
    ASSERT_TRUE(Exists(path));

    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First) << first.ErrorText();
    EXPECT_EQ(Exchange(path, "activate\n"), "ok\n");
}

TEST_F(SingleInstanceChannelTest, StopRemovesTheSocketAndAnotherStartListensAgain)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First);
    first.Stop();
    EXPECT_FALSE(first.IsListening());
    EXPECT_FALSE(Exists(first.SocketPath()));

    CSingleInstanceChannel next(m_Folder);
    EXPECT_EQ(next.Start(m_Log.Handler()), InstanceRole::First) << next.ErrorText();
}

TEST_F(SingleInstanceChannelTest, StopLeavesTheSocketOfALaterListener)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First);
    ASSERT_EQ(unlink(first.SocketPath().c_str()), 0);
    CSingleInstanceChannel later(m_Folder);
    ASSERT_EQ(later.Start(m_Log.Handler()), InstanceRole::First);

    first.Stop();
    EXPECT_TRUE(Exists(later.SocketPath()));
    EXPECT_EQ(Exchange(later.SocketPath(), "activate\n"), "ok\n");
}

// A sender that connects and says nothing holds the listener in its read; Stop must not wait for
// the receive timeout.
TEST_F(SingleInstanceChannelTest, StopDoesNotWaitForASilentSender)
{
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First);
    const int silent = ConnectTo(first.SocketPath());
    ASSERT_GE(silent, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    const auto begin = std::chrono::steady_clock::now();
    first.Stop();
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::milliseconds(500));
    close(silent);
}

// Each start does what the program does: listen, or hand over its request at once.
TEST_F(SingleInstanceChannelTest, RacingStartsEndWithOneListener)
{
    constexpr int STARTS = 8;
    constexpr int ROUNDS = 10;
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<std::unique_ptr<CSingleInstanceChannel>> channels;
        for (int i = 0; i < STARTS; ++i)
            channels.push_back(std::make_unique<CSingleInstanceChannel>(m_Folder));
        std::vector<InstanceRole> roles(STARTS, InstanceRole::Failed);
        std::vector<int> delivered(STARTS, 0);
        std::latch ready(STARTS);
        std::vector<std::thread> starts;
        for (int i = 0; i < STARTS; ++i)
            starts.emplace_back([&, i] {
                ready.arrive_and_wait();
                roles[i] = channels[i]->Start(m_Log.Handler());
                if (roles[i] == InstanceRole::Second)
                    delivered[i] = channels[i]->Send({}) ? 1 : 0;
            });
        for (auto& start : starts)
            start.join();

        int listeners = 0;
        for (int i = 0; i < STARTS; ++i) {
            ASSERT_NE(roles[i], InstanceRole::Failed) << channels[i]->ErrorText();
            if (roles[i] == InstanceRole::First)
                ++listeners;
            else
                EXPECT_EQ(delivered[i], 1) << channels[i]->ErrorText();
        }
        ASSERT_EQ(listeners, 1) << "round " << round;
    }
    EXPECT_EQ(m_Log.Requests().size(), static_cast<size_t>(ROUNDS * (STARTS - 1)));
}

// What a process of another user gets: 0 refused after connecting, 1 taken, 3 not even connected,
// 2 when the child cannot become that user. Only system calls after the fork: the parent has threads.
int AskAsAnotherUser(const std::string& socketPath)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0)
            _exit(3);
        const char request[] = "activate\n";
        send(fd, request, sizeof(request) - 1, MSG_NOSIGNAL);
        char reply[8];
        pollfd wait{fd, POLLIN, 0};
        const bool answered = poll(&wait, 1, 5000) == 1 && recv(fd, reply, sizeof(reply), 0) > 0;
        _exit(answered ? 1 : 0);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST_F(SingleInstanceChannelTest, AnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "becoming another user needs root";
    CSingleInstanceChannel first(m_Folder);
    ASSERT_EQ(first.Start(m_Log.Handler()), InstanceRole::First);

    ASSERT_EQ(chmod(m_Root.Path().c_str(), 0711), 0);
    const int guarded = AskAsAnotherUser(first.SocketPath());
    if (guarded == 2)
        GTEST_SKIP() << "this system does not let the test change its user";
    EXPECT_EQ(guarded, 3) << "the folder let another user reach the socket";

    // Open the way to the socket, so that the listener's own check is what refuses.
    ASSERT_EQ(chmod(m_Folder.c_str(), 0711), 0);
    ASSERT_EQ(chmod(first.SocketPath().c_str(), 0777), 0);
    EXPECT_EQ(AskAsAnotherUser(first.SocketPath()), 0);
    EXPECT_TRUE(m_Log.Requests().empty());
    EXPECT_EQ(Exchange(first.SocketPath(), "activate\n"), "ok\n");
}
}  // namespace
