// A PLU record keeps its texts at their length and its nutrition only where
// it differs from the initial values: every value set reads back as it was,
// whatever else changes after it, and a record without nutrition holds none.
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/RecordLayout.h"
#include "convert/plu/PluItem.h"
#include "convert/plu/PluLayouts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Zeroed first, so that a field the initial values do not touch still has a defined value to
// compare.
FLEX_NUTRI_DETAILS InitialPanel()
{
  FLEX_NUTRI_DETAILS panel{};
  plu::SetPanelInitialValues(panel);
  return panel;
}

// A panel whose head and nutrients (the last one included) all differ from
// the initial values.
FLEX_NUTRI_DETAILS FilledPanel()
{
  FLEX_NUTRI_DETAILS panel = InitialPanel();
  panel.FormatNumber = 102;
  // The largest value 16 bits hold, so a narrower store would lose part of it.
  panel.ServingSize = 0xFFFF;
  panel.ServingUnits = 2;
  panel.StandardMeasure = 250;
  panel.StandardMeasureUnits = 3;
  panel.ManualEntryAmount = 1;
  // Its two bytes differ, so a swapped order would show.
  panel.ServingsPerContainer = 0x1234;
  // Covers indexes 0 to 50. The first values run from 1 to 151 and the second from 0xFF00 to
  // 0xFF32, so no two are alike and a shifted or swapped nutrient is noticed.
  for (WORD n = 0; n < 51; ++n)
    panel.Nutrients[n] = {static_cast<WORD>(n * 3 + 1), static_cast<WORD>(0xFF00 + n)};
  return panel;
}

// Fills the fixed block with content that string handling would damage: bytes behind a terminator
// and a field with no terminator at all.
NUTRI_DETAILS FilledNutri()
{
  NUTRI_DETAILS nutri{};
  nutri.Format = 1;
  nutri.Order = 1;
  std::strcpy(nutri.ServingSize, "100g");
  // Bytes after the terminator travel too.
  nutri.ServingSize[20] = 'x';
  // Takes the whole field, leaving no room for a NUL, so it must be handled by its size and never
  // as a C string.
  std::memset(nutri.ServingsPerContainer, 'a', sizeof nutri.ServingsPerContainer);
  for (WORD i = 0; i < 20; ++i)
    nutri.Values[i] = static_cast<WORD>(1000 + i);
  return nutri;
}

::testing::AssertionResult SamePanel(const FLEX_NUTRI_DETAILS& a, const FLEX_NUTRI_DETAILS& b)
{
  // Compares field by field, so bytes between fields, if there are any, cannot make equal panels
  // differ.
  if (a.FormatNumber != b.FormatNumber || a.ServingSize != b.ServingSize || a.ServingUnits != b.ServingUnits ||
      a.StandardMeasure != b.StandardMeasure || a.StandardMeasureUnits != b.StandardMeasureUnits ||
      a.ManualEntryAmount != b.ManualEntryAmount || a.ServingsPerContainer != b.ServingsPerContainer)
    return ::testing::AssertionFailure() << "the panels' heads differ";
  for (int n = 0; n < 51; ++n)
    if (a.Nutrients[n].PerServing != b.Nutrients[n].PerServing ||
        a.Nutrients[n].PerStandardMeasure != b.Nutrients[n].PerStandardMeasure)
      return ::testing::AssertionFailure() << "nutrient " << n << " differs";
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameNutri(const NUTRI_DETAILS& a, const NUTRI_DETAILS& b)
{
  // Compares raw bytes on purpose: a string comparison would stop at the NUL in ServingSize and
  // miss the 'x' at position 20.
  if (std::memcmp(&a, &b, sizeof a) != 0)
    return ::testing::AssertionFailure() << "the fixed blocks differ";
  return ::testing::AssertionSuccess();
}

} // namespace

