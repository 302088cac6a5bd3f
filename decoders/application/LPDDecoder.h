#pragma once
// The line printer daemon protocol: a one-byte response code, or a command code with its queue name
// (or options) and the data after it.
#include "ProtocolDecoder.h"

const char* GetLPDCommandName(UINT code);
const char* GetLPDResponseName(UINT code);

class CLPDDecoder : public CProtocolDecoder {
public:
    int Decode(intptr_t start) override;
    BOOL Recognise(intptr_t start) override;
    // text holds APPLICATION_SUMMARY_SIZE characters.
    BOOL Summary(int context, const BYTE* payload, UINT payloadLength, char* text) override;

    // Every byte before the first LF or NUL is printable, and that terminator lies within length.
    static bool IsPrintableLine(const BYTE* text, UINT length);
    // The text up to the first LF or NUL (or length), other than printable bytes as "\ooo" while
    // room remains, "(null)" when nothing was copied; returns the bytes consumed with the terminator.
    static UINT FormatQueueText(const BYTE* text, UINT length, char* out, size_t size);

private:
    void AddCommand(HTREEITEM node, const BYTE* payload, UINT length);
};
