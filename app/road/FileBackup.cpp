#include "app/road/FileBackup.h"

#include "controls/widgets/IntegerEdit.h"
#include "core/app/AppCore.h"
#include "platform/ddx/DataExchange.h"
#include "platform/prompt/UserPrompt.h"
#include "platform/settings/Profile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace filebackup {

std::function<QDateTime()>& Clock()
{
  static std::function<QDateTime()> clock;
  return clock;
}

std::function<bool(const QString&)>& Remover()
{
  static std::function<bool(const QString&)> remover;
  return remover;
}

// "Last Backed Up": a SYSTEMTIME, eight little-endian 16-bit words (year,
// month, day of week, day, hour, minute, second, milliseconds).
constexpr std::size_t kStampSize = 16;

QDateTime ReadStamp(const std::vector<unsigned char>& bytes)
{
  if (bytes.size() != kStampSize)
    return {};
  std::array<int, 8> word{};
  for (std::size_t n = 0; n < word.size(); ++n)
    word[n] = bytes[2 * n] | (bytes[2 * n + 1] << 8);
  const QDate date(word[0], word[1], word[3]);
  const QTime time(word[4], word[5], word[6]);
  if (word[0] < 1900 || !date.isValid() || !time.isValid())
    return {};
  return QDateTime(date, time);
}

std::vector<unsigned char> WriteStamp(const QDateTime& local)
{
  const QDate date = local.date();
  const QTime time = local.time();
  const std::array<int, 8> word = {date.year(),  date.month(),  date.dayOfWeek() % 7, date.day(),
                                   time.hour(), time.minute(), time.second(),        0};
  std::vector<unsigned char> bytes;
  for (const int value : word) {
    bytes.push_back(static_cast<unsigned char>(value & 0xFF));
    bytes.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
  }
  return bytes;
}

// The name of a backup of baseName with suffix (the data file's extension,
// dot included): the name, '_', a time stamp, the suffix.
QString BackupNamePattern(const QString& baseName, const QString& suffix)
{
  return QStringLiteral("^%1_\\d{2}_\\d{2}_\\d{4}_\\d{2}_\\d{2}_\\d{2}%2$")
    .arg(QRegularExpression::escape(baseName), QRegularExpression::escape(suffix));
}

// Where a data file's backups go and what their names are made of: the
// base name and the extension (dot included). Without a data file, "_" and
// the time with ".sis" beside the program.
struct Parts {
  QString backups;
  QString base;
  QString suffix;
};

Parts Split(const std::string& dataFile, const std::string& programFolder)
{
  Parts parts;
  QString folder;
  if (dataFile.empty()) {
    folder = QString::fromStdString(programFolder);
    parts.suffix = QStringLiteral(".sis");
  } else {
    const QFileInfo file(QString::fromStdString(dataFile));
    folder = file.absolutePath();
    const QString name = file.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    parts.base = dot > 0 ? name.left(dot) : name;
    parts.suffix = dot > 0 ? name.mid(dot) : QString();
  }
  parts.backups = QDir(folder).filePath(QLatin1String(CFileBackup::kFolderName));
  return parts;
}

// The time a backup file was made: its creation time where the file system
// keeps one, else its last change.
QDateTime MadeAt(const QFileInfo& file)
{
  const QDateTime birth = file.birthTime();
  return birth.isValid() ? birth : file.lastModified();
}

} // namespace filebackup

CFileBackup::CFileBackup() : CPropertyPage(IDD)
{
  SetCaption(QString::fromStdString(GetLangString(8, "backups", 6754)));
  m_nInterval = static_cast<short>(
    std::min(GetProfileInt(kSection, kIntervalEntry, kDefaultInterval), kMostInterval));
  m_nMaxBackups = static_cast<short>(
    std::min(GetProfileInt(kSection, kMaxBackupsEntry, kDefaultMaxBackups), kMostBackups));
  m_lastBackup = filebackup::ReadStamp(GetProfileBinary(kSection, kLastBackupEntry));
}

CFileBackup::~CFileBackup()
{
  WriteProfileInt(kSection, kIntervalEntry, m_nInterval);
  WriteProfileInt(kSection, kMaxBackupsEntry, m_nMaxBackups);
}

void CFileBackup::SetClock(std::function<QDateTime()> clock) { filebackup::Clock() = std::move(clock); }

void CFileBackup::SetRemover(std::function<bool(const QString&)> remover)
{
  filebackup::Remover() = std::move(remover);
}

QDateTime CFileBackup::Now()
{
  const auto& clock = filebackup::Clock();
  return clock ? clock() : QDateTime::currentDateTime();
}

bool CFileBackup::IsBackupDue() const
{
  if (m_nInterval <= 0)
    return false;
  const qint64 last = m_lastBackup.isValid() ? m_lastBackup.toSecsSinceEpoch() : 0;
  return Now().toSecsSinceEpoch() > last + qint64{m_nInterval} * 86400;
}

std::string CFileBackup::BackupPathFor(const std::string& dataFile, const QDateTime& time,
                                       const std::string& programFolder)
{
  const filebackup::Parts parts = filebackup::Split(dataFile, programFolder);
  return QDir(parts.backups)
    .filePath(parts.base + QLatin1Char('_') + time.toString(QLatin1String(kStampFormat)) + parts.suffix)
    .toStdString();
}

