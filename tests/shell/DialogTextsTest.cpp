// Every dialog of the window shows its texts whole, in English and German:
// no label, button or box title narrower than its text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QProgressDialog>
#include <QTimer>

#include <functional>

#include "AppRig.h"
#include "CommandIds.h"
#include "ShellTestUtil.h"

namespace {

// What of `dialog` is cut, one line per control; `checked` counts the texts
// looked at.
QStringList CutTexts(QWidget& dialog, int& checked)
{
    QStringList cut;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        if (!w->isVisible())
            continue;
        QString text;
        bool fits = true;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            text = label->text();
            if (label->wordWrap() || text.isEmpty() || Qt::mightBeRichText(text))
                continue;
            text.remove(QLatin1Char('&'));
            fits = label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width();
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            text = button->text();
            fits = text.isEmpty() || button->width() >= button->minimumSizeHint().width();
        } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
            text = box->title();
            fits = text.isEmpty() || box->width() >= box->minimumSizeHint().width();
        }
        if (text.isEmpty())
            continue;
        ++checked;
        if (!fits)
            cut << text;
    }
    return cut;
}

TEST(DialogTexts, EveryDialogShowsItsTextsWhole)
{
    const int commands[] = {ID_CONFIGURATION, ID_APP_ABOUT,       ID_FILE_EXPORT_TRACKS, ID_MARKER_AT_SILENCES,
                            ID_LEVEL_MEASURE, ID_LEVEL_NORMALISE, ID_LEVEL_GAIN};
    for (const QLocale& locale : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        AppRig rig({QString::fromStdString(Fixture("mpeg1-l3-44100-joint-128k.mp3"))}, locale);
        ASSERT_TRUE(rig.started);
        // The about box is one picture; the others hold about 20 texts.
        int checked = 0;
        for (int id : commands) {
            SCOPED_TRACE(locale.name().toStdString() + ", command " + std::to_string(id));
            ASSERT_TRUE(rig.Commands().IsEnabled(id));
            bool seen = false;
            // Some commands measure before their dialog comes up, letting
            // events run meanwhile: wait for a dialog that is not a progress
            // dialog. The looks still pending end with `guard`.
            QObject guard;
            std::function<void()> look = [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                if (!dialog || qobject_cast<QProgressDialog*>(dialog)) {
                    QTimer::singleShot(20, &guard, look);
                    return;
                }
                seen = true;
                const QStringList cut = CutTexts(*dialog, checked);
                EXPECT_TRUE(cut.isEmpty()) << dialog->windowTitle().toStdString() << ": cut: "
                                           << cut.join(QStringLiteral(" | ")).toStdString();
                dialog->reject();
            };
            QTimer::singleShot(0, &guard, look);
            EXPECT_TRUE(rig.Commands().Execute(id));
            EXPECT_TRUE(seen);
        }
        EXPECT_GE(checked, 15) << "the dialogs' texts were looked at";
    }
}

} // namespace
