#include "SingleInstanceChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {
constexpr const char* SOCKET_NAME = "instance.socket";
// Held while a start decides between listening and connecting: a socket that is bound but not yet
// listening refuses connections just like a stale one, and must not be removed as stale.
constexpr const char* LOCK_NAME = "instance.lock";
constexpr std::string_view OPEN_KEYWORD = "open ";
constexpr std::string_view ACTIVATE_LINE = "activate";
constexpr std::string_view ACCEPTED_REPLY = "ok\n";
// A sender that connects writes its line at once; one that dawdles must not hold up the next.
constexpr int RECEIVE_TIMEOUT_MS = 1000;
constexpr int REPLY_TIMEOUT_MS = 3000;
constexpr int CONNECT_ATTEMPTS = 3;

using Clock = std::chrono::steady_clock;

std::string ErrnoText(const char* what, int error)
{
    return std::string(what) + ": " + std::strerror(error);
}

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

bool FillAddress(const std::string& path, sockaddr_un* address)
{
    *address = {};
    address->sun_family = AF_UNIX;
    if (path.size() >= sizeof(address->sun_path))
        return false;
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

bool SendAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// The peer's uid as the kernel recorded it when the peer connected.
bool PeerUid(int fd, uid_t* uid)
{
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof(credentials))
        return false;
    *uid = credentials.uid;
    return true;
}

// A scoped exclusive lock on the folder's lock file.
class CFolderLock {
public:
    explicit CFolderLock(const std::string& folder)
    {
        const std::string path = folder + "/" + LOCK_NAME;
        m_Fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (m_Fd < 0)
            return;
        while (flock(m_Fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                CloseFd(m_Fd);
                return;
            }
        }
    }
    ~CFolderLock() { CloseFd(m_Fd); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;
    bool Held() const { return m_Fd >= 0; }

private:
    int m_Fd = -1;
};
}  // namespace

std::string EncodeInstanceRequest(const InstanceRequest& request)
{
    if (request.kind == InstanceRequest::Kind::Open)
        return std::string(OPEN_KEYWORD) + request.path + "\n";
    return std::string(ACTIVATE_LINE) + "\n";
}

bool DecodeInstanceRequest(std::string_view line, InstanceRequest* request)
{
    if (line == ACTIVATE_LINE) {
        *request = {InstanceRequest::Kind::Activate, {}};
        return true;
    }
    if (!line.starts_with(OPEN_KEYWORD))
        return false;
    const std::string_view path = line.substr(OPEN_KEYWORD.size());
    if (path.empty() || path.front() != '/' || path.size() >= PATH_MAX)
        return false;
    if (path.find('\0') != std::string_view::npos || path.find('\n') != std::string_view::npos)
        return false;
    *request = {InstanceRequest::Kind::Open, std::string(path)};
    return true;
}

std::string AbsolutePathIn(const std::string& path, const std::string& workingFolder)
{
    if (path.empty() || path.front() == '/')
        return path;
    if (workingFolder.empty())
        return {};
    std::string relative = path;
    while (relative.starts_with("./"))
        relative.erase(0, 2);
    if (workingFolder.back() == '/')
        return workingFolder + relative;
    return workingFolder + "/" + relative;
}

std::string AbsolutePath(const std::string& path)
{
    char folder[PATH_MAX];
    if (getcwd(folder, sizeof(folder)) == nullptr)
        return path.starts_with('/') ? path : std::string();
    return AbsolutePathIn(path, folder);
}

bool IsPeerAllowed(uid_t peerUid, uid_t ownUid)
{
    return peerUid == ownUid;
}

std::string InstanceFolderFor(const char* runtimeFolder, uid_t uid)
{
    if (runtimeFolder != nullptr && runtimeFolder[0] == '/')
        return std::string(runtimeFolder) + "/zelna";
    return "/tmp/zelna-" + std::to_string(uid);
}

std::string DefaultInstanceFolder()
{
    return InstanceFolderFor(std::getenv("XDG_RUNTIME_DIR"), geteuid());
}

bool PrepareInstanceFolder(const std::string& folder, std::string* errorText)
{
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        *errorText = ErrnoText(("Cannot create the folder " + folder).c_str(), errno);
        return false;
    }
    // lstat: in a shared /tmp someone else may have put a link or a folder of theirs there first.
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0) {
        *errorText = ErrnoText(("Cannot examine the folder " + folder).c_str(), errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *errorText = "Not a folder: " + folder;
        return false;
    }
    if (info.st_uid != geteuid()) {
        *errorText = "The folder " + folder + " belongs to another user";
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        *errorText = "Other users can enter the folder " + folder;
        return false;
    }
    return true;
}

CSingleInstanceChannel::CSingleInstanceChannel(std::string folder) : m_Folder(std::move(folder))
{
}

CSingleInstanceChannel::~CSingleInstanceChannel()
{
    Stop();
}

