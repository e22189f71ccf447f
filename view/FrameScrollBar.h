// The view's horizontal scroll bar. Frame positions are 32-bit, so the bar
// keeps its own range fixed at 0..32767 and maps a logical range of frames
// onto it; every user action on the bar is reported as a scroll code with
// the bar's position, and the view decides where the bar goes.
#pragma once

#include <cstdint>

#include <QScrollBar>

enum class ScrollCode { LineLeft, LineRight, PageLeft, PageRight, ThumbPosition, ThumbTrack, Left, Right, EndScroll };

class CFrameScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int kNativeMax = 32767;

    explicit CFrameScrollBar(QWidget* parent = nullptr);

    bool Create(QWidget* parent, const QRect& rect);
    // Stores the logical range; the bar itself keeps 0..32767.
    void SetRange(int32_t min, int32_t max, bool redraw = true);
    // Returns the previous position, converted back to logical.
    int32_t SetPos(int32_t pos, bool redraw = true);
    void GetRange(int32_t& min, int32_t& max) const;
    int32_t ToLogical(int nativePos) const;
    void Enable(bool enable);
    // Sizes the thumb for this many frames in view; only its look.
    void SetVisibleSpan(uint32_t frames);

    double Scale() const { return m_scale; }

signals:
    void Scrolled(ScrollCode code, int nativePos);

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnAction(int action);

    double m_scale = 1.0;
    uint32_t m_visibleSpan = 0;
    int32_t m_span = 0;
    int32_t m_min = 0;
    int32_t m_max = 0;
    bool m_inAction = false;
    bool m_settingPos = false;
};
