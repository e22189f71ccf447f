// The logo band: the program's name painted on the bars' colour, centred in
// the band.
#pragma once

#include <QWidget>

class CLogoBar : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 264, IDC_LOGO = 1038 };
    static constexpr int kLogoWidth = 195;
    static constexpr int kLogoHeight = 20;

    explicit CLogoBar(QWidget* parent = nullptr);
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
