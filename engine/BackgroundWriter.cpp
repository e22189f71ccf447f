#include "BackgroundWriter.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

CBackgroundWriter::CBackgroundWriter(int fd) : m_fd(fd), m_thread([this] { Run(); }) {}

CBackgroundWriter::~CBackgroundWriter()
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        Idle(lock);
        m_stop = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

bool CBackgroundWriter::Idle(std::unique_lock<std::mutex>& lock)
{
    m_changed.wait(lock, [this] { return !m_busy; });
    if (m_error == 0)
        return true;
    errno = m_error;
    return false;
}

bool CBackgroundWriter::Put(std::vector<uint8_t>& bytes, uint64_t offset)
{
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!Idle(lock))
            return false;
        m_piece.swap(bytes);
        m_offset = offset;
        m_busy = true;
    }
    bytes.clear();
    m_changed.notify_all();
    return true;
}

bool CBackgroundWriter::Wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return Idle(lock);
}

void CBackgroundWriter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_busy || m_stop; });
        if (!m_busy)
            return;
        // The piece is this thread's until m_busy goes back to false.
        lock.unlock();
        int error = 0;
        for (size_t done = 0; done < m_piece.size();) {
            const ssize_t put = ::pwrite(m_fd, m_piece.data() + done, m_piece.size() - done,
                                         static_cast<off_t>(m_offset + done));
            if (put <= 0) {
                error = put < 0 ? errno : EIO;
                break;
            }
            done += static_cast<size_t>(put);
        }
        // Starts the piece's way to the disk now, on this thread, so that
        // the sync at the end of a save finds little left to do. A hint
        // only: the sync reports what fails.
        if (error == 0)
            ::sync_file_range(m_fd, static_cast<off_t>(m_offset), static_cast<off_t>(m_piece.size()),
                              SYNC_FILE_RANGE_WRITE);
        lock.lock();
        if (error != 0 && m_error == 0)
            m_error = error;
        m_busy = false;
        m_changed.notify_all();
    }
}
