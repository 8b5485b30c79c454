// Reading discovery replies: every field by its first marker, the second
// interface letters, asset id blocks and address refusals (given as text,
// never as a message box).
#include "tests/servicetool/ServiceToolTestSupport.h"

#include "servicetool/network/DiscoveryReplyText.h"

#include <QCoreApplication>

using namespace sttest;

namespace {

// Feeds made-up reply texts to readDiscoveryReply and checks the DiscoveryReplyText it returns,
// field by field. Most texts are a fixed greeting from reply() plus a tail chosen by the test, and
// asset id blocks are appended behind GS characters. The fixture sets the program folder and reads
// the language file name before each test, and the refusal test compares whole sentences. Refusals
// travel inside the result, so the prompt's message list has to stay empty while replies are read.
const QString GS = QString(QChar(0x1D));

// The tail starts at the port number and brings its own line end, so a test decides everything
// after "Port = ", including what is cut off.
QString reply(const QString& tail) { return QStringLiteral("Hello from R PPC855T [Veldra Q v75.01] Scale Port = ") + tail; }

class DiscoveryReplyTextTest : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    // Keep the order: the base set-up first, then the program folder, then the language file name,
    // which is looked up with that folder in place.
    ServiceToolTest::SetUp();
    setProgramFolder(QCoreApplication::applicationDirPath());
    language::readLanguageFileName();
  }
};

TEST_F(DiscoveryReplyTextTest, ReadsEveryFieldOfAFullReply)
{
  // The asset id block comes after the addresses as a blank, GS, the key in braces and the value;
  // here the line end closes the value, so "SHOP-7" comes back without it.
  const DiscoveryReplyText r =
    readDiscoveryReply(reply("24672 (192.168.5.20), EIF2=(172.16.5.20)") + QStringLiteral(" ") + GS +
                       QStringLiteral("{ASSET_ID}SHOP-7\r\n"));
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.portText, QStringLiteral("24672"));
  EXPECT_EQ(r.address, QStringLiteral("192.168.5.20"));
  EXPECT_EQ(r.versionText, QStringLiteral("Veldra Q v75.01"));
  EXPECT_EQ(r.kindLetter, QStringLiteral("R"));
  EXPECT_EQ(r.assetId, QStringLiteral("SHOP-7"));
  // The second letter is the one directly before "IF2", so "EIF2" gives E, and its partner is R.
  EXPECT_EQ(r.secondLetter, QStringLiteral("E"));
  EXPECT_EQ(r.partnerLetter, QStringLiteral("R"));
  EXPECT_EQ(r.secondAddress, QStringLiteral("172.16.5.20"));
  EXPECT_TRUE(r.dualInterface);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(DiscoveryReplyTextTest, SecondInterfaceLetters)
{
  // E and R are each other's partner and make a dual interface. D is accepted without being dual,
  // and X makes the whole reply invalid and leaves the partner empty.
  struct Case
  {
    const char* letter;
    bool valid, dual;
    const char* partner;
  } cases[] = {{"E", true, true, "R"}, {"R", true, true, "E"}, {"D", true, false, "R"}, {"X", false, false, ""}};
  for (const Case& c : cases) {
    const DiscoveryReplyText r =
      readDiscoveryReply(reply(QStringLiteral("300 (10.0.0.5), %1IF2=(10.1.0.5)\r\n").arg(QLatin1String(c.letter))));
    EXPECT_EQ(r.valid, c.valid) << c.letter;
    EXPECT_EQ(r.dualInterface, c.dual) << c.letter;
    EXPECT_EQ(r.partnerLetter, QLatin1String(c.partner)) << c.letter;
    // Expected for X as well: a refused letter does not blank the second address that was read.
    EXPECT_EQ(r.secondAddress, QStringLiteral("10.1.0.5")) << c.letter;
  }
  const DiscoveryReplyText single = readDiscoveryReply(reply(QStringLiteral("300 (10.0.0.5)\r\n")));
  EXPECT_TRUE(single.valid);
  EXPECT_FALSE(single.dualInterface);
  EXPECT_TRUE(single.secondLetter.isEmpty());
}

