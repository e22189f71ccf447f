// The user's settings profile: sections of named entries holding integers or
// strings. Entry names are compared without regard to case; a missing entry
// reads as the caller's default.
#pragma once

#include <string>

class CProfile {
public:
    virtual ~CProfile() = default;
    virtual int GetInt(const std::string& section, const std::string& entry, int defaultValue) const = 0;
    virtual std::string GetString(const std::string& section, const std::string& entry,
                                  const std::string& defaultValue) const = 0;
    virtual void WriteInt(const std::string& section, const std::string& entry, int value) = 0;
    virtual void WriteString(const std::string& section, const std::string& entry, const std::string& value) = 0;
};
