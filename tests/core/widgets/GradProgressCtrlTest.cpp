// The gradient progress bar rendered offscreen, the colour helpers, and the
// codec advancing the bar.
#include "core/widgets/Color.h"
#include "core/datafile/DCUFile.h"
#include "core/widgets/GradProgressCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <thread>

namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override
  {
    if (event->type() == QEvent::Paint)
      ++paints;
    return false;
  }
};

class GradProgress : public ::testing::Test {
protected:
  void SetUp() override
  {
    m_bar.resize(200, 20);
    m_bar.SetStartColour(TzRGB(255, 0, 0));
    m_bar.SetEndColour(TzRGB(0, 0, 255));
    m_bar.SetBkColour(TzRGB(0, 255, 0));
  }
  QImage Grab() { return m_bar.grab().toImage().convertToFormat(QImage::Format_RGB32); }
  QRgb ButtonFace() const { return m_bar.palette().color(QPalette::Button).rgb(); }

  CGradProgressCtrl m_bar;
};

} // namespace

TEST_F(GradProgress, BandRunsFromStartColourAndStopsAtThePosition)
{
  m_bar.SetPos(50);
  const QImage image = Grab();
  ASSERT_EQ(image.width(), 200);
  // 255 steps of 200/255 pixels over the full width: step 0 is no pixel wide,
  // pixel 0 is step 1; pixel 100 lies in step 128, the step that crosses the
  // position, so it is the last one painted.
  EXPECT_EQ(image.pixel(0, 1), qRgb(254, 0, 1));
  EXPECT_EQ(image.pixel(100, 1), qRgb(255 - 128, 0, 128));
  EXPECT_EQ(image.pixel(101, 1), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(199, 19), qRgb(0, 255, 0));
  // Colours only move from start towards end.
  for (int x = 1; x <= 100; ++x)
    ASSERT_LE(qRed(image.pixel(x, 1)), qRed(image.pixel(x - 1, 1))) << x;

  // A growing position uncovers more of the same band.
  m_bar.SetPos(75);
  const QImage further = Grab();
  EXPECT_EQ(further.pixel(100, 1), image.pixel(100, 1));
  EXPECT_EQ(further.pixel(150, 1), qRgb(255 - 192, 0, 192));
}

TEST_F(GradProgress, EqualColoursPaintOneStepPerPixel)
{
  m_bar.SetStartColour(TzRGB(10, 20, 30));
  m_bar.SetEndColour(TzRGB(10, 20, 30));
  m_bar.SetPos(30);
  const QImage image = Grab();
  EXPECT_EQ(image.pixel(0, 1), qRgb(10, 20, 30));
  // The step under the position (pixel 60) is painted, then the background.
  EXPECT_EQ(image.pixel(60, 1), qRgb(10, 20, 30));
  EXPECT_EQ(image.pixel(61, 1), qRgb(0, 255, 0));
}

TEST_F(GradProgress, AtEitherBoundTheBarIsEmpty)
{
  for (int pos : {0, 100}) {
    SCOPED_TRACE(pos);
    m_bar.SetPos(pos);
    m_bar.SetShowPercent(true);
    const QImage image = Grab();
    for (int x : {0, 100, 199})
      EXPECT_EQ(image.pixel(x, 10), ButtonFace()) << x;
  }
}

