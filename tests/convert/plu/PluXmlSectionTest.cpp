// The product section of the XML generations: golden text, the promotion
// forms by type, files that read back as they were written in every XML
// generation, what the reader refuses rather than merges, its defaults and
// bounds, and what each generation writes when saving down.
#include "convert/framework/GenerationSteps.h"
#include "convert/layout/Collection.h"
#include "tests/convert/plu/PluXmlTestSupport.h"

#include <map>
#include <set>

namespace {

using namespace tztest;

// A section of three products: departments 0 and 2, the products of 2 out of
// the bucket's order, a reduction, two triggers and prices with limits, a
// type that is no promotion but keeps its number and message, texts that
// need escaping, a panel.
const std::string kGoldenSection = R"(<ProductFile>
    <!--This file contains a list of product data-->
    <Department Number="0">
      <Product Number="7">
        <Texts>
          <Text Ref="0" Val="Tea"/>
          <Text Ref="1" Val="Green tea"/>
          <Text Ref="2" Val=""/>
          <Text Ref="3" Val=""/>
          <Text Ref="4" Val=""/>
          <Text Ref="5" Val=""/>
          <Text Ref="6" Val=""/>
        </Texts>
        <ProportionalTare Val="0"/>
        <NetWeight Val="0"/>
        <GroupNumber Val="0"/>
        <StandardPrice Val="250"/>
        <Promotions>
          <Promotion Type="14" PromotionNumber="0" Message="0" Conditional="0">
            <Reduction Val="-15"/>
            <Limits>
              <QuantityLimit Val="3"/>
              <TransactionLimit Val="0"/>
            </Limits>
          </Promotion>
        </Promotions>
        <PriceMultiple Val="0"/>
        <TareNumber Ref="0"/>
        <FormatNumber Ref="0"/>
        <BarcodeNumber Val="7"/>
        <SalesMessages>
          <SalesMessage Ref="0" Val="0"/>
          <SalesMessage Ref="1" Val="0"/>
        </SalesMessages>
        <Dates>
          <Date Ref="0" Type="0" Offset="0"/>
          <Date Ref="1" Type="0" Offset="0"/>
        </Dates>
        <ProductType Val="0"/>
        <TaxReferences>
          <Tax Ref="1" Val="0"/>
          <Tax Ref="2" Val="0"/>
        </TaxReferences>
        <BarcodeEnabled Val="0"/>
        <PriceBase Val="0"/>
        <Traceability TraceOn="0" LotNumberOn="0" LotPromptDisabled="0">
          <TraceRecord Ref="65535"/>
          <Scheme Ref="1"/>
        </Traceability>
        <Logos>
          <LogoType Val="0"/>
          <Logo Ref="0"/>
        </Logos>
        <NutriPanel Type="0"/>
        <InfoLabel Ref="0"/>
        <BarcodeFormat Ref="1"/>
        <Keyboard Ref="0"/>
        <TradingMode Type="0"/>
      </Product>
    </Department>
    <Department Number="2">
      <Product Number="99">
        <Texts>
          <Text Ref="0" Val="Pie"/>
          <Text Ref="1" Val="Apple pie"/>
          <Text Ref="2" Val=""/>
          <Text Ref="3" Val="Keep cool"/>
          <Text Ref="4" Val=""/>
          <Text Ref="5" Val=""/>
          <Text Ref="6" Val=""/>
        </Texts>
        <ProportionalTare Val="10"/>
        <NetWeight Val="250"/>
        <GroupNumber Val="7"/>
        <StandardPrice Val="-1250"/>
        <Promotions>
          <Promotion Type="1" PromotionNumber="8" Message="9" Conditional="1">
            <Triggers>
              <Trigger Ref="1" Val="3"/>
              <Trigger Ref="2" Val="6"/>
            </Triggers>
            <Prices>
              <Price Ref="1" Val="999"/>
              <Price Ref="2" Val="-40"/>
            </Prices>
            <Limits>
              <QuantityLimit Val="5"/>
              <TransactionLimit Val="2"/>
            </Limits>
          </Promotion>
        </Promotions>
        <PriceMultiple Val="1"/>
        <TareNumber Ref="4"/>
        <FormatNumber Ref="12"/>
        <BarcodeNumber Val="99"/>
        <SalesMessages>
          <SalesMessage Ref="0" Val="5"/>
          <SalesMessage Ref="1" Val="6"/>
        </SalesMessages>
        <Dates>
          <Date Ref="0" Type="1" Offset="12"/>
          <Date Ref="1" Type="2" Offset="30"/>
        </Dates>
        <ProductType Val="1"/>
        <TaxReferences>
          <Tax Ref="1" Val="2"/>
          <Tax Ref="2" Val="1"/>
        </TaxReferences>
        <BarcodeEnabled Val="0"/>
        <PriceBase Val="1"/>
        <Traceability TraceOn="1" LotNumberOn="1" LotPromptDisabled="1">
          <TraceRecord Ref="321"/>
          <Scheme Ref="1"/>
        </Traceability>
        <Logos>
          <LogoType Val="2"/>
          <Logo Ref="14"/>
        </Logos>
        <NutriPanel Type="1"/>
        <InfoLabel Ref="7"/>
        <BarcodeFormat Ref="3"/>
        <Keyboard Ref="123456"/>
        <TradingMode Type="1"/>
        <NutrientDetails FormatNumber="100" ServingSize="100" ServingUnits="2" StandardMeasure="100" StandardMeasureUnits="0" ManualEntryAmount="0" ServingsPerContainer="4">
@NUTRIENTS@
        </NutrientDetails>
      </Product>
      <Product Number="1234">
        <Texts>
          <Text Ref="0" Val="Jam &amp; &quot;scones&quot;"/>
          <Text Ref="1" Val=""/>
          <Text Ref="2" Val=""/>
          <Text Ref="3" Val=""/>
          <Text Ref="4" Val=""/>
          <Text Ref="5" Val=""/>
          <Text Ref="6" Val=""/>
        </Texts>
        <ProportionalTare Val="0"/>
        <NetWeight Val="0"/>
        <GroupNumber Val="0"/>
        <StandardPrice Val="0"/>
        <Promotions>
          <Promotion Type="9" PromotionNumber="4" Message="2" Conditional="0"/>
        </Promotions>
        <PriceMultiple Val="0"/>
        <TareNumber Ref="0"/>
        <FormatNumber Ref="0"/>
        <BarcodeNumber Val="1234"/>
        <SalesMessages>
          <SalesMessage Ref="0" Val="0"/>
          <SalesMessage Ref="1" Val="0"/>
        </SalesMessages>
        <Dates>
          <Date Ref="0" Type="0" Offset="0"/>
          <Date Ref="1" Type="0" Offset="0"/>
        </Dates>
        <ProductType Val="0"/>
        <TaxReferences>
          <Tax Ref="1" Val="0"/>
          <Tax Ref="2" Val="0"/>
        </TaxReferences>
        <BarcodeEnabled Val="0"/>
        <PriceBase Val="0"/>
        <Traceability TraceOn="0" LotNumberOn="0" LotPromptDisabled="0">
          <TraceRecord Ref="65535"/>
          <Scheme Ref="1"/>
        </Traceability>
        <Logos>
          <LogoType Val="0"/>
          <Logo Ref="0"/>
        </Logos>
        <NutriPanel Type="0"/>
        <InfoLabel Ref="0"/>
        <BarcodeFormat Ref="1"/>
        <Keyboard Ref="0"/>
        <TradingMode Type="0"/>
      </Product>
    </Department>
  </ProductFile>)";

