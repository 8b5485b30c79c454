/*
 * Checks the resampling of 24-bit pixel rows against small grey images whose results can be worked
 * out by hand. GreyRows packs the numbers into padded rows, ResampleBgr24 scales them, and Grey
 * unpacks the result for comparison. Further tests cover sizes that must give an empty result and
 * a large shrink of a white image.
 */
#include "core/images/DibResample.h"

#include <gtest/gtest.h>

namespace {

// Grey rows (the three channels equal) in and out, padding handled here.
std::vector<BYTE> GreyRows(const std::vector<std::vector<int>>& rows)
{
  const int w = int(rows[0].size());
  // Padding gets 0xEE, so a resampler that took padding bytes for pixels would give wrong values.
  std::vector<BYTE> out(Bgr24Stride(w) * rows.size(), 0xEE);
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c)
        out[y * Bgr24Stride(w) + std::size_t(3 * x + c)] = BYTE(rows[y][std::size_t(x)]);
  return out;
}

std::vector<std::vector<int>> Grey(const std::vector<BYTE>& data, int w, int h)
{
  std::vector<std::vector<int>> rows(static_cast<std::size_t>(h), std::vector<int>(static_cast<std::size_t>(w)));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const BYTE* p = data.data() + std::size_t(y) * Bgr24Stride(w) + std::size_t(3 * x);
      // One channel may stand for the pixel only because all three are equal.
      EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
      rows[std::size_t(y)][std::size_t(x)] = p[0];
    }
  return rows;
}

struct ResampleCase {
  const char* name;
  std::vector<std::vector<int>> in;
  int newWidth;
  int newHeight;
  std::vector<std::vector<int>> out;
};

TEST(DibResample, AreaWeightedInFixedPoint)
{
  // In the first case a third weighs 1365/4096: 255 x 1365 = 348075, which divided by 4096
  // truncates to 84, not 85.
  const ResampleCase cases[] = {
    // Shrinking 3 to 2: the middle pixel is split between both cells, and
    // the full weight 2730/4096 truncates.
    {"shrink split", {{0, 255, 90}}, 2, 1, {{84, 144}}},
    {"shrink to one", {{10, 20}, {30, 40}}, 1, 1, {{25}}},
    {"white stays white", {{255, 255, 255, 255}, {255, 255, 255, 255}}, 2, 1, {{255, 255}}},
    {"shrink one way only", {{0, 100, 200, 40}}, 2, 1, {{50, 120}}},
    {"enlarge split", {{0, 200}}, 3, 1, {{0, 100, 200}}},
    {"enlarge both ways", {{0, 200}, {100, 100}}, 3, 3, {{0, 100, 200}, {50, 100, 150}, {100, 100, 100}}},
    {"same size", {{1, 2}, {3, 4}}, 2, 2, {{1, 2}, {3, 4}}},
  };
  for (const ResampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int w = int(c.in[0].size());
    const int h = int(c.in.size());
    const auto out = ResampleBgr24(GreyRows(c.in), w, h, c.newWidth, c.newHeight);
    ASSERT_EQ(out.size(), Bgr24Stride(c.newWidth) * std::size_t(c.newHeight));
    EXPECT_EQ(Grey(out, c.newWidth, c.newHeight), c.out);
  }
}

TEST(DibResample, RefusesMixedDirectionsAndEmptySizes)
{
  // The source is 4 x 2, so 2 x 4 and 8 x 1 each shrink one side and enlarge the other.
  const auto src = GreyRows({{1, 2, 3, 4}, {5, 6, 7, 8}});
  EXPECT_TRUE(ResampleBgr24(src, 4, 2, 2, 4).empty());
  EXPECT_TRUE(ResampleBgr24(src, 4, 2, 8, 1).empty());
  EXPECT_TRUE(ResampleBgr24(src, 4, 2, 0, 2).empty());
  EXPECT_TRUE(ResampleBgr24(src, 4, 3, 2, 1).empty()); // fewer bytes than the size says
}

TEST(DibResample, LargeShrinkKeepsEveryCellInside)
{
  // Lengths with no common factor walk every kind of split.
  const int sw = 449, sh = 97, nw = 200, nh = 41;
  std::vector<BYTE> src(Bgr24Stride(sw) * sh, 255);
  const auto out = ResampleBgr24(src, sw, sh, nw, nh);
  ASSERT_EQ(out.size(), Bgr24Stride(nw) * nh);
  // Truncated weights may cost white a few levels, hence 250 and not 255. A cell that missed part
  // of its source would fall well below.
  for (int y = 0; y < nh; ++y)
    for (int x = 0; x < nw * 3; ++x)
      ASSERT_GE(out[std::size_t(y) * Bgr24Stride(nw) + std::size_t(x)], 250) << x << "," << y;
}

} // namespace
