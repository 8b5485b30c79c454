// What a section written in the XML form and read back leaves of a record,
// worked out without the text: the same values as the codec's writer and
// reader through a document, for numbers inside, at and beyond their bounds (the
// reader's named limits among them), codes passed as written (numbers of
// every width, alone, as items and in nested items), scale characters,
// texts of every byte in both encodings, Base64 bytes, counted, keyed and
// nested items, parallel arrays on shared items; projections shared by
// layout, generation and limits; and the PLU product tables of every XML
// generation. Tables whose text reads back in ways the values cannot tell
// are refused.
#include "convert/layout/XmlCodec.h"
#include "convert/layout/XmlProjection.h"
#include "convert/framework/EditLimits.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/framework/Generations.h"
#include "convert/plu/PluLayouts.h"
#include "convert/plu/PluXmlLayouts.h"
#include "core/text/FixedText.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlNames.h"
#include "platform/xml/XmlReader.h"
#include "platform/xml/XmlWriter.h"

#include <gtest/gtest.h>


#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace reclayout;

struct XMLITEM {
  BYTE kind;
  WORD amount;
  DWORD code;
};

struct XMLVALUES {
  BYTE u8;
  WORD u16;
  DWORD u32;
  ULONGLONG u64;
  std::int8_t s8;
  std::int16_t s16;
  LONG s32;
  LONGLONG s64;
  BYTE narrowed;
  WORD limited;
  WORD marked;
  std::int16_t signedMarked;
  BYTE letter;
  char scaleText[12];
  char plainText[8];
  BYTE picture[5];
  BYTE count;
  WORD counted[4];
  BYTE keyed[3];
  WORD single;
  XMLITEM items[3];
  BYTE byteMarks[3];
  ULONGLONG bigMarked;
  BYTE pairKinds[2];
  WORD pairAmounts[3];
};

constexpr ULONGLONG kXmlMarks[] = {65535, 65534};
constexpr ULONGLONG kXmlSignedMarks[] = {static_cast<ULONGLONG>(-1), static_cast<ULONGLONG>(-2)};
constexpr ULONGLONG kXmlByteMarks[] = {255, 254};

constexpr FieldDef kXmlItemFields[] = {
  Field("kind", TZ_LAYOUT_VALUE(XMLITEM, kind)).Xml(XmlAttribute(nullptr, "Kind", 1).Bounds(1, 1, 5)),
  Field("amount", TZ_LAYOUT_VALUE(XMLITEM, amount)).Xml(XmlAttribute(nullptr, "Amount", 2)),
  Field("code", TZ_LAYOUT_VALUE(XMLITEM, code)).Xml(XmlAttribute(nullptr, "Code", 3).Bounds(0, 0, 999).Pass(kXmlMarks)),
};
constexpr Layout kXmlItemLayout = MakeLayout<XMLITEM>("item", kXmlItemFields);

