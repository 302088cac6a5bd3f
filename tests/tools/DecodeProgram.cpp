// zelna_decode: every frame of a capture file (any format the import layer reads, gzip included) as
// the decoded view's tree, in the decoder base's text rendering, which the golden files hold. With
// --full, each line's every attribute and the messages posted to the hex pane too, and a digest of
// the trees of every prefix of the first 200 frames and of every 20th after: run over a set of
// captures with two builds and compare the outputs, to see whether a change inside the decoders
// changed anything they show.
//
// Exit status: 0 when the whole file was decoded; 1, with the loader's message on stderr, when the
// file is refused or a read fails; 2 on wrong arguments.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "CaptureTreeText.h"
#include "Packet.h"
#include "PacketDissectorView.h"
#include "DecoderStartup.h"
#include "PortDefinitions.h"

namespace {

constexpr const char kUsage[] =
    "usage: zelna_decode [--full] CAPTURE-FILE\n"
    "Prints the decoded tree of every frame of the capture file.\n"
    "  --full  also every line's attributes, the messages to the hex pane and a digest of the\n"
    "          trees of every prefix of sampled frames\n";

bool Write(const std::string& text)
{
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
}

// Prefix digests of the first frames and a sample of the rest: each costs a decode per byte.
bool SampledForPrefixes(int number)
{
    return number <= 200 || number % 20 == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool full = argc == 3 && std::strcmp(argv[1], "--full") == 0;
    if (argc != 2 + (full ? 1 : 0) || argv[argc - 1][0] == '\0' ||
        (argv[argc - 1][0] == '-' && argv[argc - 1][1] != '\0')) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const char* path = argv[argc - 1];

    // Started as the program starts its decoders, over the built-in port definitions; no hex pane
    // unless the full listing records its messages.
    CPortDefinitions ports;
    ports.ResetToDefaults();
    StartDecoders(ports);
    CPacketDissectorView view;
    CMessageRecorder recorder;
    view.SetOutputs(full ? &recorder : nullptr, FALSE);
    view.SetPortDefinitions(&ports);

    bool written = true;
    const std::string message = DecodeCaptureFile(path, view, [&](int number, CPacket& packet) {
        if (!full) {
            written = Write(FrameTreeText(number, view.GetTree())) && written;
            return;
        }
        std::string text = "==== frame " + std::to_string(number) + "\n" +
                           FrameTreeAttributes(view.GetTree(), recorder.Messages);
        if (SampledForPrefixes(number)) {
            char line[48];
            std::snprintf(line, sizeof(line), "prefixes %016" PRIx64 "\n", PrefixesDigest(view, recorder, packet));
            text += line;
        }
        recorder.Messages.clear();
        written = Write(text) && written;
    });
    StopDecoders();
    if (!message.empty()) {
        std::fflush(stdout);
        std::fprintf(stderr, "zelna_decode: %s: %s\n", path, message.c_str());
        return 1;
    }
    if (!written || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "zelna_decode: writing the output failed\n");
        return 1;
    }
    return 0;
}
