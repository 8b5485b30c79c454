#include "platform/settings/Profile.h"

#include "platform/types/ThreadLocal.h"

namespace {

// The innermost hold of the thread, null when none.
TZ_THREAD_LOCAL tz::CProfileHold* t_hold = nullptr;

// The store a profile call uses: the thread's held one, or its own.
class StoreInUse {
public:
  StoreInUse() : m_held(tz::CProfileHold::Held()), m_own(m_held ? nullptr : tz::CProfile::Open()) {}
  QSettings* operator->() const { return m_held ? m_held : m_own.get(); }

private:
  QSettings* m_held;
  std::unique_ptr<QSettings> m_own;
};

} // namespace

namespace tz {

std::unique_ptr<QSettings> CProfile::Open(const char* application, const char* versionKey,
                                          QSettings::Scope scope)
{
  auto settings = std::make_unique<QSettings>(QSettings::defaultFormat(), scope,
                                              QString::fromLatin1(kOrganisation),
                                              QString::fromLatin1(application));
  if (versionKey && *versionKey)
    settings->beginGroup(QString::fromLatin1(versionKey));
  return settings;
}

QString CProfile::Key(const char* section, const char* entry)
{
  return QString::fromLatin1(section) + QLatin1Char('/') + QString::fromLatin1(entry);
}

CProfileHold::CProfileHold() : m_outer(t_hold)
{
  t_hold = this;
}

CProfileHold::CProfileHold(QSettings& store) : m_store(&store), m_outer(t_hold)
{
  t_hold = this;
}

CProfileHold::~CProfileHold()
{
  t_hold = m_outer;
}

QSettings* CProfileHold::Held()
{
  // Opened at the first use: a road that notes no setting opens none.
  if (t_hold != nullptr && !t_hold->m_store) {
    t_hold->m_own = CProfile::Open();
    t_hold->m_store = t_hold->m_own.get();
  }
  return t_hold != nullptr ? t_hold->m_store : nullptr;
}

} // namespace tz

using tz::CProfile;

int GetProfileInt(const char* section, const char* entry, int defaultValue)
{
  const QVariant value = StoreInUse()->value(CProfile::Key(section, entry));
  if (!value.isValid())
    return defaultValue;
  bool ok = false;
  // Stored as text in INI files; a number that does not fit keeps its low 32
  // bits, as a registry DWORD would.
  const qlonglong number = value.toLongLong(&ok);
  return ok ? static_cast<int>(static_cast<std::uint32_t>(number)) : defaultValue;
}

std::string GetProfileString(const char* section, const char* entry, const std::string& defaultValue)
{
  const QVariant value = StoreInUse()->value(CProfile::Key(section, entry));
  if (!value.isValid())
    return defaultValue;
  if (value.typeId() == QMetaType::QByteArray) {
    const QByteArray bytes = value.toByteArray();
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
  }
  return value.toString().toStdString();
}

std::vector<unsigned char> GetProfileBinary(const char* section, const char* entry)
{
  const QByteArray bytes = StoreInUse()->value(CProfile::Key(section, entry)).toByteArray();
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

namespace {

// Whether stored reads back as value: an integer stored as its text (as INI
// files hold it) or any value stored as it is.
bool Holds(const QVariant& stored, const QVariant& value)
{
  if (!stored.isValid())
    return false;
  if (value.typeId() == QMetaType::Int) {
    bool ok = false;
    const qlonglong number = stored.toLongLong(&ok);
    return ok && number == value.toInt();
  }
  return stored.typeId() == value.typeId() && stored == value;
}

bool Store(const char* section, const char* entry, const QVariant& value)
{
  const StoreInUse settings;
  const QString key = CProfile::Key(section, entry);
  // A value written again as it stands writes no file: conversions note
  // some settings at every pass.
  if (Holds(settings->value(key), value))
    return true;
  settings->setValue(key, value);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

} // namespace

bool WriteProfileInt(const char* section, const char* entry, int value)
{
  return Store(section, entry, value);
}

bool WriteProfileString(const char* section, const char* entry, const std::string& value)
{
  // Text that is not UTF-8 (8-bit scale text) would come back with its
  // high bytes replaced; such text is kept as bytes instead.
  const QString text = QString::fromStdString(value);
  if (text.toStdString() == value)
    return Store(section, entry, text);
  return Store(section, entry, QByteArray(value.data(), static_cast<qsizetype>(value.size())));
}

bool WriteProfileBinary(const char* section, const char* entry, const std::vector<unsigned char>& value)
{
  return Store(section, entry,
               QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())));
}
