// Recording stand-ins for the user-visible services and the view.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "DocView.h"
#include "UserServices.h"

// Plays the user services and their progress display in one object: calls land in public counters
// and lists for the test to read afterwards. Progress() hands out the object itself, so progress
// calls reach the same fields. Control runs the other way through answers and now, which the test
// sets before the call it wants to steer. The view class works likewise for a document's view
// calls, with pixelsPerFrame as its input.
class CRecordingServices : public CUserServices, public CProgressDisplay {
public:
    struct Message {
        std::string text;
        MessageIcon icon;
    };
    std::vector<Message> messages;
    // Returns to 0 once every Begin has had its End, while waitCalls keeps the total.
    int waitDepth = 0;
    int waitCalls = 0;
    std::vector<std::string> progressTitles;
    std::vector<int32_t> progressPositions;
    std::string lastElapsed, lastRemaining;
    int32_t progressLow = 0, progressHigh = 0;
    bool progressShown = false;
    int64_t now = 1000;
    int uiRuns = 0;
    std::vector<std::string> recent;
    // Answers to the next questions, in order; Ok once they run out.
    std::deque<MessageAnswer> answers;

    MessageAnswer MessageBox(const std::string& text, MessageIcon icon, MessageButtons) override
    {
        messages.push_back({text, icon});
        // Tested first because front() on an empty deque is undefined. The buttons are ignored, so
        // a plain notice uses up a queued answer too.
        if (answers.empty())
            return MessageAnswer::Ok;
        const MessageAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void BeginWaitCursor() override
    {
        ++waitDepth;
        ++waitCalls;
    }
    void EndWaitCursor() override { --waitDepth; }
    CProgressDisplay& Progress() override { return *this; }
    int64_t NowSeconds() override { return now; }
    void LetUserInterfaceRun(uint32_t) override { ++uiRuns; }
    void AddToRecentFiles(const std::string& path) override { recent.push_back(path); }

    void ShowProgress(const std::string& title, int32_t low, int32_t high) override
    {
        progressTitles.push_back(title);
        progressLow = low;
        progressHigh = high;
        progressShown = true;
    }
    void SetProgress(int32_t position, const std::string& elapsed, const std::string& remaining) override
    {
        progressPositions.push_back(position);
        lastElapsed = elapsed;
        lastRemaining = remaining;
    }
    // Only the flag changes; titles, positions and range stay readable after the display is gone.
    void HideProgress() override { progressShown = false; }
};

class CRecordingView : public CDocView {
public:
    double pixelsPerFrame = 1.0;
    std::vector<uint32_t> playHeads;
    int ensureVisible = 0;
    int updates = 0;
    int markerUpdates = 0;
    double GetPixelsPerFrame() const override { return pixelsPerFrame; }
    void SetPlayHead(uint32_t frame) override { playHeads.push_back(frame); }
    void EnsurePlayHeadVisible() override { ++ensureVisible; }
    void AdvancePlayHead(uint32_t) override {}
    void PlaybackFinished() override {}
    bool GetLoopMode() const override { return false; }
    void OnUpdate() override { ++updates; }
    void OnMarkersChanged() override { ++markerUpdates; }
};
