// Values of other programs' settings, named the way the registry names them:
// a key path ("HKEY_LOCAL_MACHINE\SOFTWARE\TFTPD32", root key name first) and
// a value name. The values live in a settings store of the tool's own, beside
// its per-user settings (those never pass through here): each root key is a
// group, each subkey a group below it. Machine-wide keys are kept per user,
// since the tool may not write machine-wide settings.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace registry {

// The predefined root keys; None stands for a name that is none of them.
enum class RootKey {
  None = 0,
  ClassesRoot,
  CurrentUser,
  LocalMachine,
  Users,
  PerformanceData,
  CurrentConfig,
  DynData,
};

struct KeyPath
{
  RootKey root = RootKey::None;
  QString subkey; // the text after the first "\", empty for a root key alone
};

// What a read gives: the value (a signed 32-bit number or a text), an error
// (missing key or value, value too long or of the wrong kind) or nothing at
// all (the key path named no root key).
class ReadResult
{
public:
  enum class Kind { Empty, Number, Text, Error };

  static ReadResult empty() { return ReadResult(Kind::Empty); }
  static ReadResult error() { return ReadResult(Kind::Error); }
  static ReadResult number(int32_t value);
  static ReadResult text(const QString& value);

  Kind kind() const { return m_kind; }
  bool isEmpty() const { return m_kind == Kind::Empty; }
  bool isError() const { return m_kind == Kind::Error; }
  // The number; nothing for a text, an error or an empty result, so a caller
  // that needs a number sees the failure.
  std::optional<int32_t> toNumber() const;
  // As shown to the user: the number in decimal, the text, "Error" or "".
  QString toString() const;

private:
  explicit ReadResult(Kind kind)
    : m_kind(kind)
  {
  }
  Kind m_kind;
  int32_t m_number = 0;
  QString m_text;
};

// The longest text value that is read whole.
constexpr int maxTextLength = 254;
// The store's application name (organisation as the per-user settings).
inline const QString storeName = QStringLiteral("ZivaRUVIdaRegistry");

// A path not beginning with "HKEY_" or ending in "\" shows "Incorrect Format:"
// with the path and gives RootKey::None.
KeyPath splitKeyPath(const QString& path);
// Exact, upper-case names only.
RootKey rootKeyFromName(const QString& name);

ReadResult getDwordValue(const QString& keyPath, const QString& valueName);
ReadResult getStringValue(const QString& keyPath, const QString& valueName);
// Writes create the key when it is missing. A failed write changes nothing and
// reports nothing.
void setDwordValue(const QString& keyPath, const QString& valueName, int32_t value);
void setStringValue(const QString& keyPath, const QString& valueName, const QString& value);

} // namespace registry
