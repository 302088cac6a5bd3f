#include "CaptureTreeText.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <utility>

#include "CaptureFileReader.h"
#include "FieldItemData.h"
#include "FrameCopyTable.h"
#include "Packet.h"
#include "PacketDissectorView.h"
#include "PacketRecord.h"
#include "WindowMessages.h"

namespace {

// A record buffer of the largest size the reader fills, aligned as the stores align records.
struct RecordBuffer {
    alignas(8) BYTE Bytes[MAX_PACKET_RECORD_SIZE];
    PACKET_RECORD* Record() { return reinterpret_cast<PACKET_RECORD*>(Bytes); }
};

// The first length bytes of frame as a record of their own, with the header of original: inline
// up to 2048 bytes, with an out-of-line copy past that, as the reader makes them.
class PrefixRecord {
public:
    PrefixRecord(const PACKET_RECORD& original, const BYTE* frame, DWORD length)
    {
        PACKET_RECORD* record = m_Buffer.Record();
        std::memset(m_Buffer.Bytes, 0, PACKET_RECORD_OVERHEAD);
        record->SequenceNumber = original.SequenceNumber;
        record->Timestamp = original.Timestamp;
        record->CapturedLength = length;
        record->WireLength = original.WireLength;
        const DWORD inlineLength = length > MAX_INLINE_FRAME_LENGTH ? MAX_INLINE_FRAME_LENGTH : length;
        if (inlineLength > 0)
            std::memcpy(record->InlineFrame(), frame, inlineLength);
        record->InlineFrame()[inlineLength] = 0;
        if (length > MAX_INLINE_FRAME_LENGTH)
            m_Copy = CFrameCopyRef::Create(frame, length);
        record->FrameCopy = m_Copy.Handle();
    }
    PrefixRecord(const PrefixRecord&) = delete;
    PrefixRecord& operator=(const PrefixRecord&) = delete;

    PACKET_RECORD* Record() { return m_Buffer.Record(); }
    int Size() { return static_cast<int>(StoredRecordSize(m_Buffer.Record()->CapturedLength)); }

private:
    RecordBuffer m_Buffer;
    CFrameCopyRef m_Copy;
};

constexpr UINT kLongFrameStep = 1024;

UINT NextPrefix(UINT length, UINT captured)
{
    if (length < MAX_INLINE_FRAME_LENGTH || length == captured)
        return length + 1;
    return length + kLongFrameStep < captured ? length + kLongFrameStep : captured;
}

uint64_t Fnv1a(uint64_t hash, const std::string& text)
{
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return hash;
}

}  // namespace

std::string DecodeCaptureFile(const std::string& path, CPacketDissectorView& view,
                              const std::function<void(int number, CPacket& packet)>& each)
{
    int error = 0;
    std::string refusal;
    CAPTURE_FILE* file = OpenCaptureFile(path.c_str(), &error, 0, &refusal);
    if (file == nullptr)
        return refusal;
    if (!IsEthernetCaptureFile(file)) {
        CloseCaptureFile(file);
        return CAPTURE_FILE_NOT_ETHERNET_TEXT;
    }
    RecordBuffer buffer;
    PACKET_RECORD* record = buffer.Record();
    int64_t offset = 0;
    int number = 0;
    ULONGLONG first = 0;
    ULONGLONG previous = 0;
    while (ReadCaptureFile(file, &error, &offset, record)) {
        // Spans of FILETIME ticks, as the packet list gives them: from the frame before and from the first.
        if (number == 0)
            first = previous = record->Timestamp;
        view.SetTimes(static_cast<int64_t>(record->Timestamp - previous), static_cast<int64_t>(record->Timestamp - first));
        previous = record->Timestamp;
        CPacket packet(1, record, static_cast<int>(StoredRecordSize(record->CapturedLength)), 0);
        view.DecodePacket(&packet);
        each(++number, packet);
        // The reader's copy of a long frame goes with this frame.
        const CFrameCopyRef frameCopy = CFrameCopyRef::Adopt(std::exchange(record->FrameCopy, 0));
    }
    std::string message = error != 0 ? CaptureFileErrorText(file) : "";
    CloseCaptureFile(file);
    return message;
}

std::string FrameTreeText(int number, const COXTreeCtrl& tree)
{
    return "==== frame " + std::to_string(number) + "\n" + RenderTreeText(tree);
}

std::string FrameTreeAttributes(const COXTreeCtrl& tree, const std::vector<POSTED_MESSAGE>& messages)
{
    std::string out;
    char line[160];
    for (HTREEITEM item = tree.GetRootItem(); item != 0; item = tree.GetNextItem(item)) {
        std::snprintf(line, sizeof(line), "%u p%u d%d f%d%d%d i%d/%d c%08" PRIx32 " e%d ", item, tree.GetParentItem(item),
                      tree.GetItemDepth(item), static_cast<int>(tree.GetItemFont(item, 0)),
                      static_cast<int>(tree.GetItemFont(item, 1)), static_cast<int>(tree.GetItemFont(item, 2)),
                      tree.GetItemImage(item), tree.GetItemSelectedImage(item), tree.GetItemColor(item),
                      tree.IsExpanded(item) ? 1 : 0);
        out.append(line);
        if (tree.HasItemData(item)) {
            const FIELD_ITEM_DATA data = tree.GetItemData(item);
            std::snprintf(line, sizeof(line), "data @%" PRIu32 "+%" PRIu32 " ", FieldItemOffset(data), FieldItemLength(data));
            out.append(line);
        }
        for (int column = 0; column < TREE_COLUMN_COUNT; ++column) {
            out.append("|");
            out.append(tree.GetItemText(item, column));
        }
        out.append("\n");
    }
    for (const POSTED_MESSAGE& m : messages) {
        if (m.Message == QRX_WM_DECODE_FIELD || m.Message == QRX_WM_DECODE_SELECT) {
            const FIELD_ITEM_DATA range = FieldItemDataOf(m.LParam);
            std::snprintf(line, sizeof(line), "msg %u %llu @%" PRIu32 "+%" PRIu32 "\n", m.Message,
                          static_cast<unsigned long long>(m.WParam), FieldItemOffset(range), FieldItemLength(range));
        } else {
            std::snprintf(line, sizeof(line), "msg %u %llu %lld\n", m.Message, static_cast<unsigned long long>(m.WParam),
                          static_cast<long long>(m.LParam));
        }
        out.append(line);
    }
    return out;
}

uint64_t PrefixesDigest(CPacketDissectorView& view, CMessageRecorder& recorder, const CPacket& packet)
{
    UINT captured = 0;
    const BYTE* frame = packet.GetFrame(&captured);
    uint64_t hash = 14695981039346656037ull;
    if (packet.GetRecord() == nullptr)
        return hash;
    // Every prefix of the inline part, where the headers are; past it, where a long frame holds
    // only payload, one prefix in every kLongFrameStep bytes and the whole frame.
    for (UINT length = 0; length <= captured; length = NextPrefix(length, captured)) {
        PrefixRecord prefix(*packet.GetRecord(), frame, length);
        CPacket cut(1, prefix.Record(), prefix.Size(), 0);
        recorder.Messages.clear();
        view.DecodePacket(&cut);
        hash = Fnv1a(hash, FrameTreeAttributes(view.GetTree(), recorder.Messages));
    }
    return hash;
}
