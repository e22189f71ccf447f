/*
 * Sets up the document area, whose scroll bars appear once windows outgrow it.
 */
#include "MdiClientWnd.h"

CMdiClientWnd::CMdiClientWnd(QWidget* parent) : QMdiArea(parent)
{
    setObjectName(QStringLiteral("MdiClient"));
    setBackground(BackgroundColor());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}