bool CSingleInstanceChannel::Fail(const std::string& text)
{
    m_ErrorText = text;
    return false;
}

InstanceRole CSingleInstanceChannel::Start(RequestHandler handler)
{
    if (m_ListenFd >= 0 || m_ClientFd >= 0) {
        Fail("The channel is already started");
        return InstanceRole::Failed;
    }
    m_ErrorText.clear();
    // The default folder is looked up at each start, not at construction: the program's object may
    // be made before its environment is final, and may start again, stopped, in another one.
    const std::string folder = m_Folder.empty() ? DefaultInstanceFolder() : m_Folder;
    m_SocketPath = folder + "/" + SOCKET_NAME;
    if (!PrepareInstanceFolder(folder, &m_ErrorText))
        return InstanceRole::Failed;
    sockaddr_un address;
    if (!FillAddress(m_SocketPath, &address)) {
        Fail("The socket path is too long: " + m_SocketPath);
        return InstanceRole::Failed;
    }
    m_Handler = std::move(handler);
    const InstanceRole role = Claim(folder);
    if (role != InstanceRole::First)
        return role;
    m_WakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_Thread.SetName("instance");
    if (m_WakeFd < 0 || !m_Thread.Start([this](CWorkerThread&) { ListenLoop(); })) {
        Fail(ErrnoText("Cannot start the listener", errno));
        Stop();
        return InstanceRole::Failed;
    }
    return InstanceRole::First;
}

InstanceRole CSingleInstanceChannel::Claim(const std::string& folder)
{
    CFolderLock lock(folder);
    if (!lock.Held()) {
        Fail(ErrnoText("Cannot lock the instance folder", errno));
        return InstanceRole::Failed;
    }
    sockaddr_un address;
    FillAddress(m_SocketPath, &address);
    // A start that does not know the lock (or a lock that failed us) can still race us to the bind;
    // bind is atomic, so the loser goes round once more and connects.
    for (int attempt = 0; attempt < CONNECT_ATTEMPTS; ++attempt) {
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            Fail(ErrnoText("Cannot create a socket", errno));
            return InstanceRole::Failed;
        }
        // A listener whose queue is full makes connect wait; it must not hold this start for ever.
        const timeval timeout{REPLY_TIMEOUT_MS / 1000, 0};
        setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
        if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            m_ClientFd = fd;
            return InstanceRole::Second;
        }
        const int error = errno;
        close(fd);
        if (error == ECONNREFUSED) {
            unlink(m_SocketPath.c_str());  // left by a program that ended without removing it
        } else if (error != ENOENT) {
            Fail(ErrnoText("Cannot reach the running instance", error));
            return InstanceRole::Failed;
        }
        int bindError = 0;
        if (Listen(&bindError))
            return InstanceRole::First;
        if (bindError != EADDRINUSE)
            return InstanceRole::Failed;
    }
    Fail("Another start keeps taking the instance socket");
    return InstanceRole::Failed;
}

bool CSingleInstanceChannel::Listen(int* error)
{
    sockaddr_un address;
    FillAddress(m_SocketPath, &address);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);  // accepts never wait
    if (fd < 0) {
        *error = errno;
        return Fail(ErrnoText("Cannot create a socket", *error));
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        *error = errno;
        close(fd);
        return Fail(ErrnoText("Cannot bind the instance socket", *error));
    }
    struct stat info {};
    if (listen(fd, SOMAXCONN) != 0 || stat(m_SocketPath.c_str(), &info) != 0) {
        *error = errno;
        close(fd);
        unlink(m_SocketPath.c_str());
        return Fail(ErrnoText("Cannot listen on the instance socket", *error));
    }
    m_SocketDevice = info.st_dev;
    m_SocketInode = info.st_ino;
    m_ListenFd = fd;
    return true;
}

void CSingleInstanceChannel::Stop()
{
    if (m_WakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_WakeFd, &one, sizeof(one));
    }
    m_Thread.RequestStop();
    m_Thread.Join();
    if (m_ListenFd >= 0) {
        // A later program may have replaced a socket we could no longer answer on: leave its file.
        struct stat info {};
        if (stat(m_SocketPath.c_str(), &info) == 0 && info.st_dev == m_SocketDevice &&
            info.st_ino == m_SocketInode)
            unlink(m_SocketPath.c_str());
    }
    CloseFd(m_ListenFd);
    CloseFd(m_WakeFd);
    CloseFd(m_ClientFd);
}

