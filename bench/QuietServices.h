// No user in front of a benchmark: every service does nothing, every
// question is answered Ok.
#pragma once

#include <cstdint>
#include <string>

#include "UserServices.h"

class CQuietServices : public CUserServices, public CProgressDisplay {
public:
    MessageAnswer MessageBox(const std::string&, MessageIcon, MessageButtons) override { return MessageAnswer::Ok; }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    CProgressDisplay& Progress() override { return *this; }
    int64_t NowSeconds() override { return 0; }
    void LetUserInterfaceRun(uint32_t) override {}
    void AddToRecentFiles(const std::string&) override {}
    void ShowProgress(const std::string&, int32_t, int32_t) override {}
    void SetProgress(int32_t, const std::string&, const std::string&) override {}
    void HideProgress() override {}
};