constexpr FieldDef kXmlFields[] = {
  Field("u8", TZ_LAYOUT_VALUE(XMLVALUES, u8)).Xml(XmlAttribute(nullptr, "U8", 1).Bounds(5, 2, 200)),
  Field("u16", TZ_LAYOUT_VALUE(XMLVALUES, u16)).Xml(XmlAttribute("Numbers", "U16", 2).Bounds(0, 0, 9999)),
  Field("u32", TZ_LAYOUT_VALUE(XMLVALUES, u32)).Xml(XmlAttribute("Numbers", "U32", 2)),
  Field("u64", TZ_LAYOUT_VALUE(XMLVALUES, u64)).Xml(XmlAttribute("Numbers", "U64", 2).Bounds<ULONGLONG>(1, 0, 9999999999999)),
  Field("s8", TZ_LAYOUT_VALUE(XMLVALUES, s8)).Xml(XmlAttribute("Numbers", "S8", 2).Bounds(0, -20, 20)),
  Field("s16", TZ_LAYOUT_VALUE(XMLVALUES, s16)).Xml(XmlAttribute("Numbers", "S16", 2)),
  Field("s32", TZ_LAYOUT_VALUE(XMLVALUES, s32)).Xml(XmlAttribute("Numbers", "S32", 2).Bounds<LONG>(0, -9999999, 99999999)),
  Field("s64", TZ_LAYOUT_VALUE(XMLVALUES, s64)).Xml(XmlAttribute("Numbers", "S64", 2).Bounds<LONGLONG>(0, -5, 5000000000)),
  // Bounds beyond the member's type are cut to it, reversed ones taken in order.
  Field("narrowed", TZ_LAYOUT_VALUE(XMLVALUES, narrowed)).Xml(XmlAttribute("Numbers", "N", 2).Bounds(7, 300, 20)),
  Field("limited", TZ_LAYOUT_VALUE(XMLVALUES, limited)).Xml(XmlAttribute("Numbers", "L", 2).Bounds(0, 0, 500).MaxLimit("most")),
  Field("marked", TZ_LAYOUT_VALUE(XMLVALUES, marked)).Xml(XmlAttribute("Marks", "M", 3).Bounds(0, 0, 9999).Pass(kXmlMarks)),
  Field("signed marked", TZ_LAYOUT_VALUE(XMLVALUES, signedMarked))
    .Xml(XmlAttribute("Marks", "S", 3).Bounds(0, 0, 99).Pass(kXmlSignedMarks)),
  Field("letter", TZ_LAYOUT_VALUE(XMLVALUES, letter)).Xml(XmlCharacter("Texts", "C", 4).Bounds('A', 'B', 'y')),
  Field("scale text", TZ_LAYOUT_VALUE(XMLVALUES, scaleText)).Xml(XmlAttribute("Texts", "K", 4).Text(9, xmlKwUnicodeLabel)),
  Field("plain text", TZ_LAYOUT_VALUE(XMLVALUES, plainText)).Xml(XmlAttribute("Texts", "P", 4)),
  Field("picture", TZ_LAYOUT_VALUE(XMLVALUES, picture)).Xml(XmlBase64("Picture", 5)),
  Field("count", TZ_LAYOUT_VALUE(XMLVALUES, count)),
  Field("counted", TZ_LAYOUT_NUMBERS(XMLVALUES, counted)).CountFrom("count")
    .Xml(XmlAttribute("List", "Val", 6).Item("Entry", "Ref", 0).Bounds(0, 0, 60000)),
  Field("keyed", TZ_LAYOUT_NUMBERS(XMLVALUES, keyed))
    .Xml(XmlAttribute("Keys", "Val", 7).Item("Key", "Ref", 1).ClampKey(1).Bounds(0, 0, 99)),
  Field("single", TZ_LAYOUT_VALUE(XMLVALUES, single)).Xml(XmlAttribute("Keys", "Val", 7).Item("Single", nullptr).Bounds(9, 0, 99)),
  Field("items", TZ_LAYOUT_VALUE(XMLVALUES, items)).Nested(kXmlItemLayout).Xml(XmlAttribute("Items", nullptr, 8).Item("Item", "Ref", 0)),
  Field("byte marks", TZ_LAYOUT_NUMBERS(XMLVALUES, byteMarks))
    .Xml(XmlAttribute("Flags", "Val", 9).Item("Flag", "Ref", 0).Bounds(0, 0, 99).Pass(kXmlByteMarks)),
  Field("big marked", TZ_LAYOUT_VALUE(XMLVALUES, bigMarked))
    .Xml(XmlAttribute("Marks", "B", 3).Bounds<ULONGLONG>(0, 0, 99999).Pass(kXmlMarks)),
  // Parallel arrays: attributes of their own on the items of keys they share.
  Field("pair kinds", TZ_LAYOUT_NUMBERS(XMLVALUES, pairKinds))
    .Xml(XmlAttribute("Pairs", "Kind", 10).Item("Pair", "Ref", 1).Bounds(1, 0, 9)),
  Field("pair amounts", TZ_LAYOUT_NUMBERS(XMLVALUES, pairAmounts))
    .Xml(XmlAttribute("Pairs", "Amount", 10).Item("Pair", "Ref", 0).Bounds(0, 0, 5000)),
};
constexpr Layout kXmlLayout = MakeLayout<XMLVALUES>("values", kXmlFields, {}, {"Section", "a section"});

