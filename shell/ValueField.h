// A value field of the information bars: a sunken, centred text on a light
// ground, known by its control id. Setting the text it already shows
// repaints nothing.
#pragma once

#include <QLabel>

class CValueField : public QLabel {
    Q_OBJECT
public:
    CValueField(int id, QWidget* parent);
    int Id() const { return m_id; }
    void SetText(const QString& text);

private:
    int m_id;
};