// The 51 nutrient lines of the golden panel.
std::string GoldenNutrients()
{
  // Nutrients 2 to 11 carry ten times their number per serving and nothing per standard measure;
  // nutrient 20 is the one with both amounts. These figures have to agree with the panel
  // SampleXmlRecord gives the pie in GoldenSection, so a change to that sample needs the same
  // change here.
  const std::map<int, std::pair<int, int>> set = {{2, {20, 0}}, {3, {30, 0}}, {4, {40, 0}},  {5, {50, 0}},
                                                 {6, {60, 0}}, {7, {70, 0}}, {8, {80, 0}},  {9, {90, 0}},
                                                 {10, {100, 0}}, {11, {110, 0}}, {20, {11, 22}}};
  std::string lines;
  // Both ends are included, 0 to 50, which makes the 51 lines. A number absent from the map gets
  // the pair 0 and 0, so for example nutrient 12 is still written, with two zero amounts.
  for (int n = 0; n <= 50; ++n) {
    const auto found = set.find(n);
    const auto [serving, measure] = found != set.end() ? found->second : std::pair<int, int>{0, 0};
    // The ten leading spaces are part of the golden text, because GoldenSection compares the
    // section without flattening it.
    lines += "          <Nutrient Ref=\"" + std::to_string(n) + "\" PerServing=\"" + std::to_string(serving) +
             "\" PerStandardMeasure=\"" + std::to_string(measure) + "\"/>\n";
  }
  return lines;
}

// Puts the nutrient lines into the golden section in place of its mark.
std::string Golden()
{
  std::string golden = kGoldenSection;
  // The mark takes its line break with it, since the last nutrient line brings its own; without
  // that a blank line would stay before the closing NutrientDetails tag. If the mark were missing
  // from the text, find would give npos and replace would throw std::out_of_range.
  const std::string mark = "@NUTRIENTS@\n";
  golden.replace(golden.find(mark), mark.size(), GoldenNutrients());
  return golden;
}

// Text without the indentation between elements.
std::string Flat(const std::string& xml)
{
  // Copies the text character by character and looks ahead after each '>'. Blanks and line breaks
  // there are skipped if a '<' follows, so a tag, a line break, six blanks and the next tag come
  // out as two adjacent tags. This lets a test state its expected elements on one line.
  std::string out;
  std::size_t i = 0;
  while (i < xml.size()) {
    out += xml[i];
    if (xml[i++] != '>')
      continue;
    std::size_t next = i;
    while (next < xml.size() && (xml[next] == ' ' || xml[next] == '\n'))
      ++next;
    // Blanks that lead to something other than a tag, or to the end of the text, are kept: i stays
    // where it was and the outer loop copies them as they stand.
    if (next < xml.size() && xml[next] == '<')
      i = next;
  }
  return out;
}

// The part of a section between two tags, both included; empty when absent.
std::string Between(const std::string& text, const std::string& open, const std::string& close)
{
  // The closing tag is looked for from the opening one onwards, so an earlier closing tag is not
  // matched and the first element of its kind is the one returned.
  const std::size_t start = text.find(open);
  if (start == std::string::npos)
    return {};
  const std::size_t end = text.find(close, start);
  // The end is the position where the closing tag starts, so its length is added to include it. An
  // opening tag without a closing one gives an empty string, the same as no match.
  return end == std::string::npos ? std::string() : text.substr(start, end + close.size() - start);
}

// A record with nothing set but its generation and its PLU number. The remaining values are those
// the constructor gives; the tea and jam of the golden section show them in writing, such as a
// barcode number equal to the product number, trace record 65535 and scheme 1.
std::unique_ptr<CPLUItem> Blank(int generation, BYTE department, ULONGLONG product)
{
  return std::make_unique<CPLUItem>(generation, plu::MakePLUNumber(department, product));
}

