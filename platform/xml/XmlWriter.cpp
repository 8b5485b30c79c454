// The XML writer over libxml2's text writer, writing through a QSaveFile so
// that the target is replaced only by a whole document.
#include "platform/xml/XmlWriter.h"
#include "platform/settings/Profile.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNodeLog.h"
#include "platform/xml/XmlShared.h"
#include "platform/xml/XmlTextCodec.h"

#include <libxml/xmlwriter.h>

#include <QFile>
#include <QSaveFile>

#include <charconv>
#include <string_view>

struct CXmlWriter::Document {
  QSaveFile file;
  // A document kept in memory instead: the bytes go here, and only a whole
  // document stays.
  std::string* memory = nullptr;
  xmlTextWriterPtr writer = nullptr;
  // A document kept as an image instead: its calls, and what Close fills.
  std::unique_ptr<tzxml::XmlNodeLog> log;
  std::shared_ptr<CXmlNodeImage::Content> image;
  // The open element's attributes after its first, whose value the text
  // writer stands in: their text as the writer would write it, from the
  // first value on, waiting to go out in one write.
  std::string attributes;
  bool inAttribute = false;
  bool failed = false;
  bool committed = false;

  explicit Document(const QString& path) : file(path) {}
  ~Document()
  {
    // Not closed: abandon. The QSaveFile drops its temporary file.
    if (writer)
      xmlFreeTextWriter(writer);
  }
};

namespace {

int XMLCALL WriteToFile(void* context, const char* buffer, int length)
{
  auto* doc = static_cast<CXmlWriter::Document*>(context);
  if (doc->memory) {
    doc->memory->append(buffer, static_cast<std::size_t>(length));
    return length;
  }
  if (doc->file.write(buffer, length) != length) {
    doc->failed = true;
    return -1;
  }
  return length;
}

// The QSaveFile belongs to the document; closing it is Close's decision.
int XMLCALL KeepFileOpen(void*) { return 0; }

const xmlChar* X(const char* text)
{
  return reinterpret_cast<const xmlChar*>(text);
}

// Bytes whose attribute text is themselves or one of the writer's own
// references; any other byte leaves the value to the writer.
bool IsPlainAttributeText(std::string_view text)
{
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && c != '\t' && c != '\n' && c != '\r') || b >= 0x7F)
      return false;
  }
  return true;
}

// The writer's reference for a byte of plain text; null for the byte itself.
const char* AttributeReference(char c)
{
  switch (c) {
  case '"':
    return "&quot;";
  case '<':
    return "&lt;";
  case '>':
    return "&gt;";
  case '&':
    return "&amp;";
  case '\n':
    return "&#10;";
  case '\r':
    return "&#13;";
  case '\t':
    return "&#9;";
  default:
    return nullptr;
  }
}

// Plain text as the writer escapes an attribute value.
void AppendAttributeText(std::string& out, std::string_view text)
{
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (const char* reference = AttributeReference(text[i])) {
      out.append(text.data() + run, i - run);
      out += reference;
      run = i + 1;
    }
  }
  out.append(text.data() + run, text.size() - run);
}

// A number's decimal digits, held until the next number.
class Decimal {
public:
  template <typename T>
  explicit Decimal(T value) : m_end(std::to_chars(m_digits, m_digits + sizeof m_digits, value).ptr)
  {
  }
  operator std::string_view() const { return std::string_view(m_digits, static_cast<std::size_t>(m_end - m_digits)); }

private:
  char m_digits[24];
  const char* m_end;
};

} // namespace

CXmlWriter::CXmlWriter()
{
  tzxml::InitXmlLibrary();
}

CXmlWriter::~CXmlWriter() = default;

bool CXmlWriter::Open(const char* path, bool overwrite)
{
  Detach();
  if (!path || !*path)
    return false;
  const QString target = QString::fromUtf8(path);
  if (!overwrite && QFile::exists(target))
    return false;

  auto doc = std::make_shared<Document>(target);
  if (!doc->file.open(QIODevice::WriteOnly))
    return false;
  return Start(std::move(doc));
}

bool CXmlWriter::OpenMemory(std::string& into)
{
  Detach();
  into.clear();
  auto doc = std::make_shared<Document>(QString());
  doc->memory = &into;
  return Start(std::move(doc));
}

