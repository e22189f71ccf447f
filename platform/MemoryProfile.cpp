/*
 * Keeps settings as text in one map, whatever type they were written with: both writers store a
 * string under a key built by Key, and GetInt parses that string again on each read.
 */
#include "MemoryProfile.h"

#include <cctype>
#include <cstdlib>

std::string CMemoryProfile::Key(const std::string& section, const std::string& entry)
{
    // The newline keeps section and entry apart, so "ab" with "c" and "a" with "bc" get different
    // keys. Only the entry is lowercased; sections stay case-sensitive.
    std::string key = section + '\n';
    for (char c : entry)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

int CMemoryProfile::GetInt(const std::string& section, const std::string& entry, int defaultValue) const
{
    auto it = m_values.find(Key(section, entry));
    if (it == m_values.end())
        return defaultValue;
    char* end = nullptr;
    const long v = std::strtol(it->second.c_str(), &end, 10);
    // "12x" reads as 12; empty or non-numeric text leaves end at the start and yields the default.
    return end != it->second.c_str() ? static_cast<int>(v) : defaultValue;
}

std::string CMemoryProfile::GetString(const std::string& section, const std::string& entry,
                                      const std::string& defaultValue) const
{
    auto it = m_values.find(Key(section, entry));
    return it == m_values.end() ? defaultValue : it->second;
}

void CMemoryProfile::WriteInt(const std::string& section, const std::string& entry, int value)
{
    m_values[Key(section, entry)] = std::to_string(value);
}

void CMemoryProfile::WriteString(const std::string& section, const std::string& entry, const std::string& value)
{
    m_values[Key(section, entry)] = value;
}
