/*
 * Runs iputil's address checks on tables of good and bad texts: dotted IP addresses, three-part
 * MAC texts, the split of an address into four octets, and hex characters. Where a message is
 * expected, its placeholder number shows which rule refused the text. The IP check and the octet
 * functions may rewrite the caller's string, so the tests look at the string as well as the
 * result. Octets and the MAC text are read back through separate getters, which give what the last
 * store or check left.
 */
#include "ServiceToolTestSupport.h"

#include "servicetool/core/FixedAddresses.h"
#include "servicetool/core/IpUtil.h"
#include "servicetool/core/ServiceSettings.h"

using namespace sttest;

class AddressChecks : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    ServiceToolTest::SetUp();
    usePrivateProgramFolder();
    // Messages come back as their placeholders: the number tells which rule.
    language::setLanguageFileName(QStringLiteral("absent.ctl"));
  }
};

TEST_F(AddressChecks, IpAddressTable)
{
  const struct
  {
    const char* text;
    const char* result; // normalised text, or the placeholder of the message
  } cases[] = {
    {"010.001.000.001", "10.1.0.1"},
    {"172.16.0.1", "172.16.0.1"},
    {"192.168.1.1", "192.168.1.1"},
    {"223.0.0.1", "223.0.0.1"},
    {"1.2.3", "??? 804"},
    {"1.2.3.4.5", "??? 804"},
    {"1.2.3.4.", "??? 804"},
    {"1.2.3.", "??? 804"},
    {"1..2.3", "??? 804"},
    {"1234.1.1.1", "??? 804"},
    {"1.2.3. 4", "??? 804"},
    {"1.2.3.x", "??? 804"},
    {"", "??? 804"},
    {"255.1.1.1", "??? 805"},
    {"224.1.1.1", "??? 805"},
    {"127.0.0.1", "??? 806"},
    {"10.1.1.255", "??? 807"},
    {"0.1.2.3", "??? 808"},
    {"10.0.0.0", "??? 809"},
    {"172.16.0.0", "??? 810"},
    {"192.168.1.0", "??? 811"},
  };
  for (const auto& c : cases) {
    prompt.messages.clear();
    QString text = QString::fromLatin1(c.text);
    const bool accepted = QString::fromLatin1(c.result).front() != u'?';
    EXPECT_EQ(iputil::checkIpAddress(text), accepted ? 1 : 0) << c.text;
    if (accepted) {
      EXPECT_EQ(text, QString::fromLatin1(c.result)) << c.text;
      EXPECT_TRUE(prompt.messages.empty()) << c.text;
    } else {
      EXPECT_EQ(text, QString::fromLatin1(c.text)) << "unchanged on rejection: " << c.text;
      // Must stop the test on failure, because the lines below index the first message.
      ASSERT_EQ(prompt.messages.size(), 1u) << c.text;
      EXPECT_EQ(prompt.messages[0].text, QString::fromLatin1(c.result)) << c.text;
      EXPECT_EQ(prompt.messages[0].title, QStringLiteral("??? 802"));
      EXPECT_EQ(prompt.messages[0].icon, MsgIcon::Critical);
    }
  }
}

TEST_F(AddressChecks, LoopbackAddressesPassOnlyWithTheLoopbackSetting)
{
  QString text = QStringLiteral("127.0.0.2");
  EXPECT_EQ(iputil::checkIpAddress(text), 0);
  ServiceSettings::saveSetting(ServiceSettings::Communications, ServiceSettings::allowLoopback, QStringLiteral("True"));
  // Drops the message of the refusal above, so that the empty list below proves the accepted call
  // was silent.
  prompt.messages.clear();
  EXPECT_EQ(iputil::checkIpAddress(text), 1);
  EXPECT_TRUE(prompt.messages.empty());
  // The other rules still hold.
  QString network = QStringLiteral("127.0.0.0");
  EXPECT_EQ(iputil::checkIpAddress(network), 0);
  ServiceSettings::saveSetting(ServiceSettings::Communications, ServiceSettings::allowLoopback, QStringLiteral("False"));
  EXPECT_EQ(iputil::checkIpAddress(text), 0);
}