bool CXmlWriter::OpenImage(CXmlNodeImage& into)
{
  Detach();
  auto doc = std::make_shared<Document>(QString());
  doc->image = std::make_shared<CXmlNodeImage::Content>();
  doc->log = std::make_unique<tzxml::XmlNodeLog>(doc->image->names, doc->image->nodes);
  into.m_content = doc->image;
  m_doc = std::move(doc);
  return true;
}

tzxml::XmlNodeLog* CXmlWriter::Log() const
{
  return m_doc ? m_doc->log.get() : nullptr;
}

void CXmlWriter::Refused() const
{
  m_doc->failed = true;
  AfxThrowXmlException(CXmlException::kWriteFailed);
}

bool CXmlWriter::WriteAsText(const tzxml::XmlNodeLog& log, std::string& into)
{
  using Op = tzxml::XmlNodeLog::Op;
  CXmlWriter writer;
  if (!writer.OpenMemory(into))
    return false;
  try {
    for (const tzxml::XmlNodeLog::Call& call : log.Calls()) {
      switch (call.op) {
      case Op::kIndent:
        writer.SetIndent(call.flag);
        break;
      case Op::kDocument:
        writer.StartDocument(log.Text(call, 0), log.Text(call, 1), log.Text(call, 2));
        break;
      case Op::kElement:
        writer.StartElement(call.name);
        break;
      case Op::kElementNS:
        writer.StartElementNS(log.Text(call, 0), call.name, log.Text(call, 1));
        break;
      case Op::kEnd:
        writer.EndElement();
        break;
      case Op::kComment:
        writer.Comment(std::string(log.Bytes(call)).c_str());
        break;
      case Op::kCData:
        writer.WriteCDATA(std::string(log.Bytes(call)).c_str());
        break;
      case Op::kBase64:
        writer.Base64(reinterpret_cast<const BYTE*>(log.Bytes(call).data()), 0, static_cast<int>(call.length));
        break;
      case Op::kAttribute:
        writer.WriteAttributeText(call.name, log.Bytes(call));
        break;
      }
    }
  } catch (const CXmlException&) {
    writer.Discard();
    return false;
  }
  return writer.Close();
}

bool CXmlWriter::Start(std::shared_ptr<Document> doc)
{
  xmlOutputBufferPtr out = xmlOutputBufferCreateIO(WriteToFile, KeepFileOpen, doc.get(), nullptr);
  if (!out)
    return false;
  doc->writer = xmlNewTextWriter(out);
  if (!doc->writer) {
    xmlOutputBufferClose(out);
    return false;
  }
  xmlTextWriterSetIndentString(doc->writer, X("  "));
  m_doc = std::move(doc);
  return true;
}

bool CXmlWriter::Close()
{
  if (!m_doc)
    return false;
  const std::shared_ptr<Document> doc = std::move(m_doc);
  if (doc->log) {
    const std::unique_ptr<tzxml::XmlNodeLog> log = std::move(doc->log);
    CXmlNodeImage::Content& image = *doc->image;
    bool whole = !doc->failed;
    log->Finish();
    if (whole && log->Plain()) {
      image.holdsNodes = true;
    } else if (whole) {
      // The calls' values stand in the nodes until the text is written.
      whole = WriteAsText(*log, image.text);
      image.nodes.Clear();
    }
    if (!whole) {
      image.nodes.Clear();
      image.text.clear();
      image.holdsNodes = false;
    }
    doc->committed = whole;
    return whole;
  }
  if (!doc->writer)
    return doc->committed;
  if (!FlushAttributes(*doc) || xmlTextWriterEndDocument(doc->writer) < 0 || xmlTextWriterFlush(doc->writer) < 0)
    doc->failed = true;
  xmlFreeTextWriter(doc->writer);
  doc->writer = nullptr;
  if (doc->memory) {
    if (doc->failed)
      doc->memory->clear();
    doc->committed = !doc->failed;
    return doc->committed;
  }
  if (doc->failed) {
    doc->file.cancelWriting();
    doc->file.commit(); // removes the temporary file
    return false;
  }
  doc->committed = doc->file.commit();
  return doc->committed;
}

