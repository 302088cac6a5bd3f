// Writes a capture file of real frames for bench/ProgramWithBigFile.sh:
//   bench_MakeCorpusCapture FRAMES PATH [FORMAT]
// FORMAT as the file benchmark's (0 libpcap, 1 pcapng, 2 pcapng for the wiretap library, 3 the short
// frames more often, a mean under 300 bytes; 3 unless given). Exit status 0 once the file is whole.
#include <cstdio>
#include <cstdlib>

#include "CorpusCapture.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FRAMES PATH [FORMAT]\n", argv[0]);
        return 2;
    }
    const unsigned long frames = std::strtoul(argv[1], nullptr, 10);
    const int format = argc > 3 ? std::atoi(argv[3]) : static_cast<int>(CorpusFormat::SmallFramesPcap);
    if (frames == 0 || frames > 0xFFFFFFFFul || format < 0 || format > 3) {
        std::fprintf(stderr, "%s: a frame count above 0 and a format of 0 to 3\n", argv[0]);
        return 2;
    }
    if (!WriteCorpusCapture(argv[2], static_cast<CorpusFormat>(format), static_cast<unsigned>(frames))) {
        std::fprintf(stderr, "%s: could not write %s (corpus at %s)\n", argv[0], argv[2], CorpusFilesDir().c_str());
        return 1;
    }
    return 0;
}
