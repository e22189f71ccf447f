#include "OpenFailure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::string OpenFailureReason(const std::string& path)
{
    // O_NONBLOCK: a FIFO without a writer must not hold the window up.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    struct stat info {};
    const int result = ::fstat(fd, &info);
    const int error = errno;
    ::close(fd);
    if (result != 0)
        return std::strerror(error);
    if (S_ISDIR(info.st_mode))
        return std::strerror(EISDIR);
    return {};
}
