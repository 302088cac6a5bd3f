#include "DashboardModel.h"

#include <algorithm>

#include "AppSettings.h"
#include "LocaleFormatter.h"
#include "ProtocolTree.h"
#include "QueueArray.h"

namespace {

// The predefined set: caption and dial of each gauge; its range is the record's range of the same
// gauge.
struct PREDEFINED_GAUGE {
    const char* Caption;
    GaugeDial Dial;
};
constexpr PREDEFINED_GAUGE kPredefined[DASHBOARD_GAUGE_COUNT] = {
    {"Packets/Sec", GaugeDial::PacketRate}, {"Bits/Sec", GaugeDial::BitRate},
    {"% Bandwidth", GaugeDial::Utilisation}, {"Bcast/Sec", GaugeDial::PacketRate},
    {"Mcast/Sec", GaugeDial::PacketRate},
};

constexpr double kDecadeSections[3] = {350.0, 450.0, 500.0};
constexpr double kPercentSections[3] = {50.0, 80.0, 0.0};
constexpr int kPercentTicks = 5;

// Samples applied at most per refresh; the engine's ring holds fewer.
constexpr int kMaxSamplesPerRead = 64;

void SetDial(GAUGE_FACE& face, GaugeDial dial, DWORD range, double scale)
{
    face.Dial = dial;
    face.Range = range;
    face.Fraction = GaugeRangeFraction(range);
    const bool percent = dial == GaugeDial::Utilisation;
    face.Maximum = percent ? PERCENT_DIAL_MAXIMUM : DECADE_DIAL_MAXIMUM;
    face.MajorTicks = percent ? kPercentTicks : GAUGE_MAX_TICKS;
    std::copy_n(percent ? kPercentSections : kDecadeSections, 3, face.SectionEnds);
    for (int tick = 0; tick < GAUGE_MAX_TICKS; ++tick)
        face.TickTexts[tick] = GaugeTickText(dial, tick, face.Fraction, scale);
}

}  // namespace

void CDashboardModel::ApplyGaugeSet(DWORD gaugeSet, const DASHBOARD_SETTINGS& settings, ULONGLONG linkSpeed)
{
    m_GaugeSet = gaugeSet == GAUGE_SET_PREDEFINED ? GAUGE_SET_PREDEFINED : GAUGE_SET_CUSTOM;
    m_LinkSpeed = linkSpeed;
    m_Scale = GaugeScaleFactor(linkSpeed);
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
        GAUGE_FACE& face = m_Faces[static_cast<size_t>(gauge)];
        if (m_GaugeSet == GAUGE_SET_PREDEFINED) {
            face.Caption = kPredefined[gauge].Caption;
            face.Name.clear();
            SetDial(face, kPredefined[gauge].Dial, GetDashboardRange(settings, gauge), m_Scale);
        } else {
            face.Caption = "Bits/Sec";
            // The row's own name; a row beyond the protocol tree reads "unknown".
            face.Name = GetProtocolName(static_cast<int>(std::min<DWORD>(settings.GaugeProtocol[gauge], 0x7FFFFFFF)));
            SetDial(face, GaugeDial::BitRate, GetDashboardRange(settings, DASHBOARD_ANGULAR_GAUGES + gauge), m_Scale);
        }
    }
    ++m_SetRevision;
}

std::string CDashboardModel::WholeNumber(double value) const
{
    char text[LOCALE_TEXT_SIZE];
    return m_Formatter.FormatDouble(value, sizeof text, text, NUMBER_STYLE_WHOLE);
}

void CDashboardModel::ApplySample(const DASHBOARD_STATISTICS& sample)
{
    if (m_GaugeSet == GAUGE_SET_PREDEFINED) {
        const double rates[DASHBOARD_GAUGE_COUNT] = {
            static_cast<double>(sample.Packets), static_cast<double>(sample.Bytes) * 8.0, sample.Utilisation,
            static_cast<double>(sample.BroadcastPackets), static_cast<double>(sample.MulticastPackets)};
        for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
            GAUGE_FACE& face = m_Faces[static_cast<size_t>(gauge)];
            if (face.Dial == GaugeDial::Utilisation) {
                face.Position = PercentDialPosition(rates[gauge], face.Fraction);
                char text[LOCALE_TEXT_SIZE];
                face.Readout = m_Formatter.FormatDouble(rates[gauge], sizeof text, text, NUMBER_STYLE_3_DECIMALS);
            } else {
                face.Position = DecadeDialPosition(face.Dial, rates[gauge], face.Fraction, m_Scale);
                face.Readout = WholeNumber(rates[gauge]);
            }
        }
        return;
    }
    for (int gauge = 0; gauge < DASHBOARD_GAUGE_COUNT; ++gauge) {
        GAUGE_FACE& face = m_Faces[static_cast<size_t>(gauge)];
        const double bits = static_cast<double>(sample.GaugeBytes[gauge]) * 8.0;
        face.Position = DecadeDialPosition(face.Dial, bits, face.Fraction, m_Scale);
        face.Readout = WholeNumber(bits);
    }
}

int CDashboardModel::ReadSamples(CQueueArray& samples)
{
    DASHBOARD_STATISTICS fresh[kMaxSamplesPerRead];
    DWORD count = 0;
    samples.Lock();
    const DWORD added = samples.GetAddedCount();
    if (added != m_SamplesRead) {
        // The ring keeps the latest seconds only; a reader that fell further behind (or a queue that
        // was reset) starts from the oldest one it still holds.
        const DWORD held = samples.GetCount();
        count = std::min<DWORD>({added - m_SamplesRead, held, static_cast<DWORD>(kMaxSamplesPerRead)});
        DWORD read = 0;
        for (DWORD i = held - count; i < held; ++i) {
            DWORD length = 0;
            DASHBOARD_STATISTICS sample{};
            if (samples.GetAt(static_cast<LONG>(i), &length, &sample) && length == sizeof sample)
                fresh[read++] = sample;
        }
        count = read;
        m_SamplesRead = added;
    }
    samples.Unlock();
    for (DWORD i = 0; i < count; ++i)
        ApplySample(fresh[i]);
    return static_cast<int>(count);
}
