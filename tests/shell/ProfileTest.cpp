// The settings profile on Linux and the recent-file list kept in it.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "QtProfile.h"
#include "RecentFileList.h"

namespace {

// Checks the settings profile as a file on disk, and the recent-file list that stores its entries
// in such a profile. The first test only compares the default path; the others work on a file in a
// temporary folder, so they leave the user's settings alone. Values are read back through a second
// object on the same file, which shows that they were stored and not just remembered.
TEST(QtProfile, LivesInTheUsersConfigurationFolder)
{
    const QString config = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    ASSERT_FALSE(config.isEmpty());
    EXPECT_EQ(CQtProfile().FileName(), config + "/Brimvale/Mirelta.ini");
}

TEST(QtProfile, EntryNamesIgnoreCase)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("p.ini");
    CQtProfile profile(file);
    profile.WriteInt("Settings", "Audio device", 3);
    // The default of -1 differs from every value written, so a failed lookup cannot pass for a
    // stored one.
    EXPECT_EQ(profile.GetInt("settings", "audio device", -1), 3);
    EXPECT_EQ(profile.GetInt("SETTINGS", "AUDIO DEVICE", -1), 3);
    profile.WriteInt("settings", "AUDIO Device", 4);  // the same entry
    EXPECT_EQ(profile.GetInt("Settings", "Audio device", -1), 4);
    EXPECT_EQ(profile.GetInt("Settings", "Lead in", 20), 20) << "missing: the default";
    EXPECT_EQ(profile.GetString("Settings", "DefaultDir", "none"), "none");
    // Quotes, brackets and a space must come back unchanged from the ini file.
    profile.WriteString("DDE", "command", "[open(\"/a b/c.mp3\")]");
    EXPECT_EQ(profile.GetString("dde", "Command", ""), "[open(\"/a b/c.mp3\")]");
    // A colour keeps red in its lowest byte.
    profile.WriteInt("Settings", "ColorStreamBackground", 0x00ACA59D);
    // Another reader of the same file sees every write at once.
    CQtProfile other(file);
    // The first profile is still alive here, so its writes cannot have waited for its destructor.
    EXPECT_EQ(other.GetInt("Settings", "colorstreambackground", 0), 0x00ACA59D);
    EXPECT_EQ(other.GetInt("Settings", "Audio device", -1), 4);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(raw.readAll());
    EXPECT_EQ(text.count("Audio", Qt::CaseInsensitive), 1) << "one entry, not two spellings\n" << text.toStdString();
}

TEST(RecentFileList, FiveNewestFirst)
{
    QTemporaryDir dir;
    CQtProfile profile(dir.filePath("p.ini"));
    CRecentFileList list(profile);
    // Six names for five places: number 1 drops out, leaving 6 down to 2.
    for (int i = 1; i <= 6; ++i)
        list.Add(QStringLiteral("/music/%1.mp3").arg(i));
    ASSERT_EQ(list.GetSize(), 5);
    EXPECT_EQ(list[0], "/music/6.mp3");
    EXPECT_EQ(list[4], "/music/2.mp3");
    // A name already listed moves to the front without a second entry: 6 5 4 3 2 becomes 4 6 5 3
    // 2.
    list.Add("/music/4.mp3");
    EXPECT_EQ(list[0], "/music/4.mp3");
    EXPECT_EQ(list[1], "/music/6.mp3");
    EXPECT_EQ(list.GetSize(), 5);
    EXPECT_EQ(profile.GetString("Recent File List", "File1", ""), "/music/4.mp3");
    EXPECT_EQ(profile.GetString("Recent File List", "File5", ""), "/music/2.mp3");
    CRecentFileList again(profile);
    again.ReadList();
    EXPECT_EQ(again.GetSize(), 5);
    EXPECT_EQ(again[2], "/music/5.mp3");
    list.Add("/rock & roll/a.mp3");
    // In a menu text a single & marks the shortcut key, so the one in the path is doubled to be
    // shown.
    EXPECT_EQ(list.GetDisplayName(0), "&1 /rock && roll/a.mp3");
}

} // namespace
