#include "FrameScrollBar.h"

#include <algorithm>

#include <QWheelEvent>

CFrameScrollBar::CFrameScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent)
{
    // Keys reach the bar once it was clicked: Home and End go to the ends.
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, &CFrameScrollBar::OnAction);
    connect(this, &QAbstractSlider::sliderReleased, this,
            [this] { emit Scrolled(ScrollCode::ThumbPosition, sliderPosition()); });
}

bool CFrameScrollBar::Create(QWidget* parent, const QRect& rect)
{
    setParent(parent);
    setGeometry(rect);
    QScrollBar::setRange(0, kNativeMax);
    show();
    return true;
}

void CFrameScrollBar::SetRange(int32_t min, int32_t max, bool)
{
    m_min = min;
    m_max = max;
    m_span = max - min;
    m_scale = static_cast<double>(max - min) / kNativeMax;
}

int32_t CFrameScrollBar::SetPos(int32_t pos, bool)
{
    if (m_scale == 0.0)
        return 0;
    pos = std::clamp(pos, m_min, m_max);
    const int previous = sliderPosition();
    const int native = static_cast<int>((pos - m_min) / m_scale);
    m_settingPos = true;
    // Inside an action the slider applies the position itself when the
    // action returns; outside one the value is set directly.
    if (m_inAction)
        setSliderPosition(native);
    else
        setValue(native);
    m_settingPos = false;
    return static_cast<int32_t>(previous * m_scale) + m_min;
}

void CFrameScrollBar::GetRange(int32_t& min, int32_t& max) const
{
    min = m_min;
    max = m_max;
}

int32_t CFrameScrollBar::ToLogical(int nativePos) const
{
    return static_cast<int32_t>(nativePos * m_scale) + m_min;
}

void CFrameScrollBar::Enable(bool enable)
{
    setEnabled(enable);
    SetVisibleSpan(m_visibleSpan);
}

void CFrameScrollBar::SetVisibleSpan(uint32_t frames)
{
    m_visibleSpan = frames;
    // The thumb shows the visible share of the document; with nothing to
    // scroll it fills the whole groove.
    if (!isEnabled() || m_scale <= 0.0) {
        setPageStep(1 << 24);
        return;
    }
    const double native = frames / m_scale;
    setPageStep(static_cast<int>(std::clamp(native, 1.0, static_cast<double>(1 << 24))));
}

void CFrameScrollBar::OnAction(int action)
{
    if (m_settingPos)
        return;
    ScrollCode code;
    switch (action) {
    case SliderSingleStepSub: code = ScrollCode::LineLeft; break;
    case SliderSingleStepAdd: code = ScrollCode::LineRight; break;
    case SliderPageStepSub: code = ScrollCode::PageLeft; break;
    case SliderPageStepAdd: code = ScrollCode::PageRight; break;
    case SliderToMinimum: code = ScrollCode::Left; break;
    case SliderToMaximum: code = ScrollCode::Right; break;
    case SliderMove: code = ScrollCode::ThumbTrack; break;
    default: return;
    }
    // The slider has already moved by its own rule. Put it back; the view
    // decides where it goes and sets that with SetPos.
    const int nativePos = sliderPosition();
    m_inAction = true;
    setSliderPosition(value());
    emit Scrolled(code, nativePos);
    m_inAction = false;
}

void CFrameScrollBar::wheelEvent(QWheelEvent* event)
{
    // One notch scrolls three lines, as a wheel does elsewhere.
    const int steps = event->angleDelta().y() != 0 ? event->angleDelta().y() / 40 : event->angleDelta().x() / 40;
    for (int i = 0; i < std::abs(steps); ++i)
        triggerAction(steps > 0 ? SliderSingleStepSub : SliderSingleStepAdd);
    event->accept();
}