// Adds to the XML fixture the steps these tests share: load a piece of XML into a handler that
// already holds a record, then look into its bucket. The tests count on a call of Xml giving a
// handler with an empty bucket, so whatever a test needs from the earlier one has to be copied or
// saved to a file first.
class PluXmlSectionTest : public PluXmlFixture {
protected:
  // Loads body into a handler of index that already holds one record (of
  // department 9): the converter's result.
  int LoadBody(const std::string& body, int index = kIndexP7200)
  {
    // Xml comes first because LoadFrom works on the current handler. The record 9/9 is a witness:
    // after a refused file it must be the sole record left, and after a good one it must still be
    // there beside the new ones. A body that uses department 9, product 9 would collide with it.
    CPLU_P7000& handler = Xml(index);
    Put(handler, Blank(index, 9, 9));
    return LoadFrom(Document(body));
  }
  // The cast is to a reference, so a converter whose base handler is of another type ends the test
  // with std::bad_cast rather than a null pointer.
  const PLUBucket& Held() { return *dynamic_cast<CPLU_00001&>(*m_converter->GetPLUBaseClass()).GetPLUBucket(); }
  const CPLUItem* Record(BYTE department, ULONGLONG product)
  {
    const auto found = Held().find(plu::MakePLUNumber(department, product));
    // The bucket keeps ownership of the record. The pointer serves for checks on the current
    // handler and must not be used after the next Xml or LoadBody. A missing record gives null,
    // which is why the tests assert on it before reading values.
    return found == Held().end() ? nullptr : found->second.get();
  }
  // The values read from one product of department 1 with these children.
  PLU_VALUES LoadProduct(const std::string& children, int index = kIndexP7200)
  {
    // EXPECT and not ASSERT, since a fatal assertion returns without a value and cannot be used in
    // a function that returns one. A failed load is reported and the function goes on.
    EXPECT_EQ(LoadBody("<ProductFile><Department Number=\"1\"><Product Number=\"5\">" + children +
                         "</Product></Department></ProductFile>",
                       index),
              0);
    const CPLUItem* record = Record(1, 5);
    // The values are returned as a copy, so a test can call LoadProduct again, even for another
    // generation, and still hold the earlier result. Without a record the caller gets zeroed or
    // default values and its own checks run on those.
    return record ? record->values : PLU_VALUES{};
  }
};

} // namespace

// Checks the tables that drive the reader and writer before the other tests depend on them. The
// checking functions return a list of findings, so comparing with an empty list makes a failure
// print the findings themselves.
TEST_F(PluXmlSectionTest, TablesAreSound)
{
  EXPECT_EQ(reclayout::CheckLayout(plu::ProductLayout()), std::vector<std::string>{});
  EXPECT_EQ(reclayout::CheckLayout(plu::NutrientDetailsLayout()), std::vector<std::string>{});
  for (const reclayout::Layout* promotion : plu::PromotionLayouts())
    EXPECT_EQ(reclayout::CheckLayout(*promotion), std::vector<std::string>{}) << promotion->name;
  EXPECT_EQ(reclayout::CheckCollection(plu::ProductTextsXml()), std::vector<std::string>{});
  EXPECT_EQ(gensteps::CheckSteps(plu::PluXmlSteps()), std::vector<std::string>{});
  // The panel's host form: 214 bytes.
  EXPECT_EQ(reclayout::RecordSize(plu::NutrientDetailsLayout(), kIndexP7200), plu::kPanelImageSize);

  // Every plain child has rows in every XML generation, and every row a child.
  std::set<std::string> children;
  for (const plu::ProductElement& element : plu::ProductElements()) {
    // Elements of another part are passed over, because the row checks below apply to the plain
    // value children.
    if (element.part != plu::ProductPart::Values)
      continue;
    // The names are collected for the opposite check at the end: here each element must have rows,
    // there each row with an XML form must name one of these elements.
    children.insert(element.element);
    const reclayout::Layout* layout = plu::ProductElementLayout(element.element);
    ASSERT_NE(layout, nullptr) << element.element;
    EXPECT_EQ(reclayout::CheckLayout(*layout), std::vector<std::string>{}) << element.element;
    // The loop walks the generation numbers themselves, so it relies on their being ordered from
    // kP7000 to kP7700. A later generation needs this upper bound raised, and an entry in the list
    // of PluXmlGenerationTest.
    for (int g = gen::kP7000; g <= gen::kP7700; ++g)
      EXPECT_TRUE(plu::HasXmlRows(*layout, g)) << element.element << " in " << g;
  }
  for (const reclayout::FieldDef& field : plu::ProductLayout().fields) {
    // Fields without an XML form are skipped, as they have no child element to be matched with.
    if (field.xml.form != reclayout::XmlForm::None) {
      EXPECT_EQ(children.count(field.xml.element), 1u) << field.name;
    }
  }
}

// The records go in as 2/1234, 2/99 and 0/7, while the golden text has them as 0/7, 2/99 and
// 2/1234. The test therefore covers the grouping by department and the order of writing as well as
// the text of the elements.
TEST_F(PluXmlSectionTest, GoldenSection)
{
  CPLU_P7000& handler = Xml(kIndexP7200);
  auto jam = Blank(kIndexP7200, 2, 1234);
  // Type 9 has no child elements, so number 4 and message 2 have to appear as attributes of an
  // element that closes itself.
  jam->values.PromotionType = 9;
  jam->values.PromotionNumber = 4;
  jam->values.PromotionMessage = 2;
  jam->SetText(0, "Jam & \"scones\"");
  Put(handler, std::move(jam));
  auto pie = SampleXmlRecord(kIndexP7200, plu::MakePLUNumber(2, 99));
  // The pie takes the sample record's values but fixes its seven texts here, so the golden text
  // does not depend on the sample's wording. Empty texts are written too, with an empty Val.
  pie->SetTexts({"Pie", "Apple pie", "", "Keep cool", "", "", ""});
  Put(handler, std::move(pie));
  auto tea = Blank(kIndexP7200, 0, 7);
  tea->SetText(0, "Tea");
  tea->SetText(1, "Green tea");
  tea->values.StandardPrice = 250;
  tea->values.PromotionType = 14;
  // A reduction has no field of its own: the first promotion price holds it, and for type 14 the
  // writer puts it out as Reduction with -15.
  tea->values.PromotionPrice1 = -15;
  tea->values.QuantityLimit = 3;
  Put(handler, std::move(tea));

  const std::string path = Path("golden.xml");
  // SaveTo reports success with 1, LoadFrom with 0. The two are easily mixed up when a test is
  // extended.
  ASSERT_EQ(SaveTo(path), 1);
  EXPECT_EQ(Section(path), Golden());
  EXPECT_TRUE(m_prompt.Calls().empty());
}

