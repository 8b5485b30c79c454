// The test mail of the e-mail details page, sent with the page's button to a
// mail server of the test on 127.0.0.1: with no login, AUTH LOGIN and AUTH
// PLAIN, in the clear and over STARTTLS (tried or required); an unreachable
// server and a refused login are reported with the server's last reply; the
// password reaches neither the program's log nor the error output.
#include "app/editors/system/TestMail.h"
#include "core/app/AppCore.h"
#include "core/app/Log.h"
#include "platform/settings/Profile.h"
#include "tests/app/editors/system/EmailAlertTestSupport.h"
#include "tests/app/editors/system/SmtpTestServer.h"

#include <QFile>
#include <QPushButton>
#include <QSslSocket>
#include <QTemporaryFile>

#include <fcntl.h>
#include <unistd.h>

namespace {

using smtptest::Recorded;
using smtptest::ServerSetup;
using smtptest::SmtpTestServer;

// Sends mail through the details page's button and compares what the user is told with what the
// test server recorded. The server is started first, because FillIn needs its port; a TLS set-up
// has to be complete before the server is built from it. ClickSend then returns the message shown,
// and Wait hands over the recorded session. Settings for TLS go through the registry and have to
// be written before the click. The last test builds a message directly, without page or server.
constexpr const char* kPassword = "L7rD2J";

class EmailAlertMailTest : public emailtest::EmailAlertRoadTest {
protected:
  void SetUp() override
  {
    emailtest::EmailAlertRoadTest::SetUp();
    // An ASSERT that fails in the base SetUp returns from that function alone, so the failure is
    // looked up here before the page is opened.
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NO_FATAL_FAILURE(ShowDetails());
  }

  // The page filled in as a user does, for the server at port.
  void FillIn(quint16 port, int authentication, const char* password = kPassword)
  {
    Type(CEmailDetails::IDC_SERVER, QStringLiteral("127.0.0.1"));
    SetPort(port);
    // The number is the login method: 0 for none, 1 for LOGIN and 2 for PLAIN.
    ChooseAuthentication(authentication);
    Type(CEmailDetails::IDC_USER, QStringLiteral("scale"));
    Type(CEmailDetails::IDC_PASSWORD, QString::fromLatin1(password));
    Type(CEmailDetails::IDC_FROM, QStringLiteral("scale9@shop.test"));
    Type(CEmailDetails::IDC_SEND_TO, QStringLiteral("manager@shop.test"));
    Type(CEmailDetails::IDC_COPY_TO, QStringLiteral("service@shop.test"));
    Type(CEmailDetails::IDC_REPLY_TO, QStringLiteral("desk@shop.test"));
  }

  // The page's button; the message the user was shown.
  std::string ClickSend()
  {
    // Earlier messages stay in the list, so success means exactly one more than before. It is read
    // right after click(), so the sending has to be finished by then.
    const std::size_t before = Messages().size();
    Field<QPushButton>(CEmailDetails::IDC_SEND_EMAIL)->click();
    EXPECT_EQ(Messages().size(), before + 1) << "one message tells the result";
    // Without a new message an empty string is returned: back() would give an older message or, on
    // an empty list, be undefined.
    return Messages().size() > before ? Messages().back() : std::string();
  }

  // A key and certificate for the server's STARTTLS, trusted by the page.
  void MakeTlsServerSetup(ServerSetup& setup)
  {
    // These checks end just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to avoid
    // going on with half a set-up.
    ASSERT_TRUE(QSslSocket::supportsSsl()) << "Qt has no TLS backend";
    QString why;
    const auto [key, cert] = smtptest::MakeCertificate(m_files.path(), &why);
    ASSERT_FALSE(key.isEmpty()) << why.toStdString();
    setup.offerTls = true;
    setup.keyFile = key;
    setup.certificateFile = cert;
    // The certificate is made for the test, so no system store knows it. Naming it as the CA file
    // lets the page verify the server.
    WriteProfileString(CEmailDetails::kMailSection, CEmailDetails::kCaFileEntry, cert.toStdString());
  }

