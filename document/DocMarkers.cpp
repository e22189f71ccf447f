// Cue points and markers: named positions that travel with the frames.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "MireltaDoc.h"
#include "Strings.h"

namespace {

constexpr int kNearPixels = 5;

const char* NamePattern(int16_t type)
{
    switch (type) {
    case MARKER_CUE_IN: return "Cue in %i";
    case MARKER_CUE_OUT: return "Cue out %i";
    default: return "Marker %i";
    }
}

} // namespace

bool CMireltaDoc::AddMarker(uint32_t position, int16_t type)
{
    // Files are read with at most this many markers: one more would be
    // lost on the next open.
    if (m_markers.size() >= kMaxMarkers) {
        m_services.MessageBox(EnglishString(IDS_MARKER_LIMIT), MessageIcon::Warning, MessageButtons::Ok);
        return false;
    }
    MarkerRecord m{};
    m.position = position;
    m.type = type;
    // Numbers are 16-bit: the 32769th marker is numbered -32768.
    m.number = static_cast<int16_t>(static_cast<uint16_t>(m_markers.size()));
    char name[kMarkerNameBytes];
    std::snprintf(name, sizeof name, NamePattern(type), static_cast<int>(m.number));
    SetMarkerName(m, name);
    PushMarkerStep();
    m_markers.push_back(m);
    SetModifiedFlag();
    UpdateAllViewsMarkers();
    return true;
}

void CMireltaDoc::AddMarkersAsOneStep(const std::vector<uint32_t>& positions)
{
    if (positions.empty())
        return;
    BeginMarkerStep();
    for (uint32_t p : positions)
        AddMarker(p, MARKER_PLAIN);
    EndMarkerStep();
}

void CMireltaDoc::BeginMarkerStep()
{
    m_markerStep = MarkerStep::Open;
}

void CMireltaDoc::EndMarkerStep()
{
    m_markerStep = MarkerStep::None;
}

// A step of the marker list alone: Undo puts the list back as it was.
void CMireltaDoc::PushMarkerStep(int renamed)
{
    if (m_markerStep == MarkerStep::Filed)
        return;
    // Typing a name renames the marker once per key: one step for them all.
    if (m_markerStep == MarkerStep::None && renamed >= 0 && renamed == m_renamed && m_state == m_renamedState)
        return;
    if (m_markerStep == MarkerStep::Open)
        m_markerStep = MarkerStep::Filed;
    PushUndo(UNDO_MARKERS, 0, 0);
}

int CMireltaDoc::FindMarkerNear(uint32_t position) const
{
    // Without a view (the command line) one frame counts as one pixel.
    const CDocView* view = GetFirstView();
    const double scale = view ? view->GetPixelsPerFrame() : 1.0;
    int best = -1;
    int64_t bestDistance = kNearPixels;
    for (size_t i = 0; i < m_markers.size(); ++i) {
        const uint32_t p = m_markers[i].position;
        const uint32_t frames = p > position ? p - position : position - p;
        const auto pixels = static_cast<int64_t>(std::trunc(frames * scale));
        if (pixels < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = pixels;
        }
    }
    return best;
}

void CMireltaDoc::RemoveMarkerNear(uint32_t position)
{
    const int i = FindMarkerNear(position);
    if (i < 0)
        return;
    PushMarkerStep();
    m_markers.erase(m_markers.begin() + i);
    SetModifiedFlag();
    UpdateAllViewsMarkers();
}

void CMireltaDoc::GotoMarker(int index)
{
    CDocView* view = GetFirstView();
    if (index < 0 || index >= GetMarkerCount() || !view)
        return;
    view->SetPlayHead(m_markers[static_cast<size_t>(index)].position);
    view->EnsurePlayHeadVisible();
}

void CMireltaDoc::RenameMarker(int index, const std::string& name)
{
    if (index < 0 || index >= GetMarkerCount())
        return;
    MarkerRecord renamed = m_markers[static_cast<size_t>(index)];
    SetMarkerName(renamed, name.c_str());
    if (std::strncmp(renamed.name, m_markers[static_cast<size_t>(index)].name, kMarkerNameBytes) == 0)
        return;
    PushMarkerStep(index);
    m_markers[static_cast<size_t>(index)] = renamed;
    SetModifiedFlag();
    m_renamed = index;
    m_renamedState = m_state;
    UpdateAllViewsMarkers();
}

void CMireltaDoc::UpdateAllViewsMarkers()
{
    for (CDocView* view : GetViews())
        view->OnMarkersChanged();
}

std::string CMireltaDoc::GetMarkerName(int index) const
{
    return index >= 0 && index < GetMarkerCount() ? m_markers[static_cast<size_t>(index)].name : "";
}

uint32_t CMireltaDoc::GetMarkerPosition(int index) const
{
    return index >= 0 && index < GetMarkerCount() ? m_markers[static_cast<size_t>(index)].position : 0;
}

int16_t CMireltaDoc::GetMarkerType(int index) const
{
    return index >= 0 && index < GetMarkerCount() ? m_markers[static_cast<size_t>(index)].type
                                                   : static_cast<int16_t>(MARKER_PLAIN);
}
