// One running copy per user: the open request's form, the wake-up channel's
// strictness, and a real second start handing its file to this process.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>

#include "AppRig.h"
#include "InstanceChannel.h"
#include "OpenRequest.h"
#include "ShellTestUtil.h"

namespace {

// Checks the hand-over from a second start to the copy already running, from the text format up to
// real processes. The first test covers the request string, the channel tests exchange wake-ups
// and junk over the local socket, and the HandOver tests use a whole application and the
// DDE/command entry of its profile. A file travels in two parts: the request lies in that profile
// entry, and the Open wake-up makes the running copy read and empty it. Whoever plays the running
// copy must keep its event loop turning while the other side waits, which is what SpinUntil is
// for.
TEST(OpenRequest, ParsedStrictly)
{
    // Quotes and brackets inside a path are not escaped. The third case holds ")] in the middle of
    // its path, so only the one that ends the whole text may close the request. Prefix and suffix
    // have to match exactly, down to case and a single stray space.
    const struct {
        const char* text;
        const char* path;  // nullptr: not an open request
    } cases[] = {
        {"[open(\"/music/a.mp3\")]", "/music/a.mp3"},
        {"[open(\"/music/\"quoted\".mp3\")]", "/music/\"quoted\".mp3"},
        {"[open(\"/music/[live] (1999)\")].mp3\")]", "/music/[live] (1999)\")].mp3"},
        {"[open(\"/x\")]", "/x"},
        {"", nullptr},
        {"[open(\"\")]", nullptr},
        {"[open(\"relative.mp3\")]", nullptr},
        {"[OPEN(\"/a.mp3\")]", nullptr},
        {"[open(\"/a.mp3\")] ", nullptr},
        {" [open(\"/a.mp3\")]", nullptr},
        {"[print(\"/a.mp3\")]", nullptr},
        {"[open(\"/a.mp3\")", nullptr},
        {"[open(/a.mp3)]", nullptr},
    };
    for (const auto& c : cases) {
        // The preset value shows that a refused request leaves the caller's path alone.
        std::string path = "untouched";
        const bool ok = ParseOpenRequest(c.text, path);
        EXPECT_EQ(ok, c.path != nullptr) << c.text;
        EXPECT_EQ(path, c.path ? c.path : "untouched") << c.text;
    }
    // The explicit length of 14 carries the zero byte into the string; built from the bare literal
    // it would end after "/a" and test a cut-off request instead.
    std::string nul("[open(\"/a\0b\")]", 14);
    std::string path;
    EXPECT_FALSE(ParseOpenRequest(nul, path));
    // Round trip: the second path itself ends in ")], so the finished request ends in that
    // sequence twice and only the last one may be stripped.
    for (const char* p : {"/music/a.mp3", "/m/\"q\"/[b](c)\")]"}) {
        ASSERT_TRUE(ParseOpenRequest(MakeOpenRequest(p), path));
        EXPECT_EQ(path, p);
    }
}

// Runs the event loop until done() or ten seconds.
bool SpinUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    // Each turn handles events for at most about 20 ms, so done() is asked again soon after
    // something happened.
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, so a condition met during the last turn still counts as success.
    return done();
}

TEST(InstanceChannel, WakesTheRunningCopyAndWaitsForItsAnswer)
{
    QTemporaryDir dir;
    // The profile's path is what the two sides have in common: channels made from the same path
    // meet, others do not.
    const QString profile = dir.filePath("profile.ini");
    CInstanceChannel running(profile);
    std::vector<CInstanceChannel::Wakeup> wakeups;
    ASSERT_TRUE(running.Listen([&](CInstanceChannel::Wakeup w) { wakeups.push_back(w); }));
    // Another profile is another program: it finds nobody.
    EXPECT_FALSE(CInstanceChannel(dir.filePath("other.ini")).FindRunningCopy());

    std::atomic<int> result{-1};
    // The second copy gets its own thread because its calls wait for an answer, which this thread
    // gives while it spins the event loop below.
    std::thread second([&] {
        CInstanceChannel channel(profile);
        const bool found = channel.FindRunningCopy();
        const bool opened = found && channel.Notify(CInstanceChannel::Wakeup::Open);
        const bool shown = found && channel.Notify(CInstanceChannel::Wakeup::Show);
        result = found && opened && shown ? 1 : 0;
    });
    EXPECT_TRUE(SpinUntil([&] { return result != -1; }));
    second.join();
    EXPECT_EQ(result, 1);
    // The size is asserted first, since the lines after it index both entries.
    ASSERT_EQ(wakeups.size(), 2u);
    EXPECT_EQ(wakeups[0], CInstanceChannel::Wakeup::Open);
    EXPECT_EQ(wakeups[1], CInstanceChannel::Wakeup::Show);
}

