// The machine-data blocks of the block-file generations: golden 'G' and 'H'
// blocks of every generation written up from the file before it and down
// from its own, what each reader takes, the keys and operator entries with
// the renumbering of 00004, and damaged blocks and failing saves.
#include "core/barcode/BarcodeFormats.h"
#include "tests/convert/machine/MachineTestSupport.h"

#include <QFile>

#include <cstdint>
#include <limits>

namespace {

using namespace tztest;

// Takes a by value and extends that copy, so the caller's vector stays as it was.
std::vector<UINT> Concat(std::vector<UINT> a, const std::vector<UINT>& b)
{
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The second argument is a count, not the last value: Range(100, 3) gives 100, 101, 102.
std::vector<int> Range(int first, int count)
{
  std::vector<int> out;
  for (int i = 0; i < count; ++i)
    out.push_back(first + i);
  return out;
}

// Strings the parts together in the order given; the menu tests use it to put an added entry
// between two runs.
std::vector<int> Join(std::initializer_list<std::vector<int>> parts)
{
  std::vector<int> out;
  for (const auto& part : parts)
    out.insert(out.end(), part.begin(), part.end());
  return out;
}

class MachineBlockFileTest : public MachineFixture {};

} // namespace

TEST_F(MachineBlockFileTest, EachGenerationWritesItsOwnFileFromTheFileBefore)
{
  struct Case {
    int index;
    std::size_t before; // values of the file of the generation before
    Bytes added;        // what the generation's own writer adds after them
  };
  // Each row's count is the one before it plus what that generation added: 18 + 6 = 24, the
  // message makes 25, then 26, 29, 31, 35, 37, 38. 00320 is missing because its values do not all
  // go at the end; it has a test of its own, and its four values explain the step from 31 to 35.
  const Case cases[] = {
    {gen::k00002, 18, Entries({0, 0, 0, 0, 0, 1})},
    {gen::k00003, 24, "00000000000"}, // the message as a wide field
    {gen::k00004, 25, Entries({0})},
    {gen::k00005, 26, Entries({90, 0, 0})},
    {gen::k00006, 29, ""},
    {gen::k00300, 29, Entries({255, 255})},
    {gen::k00310, 31, ""},
    {gen::k00330, 35, Entries({0, 0})},
    {gen::k00340, 37, Entries({0})},
    {gen::k00350, 38, ""},
    {gen::k00400, 38, Entries({0, 0, 0, 0})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CMAC_00002& machine = Machine(c.index);
    // The last argument, 1, says that the block comes from the generation before; 0 stands for the
    // machine's own layout.
    ASSERT_TRUE(Feed('G', GValues(Numbered(c.before)), 1));
    // Reading adds nothing here. The generation's own values appear only in the block written
    // below.
    EXPECT_EQ(machine.MachineValues(), Numbered(c.before));
    const BlockFileContent file = SaveMachine(machine, 0);
    EXPECT_EQ(file.fileType, 'D');
    EXPECT_EQ(file.versionName, GetAVersionLong(c.index));
    const std::vector<Bytes> g = BlocksOf(file, 'G');
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0], GValues(Numbered(c.before)) + c.added);
  }
}

