// The test mail of the e-mail alert settings: one plain text message sent
// through the configured SMTP server. The exchange sits behind ISmtpSender so
// the page can be pointed at any server; the real sender uses libcurl.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace mailtest {

enum class SmtpLogin { None, Login, Plain };
// STARTTLS when the server offers it, or refuse to send in the clear.
enum class SmtpTls { Try, Require };

struct SmtpServer {
  std::string host;
  int port = 25;
  SmtpLogin login = SmtpLogin::None;
  std::string userName;
  std::string password;
  SmtpTls tls = SmtpTls::Try;
  // Certificates trusted for STARTTLS; empty: the system's.
  std::string caFile;
  int timeoutSeconds = 20;
};

struct MailMessage {
  std::string from;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::string replyTo;
  std::string subject;
  std::string body;
};

struct SendResult {
  enum Stage {
    Sent,
    // Connecting, greeting, STARTTLS or login failed.
    NotConnected,
    // The server turned the message down.
    NotSent,
  };
  Stage stage = Sent;
  // The server's last reply line; the client's own error text when the
  // server said nothing.
  std::string lastReply;
};

class ISmtpSender {
public:
  virtual ~ISmtpSender() = default;
  virtual SendResult Send(const SmtpServer& server, const MailMessage& message) = 0;
};

// The message as it goes after DATA: headers, a blank line, the body; lines
// end in CR LF.
std::string MessageText(const MailMessage& message);

std::unique_ptr<ISmtpSender> MakeCurlSmtpSender();

} // namespace mailtest