TEST_F(DiscoveryReplyTextTest, MissingMarkersMakeTheReplyInvalid)
{
  // Each text but the last breaks one marker or its place; the last one is empty. Having all the
  // markers is not enough, as the case with "(" ahead of "Port" shows.
  const QString cases[] = {
    reply(QStringLiteral("24672 (10.0.0.5\r\n")),                                   // no ")"
    QStringLiteral("Hello from R PPC855T Veldra] Scale Port = 300 (10.0.0.5)\r\n"),   // no "["
    QStringLiteral("Hello R [v1] Scale Port = 300 (10.0.0.5)\r\n"),                   // no "from "
    QStringLiteral("Hello from R [v1] Scale (10.0.0.5)\r\n"),                         // no "Port"
    QStringLiteral("(10.0.0.5) Hello from R [v1] Scale Port = 300\r\n"),             // "(" before "Port"
    reply(QStringLiteral("300 (10.0.0.5), EIF2=10.1.0.5\r\n")),                      // no parentheses after IF2
    QStringLiteral("IF2 Hello from R [v1] Scale Port = 300 (10.0.0.5)\r\n"),         // nothing before IF2
    QString(),
  };
  for (const QString& text : cases) {
    const DiscoveryReplyText r = readDiscoveryReply(text);
    EXPECT_FALSE(r.valid) << qPrintable(text);
    // A missing marker clears valid but does not set unreadable, which the tests expect only for
    // an asset id value without an end.
    EXPECT_FALSE(r.unreadable) << qPrintable(text);
  }
}

TEST_F(DiscoveryReplyTextTest, AssetIdBlocks)
{
  // The base has no line end, so each case can add its blocks first and close the line itself.
  const QString base = reply(QStringLiteral("300 (10.0.0.5)"));
  const QString block = QStringLiteral(" ") + GS;
  // The last ASSET_ID block wins (A1, then B2, gives B2), and blocks with another key are passed
  // over without clearing an id already found (D4). An empty or unclosed block gives no id but
  // leaves the reply valid.
  struct Case
  {
    QString text;
    QString assetId;
  } cases[] = {
    {base + block + QStringLiteral("{ASSET_ID}A1") + block + QStringLiteral("{ASSET_ID}B2\r\n"), QStringLiteral("B2")},
    {base + block + QStringLiteral("{OTHER}x") + block + QStringLiteral("{ASSET_ID}C3\r\n"), QStringLiteral("C3")},
    {base + block + QStringLiteral("{ASSET_ID}D4") + block + QStringLiteral("{OTHER}y\r\n"), QStringLiteral("D4")},
    {base + block + QStringLiteral("{ASSET_ID}\r\n"), QString()},
    {base + block + QStringLiteral("{ASSET_ID\r\n"), QString()}, // no "}": the search ends
    {base + QStringLiteral("\r\n"), QString()},
  };
  for (const Case& c : cases) {
    const DiscoveryReplyText r = readDiscoveryReply(c.text);
    EXPECT_TRUE(r.valid) << qPrintable(c.text);
    EXPECT_EQ(r.assetId, c.assetId) << qPrintable(c.text);
  }
  // A value with neither a following block nor a line end cannot be read.
  const DiscoveryReplyText open = readDiscoveryReply(base + block + QStringLiteral("{ASSET_ID}E5"));
  EXPECT_TRUE(open.unreadable);
  EXPECT_FALSE(open.valid);
}

TEST_F(DiscoveryReplyTextTest, RefusedAddressesComeBackAsTextNotMessages)
{
  // Both addresses are bad, so one reply gives two refusals, in the order of the text and each led
  // by its address.
  const DiscoveryReplyText r = readDiscoveryReply(reply(QStringLiteral("300 (127.0.0.5), EIF2=(192.168.1.0)\r\n")));
  EXPECT_FALSE(r.valid);
  ASSERT_EQ(r.refusals.size(), 2);
  EXPECT_EQ(r.refusals[0], QStringLiteral("127.0.0.5: The first number of the IP address must not be 127."));
  EXPECT_EQ(r.refusals[1], QStringLiteral("192.168.1.0: The last number of the IP address must not be 0."));
  EXPECT_TRUE(prompt.messages.empty());
  // The prompt in use is put back: the next message reaches it.
  showMessage(QStringLiteral("after"), MsgIcon::None);
  // One message and not three: the two refusals never reached this list.
  ASSERT_EQ(prompt.messages.size(), 1u);
}

TEST_F(DiscoveryReplyTextTest, AddressesAreNormalisedAndLoopbackOnlyWhenAllowed)
{
  // Leading zeros are dropped and the numbers stay decimal: "010" becomes 10, not the octal 8.
  const QString text = reply(QStringLiteral("300 (010.000.000.005)\r\n"));
  EXPECT_EQ(readDiscoveryReply(text).address, QStringLiteral("10.0.0.5"));

  const QString loopback = reply(QStringLiteral("300 (127.000.0.31)\r\n"));
  // Without the second argument loopback is refused; passing true lets the same text through.
  EXPECT_FALSE(readDiscoveryReply(loopback).valid);
  const DiscoveryReplyText allowed = readDiscoveryReply(loopback, true);
  EXPECT_TRUE(allowed.valid);
  EXPECT_EQ(allowed.address, QStringLiteral("127.0.0.31"));
  // Loopback gets the class A checks all the same.
  EXPECT_FALSE(readDiscoveryReply(reply(QStringLiteral("300 (127.0.0.0)\r\n")), true).valid);
}

} // namespace
