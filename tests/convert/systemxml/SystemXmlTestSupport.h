// Test support of the system-data sections: a family of a chosen data
// generation and conversion action without a converter (its generation's
// limits), a document written through its writer, and a document read
// through its reader.
#pragma once
#include "convert/framework/Hostbase.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <stdexcept>
#include <string>

namespace tztest {

class XmlSectionFamily : public CHostbase {
public:
  explicit XmlSectionFamily(int generation, int action = 0) : m_generation(generation)
  {
    PostInitialise(generation, 0, action);
  }
  int Generation() const override { return m_generation; }

private:
  int m_generation;
};

// The text of a document whose root holds what body writes with the
// family's writer.
inline std::string WriteXml(CHostbase& family, const std::function<void()>& body)
{
  QTemporaryDir dir;
  const std::string path = QDir(dir.path()).filePath("written.xml").toStdString();
  CXmlWriter& writer = family.Writer();
  if (!writer.Open(path.c_str()))
    throw std::runtime_error("cannot open " + path);
  writer.SetIndent(true);
  writer.StartDocument(nullptr, "UTF-8", "no");
  writer.StartElement(xmlRootStr);
  body();
  writer.EndElement();
  if (!writer.Close())
    throw std::runtime_error("cannot close " + path);
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("cannot read " + path);
  return file.readAll().toStdString();
}

// Opens xml (a whole document) with the family's reader, stands it on the
// root's first child element and calls body; the reader is closed after.
inline void ReadXml(CHostbase& family, const std::string& xml, const std::function<void()>& body)
{
  QTemporaryDir dir;
  const QString path = QDir(dir.path()).filePath("read.xml");
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(xml.data(), static_cast<qint64>(xml.size())) < 0)
    throw std::runtime_error("cannot write the document");
  file.close();
  CXmlReader& reader = family.Reader();
  if (!reader.Open(path.toStdString().c_str(), "UTF-8", 0))
    throw std::runtime_error("cannot open the document");
  // Root, then its first child element.
  bool inRoot = false;
  while (reader.ReadNextNode() == CXmlReader::kNodeRead) {
    const std::string name = reader.GetValidElementName();
    if (name.empty())
      continue;
    if (inRoot) {
      body();
      break;
    }
    inRoot = name == xmlRootStr;
  }
  reader.Close();
}

// A document whose root holds inner (element text).
inline std::string Document(const std::string& inner)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>" + inner + "</Root>\n";
}

} // namespace tztest
