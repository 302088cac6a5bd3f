#pragma once
// What the dashboard's five gauges show, without a window: the gauge set (predefined rates or the
// bit rates of five chosen protocols), each dial's caption, scale, colour sections and tick texts,
// the needles and the numeric readouts. The dashboard view draws it; the engine's one-second samples
// move it.
#include <array>
#include <string>

#include "DashboardSettings.h"
#include "GaugeScale.h"
#include "StatisticsRecords.h"

class CLocaleFormatter;
class CQueueArray;

constexpr int DASHBOARD_GAUGE_COUNT = 5;
// The two gauge sets, as "GaugeType" stores them.
constexpr DWORD GAUGE_SET_PREDEFINED = 0;
constexpr DWORD GAUGE_SET_CUSTOM = 1;
constexpr int GAUGE_MAX_TICKS = 6;

struct GAUGE_FACE {
    std::string Caption;     // drawn on the dial
    std::string Name;        // under the dial: the protocol of a custom gauge, else empty
    GaugeDial Dial = GaugeDial::PacketRate;
    DWORD Range = GAUGE_FULL_RANGE;
    double Fraction = 1.0;
    double Maximum = DECADE_DIAL_MAXIMUM;
    int MajorTicks = GAUGE_MAX_TICKS;
    // Ends of the three colour sections; an end at or below the one before runs to the maximum.
    double SectionEnds[3] = {350.0, 450.0, 500.0};
    std::string TickTexts[GAUGE_MAX_TICKS];
    // Needle position in dial units; above Maximum for a rate beyond the last band.
    double Position = 0.0;
    std::string Readout;
};

class CDashboardModel {
public:
    explicit CDashboardModel(const CLocaleFormatter& formatter) : m_Formatter(formatter) {}

    // Makes `gaugeSet` (GAUGE_SET_PREDEFINED, or anything else for the custom set) the set shown,
    // with the ranges and protocol rows of `settings` and the full scale of `linkSpeed` (bits per
    // second, 0 when unknown). Needles and readouts keep their values until the next sample.
    void ApplyGaugeSet(DWORD gaugeSet, const DASHBOARD_SETTINGS& settings, ULONGLONG linkSpeed);
    // Moves the needles and readouts to one second's sample.
    void ApplySample(const DASHBOARD_STATISTICS& sample);
    // Applies, in order, every sample the engine added to its dashboard queue since the last call,
    // as far as the queue still holds them; the number applied (0: nothing new, all stays).
    int ReadSamples(CQueueArray& samples);

    DWORD GetGaugeSet() const { return m_GaugeSet; }
    double GetScale() const { return m_Scale; }
    ULONGLONG GetLinkSpeed() const { return m_LinkSpeed; }
    const GAUGE_FACE& Face(int gauge) const { return m_Faces[static_cast<size_t>(gauge)]; }
    // Changes with every new set (captions, scales, ticks), not with the needles.
    unsigned GetSetRevision() const { return m_SetRevision; }

private:
    std::string WholeNumber(double value) const;

    const CLocaleFormatter& m_Formatter;
    std::array<GAUGE_FACE, DASHBOARD_GAUGE_COUNT> m_Faces{};
    DWORD m_GaugeSet = GAUGE_SET_PREDEFINED;
    ULONGLONG m_LinkSpeed = 0;
    double m_Scale = GaugeScaleFactor(0);
    DWORD m_SamplesRead = 0;
    unsigned m_SetRevision = 0;
};