TEST_F(GradProgress, ShowsThePercentageOrTheText)
{
  m_bar.SetTextColour(TzRGB(0, 0, 0));
  m_bar.SetStartColour(TzRGB(255, 255, 255));
  m_bar.SetEndColour(TzRGB(255, 255, 255));
  m_bar.SetBkColour(TzRGB(255, 255, 255));
  m_bar.SetPos(37);
  const QImage blank = Grab();
  const auto darkPixels = [](const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
  };
  EXPECT_EQ(darkPixels(blank), 0);

  m_bar.SetShowPercent(true);
  EXPECT_EQ(m_bar.LabelText(), "37%");
  const QImage percent = Grab();
  EXPECT_GT(darkPixels(percent), 0);
  // Centred: as much text left of the middle as right of it, roughly.
  int left = 0;
  int right = 0;
  for (int y = 0; y < percent.height(); ++y)
    for (int x = 0; x < percent.width(); ++x)
      (x < 100 ? left : right) += qGray(percent.pixel(x, y)) < 128 ? 1 : 0;
  EXPECT_NEAR(left, right, (left + right) / 3);

  m_bar.SetShowPercent(false);
  m_bar.SetWindowText("P7501 v75.01");
  EXPECT_EQ(m_bar.LabelText(), "P7501 v75.01");
  EXPECT_GT(darkPixels(Grab()), darkPixels(percent));

  m_bar.SetShowPercent(true);
  m_bar.SetPos(1);
  EXPECT_EQ(m_bar.LabelText(), "1%");
  m_bar.SetPos(99);
  EXPECT_EQ(m_bar.LabelText(), "99%");
}

TEST_F(GradProgress, PositionCallsAnswerTheFormerPositionWithinTheRange)
{
  EXPECT_EQ(m_bar.SetPos(40), 0);
  EXPECT_EQ(m_bar.OffsetPos(2), 40);
  EXPECT_EQ(m_bar.GetPos(), 42);
  EXPECT_EQ(m_bar.OffsetPos(100), 42);
  EXPECT_EQ(m_bar.GetPos(), 100); // kept within the range
  EXPECT_EQ(m_bar.SetPos(-5), 100);
  EXPECT_EQ(m_bar.GetPos(), 0);
  EXPECT_EQ(m_bar.SetStep(5), 10);
  EXPECT_EQ(m_bar.StepIt(), 0);
  EXPECT_EQ(m_bar.GetPos(), 5);
  int lower = -1;
  int upper = -1;
  m_bar.GetRange(lower, upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 100);
}

TEST_F(GradProgress, SettingTheSameTextAgainDoesNotRepaint)
{
  m_bar.show();
  QApplication::processEvents();
  PaintCounter counter;
  m_bar.installEventFilter(&counter);
  m_bar.SetPos(50);
  QApplication::processEvents();
  counter.paints = 0;
  m_bar.SetWindowText("Loading");
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  m_bar.SetWindowText("Loading");
  QApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(m_bar.GetWindowText(), "Loading");
  m_bar.removeEventFilter(&counter);
}

TEST_F(GradProgress, NewBarsDrawTheirColoursAtRandom)
{
  // On a display of more than 256 colours, start and end colours are random;
  // otherwise plain red.
  CGradProgressCtrl other;
  if (!other.HasManyColours()) {
    EXPECT_EQ(other.GetStartColour(), TzRGB(255, 0, 0));
    EXPECT_EQ(other.GetEndColour(), TzRGB(255, 0, 0));
  }
  EXPECT_EQ(other.GetBkColour(), static_cast<COLORREF>(TzRGB(static_cast<BYTE>(qRed(ButtonFace())),
                                                              static_cast<BYTE>(qGreen(ButtonFace())),
                                                              static_cast<BYTE>(qBlue(ButtonFace())))));
  EXPECT_EQ(other.GetTextColour(), 0u);
  EXPECT_FALSE(other.GetShowPercent());
  EXPECT_EQ(other.GetPos(), 0);
}

