// What a view needs from the window that holds it: the two information bars,
// whether a document window is active, the clipboard, and a place to report
// that its selection, zoom or play state changed (so that command states are
// refreshed). The main frame implements it; tests use a recording host.
#pragma once

class CAudioBarSink;
class CInfoBarSink;
class CClipboard;
class CMireltaView;

class CViewHost {
public:
    virtual ~CViewHost() = default;
    virtual CAudioBarSink* GetAudioBar() = 0;
    virtual CInfoBarSink* GetInfoBar() = 0;
    virtual bool HasActiveChild() const = 0;
    virtual CClipboard& GetClipboard() = 0;
    virtual void OnViewStateChanged(CMireltaView* view) = 0;
};
