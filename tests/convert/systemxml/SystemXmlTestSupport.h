// Test support of the system-data sections: a family of a chosen data
// generation and conversion action without a converter (its generation's
// limits), documents written through its writer and read through its
// reader, a section's writer or loader run on a context of a chosen form,
// and the root's content without the indentation between elements.
#pragma once
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Hostbase.h"
#include "convert/system/FixedFields.h"
#include "convert/system/SystemRecords.h"
#include "convert/systemxml/SystemXmlContext.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>

namespace tztest {

// An action that writes for the LK series: smaller limits, several switches off.
inline constexpr int kLKAction = 6;

// A form argument that asks for the family's own generation.
inline constexpr int kOwnForm = -1;

using Writer = std::function<void(sysxml::CSystemXmlContext&, const sysdata::SYSTEM_DATA&)>;
using Loader = std::function<void(sysxml::CSystemXmlContext&, sysdata::SYSTEM_DATA&)>;
// What a test does with a section's context: a writer or loader with its data.
using ContextWork = std::function<void(sysxml::CSystemXmlContext&)>;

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

// A document that ends inside inner: the reader cannot go on.
inline std::string Truncated(const std::string& inner)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Root>" + inner;
}

// What the root of a written document holds, without the whitespace between
// elements; an empty root holds "". A document without a root throws, so
// that it cannot pass for an empty one.
inline std::string RootBody(const std::string& xml)
{
  std::string flat;
  for (std::size_t i = 0; i < xml.size(); ++i) {
    flat += xml[i];
    if (xml[i] != '>')
      continue;
    std::size_t next = i + 1;
    while (next < xml.size() && (xml[next] == ' ' || xml[next] == '\n' || xml[next] == '\t' || xml[next] == '\r'))
      ++next;
    if (next < xml.size() && xml[next] == '<')
      i = next - 1;
  }
  const std::string open = "<Root>";
  const std::size_t from = flat.find(open);
  const std::size_t to = flat.rfind("</Root>");
  if (from != std::string::npos && to != std::string::npos && to >= from + open.size())
    return flat.substr(from + open.size(), to - from - open.size());
  if (flat.find("<Root/>") != std::string::npos)
    return {};
  throw std::runtime_error("no root element in: " + xml);
}

inline int FormOf(const XmlSectionFamily& family, int form)
{
  return form == kOwnForm ? family.GetDataGeneration() : form;
}

// The whole document write gives through a context of the form.
inline std::string WrittenDocument(XmlSectionFamily& family, const ContextWork& write, int form = kOwnForm)
{
  return WriteXml(family, [&] {
    sysxml::CSystemXmlContext context(family, FormOf(family, form));
    write(context);
  });
}

// The same, as the root's content.
inline std::string Written(XmlSectionFamily& family, const ContextWork& write, int form = kOwnForm)
{
  return RootBody(WrittenDocument(family, write, form));
}

// The whole document write gives for data, written by a family of the
// generation (and action) in the form.
inline std::string WrittenDocument(const Writer& write, const sysdata::SYSTEM_DATA& data, int generation = gen::kP7000,
                                   int action = 0, int form = kOwnForm)
{
  XmlSectionFamily family(generation, action);
  return WrittenDocument(family, [&](sysxml::CSystemXmlContext& context) { write(context, data); }, form);
}

// The same, as the root's content.
inline std::string Written(const Writer& write, const sysdata::SYSTEM_DATA& data, int generation = gen::kP7000,
                           int action = 0, int form = kOwnForm)
{
  return RootBody(WrittenDocument(write, data, generation, action, form));
}

// Reads document (a whole one) with load, which gets a context of the form
// and the reader on the root's first element.
inline void LoadDocument(XmlSectionFamily& family, const std::string& document, const ContextWork& load,
                         int form = kOwnForm)
{
  ReadXml(family, document, [&] {
    sysxml::CSystemXmlContext context(family, FormOf(family, form));
    load(context);
  });
}

// Reads inner (the root's content) the same way; answers the element the
// reader stands on after load and the caller's step.
inline std::string Read(XmlSectionFamily& family, const std::string& inner, const ContextWork& load,
                        int form = kOwnForm)
{
  std::string after;
  LoadDocument(
    family, Document(inner),
    [&](sysxml::CSystemXmlContext& context) {
      load(context);
      context.Next();
      after = family.Reader().GetValidElementName();
    },
    form);
  return after;
}

// Loads item (an item's element) into data as a family of the generation
// (and action) reading its own form; answers the element the reader stands
// on after the caller's step ("After" when the loader ended on the item's
// end node).
inline std::string Loaded(const Loader& load, const std::string& item, sysdata::SYSTEM_DATA& data,
                          int generation = gen::kP7000, int action = 0)
{
  XmlSectionFamily family(generation, action);
  return Read(family, item + "<After/>", [&](sysxml::CSystemXmlContext& context) { load(context, data); });
}

// How often what stands in text, overlapping ones counted.
inline std::size_t Count(const std::string& text, const std::string& what)
{
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
    ++n;
  return n;
}

} // namespace tztest
