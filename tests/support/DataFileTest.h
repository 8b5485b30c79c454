// A private folder for the database tests' files, with raw reads and writes
// to check what a call left on disk.
#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>
#include <string>

namespace tztest {

// Every entry of the folder, hidden ones included.
inline std::set<std::string> FolderEntries(const QString& folder)
{
  std::set<std::string> names;
  const QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : list)
    names.insert(name.toStdString());
  return names;
}

class DataFileTest : public ::testing::Test {
protected:
  std::string Path(const std::string& name) const
  {
    return QString(m_dir.path() + QLatin1Char('/') + QString::fromStdString(name)).toStdString();
  }

  std::string WriteRaw(const std::string& name, const std::string& content) const
  {
    const std::string path = Path(name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    return path;
  }

  static std::string ReadRaw(const std::string& path)
  {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return file.readAll().toStdString();
  }

  // Every entry of the folder, hidden ones included.
  std::set<std::string> Entries() const { return FolderEntries(m_dir.path()); }

  QTemporaryDir m_dir;
};

} // namespace tztest