  static void ExpectMessageDelivered(const Recorded& recorded)
  {
    EXPECT_EQ(recorded.mailFrom, "<scale9@shop.test>");
    // These are the envelope's recipients: the copy address is one of them, after the main one,
    // and the reply address is not.
    EXPECT_EQ(recorded.recipients, (std::vector<std::string>{"<manager@shop.test>", "<service@shop.test>"}));
    EXPECT_NE(recorded.data.find("Subject: " + GetLangString(27, "textSubject", 8629)), std::string::npos)
      << recorded.data;
    EXPECT_NE(recorded.data.find("Reply-To: desk@shop.test"), std::string::npos);
    // "Reply-To:" contains "To:" as well, but with another address, so this cannot match the wrong
    // header.
    EXPECT_NE(recorded.data.find("To: manager@shop.test"), std::string::npos);
    EXPECT_NE(recorded.data.find("Cc: service@shop.test"), std::string::npos);
    EXPECT_NE(recorded.data.find(GetLangString(27, "textBody", 8630)), std::string::npos);
    // The session has to be closed with QUIT and not just by dropping the connection.
    EXPECT_TRUE(recorded.quit);
  }
};

TEST_F(EmailAlertMailTest, TheTestMailGoesOutWithEveryLoginMethod)
{
  struct Case {
    int authentication;
    const char* mechanism;
  };
  for (const Case& c : {Case{0, ""}, Case{1, "LOGIN"}, Case{2, "PLAIN"}}) {
    SCOPED_TRACE(c.authentication);
    // Each case gets its own server, and with it a new port, so the page has to be filled in again
    // every time.
    SmtpTestServer server(ServerSetup{});
    ASSERT_NE(server.Port(), 0);
    FillIn(server.Port(), c.authentication);
    EXPECT_EQ(ClickSend(), GetLangString(27, "emailSendOK", 8628));
    const Recorded recorded = server.Wait();
    EXPECT_EQ(recorded.authMechanism, c.mechanism);
    // Without a login authOk stays false, so case 0 expects false and the two others true.
    EXPECT_EQ(recorded.authOk, c.authentication != 0) << "the server checked user and password";
    EXPECT_FALSE(recorded.tls) << "not offered, so not used";
    ExpectMessageDelivered(recorded);
    // The flags hold more than the icon, so the mask cuts out that part before it is compared.
    EXPECT_EQ(m_prompt.Calls().back().flags & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONINFORMATION));
  }
}

// The server offers STARTTLS in both rounds, so the link has to be encrypted whether or not the
// setting demands it.
TEST_F(EmailAlertMailTest, StartTlsIsTriedWhenOfferedAndCanBeRequired)
{
  for (const bool require : {false, true}) {
    SCOPED_TRACE(require);
    // The 0 is written out as well, so the first round does not depend on what the registry held
    // before.
    WriteProfileInt(CEmailDetails::kMailSection, CEmailDetails::kRequireTlsEntry, require ? 1 : 0);
    ServerSetup setup;
    ASSERT_NO_FATAL_FAILURE(MakeTlsServerSetup(setup));
    SmtpTestServer server(setup);
    FillIn(server.Port(), 2);
    EXPECT_EQ(ClickSend(), GetLangString(27, "emailSendOK", 8628));
    const Recorded recorded = server.Wait();
    EXPECT_TRUE(recorded.tls);
    EXPECT_TRUE(recorded.authAfterTls) << "the login goes only over the encrypted link";
    EXPECT_TRUE(recorded.authOk);
    // After STARTTLS the client has to forget what the server announced in the clear and send EHLO
    // again: one greeting before and one after.
    EXPECT_EQ(recorded.ehloCount, 2) << "greeted again after STARTTLS";
    ExpectMessageDelivered(recorded);
  }
}

TEST_F(EmailAlertMailTest, RequiredTlsSendsNothingToAServerWithoutIt)
{
  WriteProfileInt(CEmailDetails::kMailSection, CEmailDetails::kRequireTlsEntry, 1);
  SmtpTestServer server(ServerSetup{});
  FillIn(server.Port(), 2);
  const std::string told = ClickSend();
  // rfind from position 0 tests for a prefix. Just the heading and the line break are fixed; the
  // reason after them is left open.
  EXPECT_EQ(told.rfind(GetLangString(27, "failedToConnectSMTP", 8611) + "\n", 0), 0u) << told;
  const Recorded recorded = server.Wait();
  // The client has to give up before the login, so neither a mechanism nor a sender reaches the
  // server.
  EXPECT_TRUE(recorded.authMechanism.empty()) << "no login in the clear";
  EXPECT_TRUE(recorded.mailFrom.empty());
}

TEST_F(EmailAlertMailTest, ARefusedLoginIsReportedWithTheServersReply)
{
  SmtpTestServer server(ServerSetup{});
  FillIn(server.Port(), 1, "wrong1");
  const std::string told = ClickSend();
  // The whole text is compared here, since the test server's reply is known: the heading, a line
  // break and then that reply.
  EXPECT_EQ(told, GetLangString(27, "failedToConnectSMTP", 8611) + "\n535 5.7.8 Authentication credentials invalid");
  EXPECT_EQ(m_prompt.Calls().back().flags & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONSTOP));
  const Recorded recorded = server.Wait();
  EXPECT_FALSE(recorded.authOk);
  EXPECT_TRUE(recorded.mailFrom.empty()) << "nothing is sent after a refused login";
}

