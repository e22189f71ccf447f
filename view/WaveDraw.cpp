// The waveform mode of the view: each column shows the smallest and largest
// sample of the frames under it, one lane per channel (a mono file has one),
// from the document's decoded peaks. Columns whose frames are not decoded
// yet show the level bar; frames that do not decode show in their own
// colour; digital silence shows as nothing. The dBFS scale takes the level
// scale's place.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include <QPainter>
#include <QTimer>

#include "LevelScale.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ViewColors.h"
#include "ViewDC.h"
#include "WaveDetail.h"

namespace {

// How often the view looks for newly decoded peaks: a few redraws a second.
constexpr int kPeakPollMs = 250;
// The logarithmic scale's floor: quiet speech sits around -40 to -50 dBFS.
constexpr double kLogFloorDb = -60.0;
// 20 log10(2) / 8: the dB step of one peak code.
constexpr double kDbPerCode = 0.75257498915995;
// The dB of code 1 (one sample) against full scale (32768).
constexpr double kDbOfCodeOne = -90.30899869919435;

constexpr int kLinearMarksDb[] = {0, -6, -12};
constexpr int kLogMarksDb[] = {0, -20, -40, -60};

// The share of a lane's half height that a code's magnitude reaches, 0..1.
double Reach(int magnitude, bool logScale)
{
    if (magnitude == 0)
        return 0.0;
    const double db = kDbOfCodeOne + kDbPerCode * (magnitude - 1);
    if (logScale)
        return std::clamp((db - kLogFloorDb) / -kLogFloorDb, 0.0, 1.0);
    return std::min(1.0, std::pow(10.0, db / 20.0));
}

double ReachOfDb(double db, bool logScale)
{
    return logScale ? (db - kLogFloorDb) / -kLogFloorDb : std::pow(10.0, db / 20.0);
}

} // namespace