TEST_F(MachineBlockFileTest, EachGenerationWritesTheFileBeforeFromItsOwn)
{
  struct Case {
    int index;
    Bytes own;                  // the generation's own file
    std::vector<UINT> expected; // what its downgrade writes
  };
  // The way back for the table above: each row starts from the full own layout and loses the
  // values at its end that the generation before did not have, for example 42 down to 38 for
  // 00400. Generations that added nothing write back what they read.
  const Case cases[] = {
    {gen::k00002, GValues(Numbered(24)), Numbered(18)},
    {gen::k00003, GValues(Numbered(24)) + "00000000000", Numbered(24)},
    {gen::k00004, GValues(Numbered(26)), Numbered(25)},
    {gen::k00005, GValues(Numbered(29)), Numbered(26)},
    {gen::k00006, GValues(Numbered(29)), Numbered(29)},
    {gen::k00300, GValues(Numbered(31)), Numbered(29)},
    {gen::k00310, GValues(Numbered(31)), Numbered(31)},
    {gen::k00330, GValues(Numbered(37)), Numbered(35)},
    {gen::k00340, GValues(Numbered(38)), Numbered(37)},
    {gen::k00350, GValues(Numbered(38)), Numbered(38)},
    {gen::k00400, GValues(Numbered(42)), Numbered(38)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    CMAC_00002& machine = Machine(c.index);
    ASSERT_TRUE(Feed('G', c.own, 0));
    const BlockFileContent file = SaveMachine(machine, 1);
    // The downgraded file bears the name of the index one below, so the generations' indices have
    // to be consecutive.
    EXPECT_EQ(file.versionName, GetAVersionLong(c.index - 1));
    const std::vector<Bytes> g = BlocksOf(file, 'G');
    ASSERT_EQ(g.size(), 1u);
    EXPECT_EQ(g[0], GValues(c.expected));
  }
}

TEST_F(MachineBlockFileTest, Generation00320PutsItsValuesInPlaceAndTakesThemOutAgain)
{
  // From a 00310 file: values 0 to 2, then 0 and 1, the 28 further values, then 0 and 1.
  std::vector<UINT> in00320 = Concat(Numbered(3), {0, 1});
  // Two values go in after the first three, so value 3 lands at position 5 and value 30 at
  // position 32, with the last pair at 33 and 34.
  for (UINT i = 3; i < 31; ++i)
    in00320.push_back(i);
  in00320 = Concat(in00320, {0, 1});
  // Guards the test's own arithmetic: 3 + 2 + 28 + 2.
  ASSERT_EQ(in00320.size(), 35u);

  CMAC_00002& up = Machine(gen::k00320);
  ASSERT_TRUE(Feed('G', GValues(Numbered(31)), 1));
  const Bytes file00320 = BlocksOf(SaveMachine(up, 0), 'G').at(0);
  EXPECT_EQ(file00320, GValues(in00320));

  // Its own file read whole: down to the same 31 values, and a pass that
  // stays in 00320 writes what it read.
  CMAC_00002& own = Machine(gen::k00320);
  ASSERT_TRUE(Feed('G', file00320, 0));
  EXPECT_EQ(own.MachineValues(), in00320);
  // Going down takes out positions 3, 4, 33 and 34, which closes the gap and gives 0 to 30 in
  // order again. Cutting the last four values off would keep the inserted pair and lose real ones.
  EXPECT_EQ(BlocksOf(SaveMachine(own, 1), 'G').at(0), GValues(Numbered(31)));
  EXPECT_EQ(BlocksOf(SaveMachine(own, 0), 'G').at(0), file00320);
}

TEST_F(MachineBlockFileTest, EachReaderTakesItsGenerationsValuesAndIgnoresTheRest)
{
  struct Case {
    int index;
    int convert;
    std::size_t taken;
  };
  // Only 00320 takes a different number from its own file than from the one before, 35 against 31.
  // The other generations listed with both flags stop at the same value either way.
  const Case cases[] = {
    {gen::k00002, 0, 18}, {gen::k00002, 1, 18}, {gen::k00003, 1, 24}, {gen::k00003, 0, 24},
    {gen::k00004, 1, 25}, {gen::k00004, 0, 25}, {gen::k00005, 1, 26}, {gen::k00005, 0, 26},
    {gen::k00006, 1, 29}, {gen::k00006, 0, 29}, {gen::k00300, 1, 29}, {gen::k00300, 0, 29},
    {gen::k00310, 1, 31}, {gen::k00310, 0, 31}, {gen::k00320, 1, 31}, {gen::k00320, 0, 35},
    {gen::k00330, 1, 35}, {gen::k00330, 0, 35}, {gen::k00340, 1, 37}, {gen::k00340, 0, 37},
    {gen::k00350, 1, 38}, {gen::k00350, 0, 38}, {gen::k00400, 1, 38}, {gen::k00400, 0, 38},
    {gen::kP4000, 1, 42},
  };
  // More values than any reader in the table takes, so the size held shows where the reader
  // stopped and not where the block ended.
  const std::vector<UINT> offered = Numbered(47);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "index " << c.index << " convert " << c.convert);
    CMAC_00002& machine = Machine(c.index);
    ASSERT_TRUE(Feed('G', GValues(offered), c.convert));
    EXPECT_EQ(machine.MachineValues(), std::vector<UINT>(offered.begin(), offered.begin() + c.taken));
  }

  // A value read as its low byte; the first as a signed 32-bit number.
  CMAC_00002& machine = Machine(gen::k00002);
  // 300 does not fit a byte and leaves 300 - 256 = 44. The 16 values from 2 on complete the 18
  // that 00002 reads.
  ASSERT_TRUE(Feed('G', "-0000000001" + Entries({300}) + Entries(Range(2, 16)), 0));
  EXPECT_EQ(machine.MachineValues()[0], 0xFFFFFFFFu);
  EXPECT_EQ(machine.MachineValues()[1], 44u);
  // Written again, the first value is a signed number once more, while the second stays 44: what
  // the low byte dropped does not come back.
  EXPECT_EQ(BlocksOf(SaveMachine(machine, 1), 'G').at(0), "-0000000001" + Entries({44}) + Entries(Range(2, 16)));
}

