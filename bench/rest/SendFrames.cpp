// The traffic of bench/ProgramAtRest.sh: 60-byte frames between made-up hosts out of one interface of
// the caller's namespace, at a set rate for a set time; prints how many the socket took.
//   bench_SendFrames INTERFACE FRAMES-PER-SECOND SECONDS
#include <cstdio>
#include <cstdlib>
#include <string>

#include "../../tests/support/FrameSender.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s INTERFACE FRAMES-PER-SECOND SECONDS\n", argv[0]);
        return 2;
    }
    constexpr unsigned kHosts = 500;
    FrameSender sender(argv[1], kHosts);
    if (!sender.Ready()) {
        std::fprintf(stderr, "cannot send on %s (needs CAP_NET_RAW)\n", argv[1]);
        return 1;
    }
    const double rate = std::atof(argv[2]);
    const double seconds = std::atof(argv[3]);
    const uint64_t sent = sender.Send(static_cast<uint64_t>(rate * seconds), rate);
    std::printf("sent %llu frames in %.0f s (%.0f per second asked)\n", static_cast<unsigned long long>(sent),
                seconds, rate);
    return 0;
}
