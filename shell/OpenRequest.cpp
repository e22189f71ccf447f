#include "OpenRequest.h"

namespace {

constexpr char kHead[] = "[open(\"";
constexpr char kTail[] = "\")]";

} // namespace

std::string MakeOpenRequest(const std::string& path)
{
    return kHead + path + kTail;
}

bool ParseOpenRequest(const std::string& text, std::string& path)
{
    const std::string head = kHead;
    const std::string tail = kTail;
    if (text.size() <= head.size() + tail.size())
        return false;
    if (text.compare(0, head.size(), head) != 0 ||
        text.compare(text.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    std::string candidate = text.substr(head.size(), text.size() - head.size() - tail.size());
    // The requesting start made the path absolute; a relative one would be
    // read against this program's folder, and a NUL would cut it short.
    if (candidate.front() != '/' || candidate.find('\0') != std::string::npos)
        return false;
    path = std::move(candidate);
    return true;
}
