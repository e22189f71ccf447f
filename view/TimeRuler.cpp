#include "TimeRuler.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "MireltaDoc.h"
#include "MireltaView.h"
#include "TimeParse.h"

namespace {

// Label steps from 10 ms to an hour; each with the finer step of its ticks.
struct Step {
    uint64_t label;
    uint64_t tick;
};
constexpr std::array<Step, 18> kSteps{{
    {10, 2},         {20, 5},         {50, 10},        {100, 20},        {200, 50},      {500, 100},
    {1000, 200},     {2000, 500},     {5000, 1000},    {10000, 2000},    {15000, 5000},  {30000, 5000},
    {60000, 10000},  {120000, 30000}, {300000, 60000}, {600000, 120000}, {1800000, 300000}, {3600000, 600000},
}};
constexpr int kLabelGap = 12;   // pixels at least between two labels
constexpr int kMinTickGap = 4;  // finer ticks closer than this are left out

// Playing time per column of the wave area, from the document's mean frame
// length; 0 without frames.
double MsPerColumn(const CMireltaView& view)
{
    const CMireltaDoc& doc = view.GetDocument();
    if (!doc.HasFrames())
        return 0.0;
    const double msPerFrame = static_cast<double>(doc.GetTimeAt(doc.GetFrameCount())) / doc.GetFrameCount();
    return msPerFrame / view.GetPixelsPerFrame();
}

// `scale`: how many times larger the font and the columns are drawn
// (printing), so that a printed ruler has the steps of the shown one.
const Step& ChooseStep(const CMireltaView& view, const QFontMetrics& font, int scale = 1)
{
    const double perColumn = MsPerColumn(view);
    const int labelWidth = font.horizontalAdvance(QStringLiteral("00:00:00.0")) / scale + kLabelGap;
    for (const Step& s : kSteps)
        if (perColumn > 0 && static_cast<double>(s.label) / perColumn >= labelWidth)
            return s;
    return kSteps.back();
}

double Column(const CMireltaView& view, uint64_t ms)
{
    const CMireltaDoc& doc = view.GetDocument();
    const uint32_t f = FrameAtTime(doc, ms);
    const uint32_t start = doc.GetTimeAt(f);
    const uint32_t end = doc.GetTimeAt(f + 1);
    const int columns = view.ColumnsOfFrame(f);
    // Inside a bar wider than a column the tick goes as far as the time
    // reaches into the frame.
    const double inside = columns > 1 && end > start ? static_cast<double>(ms - start) / (end - start) * columns : 0.0;
    return (view.XOfFrame(f) - CMireltaView::kLeftMargin) + inside;
}

} // namespace

CTimeRuler::CTimeRuler(CMireltaView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("TimeRuler"));
    setFixedHeight(kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(view, &CMireltaView::DisplayChanged, this, qOverload<>(&QWidget::update));
    connect(view, &CMireltaView::DocumentChanged, this, qOverload<>(&QWidget::update));
}

uint64_t CTimeRuler::LabelStepMs() const
{
    return ChooseStep(*m_view, fontMetrics()).label;
}

uint64_t CTimeRuler::TickStepMs() const
{
    return ChooseStep(*m_view, fontMetrics()).tick;
}

double CTimeRuler::ColumnOfTime(uint64_t ms) const
{
    return Column(*m_view, ms);
}

std::string CTimeRuler::Label(uint64_t ms, uint64_t stepMs)
{
    const auto h = ms / 3600000, m = ms / 60000 % 60, s = ms / 1000 % 60, milli = ms % 1000;
    char text[48];
    if (h > 0)
        std::snprintf(text, sizeof text, "%llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                      static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
    else
        std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(m),
                      static_cast<unsigned long long>(s));
    std::string label = text;
    // As many decimals as the step has below a second.
    if (stepMs % 1000 != 0) {
        std::snprintf(text, sizeof text, ".%03llu", static_cast<unsigned long long>(milli));
        const size_t digits = stepMs % 100 == 0 ? 1 : stepMs % 10 == 0 ? 2 : 3;
        label += std::string(text, digits + 1);
    }
    return label;
}

void CTimeRuler::Draw(QPainter& painter, const CMireltaView& view, const QRect& rect, int scale)
{
    painter.fillRect(rect, view.palette().window());
    const CMireltaDoc& doc = view.GetDocument();
    painter.setPen(view.palette().windowText().color());
    painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    if (!doc.HasFrames())
        return;
    const Step& step = ChooseStep(view, painter.fontMetrics(), scale);
    const double perColumn = MsPerColumn(view);
    const bool ticks = static_cast<double>(step.tick) / perColumn >= kMinTickGap;
    const uint64_t total = doc.GetTimeAt(doc.GetFrameCount());
    const uint64_t from = doc.GetTimeAt(view.GetFirstFrame());
    const uint64_t to = std::min<uint64_t>(total, from + static_cast<uint64_t>(perColumn * rect.width() / scale) + 1);
    const int h = rect.height();
    for (uint64_t t = (from + step.tick - 1) / step.tick * step.tick; t < to; t += step.tick) {
        const bool labelled = t % step.label == 0;
        if (!labelled && !ticks)
            continue;
        const int x = rect.left() + static_cast<int>(Column(view, t) * scale);
        if (x > rect.right())
            break;
        painter.drawLine(x, rect.bottom(), x, rect.bottom() - (labelled ? h / 2 : h / 5));
        const QString label = labelled ? QString::fromStdString(Label(t, step.label)) : QString();
        // A label cut off by the right edge would read as another time.
        if (labelled && x + 2 + painter.fontMetrics().horizontalAdvance(label) <= rect.right())
            painter.drawText(x + 2, rect.top(), rect.width(), h / 2 + 2, Qt::AlignLeft | Qt::AlignTop, label);
    }
}

void CTimeRuler::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setFont(font());
    Draw(painter, *m_view, rect(), 1);
}

void CTimeRuler::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_view->GetDocument().HasFrames())
        return;
    const int x = static_cast<int>(event->position().x());
    m_view->GoToFrame(m_view->FrameAtX(x + CMireltaView::kLeftMargin));
}
