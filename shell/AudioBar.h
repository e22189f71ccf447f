// The band that shows the MPEG format of the frame under the play head:
// version, layer, channel mode, bitrate and sample rate. The active view
// pushes the values; a setter given the value it had last does nothing.
#pragma once

#include <cstdint>

#include <QWidget>

#include "AudioBarSink.h"

class CValueField;

class CAudioBar : public QWidget, public CAudioBarSink {
    Q_OBJECT
public:
    enum : int {
        IDD = 26656,
        IDC_BITRATE = 1004,
        IDC_SAMPLERATE = 1005,
        IDC_LAYER = 1006,
        IDC_MODE = 1007,
        IDC_VERSION = 1009,
    };

    explicit CAudioBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return minimumSize(); }

    void SetMode(int32_t mode) override;
    void SetSampleRate(int32_t hz) override;
    void SetBitrate(int16_t kbps) override;
    void SetLayer(int16_t layerCode) override;

    // The text of a value field, by control id.
    QString FieldText(int id) const;

private:
    CValueField* Field(int id) const;
    // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono; empty otherwise.
    static QString ModeText(int32_t mode);

    int32_t m_mode = -1;
    int32_t m_sampleRate = -1;
    int16_t m_bitrate = -1;
    int16_t m_layer = -1;
};
