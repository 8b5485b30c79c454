#include "app/editors/system/TestMail.h"

#include <curl/curl.h>

#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace mailtest {

namespace {

void AddHeader(std::string& text, const char* name, const std::string& value)
{
  if (!value.empty())
    text += std::string(name) + ": " + value + "\r\n";
}

std::string Joined(const std::vector<std::string>& addresses)
{
  std::string joined;
  for (const std::string& address : addresses)
    joined += (joined.empty() ? "" : ", ") + address;
  return joined;
}

// Addresses in angle brackets, as MAIL FROM and RCPT TO take them.
std::string Bracketed(const std::string& address)
{
  if (!address.empty() && address.front() == '<')
    return address;
  return "<" + address + ">";
}

struct Exchange {
  std::string upload;
  std::size_t sent = 0;
  std::string lastReply;
  // The client got as far as offering the message.
  bool reachedMail = false;
};

std::size_t ReadUpload(char* buffer, std::size_t size, std::size_t count, void* user)
{
  auto* exchange = static_cast<Exchange*>(user);
  const std::size_t room = size * count;
  const std::size_t left = exchange->upload.size() - exchange->sent;
  const std::size_t take = std::min(room, left);
  std::memcpy(buffer, exchange->upload.data() + exchange->sent, take);
  exchange->sent += take;
  return take;
}

// Only the server's replies are kept, and of the client's lines only whether
// MAIL FROM went out: what the client sends carries the login, which must
// never reach a log.
int Trace(CURL*, curl_infotype type, char* data, std::size_t size, void* user)
{
  auto* exchange = static_cast<Exchange*>(user);
  if (type == CURLINFO_HEADER_IN) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
      line.pop_back();
    const std::size_t last = line.rfind('\n');
    if (last != std::string::npos)
      line.erase(0, last + 1);
    if (!line.empty())
      exchange->lastReply = line;
  } else if (type == CURLINFO_HEADER_OUT && size >= 9 && std::strncmp(data, "MAIL FROM", 9) == 0) {
    exchange->reachedMail = true;
  }
  return 0;
}

void InitCurlOnce()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class CurlSmtpSender : public ISmtpSender {
public:
  SendResult Send(const SmtpServer& server, const MailMessage& message) override
  {
    InitCurlOnce();
    SendResult result;
    CURL* curl = curl_easy_init();
    if (!curl) {
      result.stage = SendResult::NotConnected;
      result.lastReply = curl_easy_strerror(CURLE_FAILED_INIT);
      return result;
    }
    Exchange exchange;
    exchange.upload = MessageText(message);
    char error[CURL_ERROR_SIZE] = {};
    const std::string url = "smtp://" + server.host + ":" + std::to_string(server.port);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, static_cast<long>(server.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, static_cast<long>(server.timeoutSeconds));
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(server.tls == SmtpTls::Require ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (!server.caFile.empty())
      curl_easy_setopt(curl, CURLOPT_CAINFO, server.caFile.c_str());
    if (server.login != SmtpLogin::None) {
      curl_easy_setopt(curl, CURLOPT_USERNAME, server.userName.c_str());
      curl_easy_setopt(curl, CURLOPT_PASSWORD, server.password.c_str());
      curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, server.login == SmtpLogin::Login ? "AUTH=LOGIN" : "AUTH=PLAIN");
    }
    const std::string from = Bracketed(message.from);
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
    curl_slist* recipients = nullptr;
    for (const auto* list : {&message.to, &message.cc})
      for (const std::string& address : *list)
        recipients = curl_slist_append(recipients, Bracketed(address).c_str());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &ReadUpload);
    curl_easy_setopt(curl, CURLOPT_READDATA, &exchange);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(exchange.upload.size()));
    // The trace callback is called only in verbose mode; it prints nothing.
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Trace);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &exchange);

    const CURLcode code = curl_easy_perform(curl);
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
      result.stage = exchange.reachedMail ? SendResult::NotSent : SendResult::NotConnected;
      result.lastReply = exchange.lastReply;
      if (result.lastReply.empty())
        result.lastReply = error[0] != '\0' ? error : curl_easy_strerror(code);
    } else {
      result.lastReply = exchange.lastReply;
    }
    return result;
  }
};

} // namespace

std::string MessageText(const MailMessage& message)
{
  std::string text;
  AddHeader(text, "Date",
            QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss t")).toStdString());
  AddHeader(text, "From", message.from);
  AddHeader(text, "To", Joined(message.to));
  AddHeader(text, "Cc", Joined(message.cc));
  AddHeader(text, "Reply-To", message.replyTo);
  AddHeader(text, "Subject", message.subject);
  text += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=ISO-8859-1\r\n\r\n";
  // Bare line feeds become CR LF, as SMTP wants.
  for (std::size_t i = 0; i < message.body.size(); ++i) {
    const char c = message.body[i];
    if (c == '\n' && (i == 0 || message.body[i - 1] != '\r'))
      text += '\r';
    text += c;
  }
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0)
    text += "\r\n";
  return text;
}

std::unique_ptr<ISmtpSender> MakeCurlSmtpSender()
{
  return std::make_unique<CurlSmtpSender>();
}

} // namespace mailtest
