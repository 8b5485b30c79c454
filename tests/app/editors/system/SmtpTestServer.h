// A mail server of the tests on 127.0.0.1 (an ephemeral port) that takes one
// client, answers it as an SMTP server would and records the exchange:
// EHLO, STARTTLS (when offered, with a certificate the test made), AUTH
// LOGIN and AUTH PLAIN checked against its user and password, MAIL FROM,
// RCPT TO and the DATA text. It runs on its own thread, since the client
// under test blocks the main thread while it sends.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QStandardPaths>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>

#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace smtptest {

struct ServerSetup {
  std::string userName = "scale";
  std::string password = "L7rD2J";
  bool offerTls = false;
  // PEM files of the certificate and its key (offerTls).
  QString certificateFile;
  QString keyFile;
};

struct Recorded {
  bool connected = false;
  int ehloCount = 0;
  bool tls = false;
  // "LOGIN" or "PLAIN"; empty when the client did not log in.
  std::string authMechanism;
  bool authOk = false;
  bool authAfterTls = false;
  std::string mailFrom;
  std::vector<std::string> recipients;
  std::string data;
  bool quit = false;
};

// A key and a self-signed certificate for 127.0.0.1 made by the openssl
// command in folder; empty names when it could not.
inline std::pair<QString, QString> MakeCertificate(const QString& folder, QString* why)
{
  const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
  if (program.isEmpty()) {
    *why = QStringLiteral("the openssl command is missing (scripts/setup.sh installs it)");
    return {};
  }
  const QString key = QDir(folder).filePath(QStringLiteral("key.pem"));
  const QString cert = QDir(folder).filePath(QStringLiteral("cert.pem"));
  QProcess openssl;
  openssl.start(program, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                          QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                          QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("2"),
                          QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                          QStringLiteral("subjectAltName=IP:127.0.0.1")});
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
    *why = QStringLiteral("openssl failed: ") + QString::fromLocal8Bit(openssl.readAllStandardError());
    return {};
  }
  return {key, cert};
}

class SmtpTestServer {
public:
  explicit SmtpTestServer(ServerSetup setup) : m_setup(std::move(setup))
  {
    std::promise<quint16> port;
    std::future<quint16> ready = port.get_future();
    m_thread = std::thread([this, &port] { Run(port); });
    m_port = ready.get();
  }
  ~SmtpTestServer() { Wait(); }
  SmtpTestServer(const SmtpTestServer&) = delete;
  SmtpTestServer& operator=(const SmtpTestServer&) = delete;

  quint16 Port() const { return m_port; }

  // What the client did, once it has gone (or the wait ran out).
  Recorded Wait()
  {
    if (m_thread.joinable())
      m_thread.join();
    return m_recorded;
  }

private:
  class Listener : public QTcpServer {
  public:
    std::optional<qintptr> taken;

  protected:
    void incomingConnection(qintptr descriptor) override { taken = descriptor; }
  };

  void Run(std::promise<quint16>& port)
  {
    Listener listener;
    if (!listener.listen(QHostAddress::LocalHost, 0)) {
      port.set_value(0);
      return;
    }
    port.set_value(listener.serverPort());
    if (!listener.waitForNewConnection(30000) || !listener.taken)
      return;
    QSslSocket socket;
    if (!socket.setSocketDescriptor(*listener.taken))
      return;
    m_recorded.connected = true;
    Converse(socket);
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
      socket.waitForDisconnected(2000);
  }

  static bool Reply(QSslSocket& socket, const char* text)
  {
    socket.write(text);
    socket.write("\r\n");
    return socket.waitForBytesWritten(5000) || socket.bytesToWrite() == 0;
  }

  static std::optional<std::string> ReadLine(QSslSocket& socket)
  {
    while (!socket.canReadLine())
      if (!socket.waitForReadyRead(10000))
        return std::nullopt;
    std::string line = socket.readLine().toStdString();
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    return line;
  }

  static std::string Decoded(const std::string& base64)
  {
    return QByteArray::fromBase64(QByteArray::fromStdString(base64)).toStdString();
  }