std::string CFileBackup::MakeBackupPath(const std::string& dataFile)
{
  m_backupTime = Now();
  const std::string programFolder = QCoreApplication::applicationDirPath().toStdString();
  const filebackup::Parts parts = filebackup::Split(dataFile, programFolder);
  m_folder = parts.backups;
  m_pattern = filebackup::BackupNamePattern(parts.base, parts.suffix);
  const std::string path = BackupPathFor(dataFile, m_backupTime, programFolder);
  if (!QDir().mkpath(m_folder)) {
    TzMessageBox(path, GetLangString(4, "failedToBackup", 6171), TZ_MB_OK | TZ_MB_ICONSTOP);
    return std::string();
  }
  return path;
}

bool CFileBackup::PruneBackups()
{
  if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
    return true;
  // A run that keeps nothing would delete the backup just made.
  const int most = std::max<int>(m_nMaxBackups, 1);
  const QRegularExpression ours(m_pattern);
  for (;;) {
    const QFileInfoList files = QDir(m_folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::NoSort);
    QFileInfo oldest;
    QDateTime oldestTime = Now();
    int count = 0;
    for (const QFileInfo& file : files) {
      if (!ours.match(file.fileName()).hasMatch())
        continue;
      ++count;
      const QDateTime made = filebackup::MadeAt(file);
      // Strictly earlier: of backups made at the same moment the one whose
      // name is earlier goes first.
      if (!oldest.exists() || made < oldestTime || (made == oldestTime && file.fileName() < oldest.fileName())) {
        oldest = file;
        oldestTime = made;
      }
    }
    if (count <= most || !oldest.exists())
      return true;
    const QString path = oldest.absoluteFilePath();
    QFile::setPermissions(path, QFile::permissions(path) | QFile::WriteOwner | QFile::ReadOwner);
    const auto& remover = filebackup::Remover();
    const bool removed = remover ? remover(path) : QFile::remove(path);
    if (!removed) {
      TzMessageBox(GetLangString(4, "failedToDeleteBackup", 6173) + "\n" + path.toStdString(),
                   GetLangString(4, "failedToBackup", 6171), TZ_MB_OK | TZ_MB_ICONSTOP);
      return false;
    }
  }
}

void CFileBackup::StampLastBackup()
{
  const QDateTime time = m_backupTime.isValid() ? m_backupTime : Now();
  m_lastBackup = QDateTime(time.date(), QTime(time.time().hour(), time.time().minute(), time.time().second()));
  WriteProfileBinary(kSection, kLastBackupEntry, filebackup::WriteStamp(m_lastBackup));
}

void CFileBackup::ClearLastBackup()
{
  tz::CProfile::Open()->remove(tz::CProfile::Key(kSection, kLastBackupEntry));
}

// ---- The settings page ------------------------------------------------------------------

BOOL CFileBackup::OnInitDialog()
{
  auto* grid = new QGridLayout(this);
  const auto label = [this](int id, const char* key, UINT textId) {
    auto* text = new QLabel(QString::fromStdString(GetLangString(8, key, textId)), this);
    text->setObjectName(DialogControlName(id));
    return text;
  };
  const std::string range = GetLangString(4, "errorRange", 6118);
  const auto edit = [this, &range](int id, int minimum, int maximum, short value) {
    auto* field = new CIntegerEdit(this);
    field->setObjectName(DialogControlName(id));
    field->setMaximumWidth(80);
    field->SetErrorMessage(range.c_str());
    field->SetRange(minimum, maximum, FALSE);
    field->SetValue(value, FALSE);
    return field;
  };
  m_intervalEdit = edit(IDC_INTERVAL, 0, kMostInterval, m_nInterval);
  m_maxEdit = edit(IDC_MAX_BACKUPS, 1, kMostBackups, std::max<short>(m_nMaxBackups, 1));
  grid->addWidget(label(IDC_INTERVAL_LABEL, "interval", 6755), 0, 0);
  grid->addWidget(m_intervalEdit, 0, 1);
  grid->addWidget(label(IDC_DAYS_LABEL, "days", 6756), 0, 2);
  grid->addWidget(label(IDC_MAX_LABEL, "numberOfBackups", 6757), 1, 0);
  grid->addWidget(m_maxEdit, 1, 1);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(2, 1);
  return CPropertyPage::OnInitDialog();
}

bool CFileBackup::TakeValue(CIntegerEdit* edit, short& value)
{
  if (!edit)
    return true;
  const long taken = edit->GetValue();
  if (taken < edit->Model().Minimum() || taken > edit->Model().Maximum()) {
    edit->ShowErrorMsg();
    edit->setFocus();
    return false;
  }
  value = static_cast<short>(taken);
  return true;
}

BOOL CFileBackup::OnKillActive()
{
  short interval = m_nInterval;
  short most = m_nMaxBackups;
  if (!TakeValue(m_intervalEdit, interval) || !TakeValue(m_maxEdit, most))
    return FALSE;
  m_nInterval = interval;
  m_nMaxBackups = most;
  return CPropertyPage::OnKillActive();
}
