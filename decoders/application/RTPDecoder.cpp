#include "RTPDecoder.h"

#include "PortServiceDecoder.h"
#include "CodeNames.h"
#include "DecoderLines.h"
#include "PortService.h"

namespace {

constexpr CODE_NAME_ENTRY kVersions[] = {
    {0, "Old VAT Version"},
    {1, "First Draft Version"},
    {2, "RFC 1889 Version"},
    {0, nullptr},
};

// The payload types with a static assignment: the tree's name and the summary's short name.
struct RTP_PAYLOAD_TYPE {
    int Type;
    const char* Name;
    const char* ShortName;
};

constexpr RTP_PAYLOAD_TYPE kPayloadTypes[] = {
    {0, "ITU-T G.711 PCMU", "g711U"},
    {1, "USA Federal Standard FS-1016", "fs-1016"},
    {2, "ITU-T G.721", "g721"},
    {3, "GSM 06.10", "GSM"},
    {4, "ITU-T G.723", "g723"},
    {5, "DVI4 8000 samples/s", "DVI4 8k"},
    {6, "DVI4 16000 samples/s", "DVI4 16k"},
    {7, "Experimental linear predictive encoding from Xerox PARC", "Exp. from Xerox PARC"},
    {8, "ITU-T G.711 PCMA", "g711A"},
    {9, "ITU-T G.722", "g722"},
    {10, "16-bit uncompressed audio, stereo", "16-bit audio, stereo"},
    {11, "16-bit uncompressed audio, monaural", "16-bit audio, monaural"},
    {12, "Qualcomm Code Excited Linear Predictive coding", "Qualcomm"},
    {13, "Comfort noise", "CN"},
    {14, "MPEG-I/II Audio", "MPEG-I/II Audio"},
    {15, "ITU-T G.728", "g728"},
    {16, "DVI4 11025 samples/s", "DVI4 11k"},
    {17, "DVI4 22050 samples/s", "DVI4 22k"},
    {18, "ITU-T G.729", "g729"},
    {19, "Comfort noise (old)", "CN(old)"},
    {25, "Sun CellB video encoding", "CellB"},
    {26, "JPEG-compressed video", "JPEG"},
    {28, "'nv' program", "NV"},
    {31, "ITU-T H.261", "h261"},
    {32, "MPEG-I/II Video", "MPEG-I/II Video"},
    {33, "MPEG-II transport streams", "MPEG-II streams"},
    {34, "ITU-T H.263", "h263"},
};
static_assert(std::size(kPayloadTypes) == 27);

const RTP_PAYLOAD_TYPE* FindPayloadType(int type)
{
    for (const RTP_PAYLOAD_TYPE& row : kPayloadTypes)
        if (row.Type == type)
            return &row;
    return nullptr;
}

const char* GetRTPPayloadTypeName(int type)
{
    const RTP_PAYLOAD_TYPE* row = FindPayloadType(type);
    return row != nullptr ? row->Name : "unknown";
}

const char* GetRTPPayloadShortName(int type)
{
    const RTP_PAYLOAD_TYPE* row = FindPayloadType(type);
    return row != nullptr ? row->ShortName : "unknown";
}

const char* YesNo(UINT bit)
{
    return bit != 0 ? "Yes" : "No";
}

constexpr UINT kFixedHeader = 12;
constexpr UINT kCurrentVersion = 2;
constexpr const char* kTitle = "Realtime Transport Protocol";

}  // namespace

BOOL CRTPDecoder::Recognise(intptr_t /*start*/)
{
    return IsServicePacket(PORT_SERVICE_RTP);
}

int CRTPDecoder::Decode(intptr_t /*start*/)
{
    if (!Recognise(0))
        return m_Offset;
    const APPLICATION_PAYLOAD payload = GetApplicationPayload(*this);
    const HTREEITEM node = AddProtocolNode(kTitle);
    if (!payload.Present) {
        AddField("(headers only)", node, 0);
        return m_Offset;
    }
    if (payload.FrameOffset >= 0)
        m_Offset = payload.FrameOffset;
    if (payload.Bytes.Length() < kFixedHeader) {
        DumpRemaining(node);
        return m_Offset;
    }
    ReadGuard([&] { AddHeaderLines(node, payload.Bytes); });
    AddRawData("Protocol Data", node);
    return m_Offset;
}

void CRTPDecoder::AddHeaderLines(HTREEITEM node, const CBoundedReader& h)
{
    const BYTE first = h.U8(0);
    const UINT version = first >> 6;
    // The lines of one byte share it; the byte's last line moves on.
    AddFormattedField(*this, "Version:", node, 1, FALSE, "%u (%s)", version, GetCodeName(kVersions, static_cast<int32_t>(version)));
    if (version != kCurrentVersion)
        return;
    const UINT sources = first & 0x0F;
    AddFormattedField(*this, "Padding:", node, 1, FALSE, "%s", YesNo(first & 0x20));
    AddFormattedField(*this, "Header Extension:", node, 1, FALSE, "%s", YesNo(first & 0x10));
    AddFormattedField(*this, "CSRC Count:", node, 1, TRUE, "%u", sources);
    const BYTE second = h.U8(1);
    AddFormattedField(*this, "Marker:", node, 1, FALSE, "%s", YesNo(second & 0x80));
    AddFormattedField(*this, "Payload Type:", node, 1, TRUE, "%u (%s)", second & 0x7Fu, GetRTPPayloadTypeName(second & 0x7F));
    AddFormattedField(*this, "Sequence Number:", node, 2, TRUE, "%u", h.BE16(2));
    AddFormattedField(*this, "Timestamp:", node, 4, TRUE, "%u", h.BE32(4));
    AddFormattedField(*this, "Synchronization Source identifier:", node, 4, TRUE, "%u", h.BE32(8));
    if (sources == 0)
        return;
    const HTREEITEM list = AddBoldExpandedField("Contributing Source Identifiers", node, 0, DECODE_IMAGE_FIELD);
    char label[24];
    for (UINT i = 0; i < sources; ++i) {
        // An identifier that the payload does not hold ends the list; the dump takes the rest.
        const uint32_t source = h.BE32(kFixedHeader + 4 * i);
        FormatFieldText(label, sizeof(label), "CSRC #%u:", i + 1);
        AddFormattedField(*this, label, list, 4, TRUE, "%u", source);
    }
}

BOOL CRTPDecoder::Summary(int /*context*/, const BYTE* payload, UINT payloadLength, char* text)
{
    if (text == nullptr || payload == nullptr || payloadLength < kFixedHeader)
        return FALSE;
    const CBoundedReader h(payload, payloadLength);
    const UINT version = h.U8(0) >> 6;
    if (version == kCurrentVersion)
        AppendSummaryText(text, "PAY=%s, SSRC= %u, SEQ: %d, TIME: %u", GetRTPPayloadShortName(h.U8(1) & 0x7F), h.BE32(8),
                          static_cast<int>(h.BE16(2)), h.BE32(4));
    else
        AppendSummaryText(text, "version %u", version);
    return TRUE;
}