// The records of the loop hold the same values and differ in type alone, so whatever changes in
// the output comes from the type. The distinct numbers show which field feeds which child: 11 and
// 12 are the triggers, -21 and 22 the two prices, 7 and 8 the limits.
TEST_F(PluXmlSectionTest, PromotionChildrenFollowTheType)
{
  // The percent sign stands for the type and is replaced in each round of the loop.
  const std::string head = R"(<Promotions><Promotion Type="%" PromotionNumber="3" Message="4" Conditional="1">)";
  const std::string limits = "<Limits><QuantityLimit Val=\"7\"/><TransactionLimit Val=\"8\"/></Limits>";
  const std::string trigger1 = "<Triggers><Trigger Ref=\"1\" Val=\"11\"/></Triggers>";
  struct Case {
    BYTE type;
    std::string children; // empty: the attributes alone
  };
  // The first price changes its element with the type: Price, WeightFree, ItemsFree,
  // PercentDiscount, VoucherAmount or Reduction, with -21 in each. The second price appears in
  // type 1 as Price 2 and in type 7 as VoucherID. Types 8 to 12 have attributes but no children,
  // not even limits.
  const Case cases[] = {
    {1, "<Triggers><Trigger Ref=\"1\" Val=\"11\"/><Trigger Ref=\"2\" Val=\"12\"/></Triggers>"
        "<Prices><Price Ref=\"1\" Val=\"-21\"/><Price Ref=\"2\" Val=\"22\"/></Prices>" + limits},
    {2, "<Prices><Price Ref=\"1\" Val=\"-21\"/></Prices>" + limits},
    {3, trigger1 + "<WeightFree Val=\"-21\"/>" + limits},
    {4, trigger1 + "<ItemsFree Val=\"-21\"/>" + limits},
    {5, trigger1 + "<PercentDiscount Val=\"-21\"/>" + limits},
    {6, "<PercentDiscount Val=\"-21\"/>" + limits},
    {7, trigger1 + "<VoucherAmount Val=\"-21\"/><VoucherID Val=\"22\"/>" + limits},
    {8, ""}, {9, ""}, {10, ""}, {11, ""}, {12, ""},
    {13, "<PercentDiscount Val=\"-21\"/>" + limits},
    {14, "<Reduction Val=\"-21\"/>" + limits},
    {15, "<Reduction Val=\"-21\"/>" + limits},
  };
  for (const Case& c : cases) {
    // The cast makes the trace show a number; a BYTE would be printed as a character.
    SCOPED_TRACE(int(c.type));
    CPLU_P7000& handler = Xml(kIndexP7200);
    auto record = Blank(kIndexP7200, 1, 1);
    PLU_VALUES& v = record->values;
    v.PromotionType = c.type;
    v.PromotionNumber = 3;
    v.PromotionMessage = 4;
    v.PromotionConditional = 1;
    // Both triggers and both prices are filled for every type, also where the type has no use for
    // them. A value that leaked into the wrong form would show up in the comparison.
    v.PromotionTrigger1 = 11;
    v.PromotionTrigger2 = 12;
    v.PromotionPrice1 = -21;
    v.PromotionPrice2 = 22;
    v.QuantityLimit = 7;
    v.TransactionLimit = 8;
    Put(handler, std::move(record));
    const std::string path = Path("promotion.xml");
    ASSERT_EQ(SaveTo(path), 1);

    std::string expected = head;
    expected.replace(expected.find('%'), 1, std::to_string(c.type));
    // The head ends in '>'. For a type without children that one character is replaced by the
    // self-closing end and the closing Promotions tag; otherwise the children and both closing
    // tags are appended.
    if (c.children.empty())
      expected.replace(expected.size() - 1, 1, "/></Promotions>");
    else
      expected += c.children + "</Promotion></Promotions>";
    EXPECT_EQ(Flat(Between(Section(path), "<Promotions>", "</Promotions>")), expected);

    // The attributes read back whatever the type.
    ASSERT_EQ(LoadBody(Section(path)), 0);
    const CPLUItem* read = Record(1, 1);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->values.PromotionType, c.type);
    EXPECT_EQ(read->values.PromotionNumber, 3);
    EXPECT_EQ(read->values.PromotionMessage, 4);
    EXPECT_EQ(read->values.PromotionConditional, 1);
  }

  // No promotion and nothing beside it: no element at all.
  CPLU_P7000& handler = Xml(kIndexP7200);
  Put(handler, Blank(kIndexP7200, 1, 1));
  const std::string path = Path("none.xml");
  ASSERT_EQ(SaveTo(path), 1);
  EXPECT_EQ(Section(path).find("<Promotions"), std::string::npos);
}

// Records at the edges of what they hold: department 255, product and
// barcode 0, negative prices of the older lines, a price multiple of 0,
// scheme 0 of the generations before P5000, the largest numbers.
std::unique_ptr<CPLUItem> EdgeRecord(int generation)
{
  auto record = SampleXmlRecord(generation, plu::MakePLUNumber(255, 0), 3);
  PLU_VALUES& v = record->values;
  v.BarcodeNumber = 0;
  v.PriceMultiple = 0;
  v.Status = 0;
  v.Scheme = 0;
  v.StandardPrice = -9999999;
  // A promotion of one price: the triggers and the second price are not written.
  v.PromotionType = 2;
  // Type 2 writes one price and the limits, as the table of promotion forms shows. The values it
  // leaves out have to be 0 here, because they would come back as 0 and the comparison after
  // loading would fail.
  v.PromotionPrice1 = -99999999;
  v.PromotionTrigger1 = 0;
  v.PromotionTrigger2 = 0;
  v.PromotionPrice2 = 0;
  v.PromotionNumber = 99;
  v.PromotionMessage = 99;
  v.TraceRecord = 65535;
  v.Keyboard = 999999;
  // The largest values each generation's reader lets through: up to P7501 it cuts net weight to
  // 9999 and trading mode to 4, from P7600 on 65000 and 6 pass. Larger values would be changed on
  // the way back and break the round trip.
  v.NetWeight = generation >= gen::kP7600 ? 65000 : 9999;
  v.TradingMode = generation >= gen::kP7600 ? 6 : 4;
  // Offset comes first, then the kind. Kind 3 allows offsets up to 23 and kind 1 is given 999, so
  // both dates sit on their upper bound.
  v.Dates[0] = {23, 3};
  v.Dates[1] = {999, 1};
  v.BarcodeFormat = 32;
  record->SetText(6, std::string(plu::kLongestXmlText, 'x'));
  // Panel gives a copy, so the changed format number takes effect with SetPanel and not before.
  FLEX_NUTRI_DETAILS panel = record->Panel();
  panel.FormatNumber = 102;
  record->SetPanel(panel);
  // This has to follow the assignments above, since it works on the finished values for the given
  // generation. The round trip then compares with the record as it stands here.
  reclayout::KeepHeldValues(plu::PluRecordLayout(), v, generation);
  return record;
}

