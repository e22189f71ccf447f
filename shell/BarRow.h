// Places the controls of an information bar left to right at their places in
// dialog units. Where a text is wider than its place (another font, another
// language, a long value), the control grows to fit it and everything placed
// after it moves right by as much, so no text is cut.
#pragma once

#include <QStringList>

#include "DialogUnits.h"

class QLabel;
class QLineEdit;
class QWidget;

class CBarRow {
public:
    explicit CBarRow(const CDialogUnits& du) : m_du(du) {}

    // `widest`: the texts the control may show; its own text if empty.
    void Place(QLabel* control, int x, int y, int width, int height, const QStringList& widest = {});
    // A field the user types into, wide enough for each of `widest`.
    void Place(QLineEdit* control, int x, int y, int width, int height, const QStringList& widest);
    // A centred label of `bar` showing `text`, placed as above.
    void AddLabel(QWidget* bar, const QString& text, int x, int y, int width, int height);
    // A bar `width` units wide in its own layout, widened by what the texts took.
    int BarWidth(int width) const { return m_du.X(width) + m_shift; }

private:
    // Puts `control` at `place`, moved by what earlier controls grew, and
    // widens it to `need` pixels where it is narrower.
    void Fit(QWidget* control, QRect place, int need);

    const CDialogUnits& m_du;
    int m_shift = 0;
};
