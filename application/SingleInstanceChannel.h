#pragma once
// One running program per user. The first start listens on a Unix-domain socket in a folder that
// only the user can enter; a later start finds it there, hands over what its command line asked for
// and ends. Nothing but the user's own processes may ask: the folder is 0700, the listener checks
// the peer's uid, and it accepts two one-line requests only:
//   "open <absolute path>\n"   open that capture file
//   "activate\n"               bring the running window forward
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "WorkerThread.h"

struct InstanceRequest {
    enum class Kind { Activate, Open };
    Kind kind = Kind::Activate;
    std::string path;  // absolute; Open only
};

// The longest request line, newline included: a path the system could open plus the keyword.
constexpr size_t INSTANCE_REQUEST_LIMIT = 4096 + 16;
// Connections the listener reads from at the same time; more wait in the kernel's queue.
constexpr size_t INSTANCE_PENDING_LIMIT = 64;

// The line that carries the request, newline included.
std::string EncodeInstanceRequest(const InstanceRequest& request);
// One line without its newline; false for anything but the two forms above.
bool DecodeInstanceRequest(std::string_view line, InstanceRequest* request);
// The path as the running instance must see it: the sender's working folder does not travel.
std::string AbsolutePathIn(const std::string& path, const std::string& workingFolder);
std::string AbsolutePath(const std::string& path);

// Only the listener's own user may ask it for anything.
bool IsPeerAllowed(uid_t peerUid, uid_t ownUid);

// $XDG_RUNTIME_DIR/zelna, or /tmp/zelna-<uid> where the session has no runtime folder.
std::string InstanceFolderFor(const char* runtimeFolder, uid_t uid);
std::string DefaultInstanceFolder();
// Creates the folder (0700, its parent must exist) and checks that it is a real folder of ours that
// nobody else can enter; false with a text otherwise.
bool PrepareInstanceFolder(const std::string& folder, std::string* errorText);

enum class InstanceRole {
    Failed,  // neither listening nor connected: see ErrorText()
    First,   // this process listens; requests reach the handler
    Second,  // another instance runs: Send() the request, then end
};

class CSingleInstanceChannel {
public:
    // Called on the listener's own thread; the window forwards the request to its thread.
    using RequestHandler = std::function<void(const InstanceRequest&)>;

    // An empty folder means DefaultInstanceFolder(), looked up when the channel starts.
    explicit CSingleInstanceChannel(std::string folder = {});
    ~CSingleInstanceChannel();
    CSingleInstanceChannel(const CSingleInstanceChannel&) = delete;
    CSingleInstanceChannel& operator=(const CSingleInstanceChannel&) = delete;

    // Listens, or connects to the instance that already does. A socket file that nobody listens on
    // is left from a program that died: it is replaced.
    InstanceRole Start(RequestHandler handler);
    // Second role only: sends the request and waits briefly for the running instance to take it;
    // false when it refused or did not answer. The connection is closed either way.
    bool Send(const InstanceRequest& request);
    // Ends the listener thread and removes the socket file (only while it is still ours).
    void Stop();

    bool IsListening() const { return m_ListenFd >= 0; }
    const std::string& SocketPath() const { return m_SocketPath; }
    const std::string& ErrorText() const { return m_ErrorText; }

private:
    InstanceRole Claim(const std::string& folder);
    bool Listen(int* error);
    bool Fail(const std::string& text);
    void ListenLoop();
    void Answer(int client, const std::string& line);

    std::string m_Folder;  // as given: empty for DefaultInstanceFolder()
    std::string m_SocketPath;
    std::string m_ErrorText;
    RequestHandler m_Handler;
    int m_ListenFd = -1;
    int m_WakeFd = -1;      // eventfd that Stop() signals, so that no wait outlasts it
    int m_ClientFd = -1;    // the second role's connection
    dev_t m_SocketDevice = 0;
    ino_t m_SocketInode = 0;
    CWorkerThread m_Thread;
};
