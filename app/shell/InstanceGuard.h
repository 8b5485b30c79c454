// One copy of the support tool per user. The first copy holds a lock file and
// listens on a local server of a per-user name; a later copy finds the lock
// taken, hands its command line to the first through the server and ends.
// The first copy answers with the instance message number, which is how the
// later copy knows it reached the right program.
#pragma once
#include "platform/types/WinTypes.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

// The number the first copy answers a hand-over with, made from the name
// "TZ418-DFF955BC-33CB-46be-B23A-CCCAFB2CD988" in the range of registered
// messages; the same in every copy.
extern const UINT g_uInstanceMessage;

class CInstanceGuard : public QObject {
  Q_OBJECT
public:
  // name: the server's name and the lock file's base name; empty gives the
  // per-user default.
  explicit CInstanceGuard(const QString& name = QString());
  ~CInstanceGuard() override;

  static QString DefaultName();
  QString GetName() const { return m_name; }

  // True when this copy is the first: the lock is held and the server
  // listens until the guard goes. False when another copy holds the lock.
  bool Acquire();
  bool IsHeld() const { return m_held; }

  // Hands arguments to the first copy and waits (bounded, events go on) for
  // its answer; true when it answered with the instance message.
  bool HandOver(const QStringList& arguments, int timeoutMs = 2000);

  // What the first copy does with a hand-over (bring its window to the
  // front); its answer goes back to the later copy. Without a handler the
  // guard answers the instance message itself.
  void SetHandler(std::function<UINT(const QStringList&)> handler) { m_handler = std::move(handler); }

Q_SIGNALS:
  void CommandLineReceived(const QStringList& arguments);

private:
  void OnNewConnection();

  QString m_name;
  std::unique_ptr<QLockFile> m_lock;
  QLocalServer* m_server = nullptr;
  bool m_held = false;
  std::function<UINT(const QStringList&)> m_handler;
};
