/*
 * Pairs a mutex-guarded deque with a non-blocking eventfd that a QSocketNotifier watches. Post
 * appends and rings; the event loop then calls Deliver, which clears the counter before it drains
 * the queue. In the reverse order, a ring that came between the two steps would be wiped and its
 * notice left waiting.
 */
#include "PlayNotices.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>

CPlayNotices::CPlayNotices(Handler handler, QObject* parent) : QObject(parent), m_handler(std::move(handler))
{
    m_counter = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_counter < 0)
        return;
    m_notifier = new QSocketNotifier(m_counter, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &CPlayNotices::Deliver);
}

CPlayNotices::~CPlayNotices()
{
    // The notifier goes first, while the descriptor it watches is still open.
    delete m_notifier;
    if (m_counter >= 0)
        close(m_counter);
}

void CPlayNotices::Post(const Notice& notice)
{
    bool wasEmpty = false;
    {
        std::lock_guard lock(m_mutex);
        wasEmpty = m_queue.empty();
        m_queue.push_back(notice);
    }
    // Only the first notice of a batch wakes the view; the rest are taken
    // with it. A full counter (2^64 - 2 rings) cannot happen.
    if (wasEmpty && m_counter >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(m_counter, &one, sizeof one);
    }
}

void CPlayNotices::Deliver()
{
    if (m_counter >= 0) {
        uint64_t rings = 0;
        [[maybe_unused]] const ssize_t n = read(m_counter, &rings, sizeof rings);
    }
    for (;;) {
        Notice notice;
        {
            // The lock is dropped before the handler runs, so the handler may itself call Post.
            std::lock_guard lock(m_mutex);
            if (m_queue.empty())
                return;
            notice = m_queue.front();
            m_queue.pop_front();
        }
        m_handler(notice);
    }
}
