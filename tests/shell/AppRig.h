// The whole editor in the test's process: the application with its main
// window on the offscreen platform, message boxes answered by the test.
#pragma once

#include <functional>
#include <memory>

#include <QApplication>
#include <QLocale>
#include <QStringList>

#include "ChildFrame.h"
#include "CommandManager.h"
#include "MainFrame.h"
#include "MireltaApp.h"
#include "MireltaDoc.h"
#include "QtProfile.h"
#include "QtPrinters.h"
#include "ViewColors.h"

struct AppRig {
    std::unique_ptr<CMireltaApp> app;
    QStringList messages;
    MessageAnswer answer = MessageAnswer::Ok;
    // Runs while a message is up, before it is answered.
    std::function<void(const QString&)> whileMessage;
    bool started = false;

    // `output`: the audio output documents play through (SDL2's if none).
    explicit AppRig(const QStringList& arguments = {},
                    const QLocale& locale = QLocale(QLocale::English, QLocale::UnitedStates),
                    CWaveOut* output = nullptr)
    {
        // Every rig starts from an empty profile.
        CQtProfile().RemoveAll();
        g_viewColors = ViewColors{};
        app = std::make_unique<CMireltaApp>();
        app->SetMessageHook([this](const QString& text, MessageIcon, MessageButtons) {
            messages << text;
            if (whileMessage)
                whileMessage(text);
            return answer;
        });
        app->SetWaveOut(output);
        started = app->InitInstance(arguments, locale);
        if (started) {
            Frame().resize(1200, 800);
            Settle();
        }
    }
    ~AppRig()
    {
        app.reset();
        Settle();
    }

    // Runs what the event loop would: queued calls, paints, and the
    // deletion of closed windows, which a test outside any event loop must
    // ask for.
    static void Settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    CMainFrame& Frame() const { return *app->MainFrame(); }
    CCommandManager& Commands() const { return Frame().Commands(); }
    CMireltaView* View() const { return Frame().ActiveView(); }
    size_t DocumentCount() const
    {
        size_t n = 0;
        for (const auto& doc : app->Documents())
            n += doc->GetViews().empty() ? 0 : 1;
        return n;
    }
};