void CXmlWriter::Discard()
{
  if (!m_doc)
    return;
  const std::shared_ptr<Document> doc = std::move(m_doc);
  if (doc->log) {
    doc->log.reset();
    doc->image->nodes.Clear();
    doc->image->text.clear();
    doc->image->holdsNodes = false;
    return;
  }
  if (doc->writer) {
    xmlFreeTextWriter(doc->writer);
    doc->writer = nullptr;
  }
  if (doc->memory) {
    doc->memory->clear();
    return;
  }
  doc->file.cancelWriting();
  doc->file.commit();
}

bool CXmlWriter::IsOpen() const
{
  return m_doc && (m_doc->writer || m_doc->log);
}

xmlTextWriterPtr CXmlWriter::Writer() const
{
  if (!IsOpen())
    AfxThrowXmlException(CXmlException::kWriteFailed);
  if (!FlushAttributes(*m_doc)) {
    m_doc->failed = true;
    AfxThrowXmlException(CXmlException::kWriteFailed);
  }
  return m_doc->writer;
}

bool CXmlWriter::FlushAttributes(Document& doc)
{
  if (!doc.inAttribute)
    return true;
  doc.inAttribute = false;
  // Written even when empty, so that the writer sees the calls of any value.
  const int written =
    xmlTextWriterWriteRawLen(doc.writer, X(doc.attributes.c_str()), static_cast<int>(doc.attributes.size()));
  doc.attributes.clear();
  return written >= 0 && xmlTextWriterEndAttribute(doc.writer) >= 0;
}

// Every libxml2 write goes through here: a failure ends the save.
#define TZ_XML_WRITE(call)                                                                         \
  do {                                                                                             \
    if ((call) < 0) {                                                                              \
      m_doc->failed = true;                                                                        \
      AfxThrowXmlException(CXmlException::kWriteFailed);                                           \
    }                                                                                              \
  } while (false)

void CXmlWriter::SetIndent(bool indent)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    log->SetIndent(indent);
    return;
  }
  TZ_XML_WRITE(xmlTextWriterSetIndent(Writer(), indent ? 1 : 0));
}

void CXmlWriter::StartDocument(const char* version, const char* encoding, const char* standalone)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    if (!log->StartDocument(version, encoding, standalone))
      Refused();
    return;
  }
  TZ_XML_WRITE(xmlTextWriterStartDocument(Writer(), version, encoding, standalone));
}

void CXmlWriter::StartElementNS(const char* prefix, const char* name, const char* namespaceUri)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    if (!log->StartElementNS(prefix, name, namespaceUri))
      Refused();
    return;
  }
  TZ_XML_WRITE(xmlTextWriterStartElementNS(Writer(), X(prefix), X(name), X(namespaceUri)));
}

void CXmlWriter::StartElement(const char* name)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    if (!log->StartElement(name))
      Refused();
    return;
  }
  TZ_XML_WRITE(xmlTextWriterStartElement(Writer(), X(name)));
}

void CXmlWriter::EndElement()
{
  if (tzxml::XmlNodeLog* log = Log()) {
    if (!log->EndElement())
      Refused();
    return;
  }
  TZ_XML_WRITE(xmlTextWriterEndElement(Writer()));
}

void CXmlWriter::Comment(const char* text)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    log->Comment(text);
    return;
  }
  TZ_XML_WRITE(xmlTextWriterWriteComment(Writer(), X(CleanXmlText(text ? text : "").c_str())));
}

void CXmlWriter::WriteCDATA(const char* text)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    log->CData(text);
    return;
  }
  xmlTextWriterPtr writer = Writer();
  // "]]>" would end the section early: split it over two sections.
  const std::string clean = CleanXmlText(text ? text : "");
  std::string_view rest(clean);
  for (auto pos = rest.find("]]>"); pos != std::string_view::npos; pos = rest.find("]]>")) {
    TZ_XML_WRITE(xmlTextWriterWriteCDATA(writer, X(std::string(rest.substr(0, pos + 2)).c_str())));
    rest.remove_prefix(pos + 2);
  }
  TZ_XML_WRITE(xmlTextWriterWriteCDATA(writer, X(std::string(rest).c_str())));
}

