#pragma once
// Follow stream without a window: which stored frames belong to one conversation, the payload they
// carry in capture order (both directions, at most 12 MB), and the four ways it is shown as text:
// ASCII, hex dump, automatic (text or hex per frame) and C arrays. CFollowStreamScan collects the
// frames on a thread of its own; CFollowStreamText turns them into the text of one window.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "PacketIndexRecord.h"
#include "WinTypes.h"

class CCaptureDocument;
class CLocaleFormatter;
class IWindowHandle;

// The conversation, taken from the index record of one of its frames: A is that frame's source.
struct FOLLOW_CONVERSATION {
    int Kind = 0;         // the effective EtherType (2 NetBIOS over LLC, 3 other LLC)
    int SubProtocol = -1;
    int Detail = -1;
    int PortA = 0;
    int PortB = 0;
    WORD AddressKind = INDEX_ADDRESS_NONE;
    BYTE AddressA[16] = {};
    BYTE AddressB[16] = {};
};
FOLLOW_CONVERSATION ConversationOfRecord(const PACKET_INDEX_RECORD& record);
// The index record of a frame from address 1 to address 2 of a statistics table's conversation (its
// EtherType, IP protocol or other sub-protocol, detail and ports), which the window opens on as it
// opens on a frame of the packet list. The addresses are 16 bytes, left-aligned.
PACKET_INDEX_RECORD FrameRecordOfConversation(int etherType, int subProtocol, int detail, int port1, int port2,
                                              const BYTE* address1, const BYTE* address2);

// frame: the index record built from the frame's stored bytes.
bool IsFrameOfConversation(const PACKET_INDEX_RECORD& frame, const FOLLOW_CONVERSATION& conversation);
bool IsFrameFromA(const PACKET_INDEX_RECORD& frame, const FOLLOW_CONVERSATION& conversation);

// The payload a window shows at most; the scan ends after the frame that reaches it.
constexpr uint64_t FOLLOW_STREAM_LIMIT = 12582912;
extern const char FOLLOW_STREAM_LIMIT_MESSAGE[];

// One frame of the conversation that carries payload: its side and its payload bytes.
struct FOLLOW_FRAME {
    bool FromA = true;
    std::vector<BYTE> Payload;
};

// ---- Renderings of one frame's payload, lines ended by CR LF
// Text when every byte is a tab, CR, LF or in 20..127 (decimal 20: the control bytes 20 to 31 pass).
bool IsTextPayload(const BYTE* data, size_t length);
std::string RenderAscii(const BYTE* data, size_t length);
std::string RenderHex(const BYTE* data, size_t length);
// The numbering of C arrays: each window's own. A restart numbers the next array peer0_0; after it,
// each array counts up the number of its own side.
struct C_ARRAY_COUNTERS {
    bool Restart = true;
    int SideA = 0;
    int SideB = 0;
};
std::string RenderCArray(const BYTE* data, size_t length, bool fromA, C_ARRAY_COUNTERS* counters);

enum class FollowMode : int { Ascii = 0, Hex = 1, Auto = 2, CArrays = 3 };
enum class FollowDirection : int { Entire = 0, AToB = 1, BToA = 2 };

struct FOLLOW_SEGMENT {
    bool FromA = true;
    std::string Text;
};

// The text of one window: the segments of the frames the direction lets through, in order, and the
// payload bytes they carry.
class CFollowStreamText {
public:
    void SetMode(FollowMode mode) { m_Mode = mode; }
    FollowMode GetMode() const { return m_Mode; }
    void SetDirection(FollowDirection direction) { m_Direction = direction; }
    FollowDirection GetDirection() const { return m_Direction; }

    // Starts over: no segments, counters zero, the next C array is peer0_0.
    void Restart();
    // Appends the frame's segment; false (nothing appended or counted) when the direction leaves
    // it out or it carries no payload.
    bool Append(const FOLLOW_FRAME& frame);
    // Restart, then every frame again.
    void Rebuild(const std::vector<FOLLOW_FRAME>& frames);

    const std::vector<FOLLOW_SEGMENT>& Segments() const { return m_Segments; }
    std::string Text() const;
    uint64_t TotalBytes() const { return m_Total; }
    uint64_t BytesAToB() const { return m_AToB; }
    uint64_t BytesBToA() const { return m_BToA; }

private:
    FollowMode m_Mode = FollowMode::Ascii;
    FollowDirection m_Direction = FollowDirection::Entire;
    C_ARRAY_COUNTERS m_Arrays;
    std::vector<FOLLOW_SEGMENT> m_Segments;
    uint64_t m_Total = 0;
    uint64_t m_AToB = 0;
    uint64_t m_BToA = 0;
};

// The direction box: "Entire conversation (n bytes)", "A --> B (n bytes)", "B --> A (n bytes)",
// counts in the locale's grouping (plain without a formatter).
std::vector<std::string> MakeDirectionEntries(const std::string& nameA, const std::string& nameB, uint64_t total,
                                              uint64_t aToB, uint64_t bToA, const CLocaleFormatter* formatter);

// The position of the next occurrence of what in text, searching down from `from` or up from
// before it, or std::string::npos. Without matchCase ASCII letters compare without case.
size_t FindInText(const std::string& text, const std::string& what, size_t from, bool down, bool matchCase);

struct FOLLOW_SCAN {
    std::vector<FOLLOW_FRAME> Frames;
    uint64_t TotalBytes = 0;
    bool Limited = false;  // the scan ended at FOLLOW_STREAM_LIMIT
    bool Stopped = false;
};

// Goes through the visible rows of the document's packet index in order and collects the frames of
// the conversation. progress (may be null) receives QRX_WM_PROGRESS_* when the bar moves; stop (may
// be null) ends the scan at the next frame.
FOLLOW_SCAN ScanConversation(CCaptureDocument& document, const FOLLOW_CONVERSATION& conversation,
                             const std::atomic<bool>* stop, IWindowHandle* progress);

// The scan of one window on a thread of its own; QRX_WM_WORKER_UPDATE with WORKER_UPDATE_FINISHED
// tells the window that the frames wait.
class CFollowStreamScan {
public:
    CFollowStreamScan() = default;
    ~CFollowStreamScan() { Stop(); }
    CFollowStreamScan(const CFollowStreamScan&) = delete;
    CFollowStreamScan& operator=(const CFollowStreamScan&) = delete;

    // FALSE when a scan runs already or the thread cannot be started.
    BOOL Start(CCaptureDocument& document, const FOLLOW_CONVERSATION& conversation, IWindowHandle* window,
               IWindowHandle* progress);
    bool IsRunning() const { return m_Running.load(); }
    // Ends the scan at its next frame and waits for the thread.
    void Stop();
    // Waits for the scan's end and gives its frames.
    FOLLOW_SCAN Take();

private:
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Running{false};
    FOLLOW_SCAN m_Result;  // written by the thread, read after the join
    std::thread m_Thread;
};
