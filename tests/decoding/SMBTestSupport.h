#pragma once
// SMB messages built by hand for the SMB and NetBIOS decoder tests.
#include <string>

#include "packet/PacketFrames.h"

namespace smb_test {

using packet_test::Bytes;
using packet_test::FrameBuilder;

constexpr unsigned kCaseless = 0x18;       // Flags: pathnames caseless and canonicalized
constexpr unsigned kReply = 0x80;          // Flags: server response
constexpr unsigned kLongNames = 0x0001;    // Flags2
constexpr unsigned kNTStatus = 0x4000;     // Flags2
constexpr unsigned kUnicode = 0x8000;      // Flags2

// The 4 status bytes of a DOS error: class, a reserved byte, the 16-bit code.
constexpr unsigned DosError(unsigned errorClass, unsigned code)
{
    return errorClass | (code << 16);
}

// A 32-byte header (TID 1, PID 515, UID 2048, MID 5, no signature) followed by rest.
inline Bytes Smb(unsigned command, unsigned flags, unsigned flags2, unsigned status, const Bytes& rest,
                 unsigned pidHigh = 0)
{
    FrameBuilder b;
    b.Raw({0xFF, 'S', 'M', 'B'}).U8(command);
    b.U8(status & 0xFF).U8((status >> 8) & 0xFF).U8((status >> 16) & 0xFF).U8(status >> 24);
    b.U8(flags).LE16(flags2).LE16(pidHigh).Fill(8, 0).Fill(2, 0);
    b.LE16(1).LE16(515).LE16(2048).LE16(5);
    return b.Raw(rest).Get();
}

// A command block: Word Count, the words, Byte Count and the bytes.
inline Bytes Block(const std::vector<unsigned>& words, const Bytes& bytes)
{
    FrameBuilder b;
    b.U8(static_cast<unsigned>(words.size()));
    for (unsigned word : words)
        b.LE16(word);
    return b.LE16(static_cast<unsigned>(bytes.size())).Raw(bytes).Get();
}

inline Bytes Text(const std::string& text, bool terminate = true)
{
    Bytes bytes(text.begin(), text.end());
    if (terminate)
        bytes.push_back(0);
    return bytes;
}

inline Bytes Utf16(const std::string& text, bool terminate = true)
{
    Bytes bytes;
    for (char c : text) {
        bytes.push_back(static_cast<BYTE>(c));
        bytes.push_back(0);
    }
    if (terminate) {
        bytes.push_back(0);
        bytes.push_back(0);
    }
    return bytes;
}

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

}  // namespace smb_test
