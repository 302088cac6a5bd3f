#pragma once
// What the application decoder tests share: hand-made TCP and UDP frames around a payload, one run
// of a decoder over a frame (its tree as text and its summary as the packet list asks for it), and
// the check that every prefix of a frame decodes inside the captured bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ApplicationPayload.h"
#include "TransportTestSupport.h"

namespace app_test {

using namespace transport_test;

inline Bytes Text(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

inline Bytes Join(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// An Ethernet, IPv4 and UDP frame carrying payload, then fill bytes that the IP length leaves out.
inline Bytes UdpFrame(unsigned source, unsigned destination, const Bytes& payload, size_t fill = 0)
{
    const auto n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + n).Udp(source, destination, n).Raw(payload).Fill(fill, 0).Get();
}

inline Bytes TcpFrame(unsigned source, unsigned destination, const Bytes& payload, size_t fill = 0)
{
    const auto n = static_cast<unsigned>(payload.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + n).Tcp(source, destination).Raw(payload).Fill(fill, 0).Get();
}

// Where the payload of a whole frame starts.
inline int PayloadOffset(const Bytes& frame)
{
    RecordBuffer record(frame);
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    UINT length = 0;
    const BYTE* payload = packet.GetPayload(&length);
    return payload != nullptr ? static_cast<int>(payload - record.Frame()) : static_cast<int>(frame.size());
}

struct AppResult {
    bool Recognised = false;
    std::string Tree;
    std::string Summary;  // "<none>" when Summary answers FALSE
    int End = 0;
};

// Decodes the first captured bytes of frame with decoder as the transport dispatch does (attached
// at the payload), then asks for its summary as the packet list does (Recognise, then Summary).
inline AppResult RunDecoder(CProtocolDecoder& decoder, const Bytes& frame, size_t captured = SIZE_MAX)
{
    DecodeRun run(frame, captured);
    AppResult result;
    const int start = std::min<int>(PayloadOffset(frame), static_cast<int>(std::min(captured, frame.size())));
    decoder.SetOutput(&run.Tree, nullptr, FALSE);
    decoder.Attach(&run.Packet, start);
    result.Recognised = decoder.Recognise(0) != FALSE;
    result.End = run.Decode(decoder, start);
    result.Tree = run.Text();
    decoder.Attach(&run.Packet, 0);
    result.Summary = "<none>";
    if (decoder.Recognise(0)) {
        UINT length = 0;
        const BYTE* payload = run.Packet.GetPayload(&length);
        char text[APPLICATION_SUMMARY_SIZE + 40] = "";
        if (decoder.Summary(0, payload, length, text))
            result.Summary = text;
    }
    return result;
}

// Every prefix of frame decoded and summarised: the offset reached and every line's bytes lie inside
// the captured bytes, and the summary stays inside its room.
inline void ExpectEveryPrefixInside(CProtocolDecoder& decoder, const Bytes& frame, const std::string& name)
{
    for (size_t captured = 0; captured <= frame.size(); ++captured) {
        DecodeRun run(frame, captured);
        const int start = std::min<int>(PayloadOffset(frame), static_cast<int>(captured));
        const int end = run.Decode(decoder, start);
        EXPECT_LE(end, static_cast<int>(captured)) << name << " cut at " << captured;
        for (HTREEITEM item = run.Tree.GetRootItem(); item != 0; item = run.Tree.GetNextItem(item)) {
            if (!run.Tree.HasItemData(item))
                continue;
            const FIELD_ITEM_DATA data = run.Tree.GetItemData(item);
            EXPECT_LE(size_t{FieldItemOffset(data)} + FieldItemLength(data), captured)
                << name << " cut at " << captured << ": " << run.Tree.GetItemText(item, 0);
        }
        decoder.Attach(&run.Packet, 0);
        if (decoder.Recognise(0)) {
            UINT length = 0;
            const BYTE* payload = run.Packet.GetPayload(&length);
            char text[APPLICATION_SUMMARY_SIZE + 40] = "";
            decoder.Summary(0, payload, length, text);
            EXPECT_LT(std::string(text).size(), size_t{APPLICATION_SUMMARY_SIZE}) << name;
        }
    }
}

}  // namespace app_test
