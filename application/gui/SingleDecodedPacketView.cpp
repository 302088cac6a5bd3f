#include "SingleDecodedPacketView.h"

#include <algorithm>
#include <cstring>

#include "DecodedTreeCtrl.h"

CSingleDecodedPacketView::CSingleDecodedPacketView(wxWindow* parent) : CDecodedPacketView(parent, nullptr)
{
}

void CSingleDecodedPacketView::SetHexPane(IWindowHandle* hexPane, BOOL headersOnly)
{
    Model().SetHexPane(hexPane, headersOnly);
}

void CSingleDecodedPacketView::ShowRecord(const PACKET_RECORD* record, DWORD length, ULONGLONG previousTimestamp)
{
    if (record == nullptr || length < PACKET_RECORD_HEADER_SIZE)
        return;
    const DWORD kept = std::min<DWORD>(length, MAX_PACKET_RECORD_SIZE);
    m_Record.assign(reinterpret_cast<const BYTE*>(record), reinterpret_cast<const BYTE*>(record) + kept);
    auto* copy = reinterpret_cast<PACKET_RECORD*>(m_Record.data());
    m_FrameCopy = CFrameCopyRef::ShareOf(copy->FrameCopy);
    // A copy already gone leaves the inline bytes, never a handle that names nothing.
    if (!m_FrameCopy)
        copy->FrameCopy = 0;
    Model().DecodeRecord(copy, kept, previousTimestamp);
    Tree()->ModelChanged();
    Tree()->Refresh();
}
