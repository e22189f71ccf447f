// The view's side of the markers: a dashed line through the wave area at
// each marker's frame, drawn with the bars so that printing and the view's
// picture have them too. The play head is drawn after the bars and stays
// on top; the dashes keep a plain marker apart from a play head of the same
// colour.
#include <algorithm>

#include "MarkerLook.h"
#include "MireltaDoc.h"
#include "MireltaView.h"
#include "ViewDC.h"

namespace {

constexpr int kDash = 4;  // pixels drawn, then kGap pixels left as they are
constexpr int kGap = 2;

} // namespace

void CMireltaView::OnMarkersChanged()
{
    InvalidateAll();
    emit MarkersChanged();
}

void CMireltaView::DrawMarkerLines(CViewDC& dc, uint32_t a, uint32_t b, uint32_t step, int barWidth, int h)
{
    if (b < a)
        return;
    // The last column drawn stands for frames lastStart..lastStart+step-1.
    const uint64_t lastStart = a + uint64_t{(b - a) / step} * step;
    const uint64_t hi = std::min<uint64_t>(lastStart + step - 1, m_lastFrame);
    const int x0 = XOfFrame(a);
    const int scale = dc.IsPrinting() ? 2 : 1;
    for (const MarkerRecord& m : m_doc.GetMarkers()) {
        if (m.position < a || m.position > hi)
            continue;
        const QBrush brush(MarkerColor(m.type));
        const int x = x0 + static_cast<int>((m.position - a) / step) * barWidth;
        for (int y = 0; y < h; y += (kDash + kGap) * scale)
            dc.FillRect(x, y, x + scale, std::min(y + kDash * scale, h), brush);
    }
}