TEST_F(MachineBlockFileTest, ConvertingInto00004KeepsTheMachinesBarcodeInTheSettings)
{
  std::vector<UINT> file00003 = Numbered(24);
  file00003[8] = 7; // the label barcode in the layouts before 00320
  // A known setting other than 7, so that the 7 found later can only come from the load.
  SaveMachineBarcodeRefToRegistry(3);

  // The machine itself is not needed. Feed takes no machine, so its blocks go to the one made
  // last.
  Machine(gen::k00004);
  ASSERT_TRUE(Feed('G', GValues(file00003) + "00000000000", 1));
  EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), 7);

  // Other reads leave the setting alone.
  file00003[8] = 9;
  // The 00004 reader with its own file, and two other generations converting. The 9 now in the
  // block would show up if one of them stored it.
  for (const auto& [index, convert] : {std::pair{gen::k00004, 0}, std::pair{gen::k00005, 1}, std::pair{gen::k00003, 1}}) {
    Machine(index);
    // The two further zeros bring the block to 26 values, as many as the longest of these reads,
    // 00005 converting, needs.
    ASSERT_TRUE(Feed('G', GValues(Concat(file00003, {0, 0})), convert));
  }
  EXPECT_EQ(GetMachineBarcodeRefFromRegistry(), 7);
}

