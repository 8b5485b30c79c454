// Key layouts through the front door: the editor's bucket roads, a file
// written from the editor's bucket and stepped to its target, and a file
// walked through every generation with keyboards, up and down.
#include "convert/framework/FileConvert.h"
#include "convert/keyboard/KeyboardBucketRoads.h"
#include "core/datafile/FileVersionIndex.h"
#include "tests/convert/keyboard/KeyboardTestSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace tztest;
using namespace keyboard;

class KeyboardConversion : public KeyboardFixture {
protected:
  // Converts in to a new file of target; false when the facade failed.
  static bool Convert(const std::string& in, const std::string& out, int target, int* error = nullptr)
  {
    CFileConvert facade(in, out, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int result = facade.Create(0, "G");
    if (error)
      *error = facade.GetLastError();
    return result == 1;
  }

  // The editor's bucket of a file loaded in its own generation.
  static KEYBucket LoadForEditor(const std::string& path)
  {
    CFileConvert facade(path, true);
    facade.SuppressDialogs(1);
    KEYBucket editor;
    EXPECT_EQ(facade.Create("G"), 1) << path;
    EXPECT_EQ(FillKEYEditBucket(facade, editor), 1);
    return editor;
  }

  // The editor's keyboards written for generation index, stepped to target.
  std::string Create(const KEYBucket& editor, int index, int target, const char* name, int* result = nullptr)
  {
    const std::string path = Path(name);
    CFileConvert facade("", path, target, 0, 'N');
    facade.SuppressDialogs(1);
    facade.DisableBackups();
    const int created = CreateKEYFile(facade, editor, index, 0);
    if (result)
      *result = facade.GetLastError();
    else
      EXPECT_EQ(created, 1);
    return path;
  }
};

// Keyboards as a file of P5200 keeps them: the rows hold their declared
// positions, and nothing outside the P5200 functions.
KEYBucket P5200Keyboards()
{
  KEYBucket bucket;
  auto touch = TouchKeyboard();
  touch->Buttons.resize(4); // no 66 or 69
  touch->Template.NumberOfButtons = 3;
  Put(bucket, std::move(touch));
  auto fixed = FixedKeyboard();
  fixed->Buttons[65] = KEYSTRUC{};
  Put(bucket, std::move(fixed));
  Put(bucket, Keyboard(65536 + 7, 1, "far", {Button(0, 0), Button(2, 2)}, 1));
  return bucket;
}

} // namespace

TEST_F(KeyboardConversion, TheEditorsBucketRoads)
{
  CFileConvert facade(gen::kP7300, 0);
  ASSERT_NE(GetKEYBucket(facade), nullptr);
  EXPECT_EQ(LoadIntoConvertor(facade, Samples()), 1);
  EXPECT_EQ(GetKEYBucket(facade)->size(), 2u);

  KEYBucket editor;
  Put(editor, Keyboard(2, 3, "replaced", {}, 0));
  ASSERT_EQ(FillKEYEditBucket(facade, editor), 1);
  EXPECT_TRUE(SameBucket(editor, Samples()));
  // The editor's copies are its own.
  editor.begin()->second->Template.ID = 77;
  EXPECT_EQ(GetKEYBucket(facade)->begin()->second->Template.ID, 2u);

  std::vector<WORD> codes;
  ASSERT_EQ(GetKeyboardAssignments(facade, kPrepackGroup, codes), 1);
  EXPECT_EQ(codes, (std::vector<WORD>{0, 8, 9, 70, 10, 36, 37, 38, 68, 44}));

  // P5000 has no keyboards: nothing changes.
  CFileConvert older(gen::kP5000, 0);
  EXPECT_EQ(GetKEYBucket(older), nullptr);
  KEYBucket untouched = Samples();
  EXPECT_EQ(FillKEYEditBucket(older, untouched), 0);
  EXPECT_EQ(FillKEYBucket(older, untouched), 0);
  EXPECT_TRUE(SameBucket(untouched, Samples()));
  codes = {1, 2};
  EXPECT_EQ(GetKeyboardAssignments(older, kStandardGroup, codes), 0);
  EXPECT_EQ(codes, (std::vector<WORD>{1, 2}));
}

// A file written from the editor at P7300 and stepped down to P5200 loses
// the functions each generation on the way lacks, and nothing else.
TEST_F(KeyboardConversion, AnEditorsFileSteppedDown)
{
  const std::string path = Create(Samples(), gen::kP7300, gen::kP5200, "down.mdb");
  EXPECT_EQ(GetFileVersionIndex(path, "G", nullptr, nullptr), gen::kP5200);
  const KEYBucket loaded = LoadForEditor(path);
  KEYBucket expected = Samples();
  COMBINED& touch = *expected.at(KeyboardBucketKey(7, 1));
  touch.Buttons[4] = KEYSTRUC{}; // 66: P6000's
  touch.Buttons[5] = KEYSTRUC{}; // 69: P7200's
  expected.at(KeyboardBucketKey(2, 3))->Buttons[65] = KEYSTRUC{};
  EXPECT_TRUE(SameBucket(loaded, expected));

  // Written in its own generation, the file holds the editor's keyboards as they are.
  const std::string own = Create(Samples(), gen::kP7300, gen::kP7300, "own.xml");
  KEYBucket same = Samples();
  same.at(KeyboardBucketKey(2, 3))->Buttons[65] = KEYSTRUC{};
  EXPECT_TRUE(SameBucket(LoadForEditor(own), same));
}

TEST_F(KeyboardConversion, AGenerationWithoutKeyboardsWritesNothing)
{
  int error = 0;
  Create(Samples(), gen::kP5000, gen::kP5000, "none.mdb", &error);
  EXPECT_EQ(error, CConv_00001::kErrorKindNotAllowed);
  EXPECT_TRUE(Entries().empty());
}

TEST_F(KeyboardConversion, EveryGenerationWithKeyboardsUpAndDown)
{
  const KEYBucket original = P5200Keyboards();
  const std::string start = Create(original, gen::kP5200, gen::kP5200, "start.mdb");
  ASSERT_TRUE(SameBucket(LoadForEditor(start), original));
  // Each walk passes every generation between; these ends meet each storage.
  for (const int target : {gen::kP5300, gen::kP6400, gen::kP7000, gen::kP7100, gen::kP7700}) {
    SCOPED_TRACE(target);
    const std::string up = Path(("up" + std::to_string(target)).c_str());
    ASSERT_TRUE(Convert(start, up, target));
    ASSERT_EQ(GetFileVersionIndex(up, "G", nullptr, nullptr), target);
    EXPECT_TRUE(SameBucket(LoadForEditor(up), original));
    const std::string down = Path(("down" + std::to_string(target)).c_str());
    ASSERT_TRUE(Convert(up, down, gen::kP5200));
    EXPECT_TRUE(SameBucket(LoadForEditor(down), original));
  }
}
