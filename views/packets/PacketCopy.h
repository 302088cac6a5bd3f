#pragma once
// A frame of a capture's packet store copied out whole, so that it stays readable after the store
// overwrites or frees its slot: the stored record, and one reference of its own to a long frame's
// out-of-line bytes. The packet viewer window keeps one; the hex pane copies the frame it shows.
#include <vector>

#include "FrameCopyTable.h"
#include "Packet.h"
#include "WinTypes.h"

class CPacketArray;

class CPacketCopy {
public:
    CPacketCopy() = default;
    CPacketCopy(const CPacketCopy&) = delete;
    CPacketCopy& operator=(const CPacketCopy&) = delete;

    // Copies packet `number` under the store's lock. FALSE, leaving the copy as it was, when the store
    // no longer holds it or the record cannot be read.
    bool CopyFrom(CPacketArray& store, ULONGLONG number);
    bool IsEmpty() const { return m_Record.empty(); }
    CPacket& Packet() { return m_Packet; }
    // The copied record (header, inline bytes, trailing byte) for whoever attaches a parser of its
    // own; it names the long frame's bytes, which this copy keeps alive.
    PACKET_RECORD* GetRecord() { return m_Record.empty() ? nullptr : reinterpret_cast<PACKET_RECORD*>(m_Record.data()); }
    DWORD GetRecordLength() const { return static_cast<DWORD>(m_Record.size()); }
    ULONGLONG GetNumber() const;
    // The time of the frame stored before it, 0 for the oldest one held.
    ULONGLONG GetPreviousTimestamp() const { return m_PreviousTimestamp; }
    // The frame's bytes: all of them, or with headersOnly those before the payload (a capture that kept
    // only headers holds nothing trustworthy after them).
    const BYTE* GetShownBytes(bool headersOnly, UINT* length);

private:
    std::vector<BYTE> m_Record;
    CFrameCopyRef m_LongFrame;
    CPacket m_Packet;
    ULONGLONG m_PreviousTimestamp = 0;
};