TEST_F(MachineBlockFileTest, CustomMenusMoveWithTheEntriesEachGenerationAdds)
{
  // Entries read count from 100, so they can be told from an entry a generation adds, which is 1,
  // and a moved one shows where it came from.
  const auto E = [](int count) { return Range(100, count); };
  // 14 entries spread over 21 places: 100 and 101 stay, 102 goes to place 6, 103 to 113 go to
  // places 9 to 19, and the places in between and the last one are filled with 1.
  const std::vector<int> read00001 = E(14);
  // 00001's form held entries 0, 1, 6 and 9 to 19 of the 21.
  const std::vector<int> held00002 = {100, 101, 1, 1, 1, 1, 102, 1, 1, 103, 104, 105, 106, 107, 108, 109, 110,
                                      111, 112, 113, 1};
  struct Convert {
    int index;
    std::vector<int> read;
    std::vector<int> written;
  };
  const Convert converts[] = {
    {gen::k00002, read00001, held00002},
    {gen::k00003, E(21), E(21)},
    {gen::k00006, E(21), Join({Range(100, 9), {1}, Range(109, 12)})}, // its entry after entry 8
    {gen::k00300, E(22), E(22)},
    {gen::k00340, E(22), Join({E(22), {1}})}, // 00340 files carry the one 00350 reads
    {gen::k00350, E(23), E(23)},
  };
  for (const Convert& c : converts) {
    SCOPED_TRACE(c.index);
    CMAC_00002& machine = Machine(c.index);
    ASSERT_TRUE(Feed('H', Entries(c.read), 1));
    const std::vector<Bytes> h = BlocksOf(SaveMachine(machine, 0), 'H');
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0], Entries(c.written));
  }
  // The same read again, this time looking at what the machine holds: the entries are spread out
  // on reading, not only when the block is written.
  CMAC_00002& machine = Machine(gen::k00002);
  ASSERT_TRUE(Feed('H', Entries(read00001), 1));
  EXPECT_EQ(std::vector<int>(machine.CustomMenus().begin(), machine.CustomMenus().end()), held00002);

  struct Load {
    int index;
    std::vector<int> own;
    std::vector<int> written;
    std::vector<int> downgrade;
  };
  // Each row is read as the generation's own file. 00002 going down picks places 0, 1, 6 and 9 to
  // 19 out of 21, which undoes the spread above. 00006 drops its entry at place 9, so 109 is
  // missing. 00340 adds its extra entry only when it saves its own file.
  const Load loads[] = {
    {gen::k00002, E(21), E(21), Join({{100, 101, 106}, Range(109, 11)})},
    {gen::k00005, E(21), E(21), E(21)},
    {gen::k00006, E(22), E(22), Join({Range(100, 9), Range(110, 12)})},
    {gen::k00330, E(22), E(22), E(22)},
    {gen::k00340, E(22), Join({E(22), {1}}), E(22)},
    {gen::k00350, E(23), E(23), E(23)},
    {gen::k00400, E(23), E(23), E(23)},
  };
  for (const Load& c : loads) {
    SCOPED_TRACE(c.index);
    CMAC_00002& own = Machine(c.index);
    ASSERT_TRUE(Feed('H', Entries(c.own), 0));
    EXPECT_EQ(BlocksOf(SaveMachine(own, 0), 'H').at(0), Entries(c.written));
    // Both saves use the same machine, so this also fails if the first save changed the entries
    // held.
    EXPECT_EQ(BlocksOf(SaveMachine(own, 1), 'H').at(0), Entries(c.downgrade));
  }

  // Nothing read: every entry on.
  for (const auto& [index, entries] : {std::pair{gen::k00005, 21}, std::pair{gen::k00006, 22},
                                       std::pair{gen::k00340, 22}, std::pair{gen::k00350, 23}}) {
    SCOPED_TRACE(index);
    CMAC_00002& fresh = Machine(index);
    EXPECT_EQ(fresh.CustomMenus(), std::vector<BYTE>(static_cast<std::size_t>(entries), 1));
    // 00006 holds 22 entries and writes 21, because its own one is taken out on the way down. The
    // other three write as many as they hold.
    EXPECT_EQ(BlocksOf(SaveMachine(fresh, 1), 'H').at(0), Entries(std::vector<int>(index == gen::k00006 ? 21 : static_cast<std::size_t>(entries), 1)));
  }
}