Limits XmlNamedLimits(ULONGLONG most)
{
  return [most](std::string_view name) -> std::optional<ULONGLONG> {
    if (name == "most")
      return most;
    return std::nullopt;
  };
}

// A text of count bytes from the generator, every byte but NUL possible.
std::string RandomXmlText(std::mt19937& random, std::size_t count)
{
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += static_cast<char>(1 + random() % 255);
  return text;
}

// Printable ASCII alone, the text of nearly every field, which goes a road
// of its own.
std::string RandomPrintableText(std::mt19937& random, std::size_t count)
{
  std::string text;
  for (std::size_t i = 0; i < count; ++i)
    text += static_cast<char>(0x20 + random() % 95);
  return text;
}

class LayoutXmlProjection : public ::testing::Test {
protected:
  // The sections written from froms and read back into tos (what the reader
  // starts from), one after the other in a document in memory: the same
  // writer and reader a file goes through, without a disk sync or a parser
  // per section.
  template <class Values>
  void ThroughDocument(const Layout& layout, const std::vector<Values>& froms, std::vector<Values>& tos,
                       int generation, const Limits& limits)
  {
    ASSERT_EQ(froms.size(), tos.size());
    std::string document;
    {
      CXmlWriter writer;
      ASSERT_TRUE(writer.OpenMemory(document));
      writer.StartDocument(nullptr, "UTF-8", "no");
      writer.StartElement("Root");
      for (const Values& from : froms)
        WriteXmlSection(writer, layout, from, generation);
      writer.EndElement();
      ASSERT_TRUE(writer.Close());
    }
    CXmlReader reader;
    ASSERT_TRUE(reader.OpenMemory(document, "sections.xml", "UTF-8", 0));
    const auto step = [&] {
      if (reader.ReadNextNode() != CXmlReader::kNodeRead)
        AfxThrowXmlException(CXmlException::kNoFurtherNode);
    };
    step();
    for (Values& to : tos) {
      // Past the end node of the section before (or the root's start).
      step();
      while (reader.ElementName().empty())
        step();
      ASSERT_EQ(reader.ElementName(), std::string_view(layout.xml.element));
      ReadXmlSection(reader, layout, &to, sizeof to, generation, limits, step);
    }
  }

  template <class Values>
  void ThroughDocument(const Layout& layout, const Values& from, Values& to, int generation, const Limits& limits)
  {
    std::vector<Values> tos{to};
    ThroughDocument(layout, std::vector<Values>{from}, tos, generation, limits);
    to = tos.front();
  }
};

} // namespace