TEST(Color, HueLightnessAndSaturationFollowTheRgbValues)
{
  struct Case {
    COLORREF colour;
    float hue;
    float saturation;
    float lightness;
  };
  const Case cases[] = {
    {TzRGB(255, 0, 0), 360, 1, 0.5f},  // red is 360, not 0
    {TzRGB(0, 255, 0), 120, 1, 0.5f},
    {TzRGB(0, 0, 255), 240, 1, 0.5f},
    {TzRGB(128, 128, 128), 0, 0, 256.0f / 510},
    {TzRGB(0, 0, 0), 0, 0, 0},
    {TzRGB(255, 255, 255), 0, 0, 1},
    {TzRGB(255, 128, 0), 30.117647f, 1, 0.5f},
    {TzRGB(64, 0, 64), 300, 1, 64.0f / 510},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.colour);
    CColor colour(c.colour);
    EXPECT_NEAR(colour.GetHue(), c.hue, 1e-3);
    EXPECT_NEAR(colour.GetSaturation(), c.saturation, 1e-5);
    EXPECT_NEAR(colour.GetLuminance(), c.lightness, 1e-5);
  }
  EXPECT_EQ(CColor().GetColour(), 0u);
}

TEST(Color, GradientStepsByIntegerDivision)
{
  QImage image(10, 4, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    CColor::DrawGradient(painter, QRect(0, 0, 10, 4), TzRGB(0, 100, 255), TzRGB(9, 0, 245), false);
  }
  // Column j: start + j * difference / width, truncated toward zero.
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 100, 255));
  EXPECT_EQ(image.pixel(3, 2), qRgb(2, 70, 252));
  EXPECT_EQ(image.pixel(9, 3), qRgb(8, 10, 246));
  {
    QPainter painter(&image);
    CColor::DrawGradient(painter, QRect(0, 0, 10, 4), TzRGB(0, 0, 0), TzRGB(4, 4, 4), true);
  }
  EXPECT_EQ(image.pixel(5, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(5, 3), qRgb(3, 3, 3));
}

TEST(Color, ColourCountIsTwoToTheScreenDepth)
{
  const std::int64_t count = CColor::GetColourCount();
  ASSERT_GT(count, 0);
  EXPECT_EQ(count & (count - 1), 0); // a power of two, 2^32 included
  EXPECT_EQ(CColor::IsColourMoreThan256(), count > 256);
}

// Calls the codec's progress pump as a loop does, at most as many times as
// its pacer lets calls pass between two looks at the clock, until the bar
// moves; the calls made.
int PumpUntilMoved(CDCUFile& codec, const CGradProgressCtrl& bar)
{
  constexpr int kMostCalls = 1 << 16;
  const int before = bar.GetPos();
  int calls = 0;
  while (calls < kMostCalls && bar.GetPos() == before) {
    codec.UpdateProgressBar();
    ++calls;
  }
  return calls;
}

TEST(CodecProgress, AdvancesByTheStepAtMostEveryHalfSecondAndStartsAgain)
{
  CDCUFile codec;
  codec.UpdateProgressBar(); // no bar: nothing to do
  auto bar = std::make_unique<CGradProgressCtrl>();
  codec.SetProgress(bar.get());
  codec.UpdateProgressBar(); // too soon after construction
  EXPECT_EQ(bar->GetPos(), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(510));
  PumpUntilMoved(codec, *bar);
  EXPECT_EQ(bar->GetPos(), 2);
  // However many calls come within the half second, the bar moves once.
  for (int i = 0; i < 200000; ++i)
    codec.UpdateProgressBar();
  EXPECT_EQ(bar->GetPos(), 2);

  bar->SetPos(100);
  std::this_thread::sleep_for(std::chrono::milliseconds(510));
  PumpUntilMoved(codec, *bar);
  EXPECT_EQ(bar->GetPos(), 2); // from the upper bound it starts again at the step

  // From another thread the advance is handed to the bar's own thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(510));
  std::thread([&codec] {
    for (int i = 0; i < (1 << 16); ++i)
      codec.UpdateProgressBar();
  }).join();
  EXPECT_EQ(bar->GetPos(), 2);
  QApplication::processEvents();
  EXPECT_EQ(bar->GetPos(), 4);

  // A bar that goes away is no longer touched.
  bar.reset();
  EXPECT_EQ(codec.GetProgress(), nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(510));
  codec.UpdateProgressBar();
}