TEST_F(MachineBlockFileTest, KeysAndOperatorEntriesGoOnePerBlockAndPositionZeroIsNeverWritten)
{
  CMAC_00002& machine = Machine(gen::k00005);
  // The largest value 19 digits can carry, so the key's value field is full.
  const ULONGLONG most = 9999999999999999999ull; // 19 digits
  machine.DedicatedKeys() = {{1, 12345}, {}, {255, most}};
  // The members stand as type, code, status, but the block carries type, status, code: {4, 201, 2}
  // becomes 004 002 201 after its position. The number in the block is the index in the vector.
  machine.OperatorKeys() = {{3, 7, 1}, {4, 201, 2}, {}};
  const BlockFileContent file = SaveMachine(machine, 0);

  std::string order;
  for (const TestCodec::Block& block : file.blocks)
    order += static_cast<char>(block.type);
  // Three keys, but two of the three operator entries, since position 0 is passed over. The menus
  // are written although nobody set them.
  EXPECT_EQ(order, "NNNYYH"); // no values: no 'G'
  EXPECT_EQ(BlocksOf(file, 'N'), (std::vector<Bytes>{"000001" + DigitsOf(12345, 19), "001000" + DigitsOf(0, 19),
                                                      "002255" "9999999999999999999"}));
  EXPECT_EQ(BlocksOf(file, 'Y'), (std::vector<Bytes>{"00001" "004" "002" "201", "00002" "000" "000" "000"}));

  CMAC_00002& back = Machine(gen::k00005);
  ASSERT_EQ(LoadBlocksInto(*m_converter, Path(), 0), CDCUFile::kDiskDone);
  ASSERT_EQ(back.DedicatedKeys().size(), 3u);
  EXPECT_EQ(back.DedicatedKeys()[2].m_nFunction, 255);
  EXPECT_EQ(back.DedicatedKeys()[2].m_nValue, most);
  EXPECT_EQ(back.DedicatedKeys()[0].m_nValue, 12345u);
  // The array has to reach position 2, so place 0 is there again, but as a zero entry.
  ASSERT_EQ(back.OperatorKeys().size(), 3u);
  EXPECT_EQ(back.OperatorKeys()[0].m_nType, 0) << "position 0 is lost";
  EXPECT_EQ(back.OperatorKeys()[1].m_nCode, 201);
  EXPECT_EQ(back.OperatorKeys()[1].m_nStatus, 2);
  EXPECT_TRUE(back.MachineValues().empty());
  EXPECT_TRUE(BlocksOf(SaveMachine(back, 0, "again.dat"), 'G').empty());

  // A key read beyond the keys held lands at its number, zero keys before it.
  CMAC_00002& sparse = Machine(gen::k00005);
  ASSERT_TRUE(Feed('N', "005" "009" + DigitsOf(99, 19), 0));
  ASSERT_TRUE(Feed('Y', "00004" "004" "001" "200", 0));
  // Number 5 makes six keys and position 4 makes five entries, since both arrays count from 0.
  ASSERT_EQ(sparse.DedicatedKeys().size(), 6u);
  EXPECT_EQ(sparse.DedicatedKeys()[5].m_nFunction, 9);
  EXPECT_EQ(sparse.DedicatedKeys()[4].m_nFunction, 0);
  ASSERT_EQ(sparse.OperatorKeys().size(), 5u);
  EXPECT_EQ(sparse.OperatorKeys()[4].m_nCode, 200);
}

