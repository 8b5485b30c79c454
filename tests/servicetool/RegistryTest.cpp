// Registry-style access to other programs' settings, kept in the tool's own store.
#include "ServiceToolTestSupport.h"

#include "servicetool/core/Registry.h"

using namespace sttest;
using registry::ReadResult;
using registry::RootKey;

namespace {

// The full path that most tests here write to and read from; the part before the first backslash
// names the root, the rest is the subkey.
const QString tftpKey = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\TFTPD32");

class Registry : public ServiceToolTest
{
};

} // namespace

TEST_F(Registry, SplitsKeyPathsByRootName)
{
  struct Case
  {
    const char* path;
    RootKey root;
    const char* subkey;
    // True when the path is expected to raise the format message. Root None alone does not tell,
    // because an unknown root name gives None silently.
    bool formatMessage;
  };
  const Case cases[] = {
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\TFTPD32", RootKey::LocalMachine, "SOFTWARE\\TFTPD32", false},
    {"HKEY_CURRENT_USER", RootKey::CurrentUser, "", false},
    {"HKEY_DYN_DATA\\x", RootKey::DynData, "x", false},
    {"HKEY_CLASSES_ROOT\\a\\b\\c", RootKey::ClassesRoot, "a\\b\\c", false},
    // A root name with a letter added, or in another case after the prefix: no root, no message.
    {"HKEY_LOCAL_MACHINEX\\SOFTWARE", RootKey::None, "", false},
    {"HKEY_local_machine\\SOFTWARE", RootKey::None, "", false},
    // Not beginning with "HKEY_", or ending in "\": the format message.
    {"hkey_local_machine\\SOFTWARE", RootKey::None, "", true},
    {"SOFTWARE\\TFTPD32", RootKey::None, "", true},
    {"HKEY_LOCAL_MACHINE\\SOFTWARE\\", RootKey::None, "", true},
  };
  for (const Case& c : cases) {
    // The prompt collects messages across rows, so it is emptied to let the count below speak for
    // one path.
    prompt.messages.clear();
    const registry::KeyPath key = registry::splitKeyPath(QString::fromLatin1(c.path));
    EXPECT_EQ(key.root, c.root) << c.path;
    EXPECT_EQ(key.subkey, QString::fromLatin1(c.subkey)) << c.path;
    // Stops the test on a wrong count, because the first message is read by index below.
    ASSERT_EQ(prompt.messages.size(), c.formatMessage ? 1u : 0u) << c.path;
    if (c.formatMessage) {
      EXPECT_EQ(prompt.messages[0].text, QStringLiteral("Incorrect Format:\n\n") + QString::fromLatin1(c.path));
      EXPECT_EQ(prompt.messages[0].buttons, MsgButtons::OkOnly);
    }
  }
}