void CMireltaView::DrawWaveColumns(CViewDC& dc, const std::vector<Cell>& cells, int h)
{
    if (cells.empty())
        return;
    const uint32_t a = cells.front().frame;
    const uint32_t b = cells.back().frame + cells.back().frames - 1;
    std::vector<PeakColumn> peaks(cells.size());
    for (size_t k = 0; k < cells.size(); ++k)
        m_doc.GetPeakColumns(cells[k].frame, cells[k].frames, 1, &peaks[k]);
    const int lanes = m_doc.GetFrameMode(a) == 3 ? 1 : 2;
    const int laneHeight = h / lanes;
    const int half = std::max(1, laneHeight / 2 - 1);
    std::array<int, 128> reach{};
    for (int m = 0; m < 128; ++m)
        reach[static_cast<size_t>(m)] = static_cast<int>(std::lround(Reach(m, m_logScale) * half));
    const auto rowOf = [&](int center, int value) {
        const int r = reach[static_cast<size_t>(std::abs(value))];
        return value < 0 ? center + r : center - r;
    };
    const float levelScale = static_cast<float>(h) / static_cast<float>(m_levelHigh - m_levelLow);
    // Zoomed in, a frame spans several columns: its samples are drawn.
    const bool detail = m_zoomNum >= 2 * m_zoomDen && !dc.IsPrinting();
    if (detail) {
        if (!m_detail)
            m_detail = new CWaveDetail;
        m_detail->Prepare(m_doc, a, b);
    }
    FillWaveBackground(dc, cells, h);
    for (size_t k = 0; k < cells.size(); ++k) {
        const uint32_t u = cells[k].frame;
        const int x = cells[k].x, barWidth = cells[k].width;
        const PeakColumn& c = peaks[k];
        const bool selected = m_selStart <= u && u <= m_selEnd;
        const bool cut = (m_doc.GetDisplayLevel(u) & 0x8000) != 0;
        const QBrush& wave = cut ? m_brCutEdge : selected ? m_brSelectionAmplitude : m_brStreamAmplitude;
        if (c.flags & COLUMN_DAMAGED) {
            dc.FillRect(x, 0, x + barWidth, h, m_brDamaged);
            continue;
        }
        if (c.flags & COLUMN_PENDING) {
            // Not decoded yet: the level bar, as in the other mode.
            const int level = m_doc.GetDisplayLevel(u) & 0x7FFF;
            const float y = std::max(0.0f, static_cast<float>(level - m_levelLow) * levelScale);
            const int top = static_cast<int>(static_cast<float>(h) - y);
            dc.FillRect(x, top, x + barWidth, h, wave);
            continue;
        }
        uint32_t count = 0, channels = 1;
        const int16_t* samples = detail ? m_detail->Samples(u, count, channels) : nullptr;
        if (samples) {
            // Each column: lowest and highest sample of its share of the frame.
            const auto width = static_cast<uint32_t>(barWidth);
            for (uint32_t px = 0; px < width; ++px) {
                const uint32_t from = count * px / width;
                const uint32_t to = std::max(from + 1, count * (px + 1) / width);
                for (int lane = 0; lane < lanes; ++lane) {
                    const uint32_t ch = std::min<uint32_t>(static_cast<uint32_t>(lane), channels - 1);
                    int lo = 32767, hi = -32768;
                    for (uint32_t i = from; i < to && i < count; ++i) {
                        lo = std::min<int>(lo, samples[i * channels + ch]);
                        hi = std::max<int>(hi, samples[i * channels + ch]);
                    }
                    if (lo > hi || (lo == 0 && hi == 0))
                        continue;
                    const int center = lane * laneHeight + laneHeight / 2;
                    const int top = rowOf(center, SignedPeak(PeakCode(hi)));
                    const int bottom = rowOf(center, SignedPeak(PeakCode(lo)));
                    const int column = x + static_cast<int>(px);
                    dc.FillRect(column, std::min(top, bottom), column + 1, std::max(top, bottom) + 1, wave);
                }
            }
            continue;
        }
        for (int lane = 0; lane < lanes; ++lane) {
            const int lo = c.lo[lane], hi = c.hi[lane];
            if (lo == 0 && hi == 0)
                continue;  // digital silence
            const int center = lane * laneHeight + laneHeight / 2;
            const int top = rowOf(center, hi), bottom = rowOf(center, lo);
            dc.FillRect(x, std::min(top, bottom), x + barWidth, std::max(top, bottom) + 1, wave);
        }
    }
}

// The columns' backgrounds as one rectangle per run of selected or
// unselected columns: a one-pixel-wide fill the height of the view per
// column costs a span per row, several times the waves' own drawing.
void CMireltaView::FillWaveBackground(CViewDC& dc, const std::vector<Cell>& cells, int h)
{
    size_t runStart = 0;
    bool runSelected = false;
    for (size_t k = 0; k <= cells.size(); ++k) {
        const bool selected = k < cells.size() && m_selStart <= cells[k].frame && cells[k].frame <= m_selEnd;
        if (k > 0 && (k == cells.size() || selected != runSelected)) {
            const Cell& last = cells[k - 1];
            dc.FillRect(cells[runStart].x, 0, last.x + last.width, h,
                        runSelected ? m_brSelectionBackground : m_brStreamBackground);
            runStart = k;
        }
        runSelected = selected;
    }
}

