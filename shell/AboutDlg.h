// The about box (Help > About...): the title picture, its client area
// exactly the picture's size whatever the font, with the version line over
// it: the program's name, tab, the version, " / " and the commit it was
// built from, tab, the build date as the user's language writes a date
// ("December 5, 2026", "5. Dezember 2026").
#pragma once

#include <QDialog>
#include <QLocale>
#include <QString>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 26658 };
    explicit CAboutDlg(QWidget* parent = nullptr);

    const QString& VersionLine() const { return m_version; }
    static QString MakeVersionLine(const QString& appName, const QLocale& locale = QLocale());
    // The compiler's date ("Dec  5 2026") in the locale's long form without
    // the day of the week.
    static QString BuildDate(const char* compilerDate, const QLocale& locale);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_version;
};