TEST(InstanceChannel, AnythingButAWakeupClosesTheConnection)
{
    QTemporaryDir dir;
    CInstanceChannel running(dir.filePath("profile.ini"));
    int wakeups = 0;
    ASSERT_TRUE(running.Listen([&](CInstanceChannel::Wakeup) { ++wakeups; }));
    // The samples cover a wake-up word with more behind it, wrong case, a long run without a line
    // end, and an open request sent straight over the socket instead of through the profile.
    for (const QByteArray& junk : {QByteArray("open now\n"), QByteArray("OPEN\n"), QByteArray(4096, 'x'),
                                   QByteArray("[open(\"/etc/passwd\")]\n")}) {
        QLocalSocket socket;
        socket.connectToServer(running.SocketName());
        ASSERT_TRUE(socket.waitForConnected(2000));
        socket.write(junk);
        socket.flush();
        // The client never disconnects by itself, so reaching this state means the listening side
        // closed the connection.
        EXPECT_TRUE(SpinUntil([&] { return socket.state() == QLocalSocket::UnconnectedState; }))
            << junk.left(20).toStdString();
        EXPECT_FALSE(socket.readAll().contains("done"));
    }
    EXPECT_EQ(wakeups, 0);
}

TEST(InstanceChannel, SocketIsTheUsersOnly)
{
    QTemporaryDir dir;
    CInstanceChannel running(dir.filePath("profile.ini"));
    ASSERT_TRUE(running.Listen([](CInstanceChannel::Wakeup) {}));
    QString path = running.SocketName();
    // On Unix, Qt puts a local server with a relative name into the temporary folder, so the file
    // has to be looked for there.
    if (!path.startsWith('/'))
        path = QDir::tempPath() + '/' + path;
    const QFileInfo socket(path);
    ASSERT_TRUE(socket.exists()) << path.toStdString();
    const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                        QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(socket.permissions() & others, QFileDevice::Permissions()) << path.toStdString();
}

TEST(HandOver, SecondStartOpensItsFileInTheRunningCopyAndEnds)
{
    AppRig rig({QString::fromStdString(Fixture("mpeg1-l3-44100-joint-128k.mp3"))});
    ASSERT_TRUE(rig.started);
    // The second start runs in the fixtures folder with a relative name.
    QProcess second;
    second.setWorkingDirectory(QString::fromStdString(Fixture("")));
    second.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    second.start(MIRELTA_EDITOR, {"mpeg2-l3-22050-joint-64k.mp3"});
    ASSERT_TRUE(second.waitForStarted(5000));
    // Events must run here while the process lives: this process is the running copy that the
    // second start wants its answer from.
    EXPECT_TRUE(SpinUntil([&] { return second.state() == QProcess::NotRunning; }));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The document may be opened only after the second process has gone, so this is waited for
    // separately.
    EXPECT_TRUE(SpinUntil([&] { return rig.DocumentCount() == 2; }));
    EXPECT_EQ(rig.Frame().windowTitle(), "Mirelta - [mpeg2-l3-22050-joint-64k.mp3]");
    // The fallback "?" differs from the expected value, so a missing entry cannot pass for an
    // emptied one.
    EXPECT_EQ(rig.app->Profile().GetString("DDE", "command", "?"), "") << "emptied after use";
    EXPECT_TRUE(rig.messages.isEmpty()) << rig.messages.join("|").toStdString();

    // A start without a file only brings the running copy to the front.
    QProcess third;
    third.start(MIRELTA_EDITOR, {});
    ASSERT_TRUE(third.waitForStarted(5000));
    EXPECT_TRUE(SpinUntil([&] { return third.state() == QProcess::NotRunning; }));
    EXPECT_EQ(third.exitCode(), 0);
    // Lets pending work finish first, so that a document opened late would still be counted.
    AppRig::Settle();
    EXPECT_EQ(rig.DocumentCount(), 2u);
}

TEST(HandOver, RunningCopyIgnoresAnEntryThatIsNoOpenRequest)
{
    AppRig rig;
    ASSERT_TRUE(rig.started);
    for (const char* entry : {"", "[open(\"relative.mp3\")]", "rm -rf /", "[open(\"/nonexistent.mp3\")"}) {
        rig.app->Profile().WriteString("DDE", "command", entry);
        // Calls the handler directly, without a socket or second process, so only the reading of
        // the entry is tested.
        rig.app->OnWakeup(CInstanceChannel::Wakeup::Open);
        AppRig::Settle();
        // A refused entry is cleared as well, so it cannot be taken up again by a later wake-up.
        EXPECT_EQ(rig.app->Profile().GetString("DDE", "command", "?"), "") << entry;
    }
    EXPECT_EQ(rig.DocumentCount(), 0u);
    EXPECT_TRUE(rig.messages.isEmpty()) << "nothing was tried";
}

} // namespace