TEST_F(AddressChecks, MacBoardBytesTable)
{
  // A single digit is padded, so "1:2:3" gives "01:02:03:", and a fourth part is dropped, so
  // "12:34:56:78" gives "12:34:56:". Three parts are required, and lower-case digits are refused.
  const struct
  {
    const char* text;
    const char* mac; // nullptr: rejected
  } cases[] = {
    {"12:34:56", "12:34:56:"}, {"1:2:3", "01:02:03:"}, {"12:34:56:78", "12:34:56:"},
    {"AB:CD:EF", "AB:CD:EF:"}, {"12:34:5G", nullptr},  {"123:45:67", nullptr},
    {"12::56", nullptr},       {"12:34:", nullptr},    {"12:34", nullptr},
    {"ab:cd:ef", nullptr},     {"", nullptr},
  };
  for (const auto& c : cases) {
    prompt.messages.clear();
    const int16_t result = iputil::checkMacText(QString::fromLatin1(c.text));
    // Holds for refused texts too: the MAC text keeps its prefix whatever was typed.
    EXPECT_TRUE(iputil::newMacText().startsWith(FixedAddresses::ouiPrefix)) << c.text;
    if (c.mac) {
      EXPECT_EQ(result, 1) << c.text;
      EXPECT_EQ(iputil::newMacText(), FixedAddresses::ouiPrefix + QString::fromLatin1(c.mac));
      // "12:34:56:" has 9 characters, so the prefix must supply the other 10.
      EXPECT_EQ(iputil::newMacText().size(), 19);
    } else {
      EXPECT_EQ(result, 0) << c.text;
      ASSERT_EQ(prompt.messages.size(), 1u) << c.text;
      EXPECT_EQ(prompt.messages[0].text, QStringLiteral("??? 803"));
    }
  }
}

TEST(AddressOctets, SplitsAndReplacesEmptyTexts)
{
  QString empty;
  iputil::storeCurrentAddressOctets(empty);
  EXPECT_EQ(empty, QStringLiteral("0.0.0.0"));
  EXPECT_EQ(iputil::currentAddressOctets(), (std::array<uint8_t, 4>{0, 0, 0, 0}));

  QString address = QStringLiteral("192.168.1.20");
  iputil::storeCurrentAddressOctets(address);
  EXPECT_EQ(iputil::currentAddressOctets(), (std::array<uint8_t, 4>{192, 168, 1, 20}));

  // A damaged setting must not stop the start-up.
  QString damaged = QStringLiteral("10.x.300");
  iputil::storeCurrentAddressOctets(damaged);
  // The x is no number, 300 does not fit into a uint8_t and the fourth part is absent, so these
  // three become 0 and the 10 survives.
  EXPECT_EQ(iputil::currentAddressOctets(), (std::array<uint8_t, 4>{10, 0, 0, 0}));

  QString newAddress;
  iputil::storeNewAddressOctets(newAddress);
  // An empty new address is replaced by the default, unlike an empty current address, which
  // becomes 0.0.0.0.
  EXPECT_EQ(newAddress, FixedAddresses::defaultNewScaleAddress);
}

TEST(AddressChecksHex, OnlyDigitsAndUpperCaseLetters)
{
  for (QChar c : QStringLiteral("0123456789ABCDEF"))
    EXPECT_TRUE(iputil::isHexText(c)) << c.toLatin1();
  // '/' and ':' are the neighbours of '0' and '9' in ASCII, and 'G' follows 'F', so a range check
  // that is off by one fails here.
  for (QChar c : QStringLiteral("abcdefG:/ "))
    EXPECT_FALSE(iputil::isHexText(c)) << c.toLatin1();
}
