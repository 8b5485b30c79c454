// The resampling walks each axis once to make its weights: shrinking walks
// the source pixels and says which output cell each one feeds, enlarging walks
// the output pixels and says which source pixels each one reads.
#include "core/images/DibResample.h"

#include <cstdint>
#include <utility>

namespace {

// Turns each axis into a list of weighted steps, then builds an output pixel from products of a
// column weight and a row weight. ResampleBgr24 checks the sizes and picks the direction: Shrink
// adds source pixels into the cells they touch, Enlarge gathers up to four source pixels for one
// output pixel. Two 12-bit weights multiplied leave 24 fraction bits, which the final shift by 24
// removes. Weights adding up to more than one whole could overflow the 32-bit sums.
constexpr std::uint32_t kWhole = 4096;

struct AxisStep {
  int index = 0;          // output cell (shrinking) or source pixel (enlarging)
  std::uint32_t first = 0; // weight towards index
  std::uint32_t second = 0; // weight towards index + 1 when split
  bool split = false;
  bool closes = false;    // the step ends its cell
};

// walked: the length walked; other: the other length; divisor: the length the
// weights are fractions of; full: the weight of a step that stays inside.
std::vector<AxisStep> AxisWeights(int walked, int other, int divisor, std::uint32_t full)
{
  // other must not exceed walked: a step then crosses at most one cell boundary and two weights
  // are enough. Shrinking 3 pixels to 2 gives the steps 2730, 1365 + 1365 and 2730, with indices
  // 0, 0 and 1.
  std::vector<AxisStep> steps(static_cast<std::size_t>(walked));
  const std::uint64_t n = std::uint64_t(walked);
  // Position inside the current cell, in units that make a cell n long and a step other long;
  // whole numbers keep the walk free of drift.
  std::uint64_t acc = 0;
  int index = 0;
  for (auto& step : steps) {
    const std::uint64_t before = acc;
    acc += std::uint64_t(other);
    step.index = index;
    // The step straddles a boundary: the part before it goes to index, and what is left over
    // starts the next cell.
    if (acc > n) {
      step.first = std::uint32_t(((n - before) * kWhole) / std::uint64_t(divisor));
      acc -= n;
      step.second = std::uint32_t((acc * kWhole) / std::uint64_t(divisor));
      step.split = true;
      step.closes = true;
      ++index;
    } else if (acc == n) {
      // The whole walk is walked x other units, an exact number of cells, so the last step lands
      // here and is never split.
      step.first = full;
      step.closes = true;
      acc = 0;
      ++index;
    } else {
      step.first = full;
    }
  }
  return steps;
}

std::vector<AxisStep> ShrinkAxis(int source, int target)
{
  // Rounding down keeps a cell's total at or below 4096. For 3 to 2 it is 2730 + 1365 = 4095, so a
  // full 255 comes out as 254.
  return AxisWeights(source, target, source, std::uint32_t(std::uint64_t(target) * kWhole / std::uint64_t(source)));
}

// The output is walked in steps of the source length, hence that divisor. Enlarging 2 pixels to 3
// gives 4096, then 2048 + 2048, then 4096: the middle pixel is an even mix.
std::vector<AxisStep> EnlargeAxis(int source, int target) { return AxisWeights(target, source, source, kWhole); }

std::vector<BYTE> Shrink(const std::vector<BYTE>& src, int sw, int sh, int nw, int nh)
{
  const auto xs = ShrinkAxis(sw, nw);
  const auto ys = ShrinkAxis(sh, nh);
  const std::size_t srcStride = Bgr24Stride(sw);
  const std::size_t dstStride = Bgr24Stride(nw);
  std::vector<BYTE> dst(dstStride * std::size_t(nh), 0);
  // Sums fit 32 bits: a cell's weights add up to at most 4096 x 4096.
  std::vector<std::uint32_t> current(std::size_t(nw) * 3, 0);
  // Holds the share of a split source row that belongs to the output row below the one being
  // summed in current.
  std::vector<std::uint32_t> next(std::size_t(nw) * 3, 0);

  for (int y = 0; y < sh; ++y) {
    const AxisStep& ry = ys[std::size_t(y)];
    const BYTE* row = src.data() + std::size_t(y) * srcStride;
    for (int x = 0; x < sw; ++x) {
      const AxisStep& cx = xs[std::size_t(x)];
      const bool nextColumn = cx.split && cx.index + 1 < nw;
      for (int c = 0; c < 3; ++c) {
        const std::uint32_t v = row[3 * x + c];
        current[std::size_t(cx.index) * 3 + c] += v * cx.first * ry.first;
        if (nextColumn)
          current[std::size_t(cx.index + 1) * 3 + c] += v * cx.second * ry.first;
        if (ry.split) {
          next[std::size_t(cx.index) * 3 + c] += v * cx.first * ry.second;
          if (nextColumn)
            next[std::size_t(cx.index + 1) * 3 + c] += v * cx.second * ry.second;
        }
      }
    }
    if (ry.closes && ry.index < nh) {
      BYTE* out = dst.data() + std::size_t(ry.index) * dstStride;
      for (std::size_t i = 0; i < current.size(); ++i) {
        out[i] = BYTE(current[i] >> 24);
        current[i] = 0;
      }
      // current has just been zeroed, so the swap carries the split share into the next output row
      // and leaves next empty for the row after.
      std::swap(current, next);
    }
  }
  return dst;
}

std::vector<BYTE> Enlarge(const std::vector<BYTE>& src, int sw, int sh, int nw, int nh)
{
  const auto xs = EnlargeAxis(sw, nw);
  const auto ys = EnlargeAxis(sh, nh);
  const std::size_t srcStride = Bgr24Stride(sw);
  const std::size_t dstStride = Bgr24Stride(nw);
  std::vector<BYTE> dst(dstStride * std::size_t(nh), 0);
  const auto pixel = [&](int x, int y, int c) -> std::uint32_t {
    return src[std::size_t(y) * srcStride + std::size_t(x) * 3 + std::size_t(c)];
  };

  for (int y = 0; y < nh; ++y) {
    const AxisStep& ry = ys[std::size_t(y)];
    const bool nextRow = ry.split && ry.index + 1 < sh;
    BYTE* out = dst.data() + std::size_t(y) * dstStride;
    for (int x = 0; x < nw; ++x) {
      const AxisStep& cx = xs[std::size_t(x)];
      const bool nextColumn = cx.split && cx.index + 1 < sw;
      for (int c = 0; c < 3; ++c) {
        std::uint32_t sum = pixel(cx.index, ry.index, c) * cx.first * ry.first;
        if (nextColumn)
          sum += pixel(cx.index + 1, ry.index, c) * cx.second * ry.first;
        if (nextRow) {
          sum += pixel(cx.index, ry.index + 1, c) * cx.first * ry.second;
          if (nextColumn)
            sum += pixel(cx.index + 1, ry.index + 1, c) * cx.second * ry.second;
        }
        out[3 * x + c] = BYTE(sum >> 24);
      }
    }
  }
  return dst;
}

} // namespace

std::vector<BYTE> ResampleBgr24(const std::vector<BYTE>& src, int sourceWidth, int sourceHeight, int newWidth,
                                int newHeight)
{
  if (sourceWidth < 1 || sourceHeight < 1 || newWidth < 1 || newHeight < 1)
    return {};
  if (src.size() < Bgr24Stride(sourceWidth) * std::size_t(sourceHeight))
    return {};
  const bool growsX = newWidth > sourceWidth;
  const bool growsY = newHeight > sourceHeight;
  const bool shrinksX = newWidth < sourceWidth;
  const bool shrinksY = newHeight < sourceHeight;
  if ((growsX && shrinksY) || (growsY && shrinksX))
    return {};
  // An axis that keeps its length gets unsplit weights of 4096 in both functions. An unchanged
  // size goes to Shrink and returns the same pixel values, with zero padding bytes.
  if (growsX || growsY)
    return Enlarge(src, sourceWidth, sourceHeight, newWidth, newHeight);
  return Shrink(src, sourceWidth, sourceHeight, newWidth, newHeight);
}
