// Cue points and markers: named positions that travel with the frames.
#include <algorithm>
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
    if (InsertMarker(position, type, ""))
        return true;
    m_services.MessageBox(EnglishString(IDS_MARKER_LIMIT), MessageIcon::Warning, MessageButtons::Ok);
    return false;
}

// Files are read with at most kMaxMarkers markers: one more would be lost
// on the next open, so the list never grows past it.
bool CMireltaDoc::InsertMarker(uint32_t position, int16_t type, const std::string& name)
{
    if (m_markers.size() >= kMaxMarkers)
        return false;
    MarkerRecord m{};
    m.position = position;
    m.type = type;
    m.number = FreeMarkerNumber(type);
    char numbered[kMarkerNameBytes];
    std::snprintf(numbered, sizeof numbered, NamePattern(type), static_cast<int>(m.number));
    SetMarkerName(m, name.empty() ? numbered : name.c_str());
    PushMarkerStep();
    m_markers.push_back(m);
    MarkersChanged();
    return true;
}

// The lowest number, from 0, that no marker of this type has; the list
// holds at most kMaxMarkers, so the number fits its 16 bits.
int16_t CMireltaDoc::FreeMarkerNumber(int16_t type) const
{
    std::vector<bool> taken(m_markers.size() + 1, false);
    for (const MarkerRecord& m : m_markers)
        if (m.type == type && m.number >= 0 && static_cast<size_t>(m.number) < taken.size())
            taken[static_cast<size_t>(m.number)] = true;
    return static_cast<int16_t>(std::find(taken.begin(), taken.end(), false) - taken.begin());
}

// After a change of the list, whose undo step was filed before it.
void CMireltaDoc::MarkersChanged()
{
    SetModifiedFlag();
    UpdateAllViewsMarkers();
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
    MarkerRecord taken;
    TakeMarkerNear(position, taken);
}

int CMireltaDoc::TakeMarkerNear(uint32_t position, MarkerRecord& taken)
{
    const int i = FindMarkerNear(position);
    if (i < 0)
        return -1;
    taken = m_markers[static_cast<size_t>(i)];
    PushMarkerStep();
    m_markers.erase(m_markers.begin() + i);
    MarkersChanged();
    return i;
}

bool CMireltaDoc::PutMarker(int index, MarkerRecord marker, uint32_t position)
{
    if (m_markers.size() >= kMaxMarkers)
        return false;
    // A marker of its type made since it was taken out may have its number.
    const bool numberTaken = std::any_of(m_markers.begin(), m_markers.end(), [&](const MarkerRecord& m) {
        return m.type == marker.type && m.number == marker.number;
    });
    if (numberTaken)
        marker.number = FreeMarkerNumber(marker.type);
    marker.position = position;
    const auto at = static_cast<size_t>(std::clamp(index, 0, GetMarkerCount()));
    PushMarkerStep();
    m_markers.insert(m_markers.begin() + static_cast<std::ptrdiff_t>(at), marker);
    MarkersChanged();
    return true;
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
