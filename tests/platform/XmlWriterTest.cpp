// The XML writer with the reader behind it: every value written reads back
// the same, and a save that fails never replaces the file it was meant for.
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlTextCodec.h"
#include "platform/xml/XmlWriter.h"
#include "tests/platform/XmlTestFiles.h"

#include <libxml/xmlwriter.h>

#include <QDir>

#include <limits>
#include <string>
#include <vector>

namespace {

// Gives each test a writer and a reader of its own on top of the base fixture's file helpers. A
// target file takes on its new content only when Close succeeds, so a test must close the writer
// before it reads anything back.
class XmlWriterTest : public XmlFileTest {
protected:
  // Opens path and stands on the first element named name.
  void ReadTo(const std::string& path, const char* name)
  {
    // ASSERT_TRUE and FAIL leave only this helper, not the test that called it. They also need a
    // function returning void, so the element found is handed over through the reader's position
    // and not as a result.
    ASSERT_TRUE(m_reader.Open(path.c_str(), "UTF-8", 0)) << ReadRaw(path);
    while (m_reader.ReadNextNode() == CXmlReader::kNodeRead)
      if (m_reader.GetValidElementName() == name)
        return;
    FAIL() << "no element " << name << " in\n" << ReadRaw(path);
  }

  CXmlWriter m_writer;
  CXmlReader m_reader;
};

TEST_F(XmlWriterTest, EveryAttributeTypeReadsBack)
{
  const auto path = Path("types.xml");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.SetIndent(true);
  m_writer.StartDocument(nullptr, "UTF-8", "no");
  m_writer.StartElement("E");
  // Numbers are written at the ends of their ranges, where a wrong width or sign would show: 0 and
  // 255 for BYTE, 4294967295 for DWORD.
  m_writer.Attribute("b0", BYTE{0});
  m_writer.Attribute("b", BYTE{255});
  m_writer.Attribute("c", 'D');
  // XML 1.0 cannot hold a NUL character, not even as a character reference, so the writer has to
  // code this value and the reader has to turn it back.
  m_writer.Attribute("c0", '\0');
  m_writer.Attribute("i", std::numeric_limits<int>::min());
  m_writer.Attribute("d", DWORD{4294967295u});
  m_writer.Attribute("u", std::numeric_limits<ULONGLONG>::max());
  m_writer.Attribute("t", "10.0.0.1 <&\"'>", nullptr);
  // A null value still writes the attribute: the read below must not come back with its fallback
  // "missing".
  m_writer.Attribute("n", nullptr, nullptr);
  // With a second name before the value, the call makes a child element Child that carries the
  // value in its attribute Val.
  m_writer.Attribute("Child", "Val", BYTE{7});
  m_writer.Attribute("Text", "Val", "a\tb", xmlKwUnicodeLabel);
  m_writer.EndElement();
  ASSERT_TRUE(m_writer.Close());

  ReadTo(path, "E");
  // Starts at 1, and 9 is the first extra argument of the read, so neither a variable left alone
  // nor that 9 could pass for the 0 in the file.
  BYTE b = 1;
  EXPECT_TRUE(m_reader.Attribute("b0", b, BYTE{9}, BYTE{0}, BYTE{255}));
  EXPECT_EQ(b, 0);
  EXPECT_TRUE(m_reader.Attribute("b", b, BYTE{0}, BYTE{0}, BYTE{255}));
  EXPECT_EQ(b, 255);
  char c = 0;
  EXPECT_TRUE(m_reader.Attribute("c", c, '1', '1', 'X'));
  EXPECT_EQ(c, 'D');
  EXPECT_TRUE(m_reader.Attribute("c0", c));
  EXPECT_EQ(c, '\0');
  // Written as the smallest int and compared with the smallest LONG, so this holds only where both
  // types have the same width.
  LONG l = 0;
  EXPECT_TRUE(m_reader.Attribute("i", l));
  EXPECT_EQ(l, std::numeric_limits<LONG>::min());
  DWORD d = 0;
  EXPECT_TRUE(m_reader.Attribute("d", d, DWORD{0}, DWORD{0}, DWORD{4294967295u}));
  EXPECT_EQ(d, 4294967295u);
  ULONGLONG u = 0;
  EXPECT_TRUE(m_reader.Attribute("u", u));
  EXPECT_EQ(u, std::numeric_limits<ULONGLONG>::max());
  EXPECT_EQ(m_reader.Attribute("t", 64, nullptr), "10.0.0.1 <&\"'>");
  EXPECT_EQ(m_reader.Attribute("n", "missing"), "");

  // The child-element forms read back as an attribute of that element.
  ++m_reader;
  // The reader only moves forward, so Child has to be looked for before Text, in the order they
  // were written.
  while (m_reader.GetValidElementName() != "Child")
    ++m_reader;
  EXPECT_TRUE(m_reader.Attribute("Val", b, BYTE{0}, BYTE{0}, BYTE{9}));
  EXPECT_EQ(b, 7);
  while (m_reader.GetValidElementName() != "Text")
    ++m_reader;
  EXPECT_EQ(m_reader.Attribute("Val", 10, xmlKwUnicodeLabel), "a\tb");
}

TEST_F(XmlWriterTest, ScaleTextCarriesEveryByte)
{
  // Byte 0 is left out because the text is passed as a C string, which would end there.
  std::string all;
  for (int b = 1; b <= 255; ++b)
    all += static_cast<char>(b);
  const auto path = Path("bytes.xml");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartDocument(nullptr, "UTF-8", nullptr);
  m_writer.StartElement("E");
  m_writer.Attribute("all", all.c_str(), xmlKwUnicodeLabel);
  // Blanks at the ends and doubled inside must survive attribute handling.
  m_writer.Attribute("blanks", "  two  spaces  ", xmlKwUnicodeLabel);
  // One attribute for each byte, c1 to c255, checks the single-character overload apart from the
  // text one.
  for (int b = 1; b <= 255; ++b)
    m_writer.Attribute(("c" + std::to_string(b)).c_str(), static_cast<char>(b));
  m_writer.EndElement();
  ASSERT_TRUE(m_writer.Close());

  // Printable text stays readable; no raw control byte reaches the file.
  const std::string file = ReadRaw(path);
  EXPECT_NE(file.find("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos);
  // The cast matters where char is signed: a byte such as 0xE9 would be negative there and fail
  // the comparison with 0x20.
  for (const char ch : file)
    EXPECT_TRUE(static_cast<BYTE>(ch) >= 0x20 || ch == '\n') << static_cast<int>(ch);

  ReadTo(path, "E");
  EXPECT_EQ(m_reader.Attribute("all", 255, xmlKwUnicodeLabel), all);
  // The number limits the decoded text, not the characters in the file: 10 gives exactly the bytes
  // 1 to 10.
  EXPECT_EQ(m_reader.Attribute("all", 10, xmlKwUnicodeLabel), all.substr(0, 10));
  EXPECT_EQ(m_reader.Attribute("blanks", 40, xmlKwUnicodeLabel), "  two  spaces  ");
  for (int b = 1; b <= 255; ++b) {
    // Reset to 0 in each round, a value that is not among 1 to 255, so an attribute that was not
    // read cannot look like a match.
    char c = 0;
    EXPECT_TRUE(m_reader.Attribute(("c" + std::to_string(b)).c_str(), c)) << b;
    EXPECT_EQ(static_cast<BYTE>(c), b);
  }
}

TEST_F(XmlWriterTest, PlainTextThatXmlCannotCarryStillGivesAReadableFile)
{
  const auto path = Path("plain.xml");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartElement("E");
  // The literal is split because a hex escape takes in every hex digit after it: "\x01b" would be
  // the single byte 0x1B. Neither 0x01 nor a lone 0xFF can stand in UTF-8 XML, and each comes back
  // as one question mark.
  m_writer.Attribute("t", "a\x01" "b\xFF" "c", nullptr);
  m_writer.Comment("note \x02");
  // The characters "]]>" would end a CDATA section early, so the writer must break them up for the
  // text to survive.
  m_writer.WriteCDATA("x]]>y\x03");
  m_writer.EndElement();
  ASSERT_TRUE(m_writer.Close());

  ReadTo(path, "E");
  EXPECT_EQ(m_reader.Attribute("t", 10, nullptr), "a?b?c");
  std::string cdata;
  // Node type 4 is CDATA in libxml2. The pieces are joined, so the check does not depend on how
  // many sections the writer needed.
  while (m_reader.ReadNextNode() == CXmlReader::kNodeRead)
    if (m_reader.GetNodeType() == 4)
      cdata += m_reader.GetConstValue();
  EXPECT_EQ(cdata, "x]]>y?");
  // Tells a walk that reached the proper end from one that stopped at a parse error, which would
  // also have left the loop.
  EXPECT_EQ(m_reader.ReadNextNode(), CXmlReader::kEndOfDocument);
}

TEST_F(XmlWriterTest, Base64RoundTrip)
{
  std::vector<BYTE> data(1000);
  // Wraps at 256, so index 37 holds 259 - 256 = 3. As 7 is odd, a value repeats only after 256
  // bytes, and data read from a shifted position would differ.
  for (std::size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<BYTE>(i * 7);
  const auto path = Path("b64.xml");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartElement("R");
  // Covers each remainder of a division by 3, which decides the padding: 1 byte needs "==", 2 need
  // "=", 3 need none. 997 is the most that fits after the offset, as 3 + 997 = 1000.
  for (int length : {0, 1, 2, 3, 997}) {
    m_writer.StartElement(xmlImageStr);
    m_writer.Attribute(xmlencodingStr, xmlbase64Binary, nullptr);
    m_writer.Attribute(xmlImageSizeStr, length);
    m_writer.Base64(data.data(), 3, length);
    m_writer.EndElement();
  }
  m_writer.EndElement();
  ASSERT_TRUE(m_writer.Close());

  ASSERT_TRUE(m_reader.Open(path.c_str(), nullptr, 0));
  int images = 0;
  while (m_reader.ReadNextNode() == CXmlReader::kNodeRead) {
    if (m_reader.GetValidElementName() != xmlImageStr)
      continue;
    DWORD size = 0;
    m_reader.Attribute(xmlImageSizeStr, size);
    // A start value that no case has, so a length left unset would show, even for the block of 0
    // bytes.
    DWORD length = 12345;
    const std::vector<BYTE> bytes = m_reader.Base64(&length);
    EXPECT_EQ(length, size);
    EXPECT_EQ(bytes, std::vector<BYTE>(data.begin() + 3, data.begin() + 3 + size));
    ++images;
  }
  // Without the count, a walk that lost its place after decoding one image would skip the others
  // and still pass.
  EXPECT_EQ(images, 5);
}

TEST_F(XmlWriterTest, ContentThatIsNoBase64EndsTheDocument)
{
  // Each content in a document of its own: one that is no Base64 gives
  // nothing, and the walk cannot go on past it.
  const struct {
    // Blanks and line breaks are passed over, and padding may be missing: QQ holds 12 bits, the
    // first eight of which, 01000001, are "A". A lone Q has only 6 bits, less than a byte. Data
    // after the padding, or too much padding, is refused.
    const char* content;
    const char* decoded; // null: no Base64
  } cases[] = {
    {"QUJD", "ABC"}, {"QU JD\n", "ABC"}, {"QQ", "A"}, {"", ""},
    {"QUJ!", nullptr}, {"Q", nullptr}, {"QQ==QQ", nullptr}, {"QQ===", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const auto path = WriteRaw("b64.xml", std::string("<R><I>") + c.content + "</I><After/></R>");
    ReadTo(path, "I");
    const auto bytes = m_reader.Base64();
    // Refused content gives no bytes, which alone would not show an error, so the rest of the walk
    // has to tell the cases apart.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), c.decoded ? c.decoded : "");
    bool after = false;
    int result;
    while ((result = m_reader.ReadNextNode()) == CXmlReader::kNodeRead)
      after = after || m_reader.GetValidElementName() == "After";
    if (c.decoded) {
      EXPECT_TRUE(after);
      EXPECT_EQ(result, CXmlReader::kEndOfDocument);
    } else {
      EXPECT_FALSE(after);
      EXPECT_EQ(result, CXmlReader::kReadError);
      EXPECT_NE(m_reader.GetLastError().find("Base64"), std::string::npos) << m_reader.GetLastError();
    }
  }
}

TEST_F(XmlWriterTest, TargetIsReplacedOnlyByAWholeDocument)
{
  const auto path = WriteRaw("target.xml", "old");
  // Abandoned: Discard, or the last holder let go without Close.
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartElement("New");
  // Discard drops the document begun and leaves the writer free for the next Open.
  m_writer.Discard();
  EXPECT_EQ(ReadRaw(path), "old");
  {
    // The destructor ends this document at the closing brace. Without a Close it must act like
    // Discard, not save a half-written file.
    CXmlWriter scoped;
    ASSERT_TRUE(scoped.Open(path.c_str()));
    scoped.StartElement("New");
  }
  EXPECT_EQ(ReadRaw(path), "old");
  EXPECT_FALSE(m_writer.Open(path.c_str(), false)); // no overwriting asked
  EXPECT_EQ(ReadRaw(path), "old");

  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartElement("New");
  m_writer.StartElement("Inner"); // Close ends what is still open
  EXPECT_TRUE(m_writer.Close());
  // The first Close has let the document go, so a second one has nothing to save and reports
  // false.
  EXPECT_FALSE(m_writer.Close());
  EXPECT_NE(ReadRaw(path).find("<New><Inner/></New>"), std::string::npos) << ReadRaw(path);
  // No temporary files are left behind.
  EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files).size(), 1);
}

TEST_F(XmlWriterTest, WritingWithoutADocumentThrows)
{
  // A failed Open reports false and does not throw. The exceptions come only from the writing
  // calls made after it.
  EXPECT_FALSE(m_writer.Open(Path("no/such/folder/x.xml").c_str()));
  EXPECT_FALSE(m_writer.Open(nullptr));
  try {
    m_writer.StartElement("E");
    FAIL() << "no exception";
  } catch (const CXmlException& e) {
    EXPECT_EQ(e.GetCode(), CXmlException::kWriteFailed);
  }
  EXPECT_THROW(m_writer.Attribute("a", 1), CXmlException);
  EXPECT_THROW(m_writer.EndElement(), CXmlException);
}

TEST_F(XmlWriterTest, WriteErrorsThrowAndKeepTheTarget)
{
  const auto path = WriteRaw("t.xml", "old");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  // Once a writing call has thrown, the document counts as failed: the Close that follows returns
  // false and the target keeps its old text.
  EXPECT_THROW(m_writer.EndElement(), CXmlException); // nothing open to end
  EXPECT_FALSE(m_writer.Close());
  EXPECT_EQ(ReadRaw(path), "old");

  const BYTE data[4] = {1, 2, 3, 4};
  // The same writer can start anew after a failed document.
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartElement("E");
  // A negative offset and a null block with a length above 0 must both be refused before any byte
  // is read from them.
  EXPECT_THROW(m_writer.Base64(data, -1, 4), CXmlException);
  EXPECT_THROW(m_writer.Base64(nullptr, 0, 4), CXmlException);
  EXPECT_FALSE(m_writer.Close());
  EXPECT_EQ(ReadRaw(path), "old");
  EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files).size(), 1);
}

TEST_F(XmlWriterTest, AttachedWritersWriteIntoOneDocument)
{
  const auto path = Path("shared.xml");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.StartElement("R");
  // Shares the open document and starts none of its own, so its elements land inside R, which
  // m_writer has opened.
  CXmlWriter family;
  family.Attach(m_writer);
  EXPECT_EQ(family.GetHandle(), m_writer.GetHandle());
  family.StartElement("Section");
  family.Attribute("n", 1);
  family.EndElement();
  // Ends only this writer's share. The document stays open, and m_writer still has to end R and
  // close it.
  family.Detach();
  EXPECT_FALSE(family.IsOpen());
  EXPECT_THROW(family.StartElement("Lost"), CXmlException);
  m_writer.EndElement();
  ASSERT_TRUE(m_writer.Close());
  EXPECT_NE(ReadRaw(path).find("<R><Section n=\"1\"/></R>"), std::string::npos) << ReadRaw(path);
}

TEST_F(XmlWriterTest, RootHeaderReadsBackAsProgramInfo)
{
  const auto path = Path("root.xml");
  ASSERT_TRUE(m_writer.Open(path.c_str()));
  m_writer.SetIndent(true);
  m_writer.StartDocument(nullptr, "UTF-8", "no");
  m_writer.StartElementNS(nullptr, xmlRootStr, xmlNameSpaceURIStr);
  m_writer.Attribute(xmlFileSourceStr, "TZ418 (v7.0.0)", nullptr);
  m_writer.Attribute(xmlVersionStr, "v77.00", nullptr);
  m_writer.Attribute(xmlProtocolStr, "P7700", nullptr);
  m_writer.Attribute(xmlFileTypeStr, CXmlWriter::GetXmlFileType('L'), nullptr);
  m_writer.Attribute(xmlFamilyNameStr, "Veldra LK", nullptr);
  m_writer.Attribute(xmlLangTagStr, CXmlWriter::GetLanguageString().c_str(), nullptr);
  m_writer.Comment("This file contains a list of logos");
  // Left open on purpose, as is the root: Close ends both, and the header must be readable from
  // the result.
  m_writer.StartElement(xmlLogoFileStr);
  ASSERT_TRUE(m_writer.Close());

  XMLPROGRAMINFO info;
  ASSERT_TRUE(CXmlReader::GetProgramInfo(path.c_str(), info, "UTF-8", 3)) << ReadRaw(path);
  EXPECT_EQ(info.protocol, "P7700");
  EXPECT_EQ(info.version, "v77.00");
  EXPECT_EQ(info.fileType, 'L');
  EXPECT_EQ(info.familyName, "Veldra LK");
  EXPECT_EQ(info.langTag, "English");
  // Searching backwards from position 0 can only match at the very start, so this checks a prefix
  // without scanning the whole file.
  EXPECT_EQ(ReadRaw(path).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>", 0), 0u);
}

} // namespace

TEST_F(XmlWriterTest, ADocumentInMemoryIsTheFilesBytesAndReadsBackFromThere)
{
  // Makes the same calls for both targets, so a difference in the bytes can only come from the
  // target. An ASSERT_TRUE that fails here leaves the lambda, not the test.
  const auto write = [this](bool inMemory, std::string& bytes) {
    const auto path = Path("doc.xml");
    ASSERT_TRUE(inMemory ? m_writer.OpenMemory(bytes) : m_writer.Open(path.c_str()));
    m_writer.SetIndent(true);
    m_writer.StartDocument(nullptr, "UTF-8", "no");
    m_writer.StartElement("E");
    m_writer.Attribute("t", "10.0.0.1 <&\"'>", nullptr);
    m_writer.Attribute("Text", "Val", "a\tb\xE9", xmlKwUnicodeLabel);
    m_writer.EndElement();
    ASSERT_TRUE(m_writer.Close());
    // In memory mode the writer fills the string given to OpenMemory itself. A file has to be read
    // back after Close.
    if (!inMemory)
      bytes = ReadRaw(path);
  };
  std::string file;
  std::string memory;
  write(false, file);
  write(true, memory);
  EXPECT_EQ(memory, file);
  EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files).size(), 1);

  ASSERT_TRUE(m_reader.OpenMemory(memory, "doc", "UTF-8", 0));
  std::vector<std::string> names;
  while (m_reader.ReadNextNode() == CXmlReader::kNodeRead)
    if (!m_reader.GetValidElementName().empty())
      names.push_back(m_reader.GetValidElementName());
  // E has an end tag of its own because of its child, yet it is expected once: an end tag must not
  // give a name.
  EXPECT_EQ(names, (std::vector<std::string>{"E", "Text"}));

  // Abandoned or damaged: nothing stays, and a cut document is refused.
  ASSERT_TRUE(m_writer.OpenMemory(memory));
  m_writer.StartElement("New");
  m_writer.Discard();
  // The string still held the finished document from before, so being empty shows that neither old
  // nor new text is left in it.
  EXPECT_TRUE(memory.empty());
  // Opening half a document succeeds, because the damage is found only when the walk reaches the
  // cut.
  ASSERT_TRUE(m_reader.OpenMemory(std::string_view(file).substr(0, file.size() / 2), "doc", "UTF-8", 0));
  int read = CXmlReader::kNodeRead;
  while (read == CXmlReader::kNodeRead)
    read = m_reader.ReadNextNode();
  EXPECT_EQ(read, CXmlReader::kReadError);
}