// Runs the section fixture once for each generation, with the generation's index as the parameter.
class PluXmlGenerationTest : public PluXmlSectionTest, public ::testing::WithParamInterface<int> {};

// Saves three records, loads the file into a new handler and compares, then saves again. The first
// comparison is between records, the second between texts, so a difference the record comparison
// would not notice can still show in the second file.
TEST_P(PluXmlGenerationTest, AFileWrittenReadsBackAsItWas)
{
  const int index = GetParam();
  PLUBucket expected;
  // A braced list hands out its elements as const, so the records cannot be moved out of it and
  // are copied into the map. The map is keyed like the bucket, by PLU number.
  for (auto& record : {EdgeRecord(index), SampleXmlRecord(index, plu::MakePLUNumber(0, 1), 1),
                       SampleXmlRecord(index, plu::MakePLUNumber(7, plu::kMaxProductNumber), 2)})
    expected[record->values.PLUNumber] = std::make_unique<CPLUItem>(*record);
  CPLU_P7000& writer = Xml(index);
  // The handler takes ownership of what it is given. It gets copies so that the expected records
  // stay untouched by the saving.
  for (const auto& [number, record] : expected)
    Put(writer, std::make_unique<CPLUItem>(*record));
  const std::string first = Path("first.xml");
  ASSERT_EQ(SaveTo(first), 1);

  // Without a new handler the bucket would still hold the written records, and the file's products
  // would be refused as duplicates.
  Xml(index);
  ASSERT_EQ(LoadFrom(first), 0);
  // The equal count matters together with the loop: the loop proves that no record is missing, the
  // count that none was added.
  ASSERT_EQ(Held().size(), expected.size());
  for (const auto& [number, record] : expected) {
    const auto found = Held().find(number);
    ASSERT_NE(found, Held().end()) << number;
    EXPECT_TRUE(SameRecord(*found->second, *record)) << number;
  }
  // Written again, the same section.
  const std::string second = Path("second.xml");
  ASSERT_EQ(SaveTo(second), 1);
  EXPECT_EQ(Section(second), Section(first));
  EXPECT_TRUE(m_prompt.Calls().empty());
}

INSTANTIATE_TEST_SUITE_P(XmlGenerations, PluXmlGenerationTest,
                         ::testing::Values(gen::kP7000, gen::kP7100, gen::kP7200, gen::kP7300, gen::kP7400,
                                           gen::kP7500, gen::kP7501, gen::kP7600, gen::kP7700));

// Each body is wrong in one respect, and the whole file has to be refused with one message,
// leaving the bucket as it was.
TEST_F(PluXmlSectionTest, NumbersTheRecordsCannotHoldAreRefused)
{
  struct Case {
    const char* what;
    std::string body;
  };
  const std::string product = "<Product Number=\"1\"/>";
  // The product of 14 digits is one above 9999999999999, the largest number that
  // ReadsWhatTheWriterEmits loads. The duplicate cases differ in where the second product stands,
  // so the check must span departments and sections. Two products without a number count as the
  // same product.
  const Case cases[] = {
    {"department beyond 255", "<ProductFile><Department Number=\"256\">" + product + "</Department></ProductFile>"},
    {"department unreadable", "<ProductFile><Department Number=\"two\">" + product + "</Department></ProductFile>"},
    {"product of 14 digits",
     "<ProductFile><Department Number=\"1\"><Product Number=\"10000000000000\"/></Department></ProductFile>"},
    {"negative product", "<ProductFile><Department Number=\"1\"><Product Number=\"-1\"/></Department></ProductFile>"},
    {"product twice in a department",
     "<ProductFile><Department Number=\"1\">" + product + product + "</Department></ProductFile>"},
    {"product twice in two departments of one number",
     "<ProductFile><Department Number=\"1\">" + product + "</Department><Department Number=\"1\">" + product +
       "</Department></ProductFile>"},
    {"product twice in two sections",
     "<ProductFile><Department Number=\"1\">" + product + "</Department></ProductFile><ProductFile>"
     "<Department Number=\"1\">" + product + "</Department></ProductFile>"},
    {"two products without a number", "<ProductFile><Department Number=\"1\"><Product/><Product/></Department>"
                                      "</ProductFile>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The prompt keeps the calls of the earlier cases, so the check is on one more call and not on
    // a total of one.
    const std::size_t before = m_prompt.Calls().size();
    // A good department first: nothing of the file is taken.
    EXPECT_EQ(LoadBody("<ProductFile><Department Number=\"3\"><Product Number=\"3\"/></Department></ProductFile>" +
                       c.body),
              kLoadDataError);
    // A fatal assertion, because back() on an empty list would be undefined.
    ASSERT_EQ(m_prompt.Calls().size(), before + 1);
    EXPECT_EQ(m_prompt.Calls().back().flags, unsigned{TZ_MB_OK | TZ_MB_ICONSTOP});
    EXPECT_NE(m_prompt.Calls().back().text.find("Nothing was loaded"), std::string::npos);
    // The single record is the witness 9/9. Product 3 of department 3, which came before the
    // faulty part, must not be among the records.
    EXPECT_EQ(Held().size(), 1u);
    EXPECT_NE(Record(9, 9), nullptr);
  }
}

// Covers extreme values that must not be taken for errors or replaced by defaults: product and
// barcode 0, a price multiple and scheme of 0, negative prices and the 13-digit product. The
// promotion also lacks its triggers and limits, which is no reason to refuse the file.
TEST_F(PluXmlSectionTest, ReadsWhatTheWriterEmits)
{
  ASSERT_EQ(LoadBody(R"(<ProductFile><Department Number="255"><Product Number="0"><BarcodeNumber Val="0"/>
    <Promotions><Promotion Type="1"><Prices><Price Ref="1" Val="-99999999"/><Price Ref="2" Val="-5"/></Prices>
    </Promotion></Promotions><PriceMultiple Val="0"/><Traceability><Scheme Ref="0"/></Traceability>
    </Product><Product Number="9999999999999"/></Department><Department><Product Number="4"/></Department>
    </ProductFile>)"),
            0);
  const CPLUItem* edge = Record(255, 0);
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->values.BarcodeNumber, 0u);
  EXPECT_EQ(edge->values.PromotionPrice1, -99999999);
  EXPECT_EQ(edge->values.PromotionPrice2, -5);
  EXPECT_EQ(edge->values.PriceMultiple, 0);
  EXPECT_EQ(edge->values.Scheme, 0);
  EXPECT_NE(Record(255, plu::kMaxProductNumber), nullptr);
  // A department without a number is department 0.
  EXPECT_NE(Record(0, 4), nullptr);
  // Loading adds to what the handler held.
  EXPECT_NE(Record(9, 9), nullptr);
}