void CMireltaView::DrawDbScale(CViewDC& dc, int h)
{
    QPainter& painter = dc.Painter();
    const int width = kLeftMargin;
    dc.FillRect(0, 0, width, h, QBrush(palette().color(QPalette::Window)));
    painter.save();
    painter.setPen(palette().color(QPalette::WindowText));
    QFont font = painter.font();
    font.setPixelSize(dc.IsPrinting() ? 18 : 9);
    painter.setFont(font);
    const int lanes = m_doc.GetFrameMode(m_firstFrame) == 3 ? 1 : 2;
    const int laneHeight = h / lanes;
    const int half = std::max(1, laneHeight / 2 - 1);
    const int textHeight = font.pixelSize() + 2;
    for (int lane = 0; lane < lanes; ++lane) {
        const int center = lane * laneHeight + laneHeight / 2;
        // place: the text's middle on the tick (0), or the text below (1) or
        // above (-1) it, inside the lane, where a lane meets its neighbour.
        const auto label = [&](int y, const QString& text, int place) {
            painter.drawLine(width - 6, y, width - 1, y);
            const int top = place > 0 ? y : place < 0 ? y - textHeight + 1 : y - textHeight / 2;
            painter.drawText(QRect(0, top, width - 8, textHeight), Qt::AlignRight | Qt::AlignVCenter, text);
        };
        for (const int db : m_logScale ? std::vector<int>(std::begin(kLogMarksDb), std::end(kLogMarksDb))
                                       : std::vector<int>(std::begin(kLinearMarksDb), std::end(kLinearMarksDb))) {
            const int r = static_cast<int>(std::lround(ReachOfDb(db, m_logScale) * half));
            const int edge = r + textHeight / 2 > half ? 1 : 0;
            label(center - r, QString::number(db), edge);
            if (r > textHeight)
                label(center + r, QString::number(db), -edge);
        }
        label(center, m_logScale ? QString::number(static_cast<int>(kLogFloorDb)) + QStringLiteral("…")
                                 : QStringLiteral("-∞"), 0);
    }
    painter.drawText(QRect(2, 0, width, textHeight), Qt::AlignLeft | Qt::AlignTop, tr("dBFS"));
    painter.restore();
}

void CMireltaView::SetWaveform(bool on)
{
    if (on == m_waveform)
        return;
    m_waveform = on;
    if (m_levelScale)
        m_levelScale->setVisible(!on);
    UpdatePeakPolling();
    InvalidateAll();
}

void CMireltaView::SetLogScale(bool on)
{
    m_logScale = on;
    InvalidateAll();
}

void CMireltaView::SetOverviewShown(bool shown)
{
    m_overviewShown = shown;
    UpdatePeakPolling();
}

void CMireltaView::UpdatePeakPolling()
{
    const bool wanted = (m_waveform || m_overviewShown) && m_initialised;
    if (!wanted) {
        if (m_peakTimer)
            m_peakTimer->stop();
        return;
    }
    if (!m_peakTimer) {
        m_peakTimer = new QTimer(this);
        connect(m_peakTimer, &QTimer::timeout, this, &CMireltaView::PollPeaks);
    }
    if (!m_peakTimer->isActive())
        m_peakTimer->start(kPeakPollMs);
    PollPeaks();
}

void CMireltaView::PollPeaks()
{
    const uint64_t progress = m_doc.UpdatePeaks();
    if (progress == m_peakProgress)
        return;
    m_peakProgress = progress;
    if (m_waveform)
        InvalidateAll();
    emit PeaksArrived();
}

void CMireltaView::ScrollTo(uint32_t first)
{
    const int64_t maxFirst = std::max<int64_t>(0, static_cast<int64_t>(m_lastFrame) - m_visibleFrames + 1);
    int64_t f = std::min<int64_t>(first, m_visibleFrames >= m_lastFrame ? 0 : maxFirst);
    // Zoomed out, the view starts at the first frame of a column group.
    f = AlignToColumn(static_cast<uint32_t>(f));
    if (f == m_firstFrame)
        return;
    m_firstFrame = static_cast<uint32_t>(f);
    m_scrollBar.SetPos(static_cast<int32_t>(f));
    Invalidate(m_waveRect);
    StateChanged();
}

void CMireltaView::ShowRange(uint32_t first, uint32_t frames)
{
    // Zoom steps halve or double the span: stop at the one nearest.
    while (!m_zoomInDisabled && m_visibleFrames / 2 >= frames && m_visibleFrames > 1)
        ZoomIn();
    while (!m_zoomOutDisabled && m_visibleFrames < frames) {
        const uint32_t before = m_visibleFrames;
        ZoomOut();
        if (m_visibleFrames == before)
            break;
    }
    ScrollTo(first);
}
