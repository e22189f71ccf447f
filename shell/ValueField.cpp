/*
 * Sets up a label as a field and passes on only a text that differs.
 */
#include "ValueField.h"

#include "BarColors.h"

CValueField::CValueField(int id, QWidget* parent) : QLabel(parent), m_id(id)
{
    setObjectName(QStringLiteral("field%1").arg(id));
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Has Qt fill the label with the Window colour set below.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, BarColors::Field());
    setPalette(p);
}

void CValueField::SetText(const QString& text)
{
    if (text != this->text())
        setText(text);
}