// The product has one unknown child, which is ignored. With no known element present, the values
// are those of a new record, so the barcode number is the product number 5.
TEST_F(PluXmlSectionTest, MissingElementsKeepTheNewRecordsValues)
{
  const PLU_VALUES v = LoadProduct("<Unknown Val=\"3\"/>");
  EXPECT_EQ(v.PLUNumber, plu::MakePLUNumber(1, 5));
  EXPECT_EQ(v.BarcodeNumber, 5u);
  EXPECT_EQ(v.TraceRecord, 0xFFFF);
  EXPECT_EQ(v.Scheme, 1);

  // Department 3, product 1234.
  ASSERT_EQ(LoadBody("<ProductFile><Department Number=\"3\"><Product Number=\"1234\"/></Department></ProductFile>"), 0);
  // The key is spelled out with the shift and not through MakePLUNumber, so the packing itself is
  // tested: the department in the top byte and the product number below it.
  EXPECT_NE(Held().find((ULONGLONG{3} << 56) + 1234), Held().end());
}

TEST_F(PluXmlSectionTest, ReaderDefaultsAndBounds)
{
  // An element present without its attribute gives the reader's default.
  PLU_VALUES v = LoadProduct("<BarcodeNumber/><PriceMultiple/><Traceability><TraceRecord/><Scheme/></Traceability>");
  // Differs from the case of a missing element: without BarcodeNumber the record keeps the product
  // number 5, while an empty BarcodeNumber element gives 1.
  EXPECT_EQ(v.BarcodeNumber, 1u);
  EXPECT_EQ(v.PriceMultiple, 1);
  EXPECT_EQ(v.TraceRecord, 65535);
  EXPECT_EQ(v.Scheme, 1);
  // The default depends on the generation: the same empty element that gave 1 for P7200 gives 0
  // for P7600.
  EXPECT_EQ(LoadProduct("<PriceMultiple/>", kIndexP7600).PriceMultiple, 0);

  // A date's offset follows its kind.
  v = LoadProduct(R"(<Dates><Date Ref="0" Type="3" Offset="30"/><Date Ref="1" Type="0" Offset="5"/></Dates>)");
  // Kind 3 is cut to 23, so 30 becomes 23. Kind 0 takes no offset at all, so 5 becomes 0.
  EXPECT_EQ(v.Dates[0].Offset, 23);
  EXPECT_EQ(v.Dates[1].Offset, 0);
  v = LoadProduct(R"(<Dates><Date Ref="0" Type="2" Offset="1200"/><Date Ref="1" Type="3" Offset="23"/></Dates>)");
  // Kind 2 is cut to 999, so 1200 becomes 999. The 23 beside it is the upper bound of kind 3 and
  // stays.
  EXPECT_EQ(v.Dates[0].Offset, 999);
  EXPECT_EQ(v.Dates[1].Offset, 23);

  // Bounds widen from P7600 on.
  const std::string wide = R"(<NetWeight Val="65000"/><TradingMode Type="6"/>)";
  v = LoadProduct(wide, kIndexP7501);
  // Values beyond the bound are cut to it and the load still succeeds, unlike department and
  // product numbers, which make the reader refuse the file.
  EXPECT_EQ(v.NetWeight, 9999);
  EXPECT_EQ(v.TradingMode, 4);
  v = LoadProduct(wide, kIndexP7600);
  EXPECT_EQ(v.NetWeight, 65000);
  EXPECT_EQ(v.TradingMode, 6);

  // A later promotion replaces an earlier one.
  v = LoadProduct(R"(<Promotions><Promotion Type="2" Message="120"/><Promotion Type="3" PromotionNumber="6">
    <Triggers><Trigger Val="4"/></Triggers><WeightFree Val="250"/></Promotion></Promotions>)");
  // The second promotion has no Message, and the message must be 0 rather than a remainder of the
  // first one's 120: the values are reset, not merged. A Trigger without Ref counts as the first,
  // and WeightFree lands in the first price.
  EXPECT_EQ(v.PromotionType, 3);
  EXPECT_EQ(v.PromotionNumber, 6);
  EXPECT_EQ(v.PromotionMessage, 0);
  EXPECT_EQ(v.PromotionTrigger1, 4u);
  EXPECT_EQ(v.PromotionPrice1, 250);
  // Limits from P7200 on only.
  const std::string limits = R"(<Promotions><Promotion Type="2"><Limits><QuantityLimit Val="4"/></Limits>
    </Promotion></Promotions>)";
  EXPECT_EQ(LoadProduct(limits, kIndexP7200).QuantityLimit, 4);
  // The older generation reads the same text without an error and passes over the limits.
  EXPECT_EQ(LoadProduct(limits, gen::kP7100).QuantityLimit, 0);
}

