#pragma once
// Hand-made frames of the PPP control, PPTP, RTP, BOOTP/DHCP and NTP decoder tests.
#include <string>

#include "TransportTestSupport.h"

namespace ppp_time_config_test {

using transport_test::Bytes;
using transport_test::FrameBuilder;

constexpr unsigned kPPTPPort = 1723;
constexpr unsigned kRTPPort = 5004;
constexpr unsigned kNTPPort = 123;

inline Bytes Text(const std::string& text, size_t size)
{
    Bytes bytes(text.begin(), text.end());
    bytes.resize(size, 0);
    return bytes;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// ---- PPP control packets straight in Ethernet II ------------------------------------------------

// Code 1, identifier 5, length 10, six option bytes (MRU 1500, address and control compression).
inline Bytes LcpRequest()
{
    return {0x01, 0x05, 0x00, 0x0A, 0x01, 0x04, 0x05, 0xDC, 0x08, 0x02};
}

// The frame padded to Ethernet's 60 bytes, as it arrives.
inline Bytes PPPFrame(unsigned protocol, const Bytes& packet)
{
    FrameBuilder b;
    b.Ethernet(protocol).Raw(packet);
    if (b.Size() < 60)
        b.Fill(60 - b.Size(), 0);
    return b.Get();
}

inline Bytes PPPFrameBehindTag(unsigned protocol, const Bytes& packet)
{
    FrameBuilder b;
    b.Ethernet(0x8100).Tag(12, protocol).Raw(packet);
    if (b.Size() < 60)
        b.Fill(60 - b.Size(), 0);
    return b.Get();
}

// ---- Messages over TCP and UDP --------------------------------------------------------------

inline Bytes OverTcp(unsigned port, const Bytes& message, unsigned segment)
{
    return FrameBuilder().Ethernet(0x0800).IPv4(6, 20 + segment).Tcp(40000, port).Raw(message).Get();
}

inline Bytes OverTcp(unsigned port, const Bytes& message)
{
    return OverTcp(port, message, static_cast<unsigned>(message.size()));
}

inline Bytes OverUdp(unsigned source, unsigned destination, const Bytes& message)
{
    const auto n = static_cast<unsigned>(message.size());
    return FrameBuilder().Ethernet(0x0800).IPv4(17, 8 + n).Udp(source, destination, n).Raw(message).Get();
}

// The 12-byte PPTP header of a control message.
inline FrameBuilder PPTPHeader(unsigned length, unsigned messageType, uint32_t cookie, unsigned controlType)
{
    FrameBuilder b;
    b.U16(length).U16(messageType).U16(cookie >> 16).U16(cookie & 0xFFFF).U16(controlType).U16(0);
    return b;
}

constexpr uint32_t kPPTPCookie = 0x1A2B3C4D;

inline Bytes StartControlConnectionRequest()
{
    FrameBuilder b = PPTPHeader(156, 1, kPPTPCookie, 1);
    b.Raw({0x01, 0x00}).U16(0).U16(0).U16(1).U16(0).U16(3).U16(0x0100).U16(0x0A00);
    return b.Raw(Text("pptp-client", 64)).Raw(Text("zelna vendor", 64)).Get();
}

inline Bytes EchoRequest()
{
    return PPTPHeader(16, 1, kPPTPCookie, 5).Raw({0x01, 0x02, 0x03, 0x04}).Get();
}

inline Bytes EchoReply()
{
    return PPTPHeader(20, 1, kPPTPCookie, 6).Raw({0x01, 0x02, 0x03, 0x04, 1, 0, 0, 0}).Get();
}

inline Bytes CallDisconnectNotify()
{
    FrameBuilder b = PPTPHeader(148, 1, kPPTPCookie, 13);
    b.U16(0x4001).U8(3).U8(0).U16(0).U16(0);
    return b.Raw(Text("call statistics: 12 frames", 128)).Get();
}

inline Bytes OutgoingCallRequest()
{
    FrameBuilder b = PPTPHeader(168, 1, kPPTPCookie, 7);
    b.U16(0x4001).U16(1).U16(0).U16(300).U16(0x05F5).U16(0xE100).U16(0).U16(1).U16(0).U16(3).U16(64).U16(0).U16(0).U16(0);
    return b.Raw(Text("", 64)).Raw(Text("", 64)).Get();
}

// ---- RTP ---------------------------------------------------------------------------------------

inline Bytes RtpHeader(BYTE first, BYTE second, unsigned sequence, uint32_t timestamp, uint32_t source)
{
    FrameBuilder b;
    b.U8(first).U8(second).U16(sequence).U16(timestamp >> 16).U16(timestamp & 0xFFFF);
    return b.U16(source >> 16).U16(source & 0xFFFF).Get();
}

// ---- BOOTP and DHCP ----------------------------------------------------------------------------

struct BootpFields {
    BYTE Operation = 1;
    uint32_t Transaction = 0x3903F326;
    unsigned Seconds = 4;
    Bytes YourAddress = {0, 0, 0, 0};
    Bytes ServerAddress = {0, 0, 0, 0};
    Bytes GatewayAddress = {0, 0, 0, 0};
    Bytes HardwareAddress = {0x00, 0x0C, 0x29, 0x12, 0x34, 0x56};
};

// The fixed 236 bytes.
inline Bytes BootpFixed(const BootpFields& f)
{
    FrameBuilder b;
    b.U8(f.Operation).U8(1).U8(6).U8(0).U16(f.Transaction >> 16).U16(f.Transaction & 0xFFFF).U16(f.Seconds).U16(0x8000);
    b.Raw({0, 0, 0, 0}).Raw(f.YourAddress).Raw(f.ServerAddress).Raw(f.GatewayAddress);
    b.Raw(f.HardwareAddress).Fill(10, 0).Raw(Text("boot-server", 64)).Raw(Text("pxelinux.0", 128));
    return b.Get();
}

inline const Bytes kDhcpCookie = {0x63, 0x82, 0x53, 0x63};

// A DHCP message of the fixed part, the cookie and options, filled with zeros to size bytes.
inline Bytes DhcpMessage(const BootpFields& f, const Bytes& options, size_t size)
{
    Bytes message = Join({BootpFixed(f), kDhcpCookie, options});
    if (message.size() < size)
        message.resize(size, 0);
    return message;
}

// ---- NTP ---------------------------------------------------------------------------------------

struct NtpFields {
    BYTE First = 0x23;  // leap 0, version 4, client
    BYTE Stratum = 0;
    BYTE Poll = 6;
    BYTE Precision = 0xEC;
    uint32_t RootDelay = 0;
    uint32_t RootDispersion = 0;
    Bytes Reference = {0, 0, 0, 0};
    uint64_t Timestamps[4] = {0, 0, 0, 0};  // reference, originate, receive, transmit
};

inline FrameBuilder& U32(FrameBuilder& b, uint32_t v)
{
    return b.U16(v >> 16).U16(v & 0xFFFF);
}

inline Bytes NtpPacket(const NtpFields& f)
{
    FrameBuilder b;
    b.U8(f.First).U8(f.Stratum).U8(f.Poll).U8(f.Precision);
    U32(b, f.RootDelay);
    U32(b, f.RootDispersion);
    b.Raw(f.Reference);
    for (uint64_t stamp : f.Timestamps) {
        U32(b, static_cast<uint32_t>(stamp >> 32));
        U32(b, static_cast<uint32_t>(stamp));
    }
    return b.Get();
}

inline uint64_t NtpTime(uint32_t seconds, uint32_t fraction)
{
    return static_cast<uint64_t>(seconds) << 32 | fraction;
}

constexpr uint32_t kNtp2000 = 3155673600u;  // 2000-01-01 00:00:00 UTC in seconds since 1900

}  // namespace ppp_time_config_test
