/*
 * Lets a later start find and wake the copy already running, over a local socket named after user
 * and profile. A later start calls FindRunningCopy and then Notify, which use m_client and block
 * with time limits; the first start calls Listen, after which m_server answers from the event
 * loop. FindRunningCopy has to come before Listen, because Listen may remove an existing socket of
 * that name.
 */
#include "InstanceChannel.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {

constexpr int kAnswerWaitMs = 5000;
constexpr qint64 kMaxLine = 16;

// Only a peer running as this user may wake the program, whatever the
// socket's permissions turn out to be.
bool PeerIsThisUser(QLocalSocket* socket)
{
#ifdef SO_PEERCRED
    struct ucred cred {};
    socklen_t len = sizeof cred;
    // The system, not the peer, supplies these credentials; if they cannot be read, the peer is
    // refused.
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == getuid();
#else
    Q_UNUSED(socket);
    return true;
#endif
}

} // namespace

CInstanceChannel::CInstanceChannel(const QString& profileFile, QObject* parent) : QObject(parent)
{
    // The path is made absolute first, so starts from different folders reach the same name for
    // the same profile. Sixteen hex digits keep it short, as socket paths are limited in length.
    const QByteArray hash =
        QCryptographicHash::hash(QFileInfo(profileFile).absoluteFilePath().toUtf8(), QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    const QString base = QStringLiteral("mirelta-%1-%2").arg(getuid()).arg(QString::fromLatin1(hash));
    // The user's runtime folder is private to the user; without one the
    // socket goes to the system's temporary folder, still user-only.
    const QString runtime = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir() && QFileInfo(runtime).isWritable())
        m_name = QDir(runtime).filePath(base + QStringLiteral(".sock"));
    else
        m_name = base;
}

CInstanceChannel::~CInstanceChannel()
{
    if (m_server)
        m_server->close();
}

bool CInstanceChannel::FindRunningCopy()
{
    // Dropping an earlier connection lets this be called again; a successful one stays open for
    // Notify.
    delete m_client;
    m_client = new QLocalSocket(this);
    m_client->connectToServer(m_name);
    if (m_client->waitForConnected(1000))
        return true;
    delete m_client;
    m_client = nullptr;
    return false;
}

bool CInstanceChannel::Notify(Wakeup wakeup)
{
    if (!m_client || m_client->state() != QLocalSocket::ConnectedState)
        return false;
    m_client->write(wakeup == Wakeup::Open ? "open\n" : "show\n");
    if (!m_client->waitForBytesWritten(kAnswerWaitMs))
        return false;
    QByteArray answer;
    // The answer may arrive in pieces, such as "do" and then "ne\n", so reading goes on until a
    // newline or 16 bytes. The time limit applies to each wait, not to the whole answer.
    while (!answer.contains('\n') && answer.size() < kMaxLine) {
        if (m_client->bytesAvailable() == 0 && !m_client->waitForReadyRead(kAnswerWaitMs))
            return false;
        answer += m_client->read(kMaxLine - answer.size());
    }
    return answer == "done\n";
}

bool CInstanceChannel::Listen(Handler handler)
{
    m_handler = std::move(handler);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A socket left behind by a copy that did not end cleanly: nobody
        // answers on it (FindRunningCopy came first), so it can go.
        if (m_server->serverError() != QAbstractSocket::AddressInUseError)
            return false;
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name))
            return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &CInstanceChannel::OnNewConnection);
    return true;
}

void CInstanceChannel::OnNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsThisUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that came before readyRead was connected may raise no further signal, so they are
        // handled here.
        if (socket->bytesAvailable() > 0)
            OnReadyRead(socket);
    }
}

void CInstanceChannel::OnReadyRead(QLocalSocket* socket)
{
    while (socket->state() == QLocalSocket::ConnectedState && socket->canReadLine()) {
        // A longer line comes back cut off, matches neither word and ends the connection.
        const QByteArray line = socket->readLine(kMaxLine + 1);
        Wakeup wakeup;
        if (line == "open\n") {
            wakeup = Wakeup::Open;
        } else if (line == "show\n") {
            wakeup = Wakeup::Show;
        } else {
            socket->abort();
            return;
        }
        if (m_handler)
            m_handler(wakeup);
        // Written only after the handler returns: Notify waits for this line, and an earlier
        // answer would report the request as read too soon.
        socket->write("done\n");
        socket->flush();
    }
    // A line that never ends is not a wake-up.
    if (socket->state() == QLocalSocket::ConnectedState && !socket->canReadLine() &&
        socket->bytesAvailable() > kMaxLine)
        socket->abort();
}
