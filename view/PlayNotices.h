// Hands the document's playback notifications (play head moved one frame,
// play head jumped, play ended) from the playback thread to the thread of
// the view. The playback thread only appends to a short queue under a lock
// that the view's thread holds just as briefly, and rings an event counter
// when the queue was empty; it never waits for the view's thread, so a
// window that is busy or stalled never holds up the sound. The view's
// thread takes the notices one at a time, in the order they came, from its
// event loop.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>

#include <QObject>

class QSocketNotifier;

class CPlayNotices : public QObject {
    Q_OBJECT
public:
    enum class Kind { Advance, Jump, Finished };
    struct Notice {
        Kind kind;
        uint32_t frame;       // Advance: frames played; Jump: the new play head
        uint32_t generation;  // the receiver's play number when it was sent
    };
    using Handler = std::function<void(const Notice&)>;

    explicit CPlayNotices(Handler handler, QObject* parent = nullptr);
    ~CPlayNotices() override;

    // Any thread.
    void Post(const Notice& notice);
    // The view's thread: hands every waiting notice to the handler.
    void Deliver();

private:
    Handler m_handler;
    int m_counter = -1;  // eventfd that wakes the view's event loop
    QSocketNotifier* m_notifier = nullptr;
    std::mutex m_mutex;
    std::deque<Notice> m_queue;
};
