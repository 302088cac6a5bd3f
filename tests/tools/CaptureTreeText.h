#pragma once
// Every frame of a capture file through the import layer and the decoded view, in the text that the
// decode program prints and the corpus golden files hold. The caller sets the view up as the
// program does (port definitions, the packet model's services); each frame gets the delta and
// relative times that the packet list gives it, from the file's own time stamps.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "OXTreeCtrl.h"
#include "WindowHandle.h"

class CPacket;
class CPacketDissectorView;

// Decodes each frame of the file into view's tree, then calls each(number, packet), numbering from
// 1. Returns "" when the whole file was read, otherwise the loader's message: before any frame for
// a file it refuses (no capture it knows, not Ethernet), after the frames before the fault for a
// read that fails part-way.
std::string DecodeCaptureFile(const std::string& path, CPacketDissectorView& view,
                              const std::function<void(int number, CPacket& packet)>& each);

// "==== frame <number>" on a line of its own, then the tree in the decoder base's text rendering.
std::string FrameTreeText(int number, const COXTreeCtrl& tree);

// ---- The full listing, for comparing two builds ----------------------------------------------------

struct POSTED_MESSAGE {
    UINT Message;
    WPARAM WParam;
    LPARAM LParam;
};

// Stands in for the hex pane and keeps what the view posts to it.
class CMessageRecorder : public IWindowHandle {
public:
    void PostMessage(UINT message, WPARAM wParam, LPARAM lParam) override { Messages.push_back({message, wParam, lParam}); }
    std::vector<POSTED_MESSAGE> Messages;
};

// Every line with all it carries (handle, parent, depth, fonts, images, colour, expanded state, the
// bytes it is bound to, texts), then every message posted: what a change inside the decoders could
// alter without the text rendering showing it.
std::string FrameTreeAttributes(const COXTreeCtrl& tree, const std::vector<POSTED_MESSAGE>& messages);

// A digest of the full listings of the trees of the prefixes of the packet's frame, each decoded on
// its own through a record of its own: every prefix up to 2048 bytes, then one per 1024 bytes and
// the whole frame. The view must post to recorder. Costly (a decode per prefix): meant for samples
// of frames.
uint64_t PrefixesDigest(CPacketDissectorView& view, CMessageRecorder& recorder, const CPacket& packet);