// The children stand in another order than the writer's, with Texts last, so the reader must not
// depend on their order. Nutrient 51 and text 7 lie one past the last valid index, 50 and 6, and
// are dropped without refusing the file.
TEST_F(PluXmlSectionTest, PanelDefaultsAndTexts)
{
  ASSERT_EQ(LoadBody(R"(<ProductFile><Department Number="1"><Product Number="5"><NutriPanel Type="2"/>
    <NutrientDetails ServingSize="50"><Nutrient Ref="50" PerServing="7"/><Nutrient Ref="51" PerServing="9"/>
    </NutrientDetails><Texts><Text Val="First"/><Text Ref="6" Val="Last"/><Text Ref="7" Val="Beyond"/></Texts>
    </Product></Department></ProductFile>)"),
            0);
  const CPLUItem* record = Record(1, 5);
  ASSERT_NE(record, nullptr);
  const FLEX_NUTRI_DETAILS panel = record->Panel();
  EXPECT_EQ(panel.ServingSize, 50);
  EXPECT_EQ(panel.ServingUnits, 2);
  EXPECT_EQ(panel.StandardMeasure, 100);
  // The default format number is not fixed but follows the converter's limits, so the expected
  // value is worked out from them.
  EXPECT_EQ(panel.FormatNumber, plu::DefaultNutriFormat(m_converter->Limits()));
  EXPECT_EQ(panel.Nutrients[50].PerServing, 7);
  // A Text without Ref is text 0. The four texts in between and text 1 stay empty, and nothing
  // appears after index 6.
  EXPECT_EQ(record->Texts(), (std::vector<std::string>{"First", "", "", "", "", "", "Last"}));
}

TEST_F(PluXmlSectionTest, NutrientMarksReadBackAsWritten)
{
  for (const int index : {gen::kP7000, kIndexP7600, gen::kP7700}) {
    SCOPED_TRACE(index);
    auto record = SampleXmlRecord(index, plu::MakePLUNumber(1, 5));
    // MarkNutrients works on a copy of the panel, which then has to be set back into the record.
    FLEX_NUTRI_DETAILS marked = record->Panel();
    MarkNutrients(marked);
    record->SetPanel(marked);
    // The copy has to be taken before the next line moves the record into the handler.
    const CPLUItem expected(*record);
    Put(Xml(index), std::move(record));
    const std::string path = Path("marks.xml");
    ASSERT_EQ(SaveTo(path), 1);
    // The record's 16 bits, as the block and database forms carry them.
    const std::string section = Section(path);
    // Marks are written as unsigned 16-bit numbers: 65533 has the same bits as -3. The sign must
    // not be written, since the reader turns the text -3 into 0, as the next test shows.
    EXPECT_NE(section.find(R"(<Nutrient Ref="33" PerServing="65533" PerStandardMeasure="102"/>)"), std::string::npos);
    EXPECT_NE(section.find(R"(<Nutrient Ref="44" PerServing="9996" PerStandardMeasure="65532"/>)"), std::string::npos);

    Xml(index);
    ASSERT_EQ(LoadFrom(path), 0);
    const CPLUItem* read = Record(1, 5);
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(SameNutrients(read->Panel(), expected.Panel()));
    EXPECT_TRUE(SameRecord(*read, expected));
  }
}

// Amounts are cut to the range 0 to 9999 unless they are one of the marks, which pass unchanged.
TEST_F(PluXmlSectionTest, NutrientAmountsOtherThanTheMarksAreBounded)
{
  struct Case {
    const char* written;
    WORD read;
  };
  // 65531 lies just below the marks 65532 and 65533 written in the test above and is cut to 9999,
  // while 65535 is kept. 65536 no longer fits 16 bits and must become 9999, not wrap round to 0.
  // Negative and unreadable amounts become 0.
  const Case cases[] = {
    {"9999", 9999}, {"10000", 9999}, {"65531", 9999}, {"65536", 9999}, {"-3", 0}, {"Trace", 0}, {"65535", 65535},
  };
  std::string nutrients;
  // Case i goes to nutrient i + 1, and the checks below use the same shift. Both amounts get the
  // same text, so the rule is tested for each of them.
  for (std::size_t i = 0; i < std::size(cases); ++i)
    nutrients += "<Nutrient Ref=\"" + std::to_string(i + 1) + "\" PerServing=\"" + cases[i].written +
                 "\" PerStandardMeasure=\"" + cases[i].written + "\"/>";
  ASSERT_EQ(LoadBody("<ProductFile><Department Number=\"1\"><Product Number=\"5\"><NutriPanel Type=\"1\"/>"
                     "<NutrientDetails>" + nutrients + "</NutrientDetails></Product></Department></ProductFile>",
                     kIndexP7600),
            0);
  const CPLUItem* record = Record(1, 5);
  ASSERT_NE(record, nullptr);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].written);
    EXPECT_EQ(record->Panel().Nutrients[i + 1].PerServing, cases[i].read);
    EXPECT_EQ(record->Panel().Nutrients[i + 1].PerStandardMeasure, cases[i].read);
  }
}

// A product outside a department is skipped and does not go to department 0, unlike a product in a
// department without a number. The load still succeeds, and the one record left is the witness.
TEST_F(PluXmlSectionTest, ProductsOutsideADepartmentAndEmptySections)
{
  ASSERT_EQ(LoadBody("<ProductFile><Product Number=\"4\"/><Department Number=\"2\"/></ProductFile>"
                     "<Product Number=\"6\"/><ProductFile/>"),
            0);
  EXPECT_EQ(Held().size(), 1u);

  // An empty bucket writes no section.
  Xml(kIndexP7200);
  const std::string path = Path("empty.xml");
  // Saving an empty bucket counts as a success and still writes a file, but one without the
  // section's tag.
  ASSERT_EQ(SaveTo(path), 1);
  EXPECT_EQ(ReadAll(path).find("ProductFile"), std::string::npos);
}

