// What a document asks of the views that show it. The Qt view implements
// this; tests use a recording view.
#pragma once

#include <cstdint>

class CDocView {
public:
    virtual ~CDocView() = default;
    // Horizontal scale of the view.
    virtual double GetPixelsPerFrame() const = 0;
    virtual void SetPlayHead(uint32_t frame) = 0;
    virtual void EnsurePlayHeadVisible() = 0;
    // Called from the playback side; the view hands these to its own thread.
    virtual void AdvancePlayHead(uint32_t frames) = 0;
    virtual void PlaybackFinished() = 0;
    virtual bool GetLoopMode() const = 0;
    // The document changed; redraw from its accessors.
    virtual void OnUpdate() = 0;
    // The document's markers changed: added, removed, renamed, moved or
    // dropped by an edit, put back by Undo, or read from the file. Views
    // that show markers read them again through the document's accessors.
    virtual void OnMarkersChanged() {}
};
