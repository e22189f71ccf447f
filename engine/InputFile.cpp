#include "InputFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kReadAheadBytes = 256 * 1024;

} // namespace

int OpenRegularFile(const std::string& path)
{
    // Without O_NONBLOCK a FIFO nobody writes to would block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::unique_ptr<CDiskFile> CDiskFile::OpenRead(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<CDiskFile>(new CDiskFile(fd));
}

std::unique_ptr<CDiskFile> CDiskFile::Create(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    std::unique_ptr<CDiskFile> file(new CDiskFile(fd));
    file->m_background = std::make_unique<CBackgroundWriter>(fd);
    return file;
}

CDiskFile::~CDiskFile()
{
    FlushWrites();
    m_background.reset();
    ::close(m_fd);
}

long CDiskFile::Read(void* buffer, uint32_t bytes)
{
    if (!FlushWrites())
        return -1;
    auto* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < bytes) {
        if (m_position < m_bufferStart || m_position >= m_bufferStart + m_bufferLength) {
            // Not cleared: only the pages a read fills are ever touched, so
            // reading a small file or a file's head costs no more than that.
            if (!m_buffer)
                m_buffer = std::make_unique_for_overwrite<uint8_t[]>(kReadAheadBytes);
            const ssize_t got = ::pread(m_fd, m_buffer.get(), kReadAheadBytes, static_cast<off_t>(m_position));
            m_bufferStart = m_position;
            m_bufferLength = got > 0 ? static_cast<size_t>(got) : 0;
            if (got < 0 && done == 0)
                return -1;
            if (got <= 0)
                break;
        }
        const auto offset = static_cast<size_t>(m_position - m_bufferStart);
        const auto n = static_cast<uint32_t>(std::min<size_t>(bytes - done, m_bufferLength - offset));
        std::memcpy(out + done, m_buffer.get() + offset, n);
        done += n;
        m_position += n;
    }
    return static_cast<long>(done);
}

bool CDiskFile::Seek(uint64_t bytePosition)
{
    m_position = bytePosition;
    return true;
}

// Asked after every read of the parser: the answer is kept until the next
// write.
uint64_t CDiskFile::Size()
{
    if (m_size == UINT64_MAX) {
        FlushWrites();
        struct stat st;
        m_size = ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    }
    return m_size;
}

bool CDiskFile::Write(const void* buffer, uint32_t bytes)
{
    // Whatever was read ahead no longer tells what the file holds.
    m_bufferLength = 0;
    m_size = UINT64_MAX;
    if (!m_pending.empty() && m_pendingStart + m_pending.size() != m_position && !FlushWrites())
        return false;
    if (m_pending.empty())
        m_pendingStart = m_position;
    const auto* in = static_cast<const uint8_t*>(buffer);
    if (bytes >= kReadAheadBytes)
        return WriteInPlace(in, bytes);
    m_pending.insert(m_pending.end(), in, in + bytes);
    m_position += bytes;
    return m_pending.size() < kReadAheadBytes || SendPending();
}

// Everything written so far is in the file.
bool CDiskFile::FlushWrites()
{
    if (!m_background)
        return WritePending();
    if (SendPending() && !m_background->Wait())
        m_writeFailed = true;
    return !m_writeFailed || BackgroundFailed();
}

// The gathered bytes go on their way: to the background writer, or into
// the file.
bool CDiskFile::SendPending()
{
    if (!m_background)
        return WritePending();
    if (!m_pending.empty() && !m_background->Put(m_pending, m_pendingStart)) {
        m_pending.clear();
        m_writeFailed = true;
    }
    return !m_writeFailed || BackgroundFailed();
}

// Every later call reports the first failure's reason.
bool CDiskFile::BackgroundFailed()
{
    if (m_writeError == 0)
        m_writeError = errno;
    errno = m_writeError;
    return false;
}

// A large piece (a block a save copies whole) goes into the file from where
// it lies, behind what was gathered before it: gathering it would copy it
// once more, into memory touched for the first time whenever the gathered
// pieces outgrow what they had.
bool CDiskFile::WriteInPlace(const uint8_t* bytes, uint32_t count)
{
    if (!FlushWrites())
        return false;
    const uint64_t at = m_position;
    m_position += count;
    if (!PutAt(bytes, count, at))
        return m_background ? BackgroundFailed() : false;
    // As the background writer does with its pieces: the sync at the end
    // of a save finds little left to do. A hint only.
    if (m_background)
        ::sync_file_range(m_fd, static_cast<off_t>(at), count, SYNC_FILE_RANGE_WRITE);
    return true;
}

// False, with errno set, when the bytes could not all be written.
bool CDiskFile::PutAt(const uint8_t* bytes, size_t count, uint64_t offset)
{
    for (size_t done = 0; done < count;) {
        const ssize_t put = ::pwrite(m_fd, bytes + done, count - done, static_cast<off_t>(offset + done));
        if (put <= 0) {
            if (put == 0)
                errno = EIO;
            m_writeFailed = true;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

bool CDiskFile::WritePending()
{
    if (!m_writeFailed && !m_pending.empty())
        PutAt(m_pending.data(), m_pending.size(), m_pendingStart);
    m_pending.clear();
    return !m_writeFailed;
}

long CMemoryFile::Read(void* buffer, uint32_t bytes)
{
    size_t n = std::min<size_t>(bytes, m_size - m_position);
    if (n)
        std::memcpy(buffer, m_data + m_position, n);
    m_position += n;
    return static_cast<long>(n);
}

bool CMemoryFile::Seek(uint64_t bytePosition)
{
    if (bytePosition > m_size)
        return false;
    m_position = static_cast<size_t>(bytePosition);
    return true;
}

namespace {

int64_t ModifiedNs(const struct stat& st)
{
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

} // namespace

std::shared_ptr<CSourceFile> CSourceFile::Open(const std::string& path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0)
        return nullptr;
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    return std::shared_ptr<CSourceFile>(
        new CSourceFile(fd, known ? static_cast<uint64_t>(st.st_size) : 0, known ? ModifiedNs(st) : 0));
}

bool CSourceFile::Changed() const
{
    struct stat st {};
    return ::fstat(m_fd, &st) != 0 || static_cast<uint64_t>(st.st_size) != m_size || ModifiedNs(st) != m_modified;
}

CSourceFile::~CSourceFile()
{
    ::close(m_fd);
}

long CSourceFile::ReadAt(uint64_t offset, void* buffer, uint32_t bytes) const
{
    uint32_t done = 0;
    while (done < bytes) {
        const ssize_t got = ::pread(m_fd, static_cast<char*>(buffer) + done, bytes - done,
                                    static_cast<off_t>(offset + done));
        if (got < 0)
            return done ? static_cast<long>(done) : -1;
        if (got == 0)
            break;
        done += static_cast<uint32_t>(got);
    }
    return static_cast<long>(done);
}

long CSourceReader::Read(void* buffer, uint32_t bytes)
{
    const long got = m_file->ReadAt(m_position, buffer, bytes);
    if (got > 0)
        m_position += static_cast<uint64_t>(got);
    return got;
}

bool CSourceReader::Seek(uint64_t bytePosition)
{
    m_position = bytePosition;
    return true;
}
