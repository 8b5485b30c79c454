// Finding a variable's address in a linker map text, and reading map files
// named the way the engineer's PC names them.
#include "servicetool/maintenance/MapFileSearch.h"

#include "tests/servicetool/ServiceToolTestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// The cases below lean on the make-up of this text: one name twice with different addresses, a
// longer name that begins with it, an upper-case twin, and the name behind an underscore at the
// very end, with no blank after it.
const QString kMapfsText = QStringLiteral(
    "Symbol table\n"
    "gTareWeight 20001a40 data\n"
    "gTareWeightMax 20001a44 data\n"
    "GTAREWEIGHT 20001b00 data\n"
    "gTareWeight 20002c10 data\n"
    "tail_gTareWeight");

struct MapfsCase
{
  const char* what;
  QString name;
  // An occurrence that begins exactly at this index counts, so a search for the next one has to
  // start one past the last match.
  qsizetype from;
  bool wholeWord;
  bool matchCase;
  qsizetype position; // -1: not found
  QString address;
};

} // namespace

TEST(MapFileSearchFind, FindsTheNameAndTheEightCharactersAfterTheNextBlank)
{
  // Positions are looked up so that the text can change without recounting. Here they come to 13,
  // 39, 68 and 94; the last needs the full address in its pattern, because the name alone would
  // give 13 again.
  const qsizetype first = kMapfsText.indexOf(QStringLiteral("gTareWeight 2"));
  const qsizetype longer = kMapfsText.indexOf(QStringLiteral("gTareWeightMax"));
  const qsizetype upper = kMapfsText.indexOf(QStringLiteral("GTAREWEIGHT"));
  const qsizetype second = kMapfsText.indexOf(QStringLiteral("gTareWeight 20002c10"));
  const MapfsCase cases[] = {
      {"first occurrence", QStringLiteral("gTareWeight"), 0, false, true, first, QStringLiteral("20001a40")},
      {"one past the first: the next, a longer name", QStringLiteral("gTareWeight"), first + 1, false, true,
       longer, QStringLiteral("20001a44")},
      {"whole word skips the longer name", QStringLiteral("gTareWeight"), first + 1, true, true, second,
       QStringLiteral("20002c10")},
      {"letter case ignored unless asked", QStringLiteral("gtareweight"), longer + 1, false, false, upper,
       QStringLiteral("20001b00")},
      {"match case", QStringLiteral("gtareweight"), 0, false, true, -1, QString()},
      {"a name inside another word is no whole word", QStringLiteral("Weight"), 0, true, false, -1, QString()},
      {"underscore joins words", QStringLiteral("gTareWeight"), second + 1, true, true, -1, QString()},
      {"empty name", QString(), 0, false, false, -1, QString()},
      {"search past the end", QStringLiteral("gTareWeight"), kMapfsText.size() + 5, false, true, -1, QString()},
  };
  for (const MapfsCase& c : cases) {
    SCOPED_TRACE(c.what);
    const MapFileSearch::Match match = MapFileSearch::find(kMapfsText, c.name, c.from, c.wholeWord, c.matchCase);
    EXPECT_EQ(match.found, c.position >= 0);
    EXPECT_EQ(match.position, c.position);
    EXPECT_EQ(match.address, c.address);
    // The start of the address is compared only for a match, by reading eight characters from it
    // in the searched text.
    if (match.found) {
      EXPECT_EQ(kMapfsText.mid(match.addressStart, 8), c.address);
    }
  }
}

TEST(MapFileSearchFind, NameAtTheEndHasNoAddressAndAShortTailIsTakenAsItStands)
{
  // Found does not imply an address: without a blank behind the name the start is -1 and the
  // address empty, so a caller must look at both.
  const MapFileSearch::Match atEnd = MapFileSearch::find(QStringLiteral("x gEnd"), QStringLiteral("gEnd"), 0, true, true);
  EXPECT_TRUE(atEnd.found);
  EXPECT_EQ(atEnd.addressStart, -1);
  EXPECT_TRUE(atEnd.address.isEmpty());

  const MapFileSearch::Match shortTail =
      MapFileSearch::find(QStringLiteral("gVar 12ab"), QStringLiteral("gVar"), 0, true, true);
  EXPECT_EQ(shortTail.address, QStringLiteral("12ab"));
  // The blank searched for is the first after the name's first character.
  const MapFileSearch::Match spaced =
      MapFileSearch::find(QStringLiteral("gVar  0000ffff"), QStringLiteral("gVar"), 0, true, true);
  // Of the two blanks the first, at index 4, ends the name. The eight characters therefore run
  // from index 5, take in the second blank and lose the last digit.
  EXPECT_EQ(spaced.address, QStringLiteral(" 0000fff"));
}

TEST(MapFileSearchLoad, BackslashNamesAreFoundAndLineEndsBecomeOne)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = QDir(dir.path()).filePath(QStringLiteral("torapp.map"));
  // Both kinds of line end occur here, and the byte B5 must come back as the single character
  // U+00B5, which reading as UTF-8 would not give.
  sttest::writeFile(path, "gA 00000010\r\ngB 00000020\r\n\xB5sym 00000030\n");
  QString stored = path;
  stored.replace(u'/', u'\\');
  // The test needs a temporary path that begins with a slash, without a drive letter.
  ASSERT_TRUE(stored.startsWith(u'\\'));
  EXPECT_EQ(MapFileSearch::localPath(stored), path);

  QString text;
  ASSERT_TRUE(MapFileSearch::load(stored, &text));
  EXPECT_EQ(text, QStringLiteral("gA 00000010\ngB 00000020\n\u00B5sym 00000030\n"));

  // A failed load must leave the caller's text alone, so it starts with a value that would show
  // any change.
  QString untouched = QStringLiteral("kept");
  EXPECT_FALSE(MapFileSearch::load(stored + QStringLiteral(".missing"), &untouched));
  EXPECT_FALSE(MapFileSearch::load(QStringLiteral("\\"), &untouched)) << "a folder is no map file";
  EXPECT_FALSE(MapFileSearch::load(QString(), &untouched));
  EXPECT_EQ(untouched, QStringLiteral("kept"));
}
