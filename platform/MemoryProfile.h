// A profile held in memory: the CLI's settings (from its options) and the
// tests' fake store.
#pragma once

#include <map>
#include <string>

#include "Profile.h"

class CMemoryProfile : public CProfile {
public:
    int GetInt(const std::string& section, const std::string& entry, int defaultValue) const override;
    std::string GetString(const std::string& section, const std::string& entry,
                          const std::string& defaultValue) const override;
    void WriteInt(const std::string& section, const std::string& entry, int value) override;
    void WriteString(const std::string& section, const std::string& entry, const std::string& value) override;

private:
    static std::string Key(const std::string& section, const std::string& entry);
    std::map<std::string, std::string> m_values;
};