TEST_F(LayoutXmlProjection, GivesWhatTheCodecReadsBack)
{
  std::mt19937 random(54);
  const auto any = [&](auto& member) {
    using T = std::remove_reference_t<decltype(member)>;
    ULONGLONG bits = (static_cast<ULONGLONG>(random()) << 32) | random();
    // Often an edge: zero, the extremes of the type, a small number.
    switch (random() % 5) {
    case 0: bits = 0; break;
    case 1: bits = static_cast<ULONGLONG>(std::numeric_limits<T>::max()); break;
    case 2: bits = static_cast<ULONGLONG>(std::numeric_limits<T>::min()); break;
    case 3: bits = random() % 120; break;
    default: break;
    }
    member = static_cast<T>(bits);
  };
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    XMLVALUES from{};
    any(from.u8), any(from.u16), any(from.u32), any(from.u64), any(from.s8), any(from.s16), any(from.s32);
    any(from.s64), any(from.narrowed), any(from.limited), any(from.single);
    from.marked = round % 3 == 0 ? static_cast<WORD>(kXmlMarks[round % 2]) : static_cast<WORD>(random());
    from.signedMarked = round % 3 == 1 ? static_cast<std::int16_t>(-1 - round % 2) : static_cast<std::int16_t>(random());
    from.letter = static_cast<BYTE>(random());
    const std::string scale =
      round % 3 == 2 ? RandomPrintableText(random, random() % 14) : RandomXmlText(random, random() % 14);
    CopyFixedText(from.scaleText, scale.c_str());
    const std::string plain = round % 2 ? RandomXmlText(random, random() % 9) : std::string("a<&\"\t\n>");
    CopyFixedText(from.plainText, plain.c_str());
    for (BYTE& b : from.picture)
      b = static_cast<BYTE>(random());
    from.count = static_cast<BYTE>(random() % 7);
    for (WORD& w : from.counted)
      any(w);
    for (BYTE& b : from.keyed)
      any(b);
    // Codes among numbers of every width, alone, as items and in nested items.
    const auto marked = [&](auto& member, const auto& marks) {
      using T = std::remove_reference_t<decltype(member)>;
      if (random() % 3 == 0)
        member = static_cast<T>(marks[random() % 2]);
      else
        any(member);
    };
    for (XMLITEM& item : from.items)
      any(item.kind), any(item.amount), marked(item.code, kXmlMarks);
    for (BYTE& b : from.byteMarks)
      marked(b, kXmlByteMarks);
    marked(from.bigMarked, kXmlMarks);
    for (BYTE& b : from.pairKinds)
      any(b);
    for (WORD& w : from.pairAmounts)
      any(w);

    // What the reader starts from: a record of its own, not zero.
    XMLVALUES start{};
    std::memset(&start, 0x5A, sizeof start);
    const Limits limits = XmlNamedLimits(round % 2 ? 300 : 70000);
    XMLVALUES read = start;
    ThroughDocument(kXmlLayout, from, read, 0, limits);
    XMLVALUES projected = start;
    const XmlProjection projection(kXmlLayout, 0, limits);
    ASSERT_TRUE(projection.Usable());
    projection.Project(from, projected);
    EXPECT_EQ(DescribeValues(kXmlLayout, projected, 0), DescribeValues(kXmlLayout, read, 0));
    EXPECT_EQ(std::memcmp(&projected, &read, sizeof read), 0);
  }
}

TEST_F(LayoutXmlProjection, ASharedProjectionIsOnePerGenerationAndValuesOfTheNamedLimits)
{
  const XmlProjection& low = XmlProjection::Shared(kXmlLayout, 0, XmlNamedLimits(300));
  EXPECT_EQ(&XmlProjection::Shared(kXmlLayout, 0, XmlNamedLimits(300)), &low);
  EXPECT_NE(&XmlProjection::Shared(kXmlLayout, 0, XmlNamedLimits(400)), &low);
  EXPECT_NE(&XmlProjection::Shared(kXmlLayout, 1, XmlNamedLimits(300)), &low);
  // Each projects with its own limit, as one made for the call would.
  XMLVALUES from{};
  from.limited = 350;
  for (const ULONGLONG most : {300u, 400u}) {
    XMLVALUES shared{};
    XMLVALUES own{};
    XmlProjection::Shared(kXmlLayout, 0, XmlNamedLimits(most)).Project(from, shared);
    XmlProjection(kXmlLayout, 0, XmlNamedLimits(most)).Project(from, own);
    EXPECT_EQ(shared.limited, std::min<ULONGLONG>(350, most));
    EXPECT_EQ(std::memcmp(&shared, &own, sizeof own), 0);
  }
}

TEST_F(LayoutXmlProjection, AMemberReadBackTwiceKeepsItsLastReading)
{
  // whole is read back first clamped, then as written; tail the other way round.
  struct SHARED {
    WORD whole;
    BYTE tail;
  };
  static constexpr FieldDef kShared[] = {
    Field("clamped", TZ_LAYOUT_VALUE(SHARED, whole)).Xml(XmlAttribute(nullptr, "C", 1).Bounds(0, 0, 100)),
    Field("plain", TZ_LAYOUT_VALUE(SHARED, whole)).Xml(XmlAttribute(nullptr, "P", 1)),
    Field("tail plain", TZ_LAYOUT_VALUE(SHARED, tail)).Xml(XmlAttribute(nullptr, "T", 1)),
    Field("tail clamped", TZ_LAYOUT_VALUE(SHARED, tail)).Xml(XmlAttribute(nullptr, "U", 1).Bounds(3, 3, 9)),
  };
  static constexpr Layout kLayout = MakeLayout<SHARED>("shared", kShared, {}, {"Section", "a section"});
  const XmlProjection projection(kLayout, 0, {});
  ASSERT_TRUE(projection.Usable());
  for (const WORD whole : {0, 50, 100, 101, 65535})
    for (const BYTE tail : {0, 3, 9, 10, 255}) {
      SCOPED_TRACE(std::to_string(whole) + " " + std::to_string(tail));
      const SHARED from{whole, tail};
      SHARED read{7, 7};
      SHARED projected = read;
      ThroughDocument(kLayout, from, read, 0, {});
      projection.Project(from, projected);
      EXPECT_EQ(projected.whole, read.whole);
      EXPECT_EQ(projected.tail, read.tail);
    }
}

