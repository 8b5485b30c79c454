/*
 * Checks colour arithmetic and gradient painting against fixed numbers. The painting tests draw
 * into a QImage and read single pixels back through PixelAt, so the results do not depend on a
 * screen. A CGradient works in two steps: a Draw call builds its picture, and BitBlt then copies
 * that to the painter and fails if nothing was built. Colours that depend on the system are
 * compared with the current system colour instead of a constant.
 */
#include "controls/widgets/Gradient.h"
#include "controls/widgets/OutlookModel.h"
#include "controls/widgets/StaticEx.h"
#include "controls/widgets/SystemColors.h"
#include "core/widgets/Color.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <set>

namespace {

// Converts by component because the two formats differ in byte order: a COLORREF has red in its
// lowest byte, a QRgb has blue there.
COLORREF PixelAt(const QImage& image, int x, int y)
{
  const QColor c = image.pixelColor(x, y);
  return TzRGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}

TEST(ColourHelpers, LightnessChangesGoBackToRgbByTheHlsModel)
{
  struct Case {
    COLORREF colour;
    float lightness;
    COLORREF expected;
  };
  // Worked for pure red at 0.75: full saturation leaves a spread of 0.5 around the lightness, so
  // the components run from 0.5 to 1.0, which gives 128 and 255. Blue at 0.25 runs from 0 to 0.5
  // and so ends at 128.
  const Case cases[] = {
      {TzRGB(255, 0, 0), 0.75f, TzRGB(255, 128, 128)},
      {TzRGB(0, 0, 255), 0.25f, TzRGB(0, 0, 128)},
      {TzRGB(128, 128, 128), 0.75f, TzRGB(191, 191, 191)}, // grey: lightness x 255
      {TzRGB(200, 100, 50), 0.0f, TzRGB(0, 0, 0)},
      {TzRGB(200, 100, 50), 1.0f, TzRGB(255, 255, 255)},
      {TzRGB(0, 255, 0), 2.0f, TzRGB(255, 255, 255)}, // kept within 0..1
  };
  for (const auto& c : cases) {
    CColor colour(c.colour);
    colour.SetLuminance(c.lightness);
    EXPECT_EQ(colour.GetRGB(), c.expected) << std::hex << c.colour << " at " << c.lightness;
    // Both getters have to reflect the new lightness.
    EXPECT_EQ(colour.GetColour(), c.expected);
  }
}

TEST(ColourHelpers, RgbSurvivesARoundTripThroughHls)
{
  // White, black and the grey have no hue, and in very dark colours such as 1, 2, 3 an error of
  // one step would be large. The match has to be exact.
  const COLORREF colours[] = {TzRGB(200, 100, 50), TzRGB(12, 34, 56),  TzRGB(255, 255, 255), TzRGB(0, 0, 0),
                              TzRGB(10, 200, 10),  TzRGB(240, 240, 240), TzRGB(1, 2, 3),       TzRGB(255, 0, 128)};
  for (COLORREF rgb : colours) {
    CColor colour(rgb);
    colour.SetLuminance(colour.GetLuminance()); // RGB now rebuilt from HLS
    EXPECT_EQ(colour.GetRGB(), rgb) << std::hex << rgb;
  }
}

TEST(ColourHelpers, ComponentConstructorKeepsEachComponentInItsPlace)
{
  // The BYTE arguments select the constructor for three components, and three different values
  // reveal any swap.
  const CColor colour(BYTE{1}, BYTE{2}, BYTE{3});
  EXPECT_EQ(colour.GetRed(), 1);
  EXPECT_EQ(colour.GetGreen(), 2);
  EXPECT_EQ(colour.GetBlue(), 3);
  EXPECT_EQ(colour.GetRGB(), TzRGB(1, 2, 3));
}

struct GradientCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*build)(CGradient&, QPainter&);
  COLORREF first; // top or left
  COLORREF last;  // bottom or right
};

