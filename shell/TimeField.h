// A field of the information bar that shows a time and takes one typed.
// It looks like the value fields (centred, light ground) and shows the value
// it is given whenever the user is not typing in it. Enter hands the typed
// text over; Escape, or leaving the field, puts back the value shown. A text
// that was refused stays, marked, with the reason as its tool tip, until it
// is changed or put back. Without a value the field is blank and read-only.
#pragma once

#include <QLineEdit>

class CTimeField : public QLineEdit {
    Q_OBJECT
public:
    CTimeField(int id, const QString& toolTip, QWidget* parent);
    int Id() const { return m_id; }
    // The value to show; empty: no value.
    void Show(const QString& text);
    // The text just entered was refused for the reason `why`.
    void Refuse(const QString& why);
    bool IsRefused() const { return m_refused; }
    // Ends the typing: the value given last shows again, unmarked.
    void PutBack();

signals:
    // Enter was pressed on `text`.
    void Entered(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetMarked(bool marked);

    int m_id;
    QString m_shown;
    QString m_toolTip;
    bool m_refused = false;
    // The press that brought the focus selects the whole text, so that
    // typing replaces it.
    bool m_selectOnPress = false;
};
