// The time ruler: a strip lined up column for column with a view's wave
// area, with ticks at round times of playing time and their labels. A tick
// stands in the column of the frame that plays at its time, at the place
// inside the frame's bar that the time reaches. A click puts the play head
// on the frame under the pointer; while playing, playback goes on from there.
#pragma once

#include <cstdint>
#include <string>

#include <QWidget>

class CMireltaView;
class QPainter;

class CTimeRuler : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 20;

    CTimeRuler(CMireltaView* view, QWidget* parent);

    // The labelled step and the unlabelled one between, in milliseconds,
    // for the view's present zoom and the ruler's width.
    uint64_t LabelStepMs() const;
    uint64_t TickStepMs() const;
    // The column (0 = the first of the wave area) where the tick of `ms`
    // stands; `ms` below the document's length.
    double ColumnOfTime(uint64_t ms) const;
    // "1:23", "1:23.5", "1:02:03": as much of h:mm:ss.mmm as a step of
    // `stepMs` needs, without leading zeros that say nothing.
    static std::string Label(uint64_t ms, uint64_t stepMs);

    // Draws the ruler of `view` into `rect` of a painter, `scale` times as
    // wide (printing draws bars twice as wide).
    static void Draw(QPainter& painter, const CMireltaView& view, const QRect& rect, int scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    CMireltaView* m_view;
};