TEST(ColourHelpers, GradientBuildersRunBetweenTheirColourSets)
{
  // 512 pixels: every one of the 256 bands is two pixels wide.
  const GradientCase cases[] = {
      {"shaded",
       [](CGradient &g, QPainter &p) { g.DrawVerticalShaded(p, CGradient::STYLE_GRADIENT, TzRGB(200, 100, 50)); },
       TzRGB(250, 250, 249), TzRGB(170, 70, 20)},
      {"shaded dark",
       [](CGradient &g, QPainter &p) { g.DrawVerticalShaded(p, CGradient::STYLE_GRADIENT, TzRGB(10, 20, 40)); },
       TzRGB(250, 250, 249), TzRGB(0, 0, 10)},
      {"vertical", [](CGradient &g, QPainter &p) { g.DrawVertical(p, 0, 0, 0, 255, 128, 64); }, TzRGB(0, 0, 0),
       TzRGB(254, 127, 63)},
      {"horizontal", [](CGradient &g, QPainter &p) { g.DrawHorizontal(p, 0, 0, 0, 255, 255, 255); },
       TzRGB(255, 255, 255), TzRGB(0, 0, 0)},
      {"falling",
       [](CGradient &g, QPainter &p) { g.DrawHorizontalFalling(p, CGradient::STYLE_GRADIENT, TzRGB(100, 100, 100)); },
       TzRGB(110, 110, 110), TzRGB(80, 80, 80)},
      {"rising",
       [](CGradient &g, QPainter &p) { g.DrawHorizontalRising(p, CGradient::STYLE_GRADIENT, TzRGB(100, 100, 100)); },
       TzRGB(80, 80, 80), TzRGB(109, 109, 109)},
  };
  // Band i of a run adds i/256 of the distance, so the last band stops just short of the end
  // colour: 255 * 255 / 256 gives 254, 128 gives 127 and 64 gives 63. The horizontal builder puts
  // its second colour on the left. The shaded run ends 30 below the given colour and stops at 0,
  // so 10, 20, 40 becomes 0, 0, 10.
  for (const auto& c : cases) {
    CGradient gradient(512, 512);
    QImage target(512, 512, QImage::Format_RGB32);
    QPainter painter(&target);
    EXPECT_FALSE(gradient.BitBlt(painter, 0, 0, 0, 0, 512, 512)) << "nothing built yet";
    c.build(gradient, painter);
    ASSERT_TRUE(gradient.BitBlt(painter, 0, 0, 0, 0, 512, 512));
    painter.end();
    // Opposite corners serve both directions: the first is top and left, the second bottom and
    // right.
    EXPECT_EQ(PixelAt(target, 0, 0), c.first) << c.name;
    EXPECT_EQ(PixelAt(target, 511, 511), c.last) << c.name;
    // 256 bands of two pixels, in the builder's direction.
    const bool vertical = PixelAt(target, 0, 0) != PixelAt(target, 0, 511);
    // Neighbouring bands may round to the same colour, so fewer than 256 are allowed. The lower
    // bound has to suit the shortest runs: falling from 110 to 80 has just 31 greys.
    std::set<COLORREF> bands;
    for (int i = 0; i < 512; ++i)
      bands.insert(vertical ? PixelAt(target, 7, i) : PixelAt(target, i, 7));
    EXPECT_GT(bands.size(), 20u) << c.name;
    EXPECT_LE(bands.size(), 256u) << c.name;
  }
}

TEST(ColourHelpers, EachBuilderReplacesTheFormerGradient)
{
  CGradient gradient(4, 20);
  QImage target(4, 20, QImage::Format_RGB32);
  QPainter painter(&target);
  // Each run has equal ends and is one flat colour, so any red left in the corners would come from
  // the first build.
  gradient.DrawVertical(painter, 255, 0, 0, 255, 0, 0);
  gradient.DrawVertical(painter, 0, 0, 255, 0, 0, 255);
  gradient.BitBlt(painter, 0, 0, 0, 0, 4, 20);
  painter.end();
  EXPECT_EQ(PixelAt(target, 0, 0), TzRGB(0, 0, 255));
  EXPECT_EQ(PixelAt(target, 3, 19), TzRGB(0, 0, 255));
}

TEST(ColourHelpers, HotLookStartsAtTheLightHighlightOrTheButtonShadow)
{
  EXPECT_EQ(CGradient::LightHighlight(TzRGB(51, 153, 255)), TzRGB(164, 190, 215));
  EXPECT_EQ(CGradient::LightHighlight(TzRGB(0, 0, 0)), TzRGB(202, 202, 202));
  EXPECT_EQ(CGradient::HighlightBase(CGradient::STYLE_GRADIENT),
            CGradient::LightHighlight(TzGetSysColor(TzSysColour::Highlight)));
  EXPECT_EQ(CGradient::HighlightBase(CGradient::STYLE_FLAT), TzGetSysColor(TzSysColour::ButtonShadow));

  CGradient gradient(2, 512);
  QImage target(2, 512, QImage::Format_RGB32);
  QPainter painter(&target);
  gradient.DrawHighlighted(painter, CGradient::STYLE_FLAT);
  gradient.BitBlt(painter, 0, 0, 0, 0, 2, 512);
  painter.end();
  const COLORREF shadow = TzGetSysColor(TzSysColour::ButtonShadow);
  EXPECT_EQ(PixelAt(target, 0, 0), shadow);
  const COLORREF darker = PixelAt(target, 0, 511);
  // The run ends 30 below the shadow colour but not under 0. The last band falls slightly short of
  // that, hence the tolerance of 1.
  EXPECT_NEAR(TzGetRValue(darker), std::max(TzGetRValue(shadow) - 30, 0), 1);
}

