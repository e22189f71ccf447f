#include "WaveThread.h"

#include "MpegPlayer.h"

// The thread keeps the default priority. Raising a thread's priority again
// after lowering it needs rights a desktop user does not have, and the time
// critical copying to the sound system happens on the output's own thread;
// this one only has to stay a few buffers ahead.
bool CWaveThread::Start()
{
    if (m_running)
        return true;
    m_running = pthread_create(&m_thread, nullptr, &CWaveThread::Main, this) == 0;
    return m_running;
}

void CWaveThread::Quit()
{
    if (!m_running)
        return;
    Post(Kind::Quit, nullptr);
    pthread_join(m_thread, nullptr);
    m_running = false;
}

void CWaveThread::OnWaveDone(WaveHeader* header)
{
    Post(Kind::BufferDone, header);
}

void CWaveThread::PostPlayEnded()
{
    Post(Kind::PlayEnded, nullptr);
}

void CWaveThread::Post(Kind kind, WaveHeader* header)
{
    {
        std::unique_lock lock(m_mutex);
        // Never full in practice: a player has at most kPlayerBuffers
        // buffers out, and each comes back once.
        m_wake.wait(lock, [this] { return m_count < kQueueSize; });
        m_queue[(m_head + m_count) % kQueueSize] = {kind, header};
        ++m_count;
    }
    m_wake.notify_all();
}

void* CWaveThread::Main(void* self)
{
    static_cast<CWaveThread*>(self)->Run();
    return nullptr;
}

void CWaveThread::Run()
{
    for (;;) {
        Message message;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_count > 0; });
            message = m_queue[m_head];
            m_head = (m_head + 1) % kQueueSize;
            --m_count;
        }
        m_wake.notify_all();
        if (message.kind == Kind::Quit)
            return;
        PreTranslateMessage(message);
    }
}

void CWaveThread::PreTranslateMessage(const Message& message)
{
    if (message.kind == Kind::BufferDone)
        m_player.BufferDone(message.header);
    else
        m_player.PlayEnded();
}
