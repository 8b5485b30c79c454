// A private folder for the XML tests' files.
#pragma once
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

class XmlFileTest : public ::testing::Test {
protected:
  std::string Path(const char* name) const
  {
    return QString(m_dir.path() + QLatin1Char('/') + QLatin1String(name)).toStdString();
  }

  std::string WriteRaw(const char* name, const std::string& content) const
  {
    const std::string path = Path(name);
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
    return path;
  }

  std::string ReadRaw(const std::string& path) const
  {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return file.readAll().toStdString();
  }

  QTemporaryDir m_dir;
};
