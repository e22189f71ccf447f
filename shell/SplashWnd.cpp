/*
 * Builds a frameless window round the title picture, paints it by hand and holds it for a set
 * time. ShowNow must come before Wait, which only runs the clock and the event loop and doesn't
 * show anything itself.
 */
#include "SplashWnd.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScreen>
#include <QThread>

#include "TitlePicture.h"

CSplashWnd::CSplashWnd() : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SplashWnd"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Two pixels on each side of the picture and four for the shadow: a picture 100 wide gives
    // 108, with the frame on 0 to 103 and the shadow on 104 to 107.
    const QSize size = CTitlePicture::Size() + QSize(8, 8);
    setFixedSize(size);
    // The two corners the shadow leaves out are not part of the window.
    QRegion shape(rect());
    shape -= QRegion(size.width() - 4, 0, 4, 4);
    shape -= QRegion(0, size.height() - 4, 4, 4);
    setMask(shape);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - rect().center());
    }
}

void CSplashWnd::ShowNow()
{
    show();
    raise();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

int CSplashWnd::WaitMilliseconds()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("MIRELTA_SPLASH_MS", &ok);
    // Zero means no wait; a negative or unreadable value gives the 1500.
    return ok && ms >= 0 ? ms : 1500;
}

void CSplashWnd::Wait()
{
    QElapsedTimer timer;
    timer.start();
    const int total = WaitMilliseconds();
    while (timer.elapsed() < total) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // processEvents() returns early when nothing is pending; the sleep keeps the loop from
        // using a whole processor.
        QThread::msleep(10);
    }
}

void CSplashWnd::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width(), h = height();
    // The frame: a black line round (0, 0)-(w-4, h-4), white inside it.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, w - 4, h - 4);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // One less than the white area, because the pen adds a pixel at the right and bottom.
    p.drawRect(0, 0, w - 5, h - 5);
    // The shadow, four pixels wide.
    const QColor shadow(64, 64, 64);
    p.fillRect(QRect(QPoint(w - 4, 4), QPoint(w - 1, h - 1)), shadow);
    p.fillRect(QRect(QPoint(4, h - 4), QPoint(w - 1, h - 1)), shadow);
    p.translate(2, 2);
    CTitlePicture::Paint(p);
}