  void Converse(QSslSocket& socket)
  {
    Reply(socket, "220 mail.test ESMTP ready");
    while (const std::optional<std::string> line = ReadLine(socket)) {
      const std::string upper = QString::fromStdString(*line).toUpper().toStdString();
      if (upper.starts_with("EHLO") || upper.starts_with("HELO")) {
        ++m_recorded.ehloCount;
        Reply(socket, "250-mail.test");
        if (m_setup.offerTls && !m_recorded.tls)
          Reply(socket, "250-STARTTLS");
        Reply(socket, "250-AUTH LOGIN PLAIN");
        Reply(socket, "250 SIZE 100000");
      } else if (upper == "STARTTLS" && m_setup.offerTls && !m_recorded.tls) {
        Reply(socket, "220 2.0.0 Ready to start TLS");
        QFile cert(m_setup.certificateFile);
        QFile key(m_setup.keyFile);
        if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
          return;
        socket.setLocalCertificate(QSslCertificate(&cert, QSsl::Pem));
        socket.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
        socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        socket.startServerEncryption();
        if (!socket.waitForEncrypted(10000))
          return;
        m_recorded.tls = true;
      } else if (upper.starts_with("AUTH ")) {
        Authenticate(socket, *line);
      } else if (upper.starts_with("MAIL FROM:")) {
        // The address alone, without parameters such as SIZE=.
        const std::string from = line->substr(10);
        m_recorded.mailFrom = from.substr(0, from.find(' '));
        Reply(socket, "250 2.1.0 OK");
      } else if (upper.starts_with("RCPT TO:")) {
        m_recorded.recipients.push_back(line->substr(8));
        Reply(socket, "250 2.1.5 OK");
      } else if (upper == "DATA") {
        Reply(socket, "354 End data with <CR><LF>.<CR><LF>");
        while (const std::optional<std::string> text = ReadLine(socket)) {
          if (*text == ".")
            break;
          m_recorded.data += *text + "\n";
        }
        Reply(socket, "250 2.0.0 OK queued");
      } else if (upper == "QUIT") {
        m_recorded.quit = true;
        Reply(socket, "221 2.0.0 Bye");
        return;
      } else {
        Reply(socket, "502 5.5.2 Command not recognised");
      }
    }
  }

  void Authenticate(QSslSocket& socket, const std::string& line)
  {
    const QStringList words = QString::fromStdString(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const std::string mechanism = words.value(1).toUpper().toStdString();
    m_recorded.authMechanism = mechanism;
    m_recorded.authAfterTls = m_recorded.tls;
    std::string user;
    std::string password;
    if (mechanism == "PLAIN") {
      std::string response = words.size() > 2 ? words[2].toStdString() : std::string();
      if (response.empty()) {
        Reply(socket, "334 ");
        response = ReadLine(socket).value_or(std::string());
      }
      const std::string plain = Decoded(response);
      const std::size_t first = plain.find('\0');
      const std::size_t second = first == std::string::npos ? first : plain.find('\0', first + 1);
      if (second != std::string::npos) {
        user = plain.substr(first + 1, second - first - 1);
        password = plain.substr(second + 1);
      }
    } else if (mechanism == "LOGIN") {
      if (words.size() > 2) {
        user = Decoded(words[2].toStdString());
      } else {
        Reply(socket, "334 VXNlcm5hbWU6");
        user = Decoded(ReadLine(socket).value_or(std::string()));
      }
      Reply(socket, "334 UGFzc3dvcmQ6");
      password = Decoded(ReadLine(socket).value_or(std::string()));
    } else {
      Reply(socket, "504 5.5.4 Unrecognised authentication type");
      return;
    }
    m_recorded.authOk = user == m_setup.userName && password == m_setup.password;
    Reply(socket, m_recorded.authOk ? "235 2.7.0 Authentication successful"
                                    : "535 5.7.8 Authentication credentials invalid");
  }

  ServerSetup m_setup;
  Recorded m_recorded;
  quint16 m_port = 0;
  std::thread m_thread;
};

} // namespace smtptest
