// What the active view pushes into the bar that shows times, in whole
// milliseconds. -1 blanks a field.
#pragma once

#include <cstdint>

class CInfoBarSink {
public:
    virtual ~CInfoBarSink() = default;
    virtual void SetPosition(int32_t ms) = 0;
    virtual void SetTotal(int32_t ms) = 0;
    virtual void SetSelStart(int32_t ms) = 0;
    virtual void SetSelLength(int32_t ms) = 0;
};
