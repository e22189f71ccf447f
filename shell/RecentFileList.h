// The most recently used files of the File menu, newest first, kept in the
// profile section "Recent File List" as "File1" ... "File5".
#pragma once

#include <QString>
#include <QStringList>

class CProfile;

class CRecentFileList {
public:
    static constexpr int kSize = 5;

    explicit CRecentFileList(CProfile& profile) : m_profile(profile) {}

    void ReadList();
    void WriteList() const;
    // Moves an existing entry to the front or puts a new one there; the
    // list is written at once.
    void Add(const QString& path);
    void Remove(int index);
    int GetSize() const { return static_cast<int>(m_paths.size()); }
    const QString& operator[](int index) const { return m_paths[index]; }
    // The menu text of entry index: "&1 path", shortened in the middle when
    // long, with any "&" of the path doubled.
    QString GetDisplayName(int index) const;

private:
    CProfile& m_profile;
    QStringList m_paths;
};
