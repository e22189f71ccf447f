// Edit > "Go to time...": a time typed as 83.5, 1:23.456 or 1:02:03.004
// moves the play head to the frame that plays then and scrolls it into
// view. A text that is no time, or a time past the end, is refused in the
// dialog and nothing moves.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class CMireltaView;

class CGoToTimeDlg : public QDialog {
    Q_OBJECT
public:
    CGoToTimeDlg(CMireltaView& view, QWidget* parent);

    // Shows the dialog; true when the play head moved.
    static bool Run(CMireltaView& view, QWidget* parent);

    void accept() override;

private:
    CMireltaView& m_view;
    QLineEdit* m_time;
    QLabel* m_problem;
};
