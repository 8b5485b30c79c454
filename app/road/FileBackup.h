// The automatic backup of the editors' data: its schedule (whole days) and
// the number of copies kept, the settings page that edits them (the last page
// of the set-up sheet), and what the main frame asks at each backup tick and
// at the Backup command: whether a backup is due, where to write it, and the
// tidying up afterwards. Writing the data is the road's save.
//
// Backups go into a folder "Backups" beside the current data file, named
// after it with the time of the backup: shop_05_03_2012_14_07_09.plu. One
// object is short-lived (a tick, a command, a sheet); it writes the schedule
// back when it goes.
#pragma once
#include "platform/pages/PropertyPage.h"
#include "platform/types/WinTypes.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class CIntegerEdit;

class CFileBackup : public CPropertyPage {
  Q_OBJECT
public:
  enum { IDD = 103 };
  static constexpr int IDC_INTERVAL = 1115;
  static constexpr int IDC_MAX_BACKUPS = 1178;
  static constexpr int IDC_INTERVAL_LABEL = 1113;
  static constexpr int IDC_DAYS_LABEL = 1126;
  static constexpr int IDC_MAX_LABEL = 1175;

  static constexpr const char* kSection = "Settings\\Backups\\DataBase";
  static constexpr const char* kIntervalEntry = "Interval";
  static constexpr const char* kMaxBackupsEntry = "Maximum Backups";
  static constexpr const char* kLastBackupEntry = "Last Backed Up";
  static constexpr int kDefaultInterval = 2;
  static constexpr int kDefaultMaxBackups = 7;
  static constexpr int kMostInterval = 999;
  static constexpr int kMostBackups = 99;
  // The folder's name is the same in every language: a translated name would
  // lose the backups made before the language changed.
  static constexpr const char* kFolderName = "Backups";
  // The name's time stamp, "%d_%m_%Y_%H_%M_%S".
  static constexpr const char* kStampFormat = "dd_MM_yyyy_HH_mm_ss";

  CFileBackup();
  ~CFileBackup() override;

  // ---- What the main frame asks ------------------------------------------
  // The interval is above 0 and more than that many days have passed since
  // the last backup (none recorded: due at once).
  bool IsBackupDue() const;
  // Takes the time of the backup, makes the backups folder when missing and
  // gives the backup's path; empty (the user told) when there is no folder.
  std::string MakeBackupPath(const std::string& dataFile);
  // Deletes this data file's oldest backups until no more than the maximum
  // are left; other files in the folder are never touched. false (the user
  // told which file) when one could not be deleted.
  bool PruneBackups();
  // Records the backup made as the last one.
  void StampLastBackup();
  // Forgets the last backup, so the next tick backs up at once.
  static void ClearLastBackup();

  // The backup path of dataFile at time (programFolder stands in for a data
  // file's folder when there is none).
  static std::string BackupPathFor(const std::string& dataFile, const QDateTime& time,
                                   const std::string& programFolder);

  // ---- Settings ----------------------------------------------------------
  short GetInterval() const { return m_nInterval; }
  short GetMaxBackups() const { return m_nMaxBackups; }
  void SetInterval(short days) { m_nInterval = days; }
  void SetMaxBackups(short count) { m_nMaxBackups = count; }
  // The last backup's local time; invalid when none is recorded.
  QDateTime GetLastBackup() const { return m_lastBackup; }

  // ---- The settings page ---------------------------------------------------
  BOOL OnInitDialog() override;
  BOOL OnKillActive() override;
  CIntegerEdit* GetIntervalEdit() const { return m_intervalEdit; }
  CIntegerEdit* GetMaxBackupsEdit() const { return m_maxEdit; }

  // Test seams: the clock (null: the system's) and the file delete (null:
  // the file system's).
  static void SetClock(std::function<QDateTime()> clock);
  static void SetRemover(std::function<bool(const QString&)> remover);

private:
  static QDateTime Now();
  // Takes one edit's value when it is in range; FALSE (the user told) when not.
  static bool TakeValue(CIntegerEdit* edit, short& value);

  short m_nInterval = kDefaultInterval;
  short m_nMaxBackups = kDefaultMaxBackups;
  QDateTime m_lastBackup;
  // Set by MakeBackupPath.
  QString m_folder;
  QString m_pattern;
  QDateTime m_backupTime;
  CIntegerEdit* m_intervalEdit = nullptr;
  CIntegerEdit* m_maxEdit = nullptr;
};