TEST(PluItem, TextsOfEveryLengthReadBackAsSet)
{
  // Around the length where the stored length grows a size, a NUL inside,
  // and a text longer than 16 bits count.
  const std::string texts[] = {"",
                               "Ham",
                               std::string(254, 'a'),
                               std::string(255, 'b'),
                               std::string(256, 'c'),
                               std::string("Apple\0pie", 9),
                               std::string(70000, 'd')};
  // Each length is set at index 3 of seven, with filled texts on both sides, so a wrong stored
  // length also spoils a neighbour.
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.size());
    CPLUItem record(gen::kP7700, 42);
    ASSERT_EQ(record.TextCount(), 7u);
    record.SetText(0, "Short");
    record.SetText(3, text);
    record.SetText(6, "Last");
    EXPECT_EQ(record.Text(3), text);
    EXPECT_EQ(record.Text(0), "Short");
    EXPECT_EQ(record.Text(6), "Last");
    EXPECT_EQ(record.Text(2), "");
    // The texts after it, changed, leave it as it was.
    record.SetText(4, text + "!");
    // Text 0 grows from 5 to 300 bytes, which moves every text behind it and makes its own stored
    // length larger.
    record.SetText(0, std::string(300, 's'));
    EXPECT_EQ(record.Text(3), text);
    EXPECT_EQ(record.Text(4), text + "!");
    // Reads all seven at once, so the empty texts between the filled ones are checked too.
    EXPECT_EQ(record.Texts(), (std::vector<std::string>{std::string(300, 's'), "", "", text, text + "!", "", "Last"}));
  }
}

TEST(PluItem, TextCountsAppendsAndTextsOutsideTheRecord)
{
  CPLUItem record(gen::k00001Last);
  ASSERT_EQ(record.TextCount(), 2u);
  // Reading past the end gives an empty text, while writing there throws: callers may ask for a
  // text a generation lacks but cannot set it.
  EXPECT_EQ(record.Text(2), "") << "beyond the texts";
  EXPECT_THROW(record.SetText(2, "x"), std::out_of_range);
  EXPECT_THROW(record.AppendText(2, "x"), std::out_of_range);
  EXPECT_EQ(record.TextCount(), 2u) << "a refused text changes nothing";

  record.SetText(1, "Apple");
  record.AppendText(1, " pie");
  // The text goes from 9 to 309 bytes, so the append also has to widen the stored length.
  record.AppendText(1, std::string(300, 'p'));
  EXPECT_EQ(record.Text(1), "Apple pie" + std::string(300, 'p'));
  // A text set from a piece of itself.
  record.SetText(1, record.Text(1).substr(6, 3));
  // Position 6 of "Apple pie" starts "pie"; the new text is taken from the old one that it
  // replaces.
  EXPECT_EQ(record.Text(1), "pie");

  // Growing adds empty texts at the end and keeps the rest; shrinking below drops texts from the
  // end, "pie" among them.
  record.SetTextCount(4);
  EXPECT_EQ(record.Texts(), (std::vector<std::string>{"", "pie", "", ""}));
  record.SetTextCount(1);
  EXPECT_EQ(record.Texts(), (std::vector<std::string>{""}));
  record.SetTexts({"a", "b", "c"});
  EXPECT_EQ(record.TextCount(), 3u);
  EXPECT_EQ(record.Text(2), "c");
  record.SetTexts({});
  EXPECT_EQ(record.TextCount(), 0u);
  // Even an empty text costs something to store, so only a count of zero brings the size to
  // nothing.
  EXPECT_EQ(record.HeldBytes(), 0u) << "no texts and no nutrition hold nothing";
}

TEST(PluItem, ARecordHoldsNutritionOnlyWhereItDiffersFromTheInitialValues)
{
  for (const int generation : {gen::k00001Last, gen::k00350, gen::k00400, gen::kP7700}) {
    SCOPED_TRACE(generation);
    CPLUItem record(generation, 42);
    // The baseline for this generation, since the number of texts and so their cost differ between
    // generations.
    const std::size_t textsOnly = record.HeldBytes();
    EXPECT_LT(textsOnly, 16u) << "empty texts cost a few bytes";
    EXPECT_FALSE(record.HoldsNutri());
    EXPECT_FALSE(record.HoldsPanel());
    // A block that is not held still reads as a full one: zeros for the fixed block, the initial
    // values for the panel.
    EXPECT_TRUE(SameNutri(record.Nutri(), NUTRI_DETAILS{}));
    EXPECT_TRUE(SamePanel(record.Panel(), InitialPanel()));

    // A panel of a few nutrients costs a few bytes each, not the whole panel.
    FLEX_NUTRI_DETAILS few = InitialPanel();
    few.FormatNumber = 100;
    // Five nutrients of two 16-bit values are 20 bytes, so the limit of 40 below leaves room for
    // the head and bookkeeping. All 51 would take 204 bytes and break it.
    for (const int n : {2, 3, 4, 5, 6})
      few.Nutrients[n] = {static_cast<WORD>(n * 10), static_cast<WORD>(n * 12)};
    record.SetPanel(few);
    EXPECT_TRUE(record.HoldsPanel());
    EXPECT_TRUE(SamePanel(record.Panel(), few));
    EXPECT_LE(record.HeldBytes(), textsOnly + 40);

    // Initial values again: nothing held.
    record.SetPanel(InitialPanel());
    record.SetNutri(NUTRI_DETAILS{});
    EXPECT_FALSE(record.HoldsPanel());
    EXPECT_FALSE(record.HoldsNutri());
    // Exactly the starting size, so clearing nutrition leaves no remains behind.
    EXPECT_EQ(record.HeldBytes(), textsOnly);
  }
}

