/*
 * Keeps the recent paths in memory and copies the whole list to the profile after each change.
 * ReadList fills the list from the numbered entries; Add and Remove change it and end in
 * WriteList.
 */
#include "RecentFileList.h"

#include "Profile.h"

namespace {

const char kSection[] = "Recent File List";

std::string EntryName(int i)
{
    return "File" + std::to_string(i + 1);
}

} // namespace

void CRecentFileList::ReadList()
{
    m_paths.clear();
    for (int i = 0; i < kSize; ++i) {
        const QString path = QString::fromStdString(m_profile.GetString(kSection, EntryName(i), ""));
        // Empty entries are skipped and repeats dropped, so later paths move up.
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths << path;
    }
}

void CRecentFileList::WriteList() const
{
    // All slots are written, so a shorter list blanks the entries left from a longer one.
    for (int i = 0; i < kSize; ++i)
        m_profile.WriteString(kSection, EntryName(i), i < m_paths.size() ? m_paths[i].toStdString() : "");
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > kSize)
        m_paths.removeLast();
    WriteList();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= m_paths.size())
        return;
    m_paths.removeAt(index);
    WriteList();
}

QString CRecentFileList::GetDisplayName(int index) const
{
    QString path = m_paths[index];
    constexpr int kMaxChars = 60;
    if (path.size() > kMaxChars) {
        const int slash = path.lastIndexOf('/');
        const QString name = path.mid(slash + 1);
        // The 4 leaves room for the ellipsis and slash. A 16-character name keeps 40 characters of
        // the front, 58 in all; a very long name keeps none and may exceed the limit.
        const int keep = std::max(0, kMaxChars - static_cast<int>(name.size()) - 4);
        path = path.left(keep) + QStringLiteral("\u2026/") + name;
    }
    // Doubling comes after shortening, so no pair is cut apart.
    path.replace('&', QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(path);
}
