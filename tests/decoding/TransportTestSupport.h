#pragma once
// What the transport decoder tests share: the built-in port definitions and name tables installed
// as the application installs them, hand-made frames with correct checksums, and a decode of a
// frame into the text of its tree.
#include <gtest/gtest.h>

#include <string>

#include "AppPortDefinitions.h"
#include "DecoderStartup.h"
#include "OXTreeCtrl.h"
#include "Packet.h"
#include "PortPacketServices.h"
#include "ProtocolDecoder.h"
#include "ProtocolTables.h"
#include "packet/PacketFrames.h"

namespace transport_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;
using packet_test::RecordBuffer;

// The decoders started as the program starts them, over built-in port definitions of the object's
// own, for its life; an installation it replaced comes back when it ends.
class InstalledServices {
public:
    InstalledServices() : m_Previous(GetAppPortDefinitions())
    {
        m_Ports.ResetToDefaults();
        StartDecoders(m_Ports);
    }
    ~InstalledServices()
    {
        if (m_Previous != nullptr)
            StartDecoders(*m_Previous);
        else
            StopDecoders();
    }
    CPortDefinitions& Ports() { return m_Ports; }

private:
    const CPortDefinitions* m_Previous;
    CPortDefinitions m_Ports;
};

// The frame with the checksum of its TCP or UDP segment filled in.
inline Bytes WithTransportChecksum(Bytes frame)
{
    RecordBuffer record(frame);
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    UINT length = 0;
    const BYTE* header = packet.GetTransportHeader(&length);
    const WORD checksum = packet.ComputeTransportChecksum();
    if (header == nullptr)
        return frame;
    const size_t at = static_cast<size_t>(header - record.Frame()) + (packet.GetIPProtocol() == 6 ? 16 : 6);
    frame[at] = static_cast<BYTE>(checksum >> 8);
    frame[at + 1] = static_cast<BYTE>(checksum);
    return frame;
}

// Where the packet model puts the transport header (or the IP payload) of a whole frame.
inline int TransportOffset(const Bytes& frame)
{
    RecordBuffer record(frame);
    CPacket packet;
    packet.Attach(0, record.Record(), record.Length(), 0);
    UINT length = 0;
    const BYTE* header = packet.GetTransportHeader(&length);
    return header != nullptr ? static_cast<int>(header - record.Frame()) : 0;
}

// One decode of the first captured bytes of a frame, the record holding exactly those bytes.
struct DecodeRun {
    explicit DecodeRun(const Bytes& frame, size_t captured = SIZE_MAX) : Record(frame, captured)
    {
        Packet.Attach(0, Record.Record(), Record.Length(), 0);
    }
    // Attaches decoder at offset, decodes and returns the offset reached.
    int Decode(CProtocolDecoder& decoder, int offset, BOOL headersOnly = FALSE)
    {
        decoder.SetOutput(&Tree, nullptr, headersOnly);
        decoder.Attach(&Packet, offset);
        return decoder.Decode(0);
    }
    // The decoder's summary over the packet's payload; "" when it has none.
    std::string Summary(CProtocolDecoder& decoder)
    {
        decoder.Attach(&Packet, 0);
        UINT length = 0;
        const BYTE* payload = Packet.GetPayload(&length);
        char text[200] = "";
        if (!decoder.Summary(0, payload, length, text))
            return "";
        return text;
    }
    std::string Text() const { return RenderTreeText(Tree); }

    RecordBuffer Record;
    CPacket Packet;
    COXTreeCtrl Tree;
};

}  // namespace transport_test
