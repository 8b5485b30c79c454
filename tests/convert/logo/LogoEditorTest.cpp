// The logo editor's side of the family: the copies each generation gives it
// (GetLogoData), the logos it gives back (FillLogoBucket) and the count of
// areas, directly and through the front door's bucket roads.
#include "convert/logo/LogoBucketRoads.h"
#include "tests/convert/logo/LogoTestSupport.h"

namespace {

using namespace tztest;

std::vector<std::string> Heads(const CLGO_00001::AreaArray& areas)
{
  std::vector<std::string> heads;
  for (const auto& area : areas)
    heads.push_back(std::to_string(area->Head.Reference) + "/" + std::to_string(area->Head.Usage));
  return heads;
}

class LogoEditorTest : public LogoFixture {};

} // namespace

TEST_F(LogoEditorTest, WhatEachGenerationGivesTheEditor)
{
  const std::vector<BYTE> bmp = MakeBitmap(64, 4);
  std::vector<BYTE> notABitmap = bmp;
  notABitmap[28] = 4; // four bits a pixel
  // Stored as the block files keep them up to 00320: panels at 10 and 11.
  const std::vector<CLogoBmp> older = {
    MakeLogo(0, 1, "a", bmp),  MakeLogo(9, 0, "b", bmp),  MakeLogo(10, 0, "large", bmp),
    MakeLogo(11, 0, "small", bmp), MakeLogo(12, 0, "c", bmp), MakeLogo(1, 0, "bad", notABitmap),
  };
  // From 00330 by usage; two panel places give one of each.
  const std::vector<CLogoBmp> newer = {
    MakeLogo(0, 0, "a", bmp),       MakeLogo(10, 4, "large", bmp), MakeLogo(11, 4, "large 2", bmp),
    MakeLogo(12, 8, "small", bmp),  MakeLogo(100, 0, "beyond", bmp), MakeLogo(101, 2, "footer", bmp),
    MakeLogo(13, 16, "mark", bmp),  MakeLogo(14, 8, "small 2", bmp), MakeLogo(2, 0, "bad", notABitmap),
  };
  const struct {
    int index;
    const std::vector<CLogoBmp>& logos;
    std::vector<std::string> heads;
  } cases[] = {
    {gen::k00001Last, older, {"0/1", "9/0"}},
    // The panels come with their usages.
    {gen::k00002, older, {"0/1", "9/0", "10/4", "11/8"}},
    {gen::k00320, older, {"0/1", "9/0", "10/4", "11/8"}},
    {gen::k00330, newer, {"0/0", "10/4", "12/8", "101/2", "13/16"}},
    {gen::kP6400, newer, {"0/0", "10/4", "12/8", "101/2", "13/16"}},
    // From P7000 by LogoAllowed, from the map or, when it is empty, the areas.
    {gen::kP7000, newer, {"0/0", "10/4", "11/4", "13/16"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    CLGO_00001& family = WithAreas(c.index, c.logos);
    CLGO_00001::AreaArray editor;
    family.GetLogoData(editor);
    EXPECT_EQ(Heads(editor), c.heads);
    // The family's own areas are not changed by the copies.
    EXPECT_EQ(Held(family), Seen(c.logos));
    ASSERT_FALSE(editor.empty());
    EXPECT_EQ(Seen(*editor[0]).image, bmp);
  }
  CLGO_00001::AreaArray fromMap;
  WithMap(gen::kP7200, newer).GetLogoData(fromMap);
  EXPECT_EQ(Heads(fromMap), (std::vector<std::string>{"0/0", "10/4", "11/4", "13/16"}));
}

TEST_F(LogoEditorTest, TheEditorsLogosTakeTheirIndexesAsKeys)
{
  CLGO_00001& family = WithMap(gen::k00400, SampleLogos());
  ASSERT_EQ(family.GetLogoMap().size(), SampleLogos().size());
  EXPECT_EQ(Held(family), Seen(SampleLogos()));
  // A second bucket replaces the logos under the same keys.
  family.FillLogoBucket({MakeLogo(42, 0, "new", MakeBitmap(8, 8))});
  EXPECT_EQ(family.GetLogoMap().size(), SampleLogos().size());
  EXPECT_EQ(family.GetLogoMap().at(0)->Reference, 42);
  EXPECT_EQ(family.GetUpperBound(), 0);
  EXPECT_EQ(WithAreas(gen::k00400, SampleLogos()).GetUpperBound(), static_cast<int>(SampleLogos().size()));
}

TEST_F(LogoEditorTest, BucketRoadsOfTheFrontDoor)
{
  CFileConvert withLogos(gen::kP4100, 0);
  EXPECT_EQ(FillLogoBucket(withLogos, SampleLogos()), 1);
  EXPECT_EQ(LoadIntoConvertor(withLogos, SampleLogos()), 1);
  auto* family = dynamic_cast<CLGO_00001*>(withLogos.GetFamily(FamilySlot::Logos));
  ASSERT_NE(family, nullptr);
  EXPECT_EQ(Held(*family), Seen(SampleLogos()));
  LogoAreaArray areas;
  EXPECT_EQ(GetLogoData(withLogos, areas), 1);
  EXPECT_EQ(GetUpperBound(withLogos), 0);

  // A facade without a converter has no logo family: nothing happens.
  CFileConvert none(std::string(), false);
  EXPECT_EQ(FillLogoBucket(none, SampleLogos()), 0);
  EXPECT_EQ(GetLogoData(none, areas), 0);
  EXPECT_EQ(GetUpperBound(none), 0);
}