TEST_F(Registry, NumbersAndTextsRoundTrip)
{
  registry::setDwordValue(tftpKey, QStringLiteral("Timeout"), 10);
  // A negative number guards the sign: reading the stored value back as unsigned would not give
  // -5.
  registry::setDwordValue(tftpKey, QStringLiteral("Negative"), -5);
  registry::setStringValue(tftpKey, QStringLiteral("BaseDirectory"), QStringLiteral("/opt/tool"));

  EXPECT_EQ(registry::getDwordValue(tftpKey, QStringLiteral("Timeout")).toNumber(), 10);
  EXPECT_EQ(registry::getDwordValue(tftpKey, QStringLiteral("Negative")).toNumber(), -5);
  const ReadResult text = registry::getStringValue(tftpKey, QStringLiteral("BaseDirectory"));
  EXPECT_EQ(text.kind(), ReadResult::Kind::Text);
  EXPECT_EQ(text.toString(), QStringLiteral("/opt/tool"));

  // Overwriting keeps one value.
  registry::setDwordValue(tftpKey, QStringLiteral("Timeout"), 3);
  EXPECT_EQ(registry::getDwordValue(tftpKey, QStringLiteral("Timeout")).toNumber(), 3);
  // A root key alone is a key of its own.
  registry::setDwordValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Top"), 7);
  EXPECT_EQ(registry::getDwordValue(QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("Top")).toNumber(), 7);
  // Roots are apart: the same subkey under another root holds nothing.
  EXPECT_TRUE(registry::getDwordValue(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\TFTPD32"),
                                      QStringLiteral("Timeout"))
                  .isError());
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(Registry, FailedReadsAreErrorsAndBadPathsEmpty)
{
  registry::setDwordValue(tftpKey, QStringLiteral("Timeout"), 10);
  registry::setStringValue(tftpKey, QStringLiteral("Name"), QStringLiteral("not a number"));

  struct Case
  {
    QString path, name;
    // Expected kinds for the same path and name, read once as a number and once as text.
    ReadResult::Kind dword, text;
  };
  using K = ReadResult::Kind;
  // Error means the root was recognised but the read failed; Empty means there was no usable root.
  // A doubled backslash is not folded into a single one, so that row misses the stored Timeout,
  // and an empty name or one with a slash fails too.
  const Case cases[] = {
    {tftpKey, QStringLiteral("Missing"), K::Error, K::Error},
    {QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Other"), QStringLiteral("Timeout"), K::Error, K::Error},
    {QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\\\TFTPD32"), QStringLiteral("Timeout"), K::Error, K::Error},
    {tftpKey, QString(), K::Error, K::Error},
    {tftpKey, QStringLiteral("a/b"), K::Error, K::Error},
    // A text that is no number cannot be read as one; a number reads as text.
    {tftpKey, QStringLiteral("Name"), K::Error, K::Text},
    {tftpKey, QStringLiteral("Timeout"), K::Number, K::Text},
    {QStringLiteral("HKEY_NOWHERE\\SOFTWARE\\TFTPD32"), QStringLiteral("Timeout"), K::Empty, K::Empty},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(registry::getDwordValue(c.path, c.name).kind(), c.dword) << qPrintable(c.path + u'/' + c.name);
    EXPECT_EQ(registry::getStringValue(c.path, c.name).kind(), c.text) << qPrintable(c.path + u'/' + c.name);
  }
  // An error turns into the literal text "Error", while an empty result turns into an empty
  // string; callers that look at the text alone see that difference.
  EXPECT_EQ(registry::getDwordValue(tftpKey, QStringLiteral("Missing")).toString(), QStringLiteral("Error"));
  EXPECT_FALSE(registry::getDwordValue(tftpKey, QStringLiteral("Missing")).toNumber());
  EXPECT_EQ(registry::getDwordValue(QStringLiteral("HKEY_NOWHERE"), QStringLiteral("x")).toString(), QString());

  // A badly formed path reads empty after its message, and writes nothing.
  prompt.messages.clear();
  // The same path as tftpKey but for its lower-case root, so a lenient parser would find the
  // stored Timeout.
  const QString lower = QStringLiteral("hkey_local_machine\\SOFTWARE\\TFTPD32");
  EXPECT_TRUE(registry::getDwordValue(lower, QStringLiteral("Timeout")).isEmpty());
  registry::setDwordValue(lower, QStringLiteral("Written"), 1);
  // One message for the read and one for the write.
  EXPECT_EQ(prompt.messages.size(), 2u);
  // Looks under the correct path, where the refused write would have landed if the root's case had
  // been ignored.
  EXPECT_TRUE(registry::getDwordValue(tftpKey, QStringLiteral("Written")).isError());
}

TEST_F(Registry, TextsUpTo254CharactersAreReadWhole)
{
  const QString fits(registry::maxTextLength, u'x');
  registry::setStringValue(tftpKey, QStringLiteral("Fits"), fits);
  // One character over the limit: it can be written, but reading it is an error and not a
  // shortened text.
  registry::setStringValue(tftpKey, QStringLiteral("TooLong"), fits + u'y');
  // A stored empty text must read back as kind Text, which keeps it apart from the Empty kind of a
  // bad path.
  registry::setStringValue(tftpKey, QStringLiteral("Empty"), QString());
  EXPECT_EQ(registry::getStringValue(tftpKey, QStringLiteral("Fits")).toString(), fits);
  EXPECT_TRUE(registry::getStringValue(tftpKey, QStringLiteral("TooLong")).isError());
  const ReadResult empty = registry::getStringValue(tftpKey, QStringLiteral("Empty"));
  EXPECT_EQ(empty.kind(), ReadResult::Kind::Text);
  EXPECT_EQ(empty.toString(), QString());
}
