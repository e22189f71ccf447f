// The band that shows times: the play-head position (or, with the switch
// on, the time remaining), the total length, the selection's start and its
// length. The active view pushes milliseconds; -1 blanks a field; a setter
// given the value it had last does nothing. A time typed into the start or
// the length field, with Enter, asks for a new selection: the start typed
// with the length shown, or the start shown with the length typed.
#pragma once

#include <cstdint>
#include <functional>

#include <QWidget>

#include "InfoBarSink.h"

class CTimeField;
class CValueField;
class QPushButton;

class CInfoBar : public QWidget, public CInfoBarSink {
    Q_OBJECT
public:
    enum : int {
        IDD = 26657,
        IDC_TOTAL = 1008,
        IDC_SELSTART = 1010,
        IDC_SELLENGTH = 1011,
        IDC_POSITION = 1012,
        IDC_REMAINING = 1017,
    };

    explicit CInfoBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return minimumSize(); }

    void SetPosition(int32_t ms) override;
    void SetTotal(int32_t ms) override;
    void SetSelStart(int32_t ms) override;
    void SetSelLength(int32_t ms) override;

    // The remaining-time switch was clicked.
    void OnRemainingSwitch();
    bool IsRemainingTime() const { return m_remaining; }
    QString FieldText(int id) const;
    QPushButton* RemainingSwitch() const { return m_switch; }

    // Selects from `startMs` for `lengthMs` in the active window and gives
    // it the keyboard; false when no frame plays at `startMs`.
    using SelectRequest = std::function<bool(uint64_t startMs, uint64_t lengthMs)>;
    void SetSelectRequest(SelectRequest request) { m_selectRequest = std::move(request); }

private:
    CValueField* Field(int id) const;
    CTimeField* TimeField(int id) const;
    static void ShowTime(CValueField* field, int32_t ms);
    void OnTimeEntered(CTimeField* field, const QString& text);

    bool m_remaining = false;
    int32_t m_selStart = -1;
    int32_t m_selLength = -1;
    int32_t m_position = -1;
    int32_t m_total = -1;
    QPushButton* m_switch;
    SelectRequest m_selectRequest;
};
