// The View menu's waveform choices, for every window at once.
#include "ChildFrame.h"
#include "CommandIds.h"
#include "MainFrame.h"
#include "MireltaApp.h"
#include "QtProfile.h"

namespace {

constexpr const char* kSettings = "Settings";
constexpr const char* kWaveformKey = "Waveform";
constexpr const char* kLogScaleKey = "WaveformLogScale";
constexpr const char* kOverviewKey = "Overview";

// The waveform and level bars commands share kWaveformKey through the default case, as they are
// the two values of one setting.
const char* KeyOf(int commandId)
{
    switch (commandId) {
    case ID_VIEW_LOG_SCALE: return kLogScaleKey;
    case ID_VIEW_OVERVIEW: return kOverviewKey;
    default: return kWaveformKey;
    }
}

} // namespace

bool CMainFrame::IsWaveDisplay(int commandId) const
{
    // The overview is on until the user turns it off; the other settings start at 0, so level bars
    // show first.
    const bool on = m_app.Profile().GetInt(kSettings, KeyOf(commandId), commandId == ID_VIEW_OVERVIEW ? 1 : 0) != 0;
    return commandId == ID_VIEW_LEVEL_BARS ? !on : on;
}

// Log scale and overview are switches that flip, while waveform and level bars each set a fixed
// value, so choosing one twice changes nothing.
void CMainFrame::SetWaveDisplay(int commandId)
{
    bool on = true;
    if (commandId == ID_VIEW_LOG_SCALE || commandId == ID_VIEW_OVERVIEW)
        on = !IsWaveDisplay(commandId);
    else if (commandId == ID_VIEW_LEVEL_BARS)
        on = false;
    // Must come before the loop, because ApplyWaveDisplay reads the settings back from the
    // profile.
    m_app.Profile().WriteInt(kSettings, KeyOf(commandId), on ? 1 : 0);
    for (CChildFrame* child : Children())
        ApplyWaveDisplay(child);
    UpdateCommandStates();
}

void CMainFrame::ApplyWaveDisplay(CChildFrame* child) const
{
    child->ShowWaveDisplay(IsWaveDisplay(ID_VIEW_WAVEFORM), IsWaveDisplay(ID_VIEW_LOG_SCALE),
                           IsWaveDisplay(ID_VIEW_OVERVIEW));
}
