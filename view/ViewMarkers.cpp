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

void CMireltaView::DrawMarkerLines(CViewDC& dc, const std::vector<Cell>& cells, int h)
{
    if (cells.empty())
        return;
    const uint32_t lo = cells.front().frame;
    const uint32_t hi = cells.back().frame + cells.back().frames - 1;
    const int scale = dc.IsPrinting() ? 2 : 1;
    for (const MarkerRecord& m : m_doc.GetMarkers()) {
        if (m.position < lo || m.position > hi)
            continue;
        const QBrush brush(MarkerColor(m.type));
        const int x = kLeftMargin + (XOfFrame(m.position) - kLeftMargin) * scale;
        for (int y = 0; y < h; y += (kDash + kGap) * scale)
            dc.FillRect(x, y, x + scale, std::min(y + kDash * scale, h), brush);
    }
}