TEST(PluItem, TextsFixedBlockAndPanelKeepEachOtherWhateverChangesLast)
{
  const FLEX_NUTRI_DETAILS panel = FilledPanel();
  const NUTRI_DETAILS nutri = FilledNutri();
  CPLUItem record(gen::kP7700, 7);
  // The three kinds of content are set in turns, so each setter has to carry over what the others
  // stored before it.
  record.SetPanel(panel);
  record.SetText(1, "Apple pie");
  record.SetNutri(nutri);
  record.SetText(6, std::string(400, 'z'));
  EXPECT_TRUE(SamePanel(record.Panel(), panel));
  EXPECT_TRUE(SameNutri(record.Nutri(), nutri));

  // Only the panel's first nutrient and its head back at their initial
  // values: the rest stays.
  FLEX_NUTRI_DETAILS changed = panel;
  changed.Nutrients[0] = InitialPanel().Nutrients[0];
  changed.ServingSize = InitialPanel().ServingSize;
  record.SetPanel(changed);
  // Goes one past the seven texts the record started with, with both nutrition blocks present.
  record.SetTextCount(8);
  EXPECT_TRUE(SamePanel(record.Panel(), changed));
  EXPECT_TRUE(SameNutri(record.Nutri(), nutri));
  EXPECT_EQ(record.Text(1), "Apple pie");
  EXPECT_EQ(record.Text(6), std::string(400, 'z'));
  EXPECT_EQ(record.Text(7), "");

  // Drops the fixed block alone; the panel and the texts held beside it must survive its removal.
  record.SetNutri(NUTRI_DETAILS{});
  EXPECT_TRUE(SamePanel(record.Panel(), changed));
  EXPECT_EQ(record.Text(1), "Apple pie");
}

TEST(PluItem, CopiesAndAssignedContentAreRecordsOfTheirOwn)
{
  CPLUItem original(gen::kP7700, 42);
  original.SetText(1, "Apple pie");
  original.SetPanel(FilledPanel());
  original.SetNutri(FilledNutri());
  original.values.StandardPrice = 199;

  CPLUItem copy(original);
  // Starts as another generation on purpose: assignment takes over the generation as well, unlike
  // AssignContent further down.
  CPLUItem assigned(gen::k00001Last);
  assigned = original;
  // Changed after both copies were made, so storage shared with the original would show in them.
  original.SetText(1, "Changed");
  original.SetPanel(InitialPanel());
  for (const CPLUItem* record : {&copy, &assigned}) {
    EXPECT_EQ(record->Text(1), "Apple pie");
    EXPECT_TRUE(SamePanel(record->Panel(), FilledPanel()));
    EXPECT_TRUE(SameNutri(record->Nutri(), FilledNutri()));
    EXPECT_EQ(record->Generation(), gen::kP7700);
  }
  const CPLUItem& itself = assigned;
  // Both sides are one object here; an assignment that freed its own content before copying would
  // lose the texts.
  assigned = itself;
  EXPECT_EQ(assigned.Text(1), "Apple pie") << "assigned to itself";

  // The content moves; the generation and the modified mark stay.
  CPLUItem target(gen::k00400);
  target.SetModified(1);
  // The source keeps its content, as the comparisons with copy below still read it.
  target.AssignContent(copy);
  EXPECT_EQ(target.Generation(), gen::k00400);
  EXPECT_EQ(target.IsModified(), 1);
  EXPECT_EQ(target.values.StandardPrice, 199);
  EXPECT_EQ(target.Texts(), copy.Texts());
  EXPECT_TRUE(SamePanel(target.Panel(), FilledPanel()));
  EXPECT_TRUE(SameNutri(target.Nutri(), FilledNutri()));
}

