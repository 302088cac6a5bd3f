#pragma once
// Decoding a hand-made SMB message that starts the frame: its tree and its summary as text, for the
// SMB decoder's tests and its command decoders' tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "ICMPDecoder.h"
#include "SMBDecoder.h"
#include "SMBTestSupport.h"
#include "TransportTestSupport.h"

namespace smb_test {

using transport_test::DecodeRun;

// The tree of a message that starts the frame, and the offset the decoder returned.
inline std::string DecodeTree(const Bytes& message, size_t captured = SIZE_MAX, int* end = nullptr)
{
    DecodeRun run(message, captured);
    CSMBDecoder smb;
    smb.SetOutput(&run.Tree, nullptr, FALSE);
    smb.Attach(&run.Packet, 0);
    const intptr_t header = reinterpret_cast<intptr_t>(run.Record.Frame());
    const int reached = smb.Recognise(header) ? smb.Decode(header) : smb.GetOffset();
    if (end != nullptr)
        *end = reached;
    return run.Text();
}

// The summary of a message that starts the frame; "<none>" when the decoder gives none.
inline std::string DecodeSummary(const Bytes& message, size_t captured = SIZE_MAX)
{
    DecodeRun run(message, captured);
    CSMBDecoder smb;
    smb.Attach(&run.Packet, 0);
    char text[DECODER_SUMMARY_TEXT_SIZE] = "";
    const UINT length = static_cast<UINT>(std::min(message.size(), captured));
    if (!smb.Summary(0, run.Record.Frame(), length, text))
        return std::string("<none>") + text;
    return text;
}

// The lines of text from the first that begins with prefix.
inline std::string LinesFrom(const std::string& text, const std::string& prefix)
{
    if (prefix.empty())
        return text;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, prefix.size(), prefix) == 0)
            return text.substr(at);
        if (text.find('\n', at) == std::string::npos)
            break;
    }
    return "<no line begins with " + prefix + ">";
}

// Shows what a case gives when ZELNA_PRINT_ACTUAL is set, to write a new case's expectation.
inline void ShowActual(const char* name, const std::string& text)
{
    if (std::getenv("ZELNA_PRINT_ACTUAL") != nullptr)
        std::cout << "---- " << name << "\n" << text << "----\n";
}

}  // namespace smb_test