void CXmlWriter::Base64(const BYTE* data, int start, int length)
{
  if (tzxml::XmlNodeLog* log = Log()) {
    if (start < 0 || length < 0 || (!data && length > 0))
      Refused();
    if (length > 0)
      log->Base64(data + start, length);
    return;
  }
  xmlTextWriterPtr writer = Writer();
  if (start < 0 || length < 0 || (!data && length > 0)) {
    m_doc->failed = true;
    AfxThrowXmlException(CXmlException::kWriteFailed);
  }
  if (length > 0)
    TZ_XML_WRITE(xmlTextWriterWriteBase64(writer, reinterpret_cast<const char*>(data), start, length));
}

void CXmlWriter::WriteAttributeText(const char* name, std::string_view text)
{
  if (!IsOpen())
    AfxThrowXmlException(CXmlException::kWriteFailed);
  if (tzxml::XmlNodeLog* log = Log()) {
    if (!log->Attribute(name, text))
      Refused();
    return;
  }
  Document& doc = *m_doc;
  if (!IsPlainAttributeText(text)) {
    TZ_XML_WRITE(xmlTextWriterWriteAttribute(Writer(), X(name), X(std::string(text).c_str())));
    return;
  }
  // Each call of the text writer costs as much as many bytes: the element's
  // attributes go out together, as its own calls would write them.
  if (doc.inAttribute) {
    doc.attributes += "\" ";
    doc.attributes += name;
    doc.attributes += "=\"";
  } else {
    TZ_XML_WRITE(xmlTextWriterStartAttribute(doc.writer, X(name)));
    doc.inAttribute = true;
  }
  AppendAttributeText(doc.attributes, text);
}

void CXmlWriter::Attribute(const char* name, BYTE value)
{
  WriteAttributeText(name, Decimal(value));
}

void CXmlWriter::Attribute(const char* name, char value)
{
  WriteAttributeText(name, value ? EncodeKwUnicode(std::string_view(&value, 1)) : std::string());
}

void CXmlWriter::Attribute(const char* name, int value)
{
  WriteAttributeText(name, Decimal(value));
}

void CXmlWriter::Attribute(const char* name, DWORD value)
{
  WriteAttributeText(name, Decimal(value));
}

void CXmlWriter::Attribute(const char* name, ULONGLONG value)
{
  WriteAttributeText(name, Decimal(value));
}

void CXmlWriter::Attribute(const char* name, const char* text, const char* label)
{
  const std::string_view value(text ? text : "");
  WriteAttributeText(name, IsKwUnicodeLabel(label) ? EncodeKwUnicode(value) : CleanXmlText(value));
}

#undef TZ_XML_WRITE

namespace {

// A child element that holds one attribute.
template <typename... Value>
void ChildAttribute(CXmlWriter& writer, const char* element, const char* name, Value... value)
{
  writer.StartElement(element);
  writer.Attribute(name, value...);
  writer.EndElement();
}

} // namespace

void CXmlWriter::Attribute(const char* element, const char* name, BYTE value)
{
  ChildAttribute(*this, element, name, value);
}

void CXmlWriter::Attribute(const char* element, const char* name, char value)
{
  ChildAttribute(*this, element, name, value);
}

void CXmlWriter::Attribute(const char* element, const char* name, int value)
{
  ChildAttribute(*this, element, name, value);
}

void CXmlWriter::Attribute(const char* element, const char* name, DWORD value)
{
  ChildAttribute(*this, element, name, value);
}

void CXmlWriter::Attribute(const char* element, const char* name, ULONGLONG value)
{
  ChildAttribute(*this, element, name, value);
}

void CXmlWriter::Attribute(const char* element, const char* name, const char* text, const char* label)
{
  ChildAttribute(*this, element, name, text, label);
}

void CXmlWriter::Attach(CXmlWriter& other)
{
  if (&other != this)
    m_doc = other.m_doc;
}

void CXmlWriter::Detach()
{
  m_doc.reset();
}

_xmlTextWriter* CXmlWriter::GetHandle() const
{
  return IsOpen() ? m_doc->writer : nullptr;
}

const char* CXmlWriter::GetXmlFileType(char letter)
{
  return tzxml::XmlFileTypeOf(letter);
}

std::string CXmlWriter::GetLanguageString()
{
  return GetProfileString("Settings", "Language", "English");
}