// The sample holds more list entries than this converter allows, and the surplus is left out of
// the text: the tax reference 1 and the sales message 0 remain, each alone in its list.
TEST_F(PluXmlSectionTest, ListsFollowTheConvertersLimits)
{
  // LK series (action 6): one tax reference, one sales message, three texts.
  CPLU_P7000& handler = Xml(kIndexP7200, 6);
  Put(handler, SampleXmlRecord(kIndexP7200, plu::MakePLUNumber(1, 1)));
  const std::string path = Path("lk.xml");
  ASSERT_EQ(SaveTo(path), 1);
  const std::string section = Flat(Section(path));
  EXPECT_NE(section.find("<TaxReferences><Tax Ref=\"1\" Val=\"2\"/></TaxReferences>"), std::string::npos);
  EXPECT_NE(section.find("<SalesMessages><SalesMessage Ref=\"0\" Val=\"5\"/></SalesMessages>"), std::string::npos);
  // The dates are not shortened by this converter, so the second one must still be there.
  EXPECT_NE(section.find("<Date Ref=\"1\""), std::string::npos);
  EXPECT_NE(section.find("<Text Ref=\"2\""), std::string::npos);
  // With three texts the last index is 2, so index 3 must be absent.
  EXPECT_EQ(section.find("<Text Ref=\"3\""), std::string::npos);
}

// Saves with each generation's handler in the form of the generation before and checks what is
// dropped: limits, texts beyond the converter's count, and products whose trading mode the older
// form cannot hold.
TEST_F(PluXmlSectionTest, SavingDownByGeneration)
{
  struct Case {
    int index;
    int action;
    bool limits;            // Limits inside the promotion
    std::size_t texts;      // Text elements of the sample
    std::size_t products;   // of the three (trading modes 1, 5 and 6)
  };
  // P7200 loses the limits, as P7100 has none. The rows of P7600 lose trading modes 5 and 6, since
  // the form before ends at 4, and keep one product of three. Action 6 shortens the texts to three
  // when saving from P7501, but not from P7600.
  const Case cases[] = {
    {kIndexP7200, 0, false, 7, 3}, {kIndexP7300, 0, true, 7, 3}, {kIndexP7501, 0, true, 7, 3},
    {kIndexP7501, 6, true, 3, 3},  {kIndexP7600, 0, true, 7, 1}, {kIndexP7600, 6, true, 7, 1},
    {gen::kP7700, 0, true, 7, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.index) + " action " + std::to_string(c.action));
    CPLU_P7000& handler = Xml(c.index, c.action);
    // Trading mode 6 alone in department 2.
    for (const auto& [department, tradingMode] : {std::pair<BYTE, BYTE>{1, 1}, {1, 5}, {2, 6}}) {
      // The product number equals the trading mode, which keeps the two products of department 1
      // apart.
      auto record = SampleXmlRecord(c.index, plu::MakePLUNumber(department, tradingMode));
      record->values.TradingMode = tradingMode;
      Put(handler, std::move(record));
    }
    const std::size_t before = m_prompt.Calls().size();
    const std::string path = Path("down.xml");
    ASSERT_EQ(SaveTo(path, 1), 1);
    const std::string section = Section(path);
    std::size_t products = 0;
    // The blank after the name keeps ProductFile and ProductType out of the count. Going on from
    // at + 1 finds the next match and not the same one again.
    for (std::size_t at = section.find("<Product "); at != std::string::npos; at = section.find("<Product ", at + 1))
      ++products;
    EXPECT_EQ(products, c.products);
    // A department whose products are all left out is not written.
    EXPECT_EQ(section.find("<Department Number=\"2\">") != std::string::npos, c.products == 3);
    // The first product is 1/1 with trading mode 1, which no row leaves out, so the limits and
    // texts can be examined on it throughout.
    const std::string first = Between(section, "<Product ", "</Product>");
    EXPECT_EQ(first.find("<Limits>") != std::string::npos, c.limits);
    std::size_t texts = 0;
    for (std::size_t at = first.find("<Text "); at != std::string::npos; at = first.find("<Text ", at + 1))
      ++texts;
    EXPECT_EQ(texts, c.texts);
    // Records left out are told; the bucket keeps them.
    EXPECT_EQ(m_prompt.Calls().size(), before + (c.products < 3 ? 1u : 0u));
    EXPECT_EQ(Held().size(), 3u);
    // The bucket's record keeps seven texts even where three were written, so shortening must be
    // done on the way out and not on the held record.
    EXPECT_EQ(Held().at(plu::MakePLUNumber(1, 1))->TextCount(), 7u);
  }
}

TEST_F(PluXmlSectionTest, ConvertingReadsTheFileOfTheGenerationBefore)
{
  // A P7100 file read up by P7200: no limits in the file, so none in the record.
  CPLU_P7000& older = Xml(gen::kP7100);
  Put(older, SampleXmlRecord(gen::kP7100, plu::MakePLUNumber(4, 44)));
  const std::string path = Path("p7100.xml");
  ASSERT_EQ(SaveTo(path), 1);

  Xml(kIndexP7200);
  // The second argument false marks the file as one of the generation before, which the current
  // handler has to convert while loading.
  ASSERT_EQ(LoadFrom(path, false), 0);
  const CPLUItem* record = Record(4, 44);
  ASSERT_NE(record, nullptr);
  // The record takes the generation of the handler that read it, not that of the file.
  EXPECT_EQ(record->Generation(), kIndexP7200);
  EXPECT_EQ(record->values.QuantityLimit, 0);
  // The second price is part of the older form as well and must come through the conversion
  // unchanged.
  EXPECT_EQ(record->values.PromotionPrice2, -40);
  // P7000 reads the generation before from a database file, not XML.
  Xml(gen::kP7000);
  EXPECT_NE(LoadFrom(path, false), 0);
}
