// What the active view pushes into the bar that shows the MPEG format of the
// frame under the play head. -1 blanks a field.
#pragma once

#include <cstdint>

class CAudioBarSink {
public:
    virtual ~CAudioBarSink() = default;
    virtual void SetMode(int32_t mode) = 0;
    virtual void SetSampleRate(int32_t hz) = 0;
    virtual void SetBitrate(int16_t kbps) = 0;
    virtual void SetLayer(int16_t layerCode) = 0;
};