TEST_F(EmailAlertMailTest, AnUnreachableServerIsReported)
{
  // A port that was just free: nothing listens there.
  quint16 port = 0;
  {
    // Listening on port 0 makes the system pick a free port. The probe closes at the end of this
    // block, so the number is known but nobody answers there when the button is clicked.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  FillIn(port, 0);
  const std::string told = ClickSend();
  const std::string head = GetLangString(27, "failedToConnectSMTP", 8611) + "\n";
  ASSERT_EQ(told.rfind(head, 0), 0u) << told;
  // The wording of the reason depends on the system, so it is enough that some text follows the
  // heading.
  EXPECT_GT(told.size(), head.size()) << "the reason follows";
  EXPECT_EQ(m_prompt.Calls().back().flags & TZ_MB_ICONMASK, static_cast<unsigned>(TZ_MB_ICONSTOP));
}

TEST_F(EmailAlertMailTest, ANewServerNameIsUsedAtOnceAndThePasswordIsLoggedNowhere)
{
  SmtpTestServer server(ServerSetup{});
  // FillIn replaces this name with 127.0.0.1. The mail arrives only if the page uses the name
  // typed last.
  Type(CEmailDetails::IDC_SERVER, QStringLiteral("somewhere.else.test"));
  FillIn(server.Port(), 2);
  // The error output, where a verbose client would trace its exchange.
  QTemporaryFile captured;
  ASSERT_TRUE(captured.open());
  // Text still buffered goes to the old error output first, so it does not end up in the capture.
  std::fflush(stderr);
  // Keeps the real error output under a second descriptor, which is needed to put it back after
  // the click.
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  ASSERT_GE(dup2(captured.handle(), STDERR_FILENO), 0);
  const std::string told = ClickSend();
  // Flushed again before the descriptor is restored, or buffered text would miss the capture.
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  EXPECT_EQ(told, GetLangString(27, "emailSendOK", 8628));
  EXPECT_TRUE(server.Wait().authOk);

  // The form AUTH PLAIN sends before encoding: a NUL, the user, a NUL and the password. The NULs
  // are built as byte arrays because a "\0" literal would count as an empty string.
  const QByteArray plain = QByteArray(1, '\0') + "scale" + QByteArray(1, '\0') + kPassword;
  // The password is searched for as typed, within the PLAIN token, and encoded by itself as AUTH
  // LOGIN sends it.
  const QByteArray secrets[] = {kPassword, plain.toBase64(), QByteArray(kPassword).toBase64()};
  // The redirected output shares this file's position, which stands behind the text written, so
  // reading has to start over.
  captured.seek(0);
  const QByteArray errorOutput = captured.readAll();
  QByteArray log;
  if (CLog* appLog = AfxGetAppCore() ? AfxGetAppCore()->GetLog() : nullptr) {
    QFile file(QString::fromStdString(appLog->GetPath()));
    if (file.open(QIODevice::ReadOnly))
      log = file.readAll();
  }
  for (const QByteArray& secret : secrets) {
    EXPECT_FALSE(errorOutput.contains(secret)) << secret.toStdString();
    EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
  }
}

// The message the page builds: headers as SMTP wants them, lines ending in CR LF.
TEST(EmailAlertTestMessage, HeadersAndBodyAsSmtpWantsThem)
{
  mailtest::MailMessage message;
  message.from = "a@x.test";
  message.to = {"b@x.test"};
  message.subject = "Hello";
  // The body begins with an empty line and has a bare line feed in it, to show that the first is
  // kept and the second turned into CR LF.
  message.body = "\r\nLine one\nLine two";
  const std::string text = mailtest::MessageText(message);
  EXPECT_NE(text.find("From: a@x.test\r\nTo: b@x.test\r\n"), std::string::npos);
  EXPECT_EQ(text.find("Cc:"), std::string::npos) << "no copy address, no header";
  EXPECT_EQ(text.find("Reply-To:"), std::string::npos);
  // Of the three line ends in a row, one closes the last header, one is the blank line that
  // separates the headers, and the third is the body's own. A CR LF is also added after the last
  // line.
  EXPECT_NE(text.find("\r\n\r\n\r\nLine one\r\nLine two\r\n"), std::string::npos) << text;
}

} // namespace
