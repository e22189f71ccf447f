// A private folder for one test, removed with everything in it (write
// permission is given back first, for tests that take it away).
#pragma once

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// Ties a folder under the system's temporary directory to one object's lifetime. Tests build paths
// in it with operator/, which creates nothing, and check what was written with List.
class CTempDir {
public:
    CTempDir()
    {
        static int serial = 0;
        m_path = std::filesystem::temp_directory_path() /
                 ("mirelta-test-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(m_path);
    }
    ~CTempDir()
    {
        std::error_code ec;
        // The error_code overloads don't throw on a file system error, which in a destructor would
        // end the test process.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ec);
        std::filesystem::remove_all(m_path, ec);
    }
    // A copy's destructor would delete the folder under the other object.
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }
    std::string Path() const { return m_path.string(); }
    std::vector<std::string> List() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_path))
            names.push_back(e.path().filename().string());
        // Directory iteration has no fixed order; sorting lets tests compare whole lists.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::filesystem::path m_path;
};