bool CSingleInstanceChannel::Send(const InstanceRequest& request)
{
    if (m_ClientFd < 0)
        return Fail("No running instance is connected");
    const std::string line = EncodeInstanceRequest(request);
    bool accepted = false;
    if (line.size() > INSTANCE_REQUEST_LIMIT) {
        Fail("The path is too long to hand over");
    } else if (!SendAll(m_ClientFd, line)) {
        Fail(ErrnoText("Cannot send the request", errno));
    } else {
        shutdown(m_ClientFd, SHUT_WR);
        std::string reply;
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(REPLY_TIMEOUT_MS);
        char buffer[8];
        while (reply.size() < ACCEPTED_REPLY.size()) {
            pollfd wait{m_ClientFd, POLLIN, 0};
            const int ready = poll(&wait, 1, RemainingMs(deadline));
            if (ready < 0 && errno == EINTR)
                continue;
            if (ready <= 0)
                break;
            const ssize_t n = recv(m_ClientFd, buffer, sizeof(buffer), 0);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            reply.append(buffer, static_cast<size_t>(n));
        }
        accepted = reply == ACCEPTED_REPLY;
        if (!accepted)
            Fail("The running instance did not take the request");
    }
    CloseFd(m_ClientFd);
    return accepted;
}

namespace {
// A connection being read: what came so far and when it must have come.
struct PendingRequest {
    int Fd = -1;
    std::string Line;
    Clock::time_point Deadline;
};

enum class LineState { Waiting, Complete, Dropped };

// Reads what the connection has now; a whole line, more to wait for, or a connection to drop (closed,
// failed, or longer than a request can be).
LineState ReadAvailable(PendingRequest& pending)
{
    char buffer[512];
    for (;;) {
        const size_t room = std::min(INSTANCE_REQUEST_LIMIT - pending.Line.size(), sizeof(buffer));
        if (room == 0)
            return LineState::Dropped;
        const ssize_t n = recv(pending.Fd, buffer, room, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return LineState::Waiting;
        if (n <= 0)
            return LineState::Dropped;
        const size_t received = static_cast<size_t>(n);
        // What follows the newline is dropped with the connection: one request per connection.
        if (const void* newline = std::memchr(buffer, '\n', received)) {
            pending.Line.append(buffer, static_cast<const char*>(newline) - buffer);
            return LineState::Complete;
        }
        pending.Line.append(buffer, received);
    }
}

// Takes the connections that wait (up to the limit) into the table of pending requests; a peer of
// another user is closed at once.
void AcceptWaiting(int listenFd, int wakeFd, std::vector<PendingRequest>& pending)
{
    while (pending.size() < INSTANCE_PENDING_LIMIT) {
        const int client = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0) {
            // Out of descriptors: give the program a moment instead of spinning on the ready socket.
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                pollfd wake{wakeFd, POLLIN, 0};
                poll(&wake, 1, 100);
            }
            return;
        }
        uid_t peer = 0;
        if (!PeerUid(client, &peer) || !IsPeerAllowed(peer, geteuid())) {
            close(client);
            continue;
        }
        pending.push_back({client, {}, Clock::now() + std::chrono::milliseconds(RECEIVE_TIMEOUT_MS)});
    }
}

}  // namespace

// Every connection is served at once, each within its own short time: senders that connect and stay
// silent (or a crowd of them) never keep a start that has its line ready from being answered.
void CSingleInstanceChannel::ListenLoop()
{
    std::vector<PendingRequest> pending;
    std::vector<pollfd> waits;
    while (!m_Thread.StopRequested()) {
        waits.assign({{m_ListenFd, POLLIN, 0}, {m_WakeFd, POLLIN, 0}});
        Clock::time_point nearest = Clock::time_point::max();
        for (const PendingRequest& request : pending) {
            waits.push_back({request.Fd, POLLIN, 0});
            nearest = std::min(nearest, request.Deadline);
        }
        // The listening socket is left alone while the table is full; the kernel's queue holds the rest.
        if (pending.size() >= INSTANCE_PENDING_LIMIT)
            waits[0].events = 0;
        const int timeout = pending.empty() ? -1 : RemainingMs(nearest);
        if (poll(waits.data(), waits.size(), timeout) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (waits[1].revents != 0)
            break;
        const Clock::time_point now = Clock::now();
        std::vector<PendingRequest> waiting;
        for (size_t i = 0; i < pending.size(); ++i) {
            PendingRequest& request = pending[i];
            LineState state = LineState::Waiting;
            if (waits[i + 2].revents != 0)
                state = ReadAvailable(request);
            if (state == LineState::Complete)
                Answer(request.Fd, request.Line);
            if (state == LineState::Waiting && now < request.Deadline)
                waiting.push_back(std::move(request));
            else
                close(request.Fd);
        }
        pending = std::move(waiting);
        if ((waits[0].revents & POLLIN) != 0)
            AcceptWaiting(m_ListenFd, m_WakeFd, pending);
    }
    for (PendingRequest& request : pending)
        close(request.Fd);
}

void CSingleInstanceChannel::Answer(int client, const std::string& line)
{
    InstanceRequest request;
    if (!DecodeInstanceRequest(line, &request))
        return;
    // The handler belongs to the window; whatever it throws must not end the listener.
    try {
        m_Handler(request);
    } catch (...) {
        return;
    }
    // Three bytes into an empty socket buffer: the send never waits.
    SendAll(client, ACCEPTED_REPLY);
}