TEST(PluItem, DisplayStringIsTheShortTextOrElseTheLongOne)
{
  CPLUItem record(gen::kP7700);
  record.SetText(1, "Apple pie, baked today");
  // Text 0 is still empty, so text 1 is shown; once text 0 is set it takes precedence.
  EXPECT_EQ(record.GetDisplayString(), "Apple pie, baked today");
  record.SetText(0, "Pie");
  EXPECT_EQ(record.GetDisplayString(), "Pie");
  record.InitVeldraText();
  EXPECT_EQ(record.Text(0), "");
  CPLUItem old(gen::k00001Last);
  old.SetText(0, "Only");
  EXPECT_EQ(old.GetDisplayString(), "Only");
}

TEST(PluItem, TextsSetAtOnceMatchTextsSetOneByOne)
{
  // Lengths around the stored length's growth, a NUL inside, texts given as
  // views into the record's own texts, and nutrition that must stay.
  const std::vector<std::string> lengths[] = {
    {},
    {"", "", ""},
    {"Pie", std::string(254, 'a'), std::string(255, 'b'), std::string(256, 'c')},
    {std::string("Apple\0pie", 9), "", std::string(70000, 'd'), "x"},
  };
  for (const std::vector<std::string>& texts : lengths) {
    SCOPED_TRACE(texts.size());
    CPLUItem byOne(gen::kP7700, 42);
    byOne.SetPanel(FilledPanel());
    byOne.SetNutri(FilledNutri());
    // Copied before any texts are set, so both records start from the same panel and fixed block
    // and differ only in how the texts arrive.
    CPLUItem atOnce(byOne);
    byOne.SetTexts(texts);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    atOnce.SetTextViews(views);
    EXPECT_EQ(atOnce.Texts(), texts);
    // Equal sizes show that both ways pack the same, with nothing left over from either.
    EXPECT_EQ(atOnce.HeldBytes(), byOne.HeldBytes());
    EXPECT_TRUE(SamePanel(atOnce.Panel(), FilledPanel()));
    EXPECT_TRUE(SameNutri(atOnce.Nutri(), FilledNutri()));

    // Starts with an entry so that the check below proves ViewTexts replaces the list and does not
    // add to it.
    std::vector<std::string_view> own{"stale"};
    atOnce.ViewTexts(own);
    EXPECT_EQ(std::vector<std::string>(own.begin(), own.end()), texts);
    // Its own texts, reversed: the views point into what is packed again.
    std::reverse(own.begin(), own.end());
    atOnce.SetTextViews(own);
    // Only Texts() is read from here on: the views were made for the storage before the repacking
    // and must not be used again.
    EXPECT_EQ(atOnce.Texts(), std::vector<std::string>(texts.rbegin(), texts.rend()));
  }
}

TEST(PluItem, TakenExtrasMoveWholeAndLeaveTheOtherRecordWithout)
{
  CPLUItem from(gen::kP7700, 42);
  from.SetTexts({"Pie", std::string(300, 'p'), std::string("a\0b", 3)});
  from.SetPanel(FilledPanel());
  from.SetNutri(FilledNutri());
  from.values.StandardPrice = 199;
  // A copy taken beforehand, because the donor is empty after the move.
  const CPLUItem before(from);

  CPLUItem to(gen::k00400, 7);
  to.SetModified(1);
  // Moves the extras out of the donor, which keeps its own values but has neither texts nor
  // nutrition afterwards.
  to.TakeExtras(from);
  EXPECT_EQ(to.Texts(), before.Texts());
  EXPECT_TRUE(SamePanel(to.Panel(), FilledPanel()));
  EXPECT_TRUE(SameNutri(to.Nutri(), FilledNutri()));
  EXPECT_EQ(to.HeldBytes(), before.HeldBytes());
  // Only the texts and nutrition move.
  EXPECT_EQ(to.Generation(), gen::k00400);
  EXPECT_EQ(to.IsModified(), 1);
  EXPECT_EQ(to.GetPLUNumber(), 7);
  EXPECT_EQ(from.values.StandardPrice, 199);
  EXPECT_EQ(from.TextCount(), 0u);
  EXPECT_FALSE(from.HoldsPanel());
  EXPECT_EQ(from.HeldBytes(), 0u);

  // A plain move would empty the source, here the target itself, so this must leave everything as
  // it is.
  to.TakeExtras(to);
  EXPECT_EQ(to.Texts(), before.Texts()) << "taken from itself";
}

