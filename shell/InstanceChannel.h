// One running copy per user: the first start listens on a local socket that
// only this user can reach; a later start finds it there, hands over what it
// was asked to open and ends.
//
// The open request itself travels through the profile entry "DDE"/"command"
// ([open("PATH")]); the socket only carries a wake-up, one line that is
// either "open" (read the entry) or "show" (come to the front), answered
// with "done" once the entry has been read. Anything else closes the
// connection. The socket is named after the user and the profile, because the
// request goes through that profile.
#pragma once

#include <functional>

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

class CInstanceChannel : public QObject {
    Q_OBJECT
public:
    enum class Wakeup { Open, Show };
    using Handler = std::function<void(Wakeup)>;

    // profileFile: the profile's file; the socket name is derived from it.
    explicit CInstanceChannel(const QString& profileFile, QObject* parent = nullptr);
    ~CInstanceChannel() override;

    QString SocketName() const { return m_name; }

    // The second start: is a copy listening?
    bool FindRunningCopy();
    // Wakes the running copy and waits (a few seconds at most) for its
    // answer; true when it answered.
    bool Notify(Wakeup wakeup);

    // The first start: listen; wake-ups go to the handler, which must have
    // read the profile entry when it returns.
    bool Listen(Handler handler);

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);

    QString m_name;
    QLocalServer* m_server = nullptr;
    QLocalSocket* m_client = nullptr;
    Handler m_handler;
};
