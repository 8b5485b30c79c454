/*
 * Moves one file by TFTP through libcurl's blocking easy interface. Each entry point fills a
 * Transfer on its own stack and hands it to Run, which builds the URL, sets the options and
 * performs the transfer. During that call libcurl passes the same Transfer back to the data and
 * progress callbacks as their user pointer. Calls have separate handles and share only the
 * one-time global initialisation.
 */
#include "tests/fakescale/TftpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>

namespace fakescale {
namespace {

// Either received or sent is set, and Run takes the direction from sent. The pointers are borrowed
// for the length of Run; cancel must be set, as Progress reads through it unchecked.
struct Transfer {
  QByteArray* received = nullptr;  // a fetch
  const QByteArray* sent = nullptr;  // a put
  qsizetype sentSoFar = 0;
  const std::atomic<bool>* cancel = nullptr;
  bool tooLarge = false;
};

size_t Receive(char* data, size_t size, size_t count, void* user)
{
  auto* transfer = static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  // Checked before appending: a file of exactly 67108864 bytes passes, one byte more does not.
  if (transfer->received->size() + qint64(bytes) > kMaxTftpFile) {
    transfer->tooLarge = true;
    return 0;  // libcurl ends the transfer
  }
  transfer->received->append(data, qsizetype(bytes));
  return bytes;
}

size_t Send(char* buffer, size_t size, size_t count, void* user)
{
  auto* transfer = static_cast<Transfer*>(user);
  const qsizetype left = transfer->sent->size() - transfer->sentSoFar;
  // At the end of the file nothing is left, and the returned 0 tells libcurl so. With a 512-byte
  // buffer, 700 bytes go out as 512, 188 and 0.
  const qsizetype bytes = std::min<qsizetype>(left, qsizetype(size * count));
  std::memcpy(buffer, transfer->sent->constData() + transfer->sentSoFar, size_t(bytes));
  transfer->sentSoFar += bytes;
  return size_t(bytes);
}

int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
  return static_cast<Transfer*>(user)->cancel->load() ? 1 : 0;
}

QByteArray Url(const QHostAddress& server, quint16 port, const QByteArray& name, CURL* curl)
{
  // An IPv6 address needs brackets, or its colons would run into the one before the port.
  const QByteArray host = server.protocol() == QAbstractSocket::IPv6Protocol
                              ? '[' + server.toString().toLatin1() + ']'
                              : server.toString().toLatin1();
  // Every character escaped, so the name reaches the server as it is.
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(curl, name.constData(), int(name.size())), &curl_free);
  if (!escaped)
    return {};
  return "tftp://" + host + ':' + QByteArray::number(port) + '/' + escaped.get();
}

TftpOutcome Run(const QHostAddress& server, quint16 port, const QByteArray& name, int timeoutMs, Transfer& transfer)
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl)
    return {false, QStringLiteral("no TFTP client")};
  const QByteArray url = Url(server, port, name, curl.get());
  if (url.isEmpty())
    return {false, QStringLiteral("bad file name")};
  char message[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.constData());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "tftp");
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // libcurl takes 0 as no limit, so the floor of 1 ms keeps the call bounded.
  curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(std::max(1, timeoutMs)));
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, message);
  // Without this libcurl never calls Progress and a cancel would go unnoticed.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
  if (transfer.sent) {
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Send);
    curl_easy_setopt(c, CURLOPT_READDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(transfer.sent->size()));
  } else {
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Receive);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  }
  const CURLcode result = curl_easy_perform(c);
  if (result == CURLE_OK)
    return {true, {}};
  // Asked first, since libcurl itself would report only a failed write.
  if (transfer.tooLarge)
    return {false, QStringLiteral("file larger than the scale takes")};
  return {false, QString::fromLatin1(message[0] ? message : curl_easy_strerror(result))};
}

}  // namespace

TftpOutcome TftpGet(const QHostAddress& server, quint16 port, const QByteArray& name, int timeoutMs,
                    const std::atomic<bool>& cancel, QByteArray& file)
{
  file.clear();
  Transfer transfer;
  transfer.received = &file;
  transfer.cancel = &cancel;
  // Receive may have appended part of the file before a failure, so the caller gets an empty one
  // then.
  const TftpOutcome outcome = Run(server, port, name, timeoutMs, transfer);
  if (!outcome.ok)
    file.clear();
  return outcome;
}

TftpOutcome TftpPut(const QHostAddress& server, quint16 port, const QByteArray& name, const QByteArray& file,
                    int timeoutMs, const std::atomic<bool>& cancel)
{
  Transfer transfer;
  transfer.sent = &file;
  transfer.cancel = &cancel;
  return Run(server, port, name, timeoutMs, transfer);
}

}  // namespace fakescale