TEST(PluItem, ExtrasAreTakenOnlyWhenTheyAreExactlyTheTextsAndPanelToSet)
{
  const std::vector<std::string> texts = {"Pie", std::string(300, 'p'), ""};
  const std::vector<std::string_view> same(texts.begin(), texts.end());
  FLEX_NUTRI_DETAILS otherNutrient = FilledPanel();
  // Flips one bit in the last value of the last nutrient, 0xFF32 to 0xFF33, so a comparison that
  // ends early would wrongly accept it.
  otherNutrient.Nutrients[50].PerStandardMeasure ^= 1;
  FLEX_NUTRI_DETAILS otherHead = FilledPanel();
  otherHead.ServingsPerContainer ^= 1;
  // The cases hold pointers to these panels, so they must be variables that outlive the table.
  const FLEX_NUTRI_DETAILS filled = FilledPanel();
  const FLEX_NUTRI_DETAILS initial = InitialPanel();
  // 299 letters instead of 300: the same beginning, so only the length tells them apart.
  const std::vector<std::string_view> oneDiffers = {"Pie", std::string_view(texts[1]).substr(1), ""};
  const std::vector<std::string_view> fewer = {"Pie", texts[1]};
  const struct {
    const char* name;
    bool donorPanel;
    bool donorNutri;
    std::vector<std::string_view> texts;
    // Null means that no panel is to be set, which a panel of initial values means as well.
    const FLEX_NUTRI_DETAILS* panel;
    bool taken;
  } cases[] = {
    {"same texts, neither has a panel", false, false, same, nullptr, true},
    {"same texts and panel", true, false, same, &filled, true},
    {"a panel of the initial values is none", false, false, same, &initial, true},
    {"a text differs", false, false, oneDiffers, nullptr, false},
    {"fewer texts", false, false, fewer, nullptr, false},
    {"a nutrient differs", true, false, same, &otherNutrient, false},
    {"the head differs", true, false, same, &otherHead, false},
    {"the donor's panel would be lost", true, false, same, nullptr, false},
    {"a panel the donor lacks", false, false, same, &filled, false},
    {"the donor's fixed block would be lost", false, true, same, nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CPLUItem donor(gen::kP6400, 42);
    donor.SetTexts(texts);
    if (c.donorPanel)
      donor.SetPanel(FilledPanel());
    if (c.donorNutri)
      donor.SetNutri(FilledNutri());
    const CPLUItem before(donor);
    CPLUItem record(gen::kP6400, CPLUItem::TakesExtras{});
    // Taking is all or nothing: it happens only if the donor holds exactly these texts and this
    // panel. The call has no way to name a fixed block, so a donor holding one is refused rather
    // than losing it.
    EXPECT_EQ(record.TakeExtrasHolding(donor, c.texts, c.panel), c.taken);
    if (c.taken) {
      EXPECT_EQ(record.Texts(), before.Texts());
      EXPECT_TRUE(SamePanel(record.Panel(), before.Panel()));
      // After a success the donor is left without texts, so callers must not read them from it any
      // more.
      EXPECT_EQ(donor.TextCount(), 0u);
    } else {
      // After a refusal the record is still empty, and the caller has to set the texts and the
      // panel itself.
      EXPECT_EQ(record.TextCount(), 0u);
      EXPECT_EQ(donor.Texts(), before.Texts()) << "nothing changed";
      EXPECT_EQ(donor.HoldsPanel(), c.donorPanel);
      EXPECT_EQ(donor.HoldsNutri(), c.donorNutri);
    }
  }
}

TEST(PluItem, ANewRecordsEmptyTextsAreThoseOfARecordWhoseTextsWereEmptied)
{
  for (const int generation : {gen::k00001Last, gen::k00310, gen::k00400, gen::kP7700}) {
    SCOPED_TRACE(generation);
    const CPLUItem fresh(generation, 5);
    CPLUItem emptied(generation, 5);
    // Long texts first, then empty ones in the same number, so the second record reaches its state
    // by packing while the fresh one never held any text.
    std::vector<std::string> texts(emptied.TextCount(), std::string(300, 't'));
    emptied.SetTexts(texts);
    std::fill(texts.begin(), texts.end(), std::string());
    emptied.SetTexts(texts);
    EXPECT_EQ(fresh.Texts(), emptied.Texts());
    // The two must not differ in size, or a record would cost more merely for having once held
    // text.
    EXPECT_EQ(fresh.HeldBytes(), emptied.HeldBytes());
    CPLUItem grown(fresh);
    // Growing is the first change made to the layout a new record starts with, so that layout has
    // to be one the packing can read.
    grown.SetTextCount(fresh.TextCount() + 2);
    EXPECT_EQ(grown.Texts(), std::vector<std::string>(fresh.TextCount() + 2));
  }
}

TEST(PluItem, PanelAndTextsSetAtOnceMatchThemSetOneAfterTheOther)
{
  FLEX_NUTRI_DETAILS headOnly = InitialPanel();
  // Only the head differs from the initial values: the panel must be held although it has no
  // nutrient to store.
  headOnly.FormatNumber = 7;
  const FLEX_NUTRI_DETAILS panels[] = {FilledPanel(), InitialPanel(), headOnly};
  const std::vector<std::string> texts[] = {
    {},
    {"Pie", std::string(255, 'b'), std::string("a\0b", 3)},
  };
  for (const FLEX_NUTRI_DETAILS& panel : panels) {
    for (const std::vector<std::string>& set : texts) {
      SCOPED_TRACE(set.size());
      // A record that holds a panel, a fixed block and texts already; the
      // new texts come as views, some into its own texts.
      CPLUItem oneByOne(gen::kP7700, 42);
      oneByOne.SetTexts({"Old", std::string(300, 'o')});
      oneByOne.SetPanel(headOnly);
      oneByOne.SetNutri(FilledNutri());
      CPLUItem atOnce(oneByOne);
      std::vector<std::string_view> views(set.begin(), set.end());
      std::vector<std::string_view> own;
      atOnce.ViewTexts(own);
      // The last view points into atOnce itself, at its 300 letters 'o'. So even the empty set
      // becomes one text, and the texts are never all foreign.
      views.push_back(own[1]);
      oneByOne.SetPanel(panel);
      // The other record is done first, while the view into atOnce is still good; the combined
      // call afterwards repacks that storage.
      oneByOne.SetTextViews(views);
      views.back() = own[1];
      // Takes panel and texts together, so the views need to hold only until this one call has
      // read them, with no repacking for the panel in between.
      atOnce.SetPanelAndTexts(panel, views);

      EXPECT_EQ(atOnce.Texts(), oneByOne.Texts());
      EXPECT_EQ(atOnce.Texts().back(), std::string(300, 'o'));
      EXPECT_TRUE(SamePanel(atOnce.Panel(), panel));
      EXPECT_EQ(atOnce.HoldsPanel(), oneByOne.HoldsPanel());
      EXPECT_TRUE(SameNutri(atOnce.Nutri(), FilledNutri()));
      EXPECT_EQ(atOnce.HeldBytes(), oneByOne.HeldBytes());
    }
  }
}

TEST(PluItem, ARecordMadeToTakeExtrasHasTheInitialValuesAndNothingElse)
{
  const CPLUItem fresh(gen::kP7700);
  CPLUItem taking(gen::kP7700, CPLUItem::TakesExtras{});
  // Compares the two records' values as described by the record layout for this generation, so a
  // field that differs is shown in the failure.
  EXPECT_EQ(reclayout::DescribeValues(plu::PluRecordLayout(), taking.values, gen::kP7700),
            reclayout::DescribeValues(plu::PluRecordLayout(), fresh.values, gen::kP7700));
  // A normal new record of this generation has seven empty texts; this one has none until it takes
  // some over.
  EXPECT_EQ(taking.TextCount(), 0u);
  EXPECT_EQ(taking.HeldBytes(), 0u);
  EXPECT_EQ(taking.Generation(), gen::kP7700);

  CPLUItem from(gen::kP7700, 42);
  from.SetText(1, "Apple pie");
  from.SetPanel(FilledPanel());
  const CPLUItem before(from);
  taking.TakeExtras(from);
  EXPECT_EQ(taking.Texts(), before.Texts());
  EXPECT_TRUE(SamePanel(taking.Panel(), FilledPanel()));
  EXPECT_EQ(taking.HeldBytes(), before.HeldBytes());
}

TEST(PluItem, WhetherTextsArePrintableWithinALengthFollowsEveryChangeOfThem)
{
  const std::string longText(300, 'a'); // a length of more than one byte
  struct Case {
    const char* what;
    std::vector<std::string> texts;
    // The longest length allowed, inclusive: "Apple pie" has 9 bytes and passes at 9 but fails at
    // 8.
    std::size_t longest;
    bool printable;
  };
  // Space and '~' are the two ends of the printable range, and DEL comes right after it. The cases
  // with a bad byte allow 100 bytes, so their length cannot be what fails them.
  const std::vector<Case> cases = {
    {"no texts", {}, 0, true},
    {"empty texts", {"", ""}, 0, true},
    {"every printable byte", {" !~", "Apple pie"}, 9, true},
    {"one text longer than the length", {"Apple pie", "Pear"}, 8, false},
    {"a long text within", {"x", longText}, 300, true},
    {"a long text beyond", {longText}, 299, false},
    {"a control byte", {"Apple\tpie"}, 100, false},
    {"DEL", {"Apple\x7Fpie"}, 100, false},
    {"a byte above ASCII", {"Cr\xC3\xA8me"}, 100, false},
    {"a NUL", {std::string("a\0b", 3)}, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CPLUItem record(gen::kP7700, 1);
    record.SetTexts(c.texts);
    EXPECT_EQ(record.TextsPrintableWithin(c.longest), c.printable);
    // Nutrition packed beside the texts changes nothing of it; a copy and
    // a record taking the extras over say the same.
    record.SetPanel(FilledPanel());
    // Both blocks are now packed beside the texts, and their bytes, many of them not printable,
    // must not count as text.
    record.SetNutri(FilledNutri());
    EXPECT_EQ(record.TextsPrintableWithin(c.longest), c.printable);
    const CPLUItem copy(record);
    EXPECT_EQ(copy.TextsPrintableWithin(c.longest), c.printable);
    CPLUItem taking(gen::kP7700, CPLUItem::TakesExtras{});
    taking.TakeExtras(record);
    EXPECT_EQ(taking.TextsPrintableWithin(c.longest), c.printable);
  }

  // A new record's empty texts, laid out without packing, say it too.
  EXPECT_TRUE(CPLUItem(gen::kP7700, 1).TextsPrintableWithin(0));

  // Each way of changing texts packs the answer anew.
  CPLUItem record(gen::kP7700, 1);
  record.SetText(0, "Apple");
  EXPECT_TRUE(record.TextsPrintableWithin(5));
  // A line feed is a control byte, so adding it turns the answer although the length is far within
  // 100.
  record.AppendText(0, "\n");
  EXPECT_FALSE(record.TextsPrintableWithin(100));
  record.SetText(0, "Apple");
  EXPECT_TRUE(record.TextsPrintableWithin(5));
  const std::string_view views[] = {"Pear", "Fig\x01"};
  record.SetTextViews(views);
  EXPECT_FALSE(record.TextsPrintableWithin(100));
  // Cuts off the second text with its control byte; "Pear" alone has 4 bytes and fits exactly.
  record.SetTextCount(1);
  EXPECT_TRUE(record.TextsPrintableWithin(4));
  record.SetPanelAndTexts(FilledPanel(), views);
  EXPECT_FALSE(record.TextsPrintableWithin(100));
  // With no texts left there is nothing to fail, so even a length of 0 is enough, although the
  // panel is still held.
  record.SetTextCount(0);
  EXPECT_TRUE(record.TextsPrintableWithin(0));
}
