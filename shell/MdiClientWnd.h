// The area that holds the document windows, on a background of
// RGB(70,140,130).
#pragma once

#include <QMdiArea>

class CMdiClientWnd : public QMdiArea {
    Q_OBJECT
public:
    static QColor BackgroundColor() { return QColor(70, 140, 130); }
    explicit CMdiClientWnd(QWidget* parent = nullptr);
};
