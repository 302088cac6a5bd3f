#pragma once
// A capture document holding the frames of a few corpus captures (web, mail, DNS, ARP, IPv6, VLAN),
// numbered from 1 with a header record that counts them, as a loaded file is: what the decoded
// pane's benchmarks select frames from. ZELNA_CORPUS_DIR in the environment overrides where the
// corpus is.
#include <cstdlib>
#include <string>

#include "CaptureDocument.h"
#include "CaptureEngine.h"
#include "CaptureFileReader.h"
#include "CaptureHeader.h"
#include "CorpusFiles.h"
#include "FrameCopyTable.h"
#include "LocaleFormatter.h"
#include "PacketRecord.h"
#include "DecoderStartup.h"
#include "PortDefinitions.h"
#include "WiretapLibrary.h"

namespace decoded_pane_bench {

// The decoders started as the program starts them, over the built-in port definitions, while this
// lives.
struct Services {
    Services()
    {
        ports.ResetToDefaults();
        StartDecoders(ports);
        InitWiretapLibrary();
    }
    ~Services() { StopDecoders(); }
    CPortDefinitions ports;
};

// Fills an initialised capture document; the number of frames stored.
inline ULONGLONG FillDocument(CCaptureDocument& document)
{
    ULONGLONG frames = 0;
    document.AllocatePacketIndex(QUEUE_ARRAY_GROWABLE);
    document.GetPacketStore().Recreate(16 * 1024, FALSE, 0);
    CAPTURE_HEADER header{};
    document.GetPacketStore().Add(&header, sizeof header, PACKET_STORE_HEADER);
    alignas(8) BYTE buffer[MAX_PACKET_RECORD_SIZE];
    auto* record = reinterpret_cast<PACKET_RECORD*>(buffer);
    for (const char* name : {"ppa_http.cap", "counterhack_Cmas2011.pcap", "wpdn_stats_report_test.pkt",
                             "ndpi_syslog.pcap", "pcapplusplus_IgmpPackets.pcap", "ppa_email-troubles.pcap"}) {
        int error = 0;
        CAPTURE_FILE* file = OpenCaptureFile((CorpusFilesDir() + name).c_str(), &error, 0);
        if (file == nullptr)
            continue;
        int64_t offset = 0;
        for (int taken = 0; taken < 300 && IsEthernetCaptureFile(file) && ReadCaptureFile(file, &error, &offset, record);) {
            if (CFrameCopyRef::Adopt(record->FrameCopy))
                continue;  // long frames are left out, their copies given back
            record->SequenceNumber = ++frames;
            if (document.GetPacketStore().Add(buffer, StoredRecordSize(record->CapturedLength), PACKET_STORE_APPEND) <= 0)
                break;
            ++taken;
        }
        CloseCaptureFile(file);
    }
    header.FramesStored = static_cast<double>(frames);
    document.GetPacketStore().Replace(PACKET_STORE_HEADER, &header, sizeof header);
    return frames;
}

}  // namespace decoded_pane_bench