TEST_F(MachineBlockFileTest, Generation00004RenumbersThreeKeysBothWays)
{
  struct KeyCase {
    int convert;
    int number;
    int function;
    int expectedFunction;
    ULONGLONG expectedValue;
  };
  // Converting gives keys 197, 198 and 199 the functions 26, 27 and 28 and keeps their value.
  // Reading the generation's own file empties the same three keys, value included. 196 and 200 are
  // the neighbours on either side that must stay untouched.
  const KeyCase keys[] = {
    {1, 197, 5, 26, 77}, {1, 198, 5, 27, 77}, {1, 199, 5, 28, 77}, {1, 196, 5, 5, 77}, {1, 200, 5, 5, 77},
    {0, 197, 5, 0, 0},   {0, 198, 5, 0, 0},   {0, 199, 5, 0, 0},   {0, 196, 5, 5, 77},
  };
  for (const KeyCase& k : keys) {
    SCOPED_TRACE(testing::Message() << "key " << k.number << " convert " << k.convert);
    CMAC_00002& machine = Machine(gen::k00004);
    ASSERT_TRUE(Feed('N', DigitsOf(static_cast<unsigned>(k.number), 3) + DigitsOf(static_cast<unsigned>(k.function), 3) + DigitsOf(77, 19), k.convert));
    const auto& key = machine.DedicatedKeys().at(static_cast<std::size_t>(k.number));
    EXPECT_EQ(key.m_nFunction, k.expectedFunction);
    EXPECT_EQ(key.m_nValue, k.expectedValue);
  }

  struct EntryCase {
    int convert;
    int position;
    int type;
    int code;
    int expectedType;
    int expectedCode;
  };
  // Converting goes by type and code: type 4 with 204, 201 or 208 becomes type 3 with 198, 199 or
  // 197, at whatever position. Reading its own file goes by position: a type 3 entry at 31, 18 or
  // 44 becomes type 4 with 204, 208 or 201, whatever its code was. At position 20 a type 3 entry
  // with code 204 loses the code, while code 5 stays. The last row shows that type 4 at position
  // 31 is left alone.
  const EntryCase entries[] = {
    {1, 10, 4, 204, 3, 198}, {1, 10, 4, 201, 3, 199}, {1, 10, 4, 208, 3, 197}, {1, 10, 4, 200, 4, 200},
    {1, 10, 6, 204, 6, 204}, {1, 31, 3, 198, 3, 198},
    {0, 31, 3, 198, 4, 204}, {0, 18, 3, 5, 4, 208},   {0, 44, 3, 0, 4, 201},   {0, 20, 3, 204, 3, 0},
    {0, 20, 3, 5, 3, 5},     {0, 31, 4, 204, 4, 204},
  };
  for (const EntryCase& e : entries) {
    SCOPED_TRACE(testing::Message() << "position " << e.position << " type " << e.type << " code " << e.code
                                    << " convert " << e.convert);
    CMAC_00002& machine = Machine(gen::k00004);
    ASSERT_TRUE(Feed('Y', DigitsOf(static_cast<unsigned>(e.position), 5) + DigitsOf(static_cast<unsigned>(e.type), 3) + "009" + DigitsOf(static_cast<unsigned>(e.code), 3), e.convert));
    const auto& entry = machine.OperatorKeys().at(static_cast<std::size_t>(e.position));
    EXPECT_EQ(entry.m_nType, e.expectedType);
    EXPECT_EQ(entry.m_nCode, e.expectedCode);
    // The status is carried along unchanged in every row, renumbered or not.
    EXPECT_EQ(entry.m_nStatus, 9);
  }

  // Other generations keep the keys as they are.
  CMAC_00002& later = Machine(gen::k00005);
  ASSERT_TRUE(Feed('N', "197005" + DigitsOf(77, 19), 0));
  ASSERT_TRUE(Feed('Y', "00031" "003" "000" "198", 1));
  EXPECT_EQ(later.DedicatedKeys().at(197).m_nFunction, 5);
  EXPECT_EQ(later.OperatorKeys().at(31).m_nType, 3);
}

