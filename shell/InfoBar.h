// The band that shows times: the play-head position (or, with the switch
// on, the time remaining), the total length, the selection's start and its
// length. The active view pushes milliseconds; -1 blanks a field; a setter
// given the value it had last does nothing.
#pragma once

#include <cstdint>

#include <QWidget>

#include "InfoBarSink.h"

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

private:
    CValueField* Field(int id) const;
    static void ShowTime(CValueField* field, int32_t ms);

    bool m_remaining = false;
    int32_t m_selStart = -1;
    int32_t m_selLength = -1;
    int32_t m_position = -1;
    int32_t m_total = -1;
    QPushButton* m_switch;
};