TEST_F(LayoutXmlProjection, ProductTablesOfEveryXmlGenerationGiveWhatTheCodecReadsBack)
{
  std::mt19937 random(7700);
  const auto fill = [&](auto& values) {
    auto* bytes = reinterpret_cast<BYTE*>(&values);
    for (std::size_t i = 0; i < sizeof values; ++i)
      bytes[i] = static_cast<BYTE>(random() % 4 == 0 ? 0 : random());
  };
  for (int generation = gen::kP7000; generation <= gen::kP7700; ++generation) {
    // The reader's limits: the Q series' and the LK series' of its generation.
    for (const int action : {1, 11}) {
      SCOPED_TRACE(std::to_string(generation) + " action " + std::to_string(action));
      const EDIT_LIMITS limits = ComputeEditLimits(GetChainPositionOfIndex(generation), action);
      const Limits named = plu::ProductXmlLimits(limits);
      std::vector<const Layout*> layouts;
      for (const plu::ProductElement& element : plu::ProductElements())
        if (const Layout* layout = plu::ProductElementLayout(element.element);
            layout && plu::HasXmlRows(*layout, generation))
          layouts.push_back(layout);
      // Twenty random records through one document per table.
      constexpr int kRounds = 20;
      std::vector<plu::PLU_XML_PRODUCT> froms(kRounds);
      std::vector<PLU_VALUES> fromValues;
      std::vector<FLEX_NUTRI_DETAILS> panels(kRounds);
      for (plu::PLU_XML_PRODUCT& from : froms) {
        fill(from);
        from.SalesMessageCount = static_cast<BYTE>(random() % 4);
        from.DateCount = static_cast<BYTE>(random() % 4);
        from.TaxCount = static_cast<BYTE>(random() % 4);
        fromValues.push_back(from.values);
      }
      // Panels of random bytes, and panels whose amounts lie within their
      // bounds but for none or one (a whole column read back as it is, or
      // one amount cut or passed as a code).
      for (std::size_t p = 0; p < panels.size(); ++p) {
        FLEX_NUTRI_DETAILS& panel = panels[p];
        fill(panel);
        if (p % 2 == 0)
          continue;
        for (NUTRIENT_VALUES& amounts : panel.Nutrients) {
          amounts.PerServing = static_cast<WORD>(random() % 100);
          amounts.PerStandardMeasure = static_cast<WORD>(random() % 100);
        }
        if (p % 4 == 3)
          panel.Nutrients[random() % std::size(panel.Nutrients)].PerStandardMeasure = static_cast<WORD>(random());
      }
      // Each record read and projected onto a random start of its own.
      const auto compare = [&](const Layout& layout, const auto& sources, const auto& describe) {
        SCOPED_TRACE(layout.name);
        auto read = sources;
        for (auto& values : read)
          fill(values);
        auto projected = read;
        ThroughDocument(layout, sources, read, generation, named);
        const XmlProjection projection(layout, generation, named);
        ASSERT_TRUE(projection.Usable());
        for (std::size_t i = 0; i < sources.size(); ++i) {
          SCOPED_TRACE(i);
          projection.Project(sources[i], projected[i]);
          EXPECT_EQ(std::memcmp(&projected[i], &read[i], sizeof read[i]), 0) << describe(projected[i], read[i]);
        }
      };
      const auto noDescription = [](const auto&, const auto&) { return std::string(); };
      for (const Layout* layout : layouts)
        compare(*layout, froms, [&](const plu::PLU_XML_PRODUCT& projected, const plu::PLU_XML_PRODUCT& read) {
          return DescribeValues(plu::PluRecordLayout(), projected.values, generation) + " | " +
                 DescribeValues(plu::PluRecordLayout(), read.values, generation);
        });
      for (const Layout* layout : plu::PromotionLayouts())
        compare(*layout, fromValues, noDescription);
      compare(plu::NutrientDetailsLayout(), panels, noDescription);
    }
  }
}