namespace {

// One document written twice: through the writer, and call by call through
// libxml2's text writer as the reference of every byte.
struct TwoWriters {
  CXmlWriter ours;
  std::string oursBytes;
  // Must be declared before theirs: members are initialised in the order of declaration, and the
  // text writer is created on this buffer.
  xmlBufferPtr theirsBytes = xmlBufferCreate();
  xmlTextWriterPtr theirs = xmlNewTextWriterMemory(theirsBytes, 0);

  TwoWriters()
  {
    EXPECT_TRUE(ours.OpenMemory(oursBytes));
    // libxml2 is told to indent by two spaces, while the other writer gets no such call, so its
    // SetIndent must use the same width by itself.
    xmlTextWriterSetIndentString(theirs, reinterpret_cast<const xmlChar*>("  "));
    ours.SetIndent(true);
    xmlTextWriterSetIndent(theirs, 1);
    ours.StartDocument(nullptr, "UTF-8", "no");
    xmlTextWriterStartDocument(theirs, nullptr, "UTF-8", "no");
  }
  // The text writer goes first, since freeing it can still flush output into the buffer. After
  // Finish it is null and only the buffer is left to free.
  ~TwoWriters()
  {
    if (theirs)
      xmlFreeTextWriter(theirs);
    xmlBufferFree(theirsBytes);
  }
  static const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

