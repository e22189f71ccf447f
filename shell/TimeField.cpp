#include "TimeField.h"

#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>

#include "BarColors.h"

CTimeField::CTimeField(int id, const QString& toolTip, QWidget* parent)
    : QLineEdit(parent), m_id(id), m_toolTip(toolTip)
{
    setObjectName(QStringLiteral("field%1").arg(id));
    setAlignment(Qt::AlignCenter);
    setTextMargins(0, 0, 0, 0);
    SetMarked(false);
    Show(QString());
}

void CTimeField::Show(const QString& text)
{
    m_shown = text;
    const bool editable = !text.isEmpty();
    setReadOnly(!editable);
    setFocusPolicy(editable ? Qt::ClickFocus : Qt::NoFocus);
    setToolTip(editable ? m_toolTip : QString());
    // Without a value nothing is left to type into.
    if (!editable && hasFocus())
        clearFocus();
    if (!editable || !isModified())
        PutBack();
}

void CTimeField::Refuse(const QString& why)
{
    m_refused = true;
    SetMarked(true);
    setToolTip(why);
    QToolTip::showText(mapToGlobal(QPoint(0, height())), why, this);
}

void CTimeField::PutBack()
{
    if (text() != m_shown)
        setText(m_shown);
    setModified(false);
    if (m_refused) {
        m_refused = false;
        SetMarked(false);
        setToolTip(m_shown.isEmpty() ? QString() : m_toolTip);
        QToolTip::hideText();
    }
}

void CTimeField::SetMarked(bool marked)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, marked ? BarColors::Refused() : BarColors::Field());
    setPalette(p);
}

bool CTimeField::event(QEvent* event)
{
    // Enter and Escape belong to the field while it has the keyboard, not to
    // the window's accelerators (Escape there clears the selection).
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CTimeField::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit Entered(text().trimmed());
        return;
    case Qt::Key_Escape:
        PutBack();
        selectAll();
        return;
    default:
        break;
    }
    const QString before = text();
    QLineEdit::keyPressEvent(event);
    // A changed text is a new try: the mark of the refused one goes.
    if (m_refused && text() != before) {
        m_refused = false;
        SetMarked(false);
        setToolTip(m_toolTip);
        QToolTip::hideText();
    }
}

void CTimeField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    m_selectOnPress = event->reason() == Qt::MouseFocusReason;
}

void CTimeField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    m_selectOnPress = false;
    // A menu or another window taking the keyboard for a moment leaves the
    // typing as it is; anything else ends it.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        PutBack();
}

void CTimeField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (m_selectOnPress) {
        m_selectOnPress = false;
        selectAll();
    }
}