TEST(LayoutXmlProjectionRefusal, TablesWhoseTextTheValuesCannotTellAreNotProjected)
{
  struct TWO {
    BYTE a;
    BYTE b;
    BYTE c;
    BYTE list[2];
    BYTE other[2];
  };
  // An element written in two runs: each run reads the other's attribute as missing.
  static constexpr FieldDef kSplit[] = {
    Field("a", TZ_LAYOUT_VALUE(TWO, a)).Xml(XmlAttribute("E", "A", 1)),
    Field("b", TZ_LAYOUT_VALUE(TWO, b)).Xml(XmlAttribute("F", "B", 2)),
    Field("c", TZ_LAYOUT_VALUE(TWO, c)).Xml(XmlAttribute("E", "C", 3)),
  };
  // Two fields of one item name whose keys overlap, on one attribute.
  static constexpr FieldDef kOverlap[] = {
    Field("list", TZ_LAYOUT_NUMBERS(TWO, list)).Xml(XmlAttribute("E", "V", 1).Item("I", "Ref", 0)),
    Field("other", TZ_LAYOUT_NUMBERS(TWO, other)).Xml(XmlAttribute("E", "V", 1).Item("I", "Ref", 1)),
  };
  // Items of document order, several under one name.
  static constexpr FieldDef kDocumentOrder[] = {
    Field("list", TZ_LAYOUT_NUMBERS(TWO, list)).Xml(XmlAttribute("E", "V", 1).Item("I", nullptr)),
  };
  // An item whose value attribute is its key's.
  static constexpr FieldDef kKeyAsValue[] = {
    Field("list", TZ_LAYOUT_NUMBERS(TWO, list)).Xml(XmlAttribute("E", "Ref", 1).Item("I", "Ref", 0)),
  };
  static constexpr Layout kLayouts[] = {
    MakeLayout<TWO>("split", kSplit, {}, {"S", nullptr}),
    MakeLayout<TWO>("overlap", kOverlap, {}, {"S", nullptr}),
    MakeLayout<TWO>("document order", kDocumentOrder, {}, {"S", nullptr}),
    MakeLayout<TWO>("key as value", kKeyAsValue, {}, {"S", nullptr}),
  };
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    EXPECT_FALSE(XmlProjection(layout, 0, {}).Usable());
  }
}

TEST(LayoutXmlPrintableAscii, EveryByteAnywhereInAWordOrTheTail)
{
  // Lengths around the bytes looked at together; the other bytes the
  // printable extremes, which lie next to the bytes that are not.
  for (const std::size_t length : {1u, 7u, 8u, 9u, 16u, 21u, 63u, 64u, 65u, 130u})
    for (std::size_t at = 0; at < length; ++at)
      for (int b = 0; b < 256; ++b) {
        std::string text(length, ' ');
        for (std::size_t i = 0; i < length; i += 2)
          text[i] = '~';
        text[at] = static_cast<char>(b);
        ASSERT_EQ(PrintableAscii(text), b >= 0x20 && b <= 0x7E) << "byte " << b << " at " << at << " of " << length;
      }
  EXPECT_TRUE(PrintableAscii(""));
  // Bytes outside on either side of a word's carries.
  EXPECT_FALSE(PrintableAscii(std::string("\xFF\x1F" "abcdef", 8)));
  EXPECT_FALSE(PrintableAscii(std::string("abcdef\x7F\xFF", 8)));
}