TEST_F(MachineBlockFileTest, ShortAndDamagedBlocksAreRefusedAndChangeNothing)
{
  // 00320 reads 35 values from its own file and 31 from the one before, so both lengths can be
  // tried on one machine.
  CMAC_00002& machine = Machine(gen::k00320);
  ASSERT_TRUE(Feed('G', GValues(Numbered(35)), 0));
  ASSERT_TRUE(Feed('H', Entries(Range(100, 22)), 0));
  ASSERT_TRUE(Feed('N', "001002" + DigitsOf(3, 19), 0));
  ASSERT_TRUE(Feed('Y', "00001" "004" "000" "200", 0));
  const std::vector<UINT> values = machine.MachineValues();
  const std::vector<BYTE> menus = machine.CustomMenus();

  // Compares with the state after the four good blocks. Key 1 and position 1 each made an array of
  // two, so a refused block that still grew an array would show.
  const auto unchanged = [&] {
    EXPECT_EQ(machine.MachineValues(), values);
    EXPECT_EQ(machine.CustomMenus(), menus);
    EXPECT_EQ(machine.DedicatedKeys().size(), 2u);
    EXPECT_EQ(machine.OperatorKeys().size(), 2u);
  };
  struct Case {
    BYTE letter;
    Bytes data;
    int convert;
  };
  const Bytes g35 = GValues(Numbered(35));
  const Bytes g31 = GValues(Numbered(31));
  // The blocks are either too short or carry a number out of range. The ones a single character
  // short matter most: a reader that stored values as it went would have changed nearly all of
  // them before it noticed.
  const Case cases[] = {
    {'G', g35.substr(0, g35.size() - 1), 0}, // one character short of the own layout
    {'G', g31.substr(0, g31.size() - 1), 1}, // and of the one before
    {'G', "", 0},
    {'H', Entries(Range(100, 21)), 0},
    {'H', Entries(Range(100, 21)).substr(0, 62), 1},
    {'N', "001002" + DigitsOf(3, 18), 0},
    {'N', "-01002" + DigitsOf(3, 19), 0}, // a key number no array has
    {'Y', "00001004000", 0},
    {'Y', "-0001004000200", 1},
    {'Y', "65536004000200", 0}, // a position no file of these generations has
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.letter << " " << c.data);
    EXPECT_FALSE(Feed(c.letter, c.data, c.convert));
    unchanged();
  }
  for (const BYTE letter : {'G', 'H', 'N', 'Y'}) {
    // No data at all is refused for each letter, like a short block.
    EXPECT_FALSE(m_converter->LoadDataBlock(0, letter, nullptr, 0, 0, 0));
    unchanged();
  }

  // Any bytes of a full length are numbers as the codec reads them, and no
  // reader goes past the block.
  std::vector<BYTE> garbage(g35.size());
  // A fixed pattern, so each run sees the same bytes: 11, 48, 85 and so on, wrapping at 256.
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<BYTE>(i * 37 + 11);
  for (const BYTE letter : {'G', 'H', 'N', 'Y'})
    for (const std::size_t length : {std::size_t{14}, std::size_t{25}, garbage.size()})
      m_converter->LoadDataBlock(0, letter, garbage.data(), length, 0, 0);
}

TEST_F(MachineBlockFileTest, SavesThatCannotBeMadeFailAndLeaveTheFileAsItWas)
{
  // A folder that does not exist.
  CMAC_00002& machine = Machine(gen::k00350);
  const std::string missing = Path("missing/data.dat");
  EXPECT_EQ(machine.OpenFileToSaveTo(missing.c_str(), nullptr, 0), 0);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(missing)));

  // More keys or entries than their number fields carry, a key value
  // longer than its field: the file would say other keys.
  const Bytes before = "an older file";
  // The older file makes a failed save visible: its text has to be there unchanged after each try.
  WriteAll(Path(), before);
  struct Case {
    std::size_t keys;
    std::size_t entries;
    ULONGLONG value;
  };
  // 1001 keys would need number 1000 in three digits, 65537 entries need position 65536, and the
  // last value has 20 digits for a field of 19.
  for (const Case c : {Case{1001, 0, 0}, Case{0, 65537, 0}, Case{3, 0, 10000000000000000000ull}}) {
    SCOPED_TRACE(c.keys);
    CMAC_00002& big = Machine(gen::k00350);
    big.DedicatedKeys().resize(c.keys, {1, c.value});
    big.OperatorKeys().resize(c.entries);
    EXPECT_EQ(big.OpenFileToSaveTo(Path().c_str(), nullptr, 0), 0);
    EXPECT_EQ(ReadAll(Path()), before);
  }
  EXPECT_EQ(FolderEntries(), (std::set<std::string>{"data.dat"})) << "no work file left";
  // The largest numbers the fields carry still go.
  CMAC_00002& most = Machine(gen::k00350);
  most.DedicatedKeys().resize(1000);
  // 65536 entries end at position 65535 and the 1000 keys at number 999, one below the first two
  // cases above.
  most.OperatorKeys().resize(65536);
  EXPECT_EQ(most.OpenFileToSaveTo(Path().c_str(), nullptr, 0), 1);
  const BlockFileContent file = ReadBlockFile(Path());
  EXPECT_EQ(BlocksOf(file, 'N').back().substr(0, 3), "999");
  EXPECT_EQ(BlocksOf(file, 'Y').back().substr(0, 5), "65535");
}