TEST(ColourHelpers, FolderBarColoursOfTheFlatAndGradientLooks)
{
  struct Case {
    COLORREF face;
    COLORREF flat;
    COLORREF gradient;
  };
  const Case cases[] = {
      {TzRGB(240, 240, 240), TzRGB(241, 241, 241), TzRGB(248, 248, 248)},
      {TzRGB(212, 208, 200), TzRGB(220, 217, 211), TzRGB(238, 235, 229)},
      {TzRGB(255, 255, 255), TzRGB(252, 252, 252), TzRGB(254, 254, 254)},
      {TzRGB(0, 0, 0), TzRGB(61, 61, 61), TzRGB(157, 157, 157)},
  };
  for (const auto& c : cases) {
    // The face colour is passed in, so the expected values hold under any system theme.
    EXPECT_EQ(COutlookModel::BaseColour(COutlookModel::STYLE_FLAT, c.face), c.flat) << std::hex << c.face;
    EXPECT_EQ(COutlookModel::BaseColour(COutlookModel::STYLE_GRADIENT, c.face), c.gradient) << std::hex << c.face;
  }
  // The inactive colour is the base at lightness 0.75.
  EXPECT_EQ(COutlookModel::InactiveColour(TzRGB(248, 248, 248)), TzRGB(191, 191, 191));
  // Whole-number components can shift the lightness by up to 1/510, just under 0.002.
  EXPECT_NEAR(CColor(COutlookModel::InactiveColour(TzRGB(238, 235, 229))).GetLuminance(), 0.75f, 0.002f);

  // The flat buttons' inner frame under themes: three known highlight colours.
  const COLORREF face = TzRGB(1, 2, 3);
  EXPECT_EQ(COutlookModel::ThemeColour(true, 0x70A093, face), 0xB9DEDCu);
  EXPECT_EQ(COutlookModel::ThemeColour(true, 0xBFB4B2, face), 0xF1E3E7u);
  EXPECT_EQ(COutlookModel::ThemeColour(true, 0xC56A31, face), 0xF3C9ADu);
  // An unknown highlight colour gives the face colour back, and so does a known one when themes
  // are off.
  EXPECT_EQ(COutlookModel::ThemeColour(true, 0x123456, face), face);
  EXPECT_EQ(COutlookModel::ThemeColour(false, 0x70A093, face), face);

  EXPECT_EQ(COutlookModel::StyleForColourCount(256), COutlookModel::STYLE_FLAT);
  EXPECT_EQ(COutlookModel::StyleForColourCount(257), COutlookModel::STYLE_GRADIENT);
  // This count is 2 to the power of 32. Cut to 32 bits it would be 0 and select the flat style.
  EXPECT_EQ(COutlookModel::StyleForColourCount(4294967296LL), COutlookModel::STYLE_GRADIENT);
}

TEST(ColourHelpers, GradientFillCutsItsBandsToTheWidth)
{
  struct Case {
    int width;
    int bands;
    int drawn;
    COLORREF last;
  };
  // The last colour follows from the band count. With 50 bands the last has gone 49/50 of the way:
  // 255 - 249.9 gives 5 for red and 249 for blue. With ten bands it is 9/10: 25 and 229. The three
  // pixels left over from 103 / 10 go to the last band.
  const Case cases[] = {
      {50, 100, 50, TzRGB(5, 0, 249)},   // one-pixel bands, not 100
      {100, 100, 100, TzRGB(2, 0, 252)},
      {103, 10, 10, TzRGB(25, 0, 229)}, // ten bands of 10, the last one 13 wide
  };
  for (const auto& c : cases) {
    QImage target(c.width, 3, QImage::Format_RGB32);
    // Green does not occur between red and blue, so a pixel left unpainted would add a colour to
    // the set counted below.
    target.fill(Qt::green);
    QPainter painter(&target);
    EXPECT_EQ(CStaticEx::DrawGradientFill(painter, target.rect(), TzRGB(255, 0, 0), TzRGB(0, 0, 255), c.bands),
              c.drawn);
    painter.end();
    std::set<COLORREF> colours;
    for (int x = 0; x < c.width; ++x)
      colours.insert(PixelAt(target, x, 1));
    EXPECT_EQ(colours.size(), static_cast<size_t>(c.drawn)) << c.width;
    EXPECT_EQ(PixelAt(target, 0, 1), TzRGB(255, 0, 0)) << c.width;
    EXPECT_EQ(PixelAt(target, c.width - 1, 1), c.last) << c.width;
  }
}

} // namespace