  void Start(const char* name)
  {
    ours.StartElement(name);
    xmlTextWriterStartElement(theirs, X(name));
  }
  void StartNS(const char* prefix, const char* name, const char* uri)
  {
    ours.StartElementNS(prefix, name, uri);
    xmlTextWriterStartElementNS(theirs, X(prefix), X(name), X(uri));
  }
  void End()
  {
    ours.EndElement();
    xmlTextWriterEndElement(theirs);
  }
  void Text(const char* name, const std::string& value)
  {
    ours.Attribute(name, value.c_str(), nullptr);
    // libxml2 does not replace characters that XML cannot carry, so the reference gets the text
    // already cleaned, while the other writer has to do that itself.
    xmlTextWriterWriteAttribute(theirs, X(name), X(CleanXmlText(value).c_str()));
  }
  void Number(const char* name, int value)
  {
    ours.Attribute(name, value);
    xmlTextWriterWriteAttribute(theirs, X(name), X(std::to_string(value).c_str()));
  }
  void Comment(const char* text)
  {
    ours.Comment(text);
    xmlTextWriterWriteComment(theirs, X(text));
  }
  void CData(const char* text)
  {
    ours.WriteCDATA(text);
    xmlTextWriterWriteCDATA(theirs, X(text));
  }
  void Base64(const std::string& bytes)
  {
    ours.Base64(reinterpret_cast<const BYTE*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    xmlTextWriterWriteBase64(theirs, bytes.data(), 0, static_cast<int>(bytes.size()));
  }
  void Finish()
  {
    // If this fails, the lines below are skipped and the destructor frees the reference writer
    // instead.
    ASSERT_TRUE(ours.Close());
    xmlTextWriterEndDocument(theirs);
    xmlFreeTextWriter(theirs);
    // Keeps the destructor from freeing the writer a second time.
    theirs = nullptr;
  }
  std::string Theirs() const
  {
    return std::string(reinterpret_cast<const char*>(xmlBufferContent(theirsBytes)),
                       static_cast<std::size_t>(xmlBufferLength(theirsBytes)));
  }
};

} // namespace

TEST(XmlWriterBytes, AttributesAndWhatFollowsThemAreTheTextWritersOwnBytes)
{
  TwoWriters w;
  // libxml2 holds the namespace declaration back until the start tag ends, so it comes after
  // Version and Name, and the other writer has to match that order.
  w.StartNS("d", "Root", "urn:data");
  w.Number("Version", 7700);
  w.Text("Name", "root");
  // Every byte in a value, alone and between plain ones; UTF-8 of two to
  // four bytes; values that need the writer's own escaping between plain ones.
  for (int b = 1; b < 256; ++b) {
    // Each byte has an element of its own, with its number in Code, so that a difference in the
    // output can be traced to one byte.
    w.Start("B");
    w.Number("Code", b);
    w.Text("V", "x" + std::string(1, static_cast<char>(b)) + "y");
    w.Text("Alone", std::string(1, static_cast<char>(b)));
    // A plain attribute after the special ones shows that the writer is back in its normal state
    // after escaping.
    w.Number("After", -b);
    w.End();
  }
  w.Start("Mixed");
  w.Text("a", "plain <&> \"quoted\"\t\n\r");
  w.Text("b", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80");
  w.Text("c", "");
  w.Text("d", "\x01\x1F");
  w.Number("e", 0);
  w.End();
  // What may follow an element's attributes: nothing, children, a comment,
  // CDATA, Base64; with empty values too.
  w.Start("Empty");
  w.Text("e", "");
  w.Comment(" after an empty value ");
  w.End();
  w.Start("Parent");
  w.Number("n", 1);
  w.Start("Child");
  w.Number("m", 2);
  w.End();
  w.Start("Leaf");
  w.End();
  w.End();
  w.Start("Commented");
  w.Number("n", 3);
  w.Comment(" a note ");
  w.End();
  w.Start("Data");
  w.Text("kind", "cdata");
  w.CData("<raw & text>");
  w.End();
  w.Start("Picture");
  w.Number("size", 5);
  // The length is given because the data begins with a NUL, at which a plain C string would end.
  w.Base64(std::string("\x00\x01\x02\xFE\xFF", 5));
  w.End();
  w.End();
  w.Finish();
  // One comparison covers everything above, including indentation and line ends, so the calls must
  // reach both writers in the same order.
  EXPECT_EQ(w.oursBytes, w.Theirs());
}