TEST_F(MachineBlockFileTest, P4000ReadsA00400FileAndWritesOneForIt)
{
  CMAC_00002& up = Machine(gen::kP4000);
  ASSERT_TRUE(Feed('G', GValues(Numbered(42)), 1));
  ASSERT_TRUE(Feed('H', Entries(Range(100, 23)), 1));
  EXPECT_EQ(up.MachineValues(), Numbered(42));
  // The lowest 42 bits set, one for each value. The 1 has to be a BlockPlaces before it is
  // shifted, as a plain int is too narrow for a shift by 42.
  EXPECT_EQ(up.MachineValuePlaces(), (machine::BlockPlaces{1} << 42) - 1) << "one value per position, in order";

  // What a database row gives it: one value per byte of its 47.
  CMAC_00002& down = Machine(gen::kP4000);
  // The values come with the places they were read from, as a database row would give them; here
  // there are 47 and not the 42 of a file.
  down.SetMachineValues(Numbered(47), machine::MachineValuesRead(gen::kP4000));
  down.CustomMenus().assign(25, 0);
  down.DedicatedKeys() = {{4, 5}};
  const BlockFileContent file = SaveMachine(down, 1);
  EXPECT_EQ(file.versionName, GetAVersionLong(gen::k00400));
  // All 47 values go into the file. The 00400 reader takes its 38 and ignores the rest, as the
  // reader test above shows.
  EXPECT_EQ(BlocksOf(file, 'G').at(0), GValues(Numbered(47)));
  // 25 entries are held, but the block for 00400 has room for 23, so the last two are left out.
  EXPECT_EQ(BlocksOf(file, 'H').at(0), Entries(std::vector<int>(23, 0)));
  EXPECT_EQ(BlocksOf(file, 'N').size(), 1u);
}

TEST_F(MachineBlockFileTest, AnOpenFileTakesTheSameFile)
{
  CMAC_00002& machine = Machine(gen::k00330);
  ASSERT_TRUE(Feed('G', GValues(Numbered(35)), 1));
  machine.DedicatedKeys() = {{2, 3}};
  // Saved by path first, as the measure for the same machine written into a file that is already
  // open.
  const BlockFileContent saved = SaveMachine(machine, 1);
  {
    CFile file(Path("open.dat"), CFile::modeCreate | CFile::modeWrite);
    EXPECT_EQ(machine.StoreMacData(file, nullptr, 1), 1);
    // Closed before the file is read back, so that everything written has reached it.
    file.Close();
  }
  const BlockFileContent open = ReadBlockFile(Path("open.dat"));
  EXPECT_EQ(open.versionName, saved.versionName);
  // Stops the test on a difference, because the loop indexes both lists by the saved size.
  ASSERT_EQ(open.blocks.size(), saved.blocks.size());
  for (std::size_t i = 0; i < saved.blocks.size(); ++i)
    EXPECT_EQ(open.blocks[i].data, saved.blocks[i].data) << i;

  // Data the fields cannot carry: the save says so.
  machine.DedicatedKeys().resize(1001);
  CFile file(Path("open.dat"), CFile::modeCreate | CFile::modeWrite);
  EXPECT_EQ(machine.StoreMacData(file, nullptr, 0), 0);
}
