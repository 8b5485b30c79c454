// The calls of a document kept as nodes, and the nodes the parser would give
// of their text. The rules here follow what libxml2's text writer writes and
// refuses and what its parser gives back; whatever they do not cover is not
// plain and goes through the text.
#include "platform/xml/XmlNodeLog.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlTextCodec.h"

#include <libxml/parserInternals.h>

#include <cstring>
#include <strings.h>

namespace tzxml {

namespace {

// The parser's limits without XML_PARSE_HUGE.
constexpr std::size_t kMaxNameLength = 50000;
constexpr std::size_t kMaxTextLength = 10000000;
// What the calls may keep for their nodes to point into with 32-bit offsets.
constexpr std::size_t kMaxImageBytes = std::size_t{1} << 30;

// libxml2's text writer breaks its Base64 lines after 72 characters with
// CR LF, which the parser reads as LF.
constexpr int kBase64Line = 72;

bool IsNameStart(char c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsNameChar(char c)
{
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

bool IsPlainName(std::string_view name)
{
  if (name.empty() || name.size() > kMaxNameLength || !IsNameStart(name[0]))
    return false;
  for (const char c : name)
    if (!IsNameChar(c))
      return false;
  return true;
}

// Whether text written as an attribute value or a comment comes back from
// the parser as it is: UTF-8 of characters XML allows. A carriage return
// comes back only from a value, where the writer writes it as a reference.
bool ComesBack(std::string_view text, bool carriageReturn)
{
  if (text.size() > kMaxTextLength)
    return false;
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = p[i];
    if (b < 0x80) {
      if (b < 0x20 && b != '\t' && b != '\n' && !(carriageReturn && b == '\r'))
        return false;
      ++i;
      continue;
    }
    const auto follows = [&](std::size_t k, unsigned char lo, unsigned char hi) {
      return i + k < n && p[i + k] >= lo && p[i + k] <= hi;
    };
    if (b >= 0xC2 && b <= 0xDF && follows(1, 0x80, 0xBF)) {
      i += 2;
    } else if (b >= 0xE0 && b <= 0xEF) {
      const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = b == 0xED ? 0x9F : 0xBF; // no surrogates
      if (!follows(1, lo, hi) || !follows(2, 0x80, 0xBF))
        return false;
      if (b == 0xEF && p[i + 1] == 0xBF && p[i + 2] >= 0xBE) // U+FFFE, U+FFFF
        return false;
      i += 3;
    } else if (b >= 0xF0 && b <= 0xF4) {
      const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
      if (!follows(1, lo, hi) || !follows(2, 0x80, 0xBF) || !follows(3, 0x80, 0xBF))
        return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

bool ComesBackAsComment(std::string_view text)
{
  return ComesBack(text, false) && text.find("--") == std::string_view::npos &&
         (text.empty() || text.back() != '-');
}

// The text libxml2's text writer writes of one Base64 call, as parsed.
void AppendBase64(XmlChars& out, std::string_view bytes)
{
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  const std::size_t groups = (n + 2) / 3;
  char* to = out.Extend(groups * 4 + groups * 4 / kBase64Line);
  char* const start = to;
  int line = 0;
  for (std::size_t i = 0; i < n; i += 3) {
    const unsigned b0 = data[i];
    const unsigned b1 = i + 1 < n ? data[i + 1] : 0;
    const unsigned b2 = i + 2 < n ? data[i + 2] : 0;
    if (line >= kBase64Line) {
      *to++ = '\n';
      line = 0;
    }
    *to++ = kAlphabet[b0 >> 2];
    *to++ = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    *to++ = i + 1 < n ? kAlphabet[((b1 & 0xF) << 2) | (b2 >> 6)] : '=';
    *to++ = i + 2 < n ? kAlphabet[b2 & 0x3F] : '=';
    line += 4;
  }
  out.Cut(out.size() - (groups * 4 + groups * 4 / kBase64Line) + static_cast<std::size_t>(to - start));
}

} // namespace

XmlNames::Name XmlNames::Intern(const char* name)
{
  Slot& slot = m_recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) % m_recent.size()];
  // The same address may hold another text by now.
  if (slot.key == name && std::strcmp(slot.name.text, name) == 0)
    return slot.name;
  const std::string_view text(name);
  auto found = m_known.find(text);
  if (found == m_known.end()) {
    const std::string& kept = m_storage.emplace_back(text);
    const bool plain = IsPlainName(kept);
    const Name made{kept.c_str(), static_cast<std::uint16_t>(plain ? kept.size() : 0), plain, kept == "xmlns"};
    found = m_known.emplace(std::string_view(kept), made).first;
  }
  slot = {name, found->second};
  return found->second;
}

XmlNodeLog::XmlNodeLog(XmlNames& names, XmlBatch& nodes) : m_names(names), m_out(nodes)
{
  // A pass's document is rarely smaller: fewer copies while it grows.
  m_out.Clear();
  m_calls.reserve(4096);
  m_out.nodes.reserve(4096);
  m_out.attrs.reserve(8192);
}

std::uint32_t XmlNodeLog::Keep(std::string_view bytes)
{
  const auto at = static_cast<std::uint32_t>(m_bytes.size());
  // Beyond what the calls can point into: the text takes it.
  if (m_bytes.size() + bytes.size() > kMaxImageBytes)
    m_plain = false;
  m_bytes.append(bytes);
  return at;
}

std::uint32_t XmlNodeLog::KeepNodeText(std::string_view bytes)
{
  // Beyond what the nodes can point into (with what Base64 adds): the text takes it.
  if (m_out.text.size() + bytes.size() > kMaxImageBytes)
    m_plain = false;
  const auto at = static_cast<std::uint32_t>(m_out.text.size());
  char* to = m_out.text.Extend(bytes.size() + 1);
  if (!bytes.empty())
    std::memcpy(to, bytes.data(), bytes.size());
  to[bytes.size()] = '\0';
  return at;
}

std::uint32_t XmlNodeLog::KeepTexts(std::initializer_list<const char*> texts)
{
  const auto at = static_cast<std::uint32_t>(m_texts.size());
  for (const char* text : texts)
    m_texts.push_back(text ? std::optional<std::string>(text) : std::nullopt);
  return at;
}

const char* XmlNodeLog::Text(const Call& call, int which) const
{
  const std::optional<std::string>& text = m_texts[call.at + static_cast<std::size_t>(which)];
  return text ? text->c_str() : nullptr;
}

std::string_view XmlNodeLog::Bytes(const Call& call) const
{
  const char* base = call.op == Op::kAttribute ? m_out.text.data() : m_bytes.data();
  return {base + call.at, call.length};
}

// ---- The nodes, as the parser gives them of the text the calls write ----

void XmlNodeLog::CloseStartTag()
{
  if (!m_declared)
    return;
  m_out.attrs.push_back({nullptr, nullptr, KeepNodeText(m_declared), static_cast<std::uint32_t>(std::strlen(m_declared))});
  m_declared = nullptr;
}

// The indentation the text writer writes joins a text node it touches: a
// line end after an element's end or a comment before the text, the
// indentation of an element or comment after it.
void XmlNodeLog::EndText(bool indented)
{
  if (m_textStart < 0)
    return;
  if (indented && m_indent) {
    const std::size_t spaces = 2 * m_open.size();
    std::memset(m_out.text.Extend(spaces), ' ', spaces);
  }
  XmlNode node{};
  node.type = kTextNode;
  node.depth = static_cast<std::int16_t>(m_open.size());
  node.first = static_cast<std::uint32_t>(m_textStart);
  node.length = static_cast<std::uint32_t>(m_out.text.size() - static_cast<std::size_t>(m_textStart));
  *m_out.text.Extend(1) = '\0';
  m_out.nodes.push_back(node);
  m_textStart = -1;
}

void XmlNodeLog::TakeContent()
{
  if (!m_open.empty())
    m_open.back().content = true;
  m_attributes.clear();
  m_pendingText = 0;
}

void XmlNodeLog::SetIndent(bool indent)
{
  m_indent = indent;
  m_calls.push_back({Op::kIndent, indent, nullptr, 0, 0});
}

bool XmlNodeLog::StartDocument(const char* version, const char* encoding, const char* standalone)
{
  // Refused inside an element; a second declaration, or one after content,
  // is a document the parser refuses.
  if (!m_open.empty())
    return false;
  if (m_started || (encoding && strcasecmp(encoding, "UTF-8") != 0 && strcasecmp(encoding, "UTF8") != 0))
    m_plain = false;
  m_started = true;
  m_calls.push_back({Op::kDocument, false, nullptr, KeepTexts({version, encoding, standalone}), 0});
  return true;
}

bool XmlNodeLog::OpenElement(const char* name, Op op, std::uint32_t texts, const char* uri, bool declares)
{
  if (!name || !*name)
    return false;
  const XmlNames::Name kept = m_names.Intern(name);
  if (!kept.plain)
    m_plain = false;
  if (m_open.empty()) {
    // One root, and nothing after it.
    if (m_rootSeen)
      m_plain = false;
    m_rootSeen = true;
  }
  if (m_open.size() >= xmlParserMaxDepth)
    m_plain = false;
  CloseStartTag();
  EndText(true);
  TakeContent();
  if (!declares)
    uri = m_open.empty() ? nullptr : m_open.back().uri;
  XmlNode node{};
  node.type = kElementNode;
  node.depth = static_cast<std::int16_t>(m_open.size());
  node.name = kept.text;
  node.nameLength = kept.length;
  node.dataNamespace = uri && std::strcmp(uri, xmlNameSpaceURIStr) == 0;
  node.first = static_cast<std::uint32_t>(m_out.attrs.size());
  node.namespaces = declares ? 1 : 0;
  m_element = m_out.nodes.size();
  m_out.nodes.push_back(node);
  m_declared = declares ? uri : nullptr;
  m_lineEnded = false;
  m_open.push_back({uri});
  m_started = true;
  m_calls.push_back({op, declares, kept.text, texts, 0});
  return true;
}

bool XmlNodeLog::StartElement(const char* name)
{
  return OpenElement(name, Op::kElement, 0, nullptr, false);
}

bool XmlNodeLog::StartElementNS(const char* prefix, const char* name, const char* uri)
{
  // A prefix, or a default namespace taken back (xmlns=""), stays with the text.
  if (prefix || (uri && !*uri))
    m_plain = false;
  const std::uint32_t texts = KeepTexts({prefix, uri});
  // The node keeps the namespace as one copy of the image's.
  const char* kept = uri ? m_names.Intern(uri).text : nullptr;
  return OpenElement(name, Op::kElementNS, texts, kept, kept != nullptr);
}

bool XmlNodeLog::EndElement()
{
  if (m_open.empty())
    return false;
  CloseStartTag();
  EndText(false);
  m_open.pop_back();
  XmlNode node{};
  node.type = kEndElementNode;
  node.depth = static_cast<std::int16_t>(m_open.size());
  m_out.nodes.push_back(node);
  m_lineEnded = true;
  TakeContent();
  m_calls.push_back({Op::kEnd, false, nullptr, 0, 0});
  return true;
}

void XmlNodeLog::Comment(const char* text)
{
  const std::string clean = CleanXmlText(text ? text : "");
  if (m_open.empty() || !ComesBackAsComment(clean))
    m_plain = false;
  CloseStartTag();
  EndText(true);
  XmlNode node{};
  node.type = kCommentNode;
  node.depth = static_cast<std::int16_t>(m_open.size());
  node.length = static_cast<std::uint32_t>(clean.size());
  node.first = KeepNodeText(clean);
  m_out.nodes.push_back(node);
  m_lineEnded = true;
  TakeContent();
  m_started = true;
  const std::string_view original(text ? text : "");
  m_calls.push_back({Op::kComment, false, nullptr, Keep(original), static_cast<std::uint32_t>(original.size())});
}

void XmlNodeLog::CData(const char* text)
{
  // Kept as text: CDATA sections are no part of a pass's document.
  m_plain = false;
  TakeContent();
  m_started = true;
  const std::string_view original(text ? text : "");
  m_calls.push_back({Op::kCData, false, nullptr, Keep(original), static_cast<std::uint32_t>(original.size())});
}

void XmlNodeLog::Base64(const BYTE* data, int length)
{
  if (length <= 0)
    return;
  if (m_open.empty())
    m_plain = false;
  CloseStartTag();
  if (m_textStart < 0) {
    m_textStart = static_cast<std::int64_t>(m_out.text.size());
    if (m_indent && m_lineEnded)
      *m_out.text.Extend(1) = '\n';
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  AppendBase64(m_out.text, bytes);
  m_lineEnded = false;
  const std::size_t pending = m_pendingText;
  TakeContent();
  m_pendingText = pending + static_cast<std::size_t>(length) / 3 * 4 + 4;
  if (m_pendingText > kMaxTextLength || m_out.text.size() > kMaxImageBytes)
    m_plain = false;
  m_started = true;
  m_calls.push_back({Op::kBase64, false, nullptr, Keep(bytes), static_cast<std::uint32_t>(length)});
}

bool XmlNodeLog::Attribute(const char* name, std::string_view value)
{
  if (!name || !*name || m_open.empty() || m_open.back().content)
    return false;
  const XmlNames::Name kept = m_names.Intern(name);
  if (!kept.plain || kept.xmlns || !ComesBack(value, true))
    m_plain = false;
  // Names are one copy each: a second of the same name is the same address.
  for (const char* earlier : m_attributes)
    if (earlier == kept.text)
      m_plain = false;
  m_attributes.push_back(kept.text);
  const std::uint32_t at = KeepNodeText(value);
  m_out.attrs.push_back({kept.text, nullptr, at, static_cast<std::uint32_t>(value.size())});
  ++m_out.nodes[m_element].length;
  m_calls.push_back({Op::kAttribute, false, kept.text, at, static_cast<std::uint32_t>(value.size())});
  return true;
}

void XmlNodeLog::Finish()
{
  // The writer's Close ends the open elements.
  CloseStartTag();
  EndText(false);
  while (!m_open.empty()) {
    m_open.pop_back();
    XmlNode node{};
    node.type = kEndElementNode;
    node.depth = static_cast<std::int16_t>(m_open.size());
    m_out.nodes.push_back(node);
  }
  m_out.ended = true;
}

} // namespace tzxml
