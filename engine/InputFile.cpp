#include "InputFile.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

std::unique_ptr<CDiskFile> CDiskFile::OpenRead(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return nullptr;
    // The parser reads in large pieces of its own; stdio's buffer would only
    // add a copy.
    std::setvbuf(file, nullptr, _IONBF, 0);
    return std::unique_ptr<CDiskFile>(new CDiskFile(file));
}

std::unique_ptr<CDiskFile> CDiskFile::Create(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w+b");
    if (!file)
        return nullptr;
    return std::unique_ptr<CDiskFile>(new CDiskFile(file));
}

bool CDiskFile::Write(const void* buffer, uint32_t bytes)
{
    return std::fwrite(buffer, 1, bytes, m_file) == bytes;
}

uint64_t CDiskFile::Tell()
{
    off_t here = ftello(m_file);
    return here < 0 ? 0 : static_cast<uint64_t>(here);
}

bool CDiskFile::Flush()
{
    return std::fflush(m_file) == 0;
}

CDiskFile::~CDiskFile()
{
    std::fclose(m_file);
}

long CDiskFile::Read(void* buffer, uint32_t bytes)
{
    size_t got = std::fread(buffer, 1, bytes, m_file);
    if (got == 0 && std::ferror(m_file))
        return -1;
    return static_cast<long>(got);
}

bool CDiskFile::Seek(uint64_t bytePosition)
{
    std::clearerr(m_file);
    return fseeko(m_file, static_cast<off_t>(bytePosition), SEEK_SET) == 0;
}

uint64_t CDiskFile::Size()
{
    off_t here = ftello(m_file);
    if (here < 0 || fseeko(m_file, 0, SEEK_END) != 0)
        return 0;
    off_t end = ftello(m_file);
    fseeko(m_file, here, SEEK_SET);
    return end < 0 ? 0 : static_cast<uint64_t>(end);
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

std::shared_ptr<CSourceFile> CSourceFile::Open(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::shared_ptr<CSourceFile>(new CSourceFile(fd));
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

uint64_t CSourceFile::Size() const
{
    struct stat st;
    return ::fstat(m_fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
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
