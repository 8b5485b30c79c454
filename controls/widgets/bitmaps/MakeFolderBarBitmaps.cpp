// Build-time tool: draws the folder bar's image strip, one 32 x 32 picture
// per image index the editors' pages use, and writes it twice:
//   18.png    full colour, smooth edges (alpha), for screens of more than 256 colours;
//   1064.png  16 colours, hard edges, for the rest.
// Cells are filled with the mask colour RGB(0, 128, 128), which no picture uses.
// Usage: tz_make_folder_bar_bitmaps <output folder>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QSaveFile>
#include <QString>
#include <QTransform>
#include <QVector>

#include <cstdio>
#include <functional>

namespace {

constexpr int kCell = 32;
// Opaque, as 0xAARRGGBB. A picture that used this colour would get holes wherever a reader keys
// the mask out.
constexpr QRgb kMask = 0xFF008080;

// A colour and its stand-in among the 16 standard colours.
struct Ink {
  QRgb full;
  // Must be one of the sixteen entries of the table in DrawStrip and not the mask colour. Several
  // inks share one value, such as kGrey and kSteel, so shapes that differ only by these merge in
  // the 16-colour strip.
  QRgb vga;
};

constexpr Ink kBlack{0xFF000000, 0xFF000000};
constexpr Ink kOutline{0xFF3C3C46, 0xFF000000};
constexpr Ink kWhite{0xFFFFFFFF, 0xFFFFFFFF};
constexpr Ink kPaper{0xFFF4F6FA, 0xFFFFFFFF};
constexpr Ink kCard{0xFFFFF8E1, 0xFFFFFFFF};
constexpr Ink kSilver{0xFFC8CCD4, 0xFFC0C0C0};
constexpr Ink kGrey{0xFF8A909A, 0xFF808080};
constexpr Ink kSteel{0xFF5A6A80, 0xFF808080};
constexpr Ink kRed{0xFFD83030, 0xFFFF0000};
constexpr Ink kDarkRed{0xFF9A1E1E, 0xFF800000};
constexpr Ink kGreen{0xFF3C9A3C, 0xFF008000};
constexpr Ink kLeaf{0xFF6CC04A, 0xFF00FF00};
constexpr Ink kBlue{0xFF2F6FD0, 0xFF0000FF};
constexpr Ink kNavy{0xFF1C3C82, 0xFF000080};
constexpr Ink kSky{0xFFA8D4F4, 0xFF00FFFF};
constexpr Ink kYellow{0xFFF8D030, 0xFFFFFF00};
constexpr Ink kGold{0xFFB88A18, 0xFF808000};
constexpr Ink kBrown{0xFF8A5A2A, 0xFF800000};
constexpr Ink kLcd{0xFFB4D88C, 0xFF00FF00};
constexpr Ink kLcdText{0xFF2A4A1A, 0xFF008000};

// The drawing kit of the pictures. It borrows the painter and picks the full or the 16-colour half
// of each ink, so one drawing function serves both strips. Coordinates run from 0 to 31 within the
// cell; DrawStrip moves the origin.
class Art {
public:
  Art(QPainter& painter, bool vga) : m_p(painter), m_vga(vga) {}
  QPainter& P() { return m_p; }
  QColor C(const Ink& ink) const { return QColor::fromRgb(m_vga ? ink.vga : ink.full); }
  bool Smooth() const { return !m_vga; }

  void Pen(const Ink& ink, qreal width = 1.0)
  {
    // The pen stays set on the painter until the next Pen, NoPen, Line or Shape, so a picture that
    // draws directly must first choose its own.
    m_p.setPen(QPen(C(ink), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  }
  void NoPen() { m_p.setPen(Qt::NoPen); }
  void Brush(const Ink& ink) { m_p.setBrush(C(ink)); }
  void NoBrush() { m_p.setBrush(Qt::NoBrush); }

  // Pixels x0..x1, y0..y1 filled, with a one-pixel outline on their border.
  void Box(int x0, int y0, int x1, int y1, const Ink& fill, const Ink& line)
  {
    // The whole box is filled in the line colour and the inside is laid over it. Box(3, 6, 28, 28)
    // covers 26 by 23 pixels and leaves 24 by 21 for the fill. Pen and brush are not touched.
    m_p.fillRect(QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), C(line));
    m_p.fillRect(QRect(x0 + 1, y0 + 1, x1 - x0 - 1, y1 - y0 - 1), C(fill));
  }
  void Fill(int x0, int y0, int x1, int y1, const Ink& ink)
  {
    // Both corners are included, so Fill(5, 8, 5, 24) is a bar one pixel wide and 17 high.
    m_p.fillRect(QRect(x0, y0, x1 - x0 + 1, y1 - y0 + 1), C(ink));
  }
  void Line(qreal x0, qreal y0, qreal x1, qreal y1, const Ink& ink, qreal width)
  {
    Pen(ink, width);
    m_p.drawLine(QPointF(x0, y0), QPointF(x1, y1));
  }
  void Shape(const QPainterPath& path, const Ink& fill, const Ink& line, qreal width = 1.0)
  {
    // The fill brush and the line pen remain set afterwards. Outlines drawn next need NoBrush, and
    // plain spots need NoPen.
    Brush(fill);
    Pen(line, width);
    m_p.drawPath(path);
  }

private:
  QPainter& m_p;
  bool m_vga;
};

// 0: the PLU list, a sheet with bulleted rows.
void DrawList(Art& a)
{
  QPainterPath sheet;
  // A one-pixel pen centred on 5.5 covers exactly the column from 5 to 6. Whole coordinates would
  // spread the smooth line over two columns.
  sheet.moveTo(5.5, 2.5);
  sheet.lineTo(21.5, 2.5);
  sheet.lineTo(26.5, 7.5);
  sheet.lineTo(26.5, 29.5);
  sheet.lineTo(5.5, 29.5);
  sheet.closeSubpath();
  a.Shape(sheet, kPaper, kOutline);
  QPainterPath corner;
  // The path stays open: filling closes it, but no line is drawn along the slanted edge, which the
  // sheet has already outlined.
  corner.moveTo(21.5, 2.5);
  corner.lineTo(21.5, 7.5);
  corner.lineTo(26.5, 7.5);
  a.Shape(corner, kSilver, kOutline);
  for (int row = 0; row < 5; ++row) {
    // The rows start at 10, 14, 18, 22 and 26; the last bullet ends at 28, above the sheet's lower
    // edge. Odd rows get a shorter line.
    const int y = 10 + row * 4;
    a.Fill(8, y, 10, y + 2, kBlue);
    a.Fill(13, y + 1, row % 2 ? 20 : 23, y + 1, kGrey);
  }
}

// 1: dates, a calendar sheet with rings and one day marked.
void DrawCalendar(Art& a)
{
  a.Box(3, 6, 28, 28, kWhite, kOutline);
  a.Fill(4, 7, 27, 12, kRed);
  // The rings reach from above the sheet into the red band, so they are drawn after both.
  for (int x : {9, 21}) {
    a.Fill(x, 3, x + 2, 9, kOutline);
    a.Fill(x + 1, 4, x + 1, 8, kSilver);
  }
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 4; ++col) {
      const int x = 6 + col * 6;
      const int y = 15 + row * 4;
      // The marked day is the third in the second row: x = 6 + 2 * 6 = 18 and y = 15 + 4 = 19. The
      // last column ends at x = 27, just inside the border.
      a.Fill(x, y, x + 3, y + 2, row == 1 && col == 2 ? kRed : kGrey);
    }
  }
}

// 2: traceability, two links of a chain.
void DrawChain(Art& a)
{
  QPainter& p = a.P();
  // The rotation is undone by the restore at the end; the links are laid out along the x axis
  // around the cell's centre.
  p.save();
  p.translate(16, 16);
  p.rotate(-45);
  a.NoBrush();
  // Each link is 16 long, so they span -14.5 to 1.5 and -1.5 to 14.5 and overlap by 3. The second
  // lies on top.
  for (qreal x : {-14.5, -1.5}) {
    const QRectF link(x, -4.5, 16, 9);
    // The same path is stroked twice: the narrow silver line on the wide dark one leaves a rim of
    // (4.5 - 2) / 2 = 1.25 on either side.
    a.Pen(kOutline, 4.5);
    p.drawRoundedRect(link, 4.5, 4.5);
    a.Pen(kSilver, 2);
    p.drawRoundedRect(link, 4.5, 4.5);
  }
  p.restore();
}

// 3: barcodes, bars of different widths on a label with digits below.
void DrawBarcode(Art& a)
{
  a.Box(2, 5, 29, 27, kWhite, kOutline);
  // Bars and gaps by turns. The count is odd, so the row starts and ends with a bar. The widths
  // add up to 21, which takes x from 5 to 26, inside the label's border at 29; keep both in mind
  // when changing them.
  const int widths[] = {2, 1, 1, 3, 1, 2, 2, 1, 1, 1, 3, 1, 2};
  int x = 5;
  bool bar = true;
  for (int width : widths) {
    if (bar)
      a.Fill(x, 8, x + width - 1, 21, kBlack);
    x += width;
    bar = !bar;
  }
  // The first and last columns of the code run longer than the other bars. After the loop x is one
  // past the last bar, hence x - 1 = 25.
  a.Fill(5, 8, 5, 24, kBlack);
  a.Fill(x - 1, 8, x - 1, 24, kBlack);
  for (int digit = 0; digit < 5; ++digit)
    a.Fill(8 + digit * 4, 23, 9 + digit * 4, 24, kGrey);
}

// 4: the display text, lines on a display.
void DrawDisplay(Art& a)
{
  QPainterPath frame;
  frame.addRoundedRect(QRectF(2.5, 6.5, 27, 19), 3, 3);
  a.Shape(frame, kSteel, kOutline);
  a.Box(5, 9, 26, 22, kLcd, kOutline);
  // Five blocks of three pixels with one between them; the last covers 23 to 25, the final columns
  // inside the box's border at 26.
  for (int col = 0; col < 5; ++col)
    a.Fill(7 + col * 4, 12, 9 + col * 4, 15, kLcdText);
  for (int col = 0; col < 3; ++col)
    a.Fill(7 + col * 4, 18, 9 + col * 4, 19, kLcdText);
  a.Fill(12, 26, 19, 27, kOutline);
  a.Fill(9, 28, 22, 29, kOutline);
}

// 5: promotions, a price tag with a per-cent sign.
void DrawTag(Art& a)
{
  QPainter& p = a.P();
  p.save();
  p.translate(16, 16);
  // The tag is drawn level around the origin and turned as a whole, the per-cent sign with it.
  p.rotate(-35);
  QPainterPath tag;
  tag.moveTo(-13, 0);
  tag.lineTo(-6, -8);
  tag.lineTo(13, -8);
  tag.lineTo(13, 8);
  tag.lineTo(-6, 8);
  tag.closeSubpath();
  QPainterPath hole;
  hole.addEllipse(QPointF(-6.5, 0), 2, 2);
  // The hole is cut out of the shape rather than painted on it, so the cell's background shows
  // through and is keyed out with the rest.
  a.Shape(tag.subtracted(hole), kYellow, kOutline);
  a.NoBrush();
  a.Pen(kRed, 1.8);
  p.drawEllipse(QPointF(1.5, -3.5), 2, 2);
  p.drawEllipse(QPointF(8.5, 3.5), 2, 2);
  a.Line(9, -5, 1, 5, kRed, 1.8);
  p.restore();
}

// 6: nutrition, an apple.
void DrawApple(Art& a)
{
  QPainterPath apple;
  // The outline runs clockwise from the dip at the top and mirrors itself about x = 16: each point
  // (x, y) on the right has (32 - x, y) on the left, such as (28, 19) and (4, 19). Move both when
  // changing one.
  apple.moveTo(16, 10);
  apple.cubicTo(22, 5, 30, 9, 28, 19);
  apple.cubicTo(27, 25, 23, 30, 19, 29);
  apple.cubicTo(17.5, 28.5, 14.5, 28.5, 13, 29);
  apple.cubicTo(9, 30, 5, 25, 4, 19);
  apple.cubicTo(2, 9, 10, 5, 16, 10);
  apple.closeSubpath();
  a.Shape(apple, kRed, kDarkRed, 1.2);
  // Without this the highlight would get the dark red outline that Shape left set.
  a.NoPen();
  a.Brush(kWhite);
  a.P().drawEllipse(QPointF(9.5, 15), 1.6, 2.6);
  a.Line(16, 10, 17.5, 3.5, kBrown, 2);
  QPainterPath leaf;
  leaf.moveTo(18, 6);
  leaf.cubicTo(20, 1, 25, 1, 27, 3);
  leaf.cubicTo(24, 7, 21, 7, 18, 6);
  a.Shape(leaf, kLeaf, kGreen);
}

// 7: a weighing scale (no page uses this index yet).
void DrawScale(Art& a)
{
  a.Fill(6, 6, 25, 7, kOutline);
  a.Fill(14, 8, 17, 14, kOutline);
  QPainterPath body;
  body.moveTo(4.5, 28.5);
  body.lineTo(7.5, 14.5);
  body.lineTo(24.5, 14.5);
  body.lineTo(27.5, 28.5);
  body.closeSubpath();
  // Drawn after the post, so the body's top edge covers the post's lower end.
  a.Shape(body, kSilver, kOutline);
  a.Box(10, 17, 21, 22, kLcd, kOutline);
  a.Fill(12, 19, 19, 20, kLcdText);
  a.Fill(10, 25, 12, 26, kRed);
  a.Fill(19, 25, 21, 26, kGreen);
}

// 8: texts, the letters "Aa".
void DrawLetters(Art& a)
{
  QPainter& p = a.P();
  // The letters are strokes, not text: drawing text needs Qt's fonts and with them a
  // QGuiApplication, which main does not make. The brush is off so that the bowl of the small
  // letter stays open.
  a.NoBrush();
  a.Pen(kNavy, 3);
  p.drawPolyline(QPolygonF({QPointF(3.5, 27.5), QPointF(10.5, 5.5), QPointF(17.5, 27.5)}));
  p.drawLine(QPointF(6.5, 20), QPointF(14.5, 20));
  p.drawEllipse(QPointF(23, 23), 4, 4.5);
  p.drawLine(QPointF(27.5, 16.5), QPointF(27.5, 27.5));
}

// 9: the record, a card with a title and entry fields.
void DrawRecord(Art& a)
{
  a.Box(2, 4, 29, 28, kCard, kOutline);
  a.Fill(3, 5, 28, 9, kBlue);
  a.Fill(5, 7, 14, 7, kWhite);
  for (int row = 0; row < 3; ++row) {
    // The rows start at 12, 17 and 22; the last field ends at 25, inside the card's border at 28.
    const int y = 12 + row * 5;
    a.Fill(5, y + 1, 10, y + 2, kGrey);
    a.Box(13, y, 26, y + 3, kWhite, kSteel);
  }
}

// 10: logos, a framed picture of hills under the sun.
void DrawPicture(Art& a)
{
  a.Box(2, 4, 29, 27, kGold, kOutline);
  a.Box(5, 7, 26, 24, kSky, kBrown);
  a.NoPen();
  a.Brush(kYellow);
  // The sun comes before the hills, so that a hill moved into it would stand in front.
  a.P().drawEllipse(QPointF(20.5, 12.5), 2.5, 2.5);
  QPainterPath hills;
  hills.moveTo(6, 24);
  hills.lineTo(6, 20);
  hills.lineTo(12, 13);
  hills.lineTo(17, 19);
  hills.lineTo(20, 16);
  hills.lineTo(26, 22);
  hills.lineTo(26, 24);
  hills.closeSubpath();
  // Outlined in its own colour, so the hills have no dark edge against the sky.
  a.Shape(hills, kGreen, kGreen);
}

// 11: e-mail, an envelope.
void DrawEnvelope(Art& a)
{
  a.Box(2, 7, 29, 25, kWhite, kOutline);
  QPainter& p = a.P();
  a.NoBrush();
  a.Pen(kOutline, 1);
  p.drawPolyline(QPolygonF({QPointF(2.5, 7.5), QPointF(16, 18), QPointF(29.5, 7.5)}));
  p.drawLine(QPointF(2.5, 25.5), QPointF(12.5, 15.5));
  p.drawLine(QPointF(29.5, 25.5), QPointF(19.5, 15.5));
  // Drawn last because the flap's right-hand line runs through these pixels.
  a.Fill(23, 10, 26, 13, kRed);
}

// 12: alerts, a ringing bell.
void DrawBell(Art& a)
{
  QPainterPath bell;
  // The bell mirrors itself about x = 16, like the apple.
  bell.moveTo(16, 4);
  bell.cubicTo(23, 4, 23, 11, 23, 16);
  bell.cubicTo(23, 20, 25, 22, 27, 24);
  bell.lineTo(5, 24);
  bell.cubicTo(7, 22, 9, 20, 9, 16);
  bell.cubicTo(9, 11, 9, 4, 16, 4);
  bell.closeSubpath();
  a.Shape(bell, kYellow, kGold, 1.2);
  a.NoPen();
  a.Brush(kGold);
  a.P().drawEllipse(QPointF(16, 27), 2.5, 2.5);
  a.Fill(15, 2, 16, 3, kGold);
  a.NoBrush();
  a.Pen(kRed, 1.5);
  // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock. This arc runs from
  // 100 to 180 degrees, the upper left; the next one from 0 to 80, the upper right.
  a.P().drawArc(QRectF(1.5, 4, 6, 12), 100 * 16, 80 * 16);
  a.P().drawArc(QRectF(24.5, 4, 6, 12), 0, 80 * 16);
}

// By image index.
const std::function<void(Art&)> kPictures[] = {
  DrawList,   DrawCalendar, DrawChain,  DrawBarcode, DrawDisplay, DrawTag,      DrawApple,
  DrawScale,  DrawLetters,  DrawRecord, DrawPicture, DrawEnvelope, DrawBell,
};
// Sets the strip's width: 13 pictures make 13 * 32 = 416 pixels. A picture's place in the table is
// its image index, so inserting one in the middle renumbers those after it.
constexpr int kCount = static_cast<int>(sizeof(kPictures) / sizeof(kPictures[0]));

QImage DrawStrip(bool vga)
{
  QImage strip(kCell * kCount, kCell, vga ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  // The smooth strip starts transparent, so that edge pixels mix into alpha and not into the mask
  // colour. The 16-colour strip has no mixed edges and can start with the mask itself.
  strip.fill(vga ? QColor::fromRgb(kMask) : QColor(Qt::transparent));
  QPainter painter(&strip);
  painter.setRenderHint(QPainter::Antialiasing, !vga);
  for (int index = 0; index < kCount; ++index) {
    // Picture 3 is clipped to x 96 to 127 and then has its origin moved to 96. The clip is set
    // first because it is given in strip coordinates. The restore drops both, along with any pen
    // and brush the picture left behind.
    painter.save();
    painter.setClipRect(index * kCell, 0, kCell, kCell);
    painter.translate(index * kCell, 0);
    Art art(painter, vga);
    kPictures[index](art);
    painter.restore();
  }
  // The painter must let go of the strip before it is converted.
  painter.end();
  if (vga) {
    // Holds the mask colour and each ink's vga value exactly, so the conversion finds every
    // pixel's own colour instead of a near one.
    const QVector<QRgb> standard = {0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
                                    0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
                                    0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    // With dithering off a flat area stays one colour, and the mask in particular stays unbroken.
    return strip.convertToFormat(QImage::Format_Indexed8, standard, Qt::ThresholdDither | Qt::AvoidDither);
  }
  // Untouched pixels carry the mask colour, so a reader that only keys the
  // mask out still sees the pictures alone.
  QImage out = strip.convertToFormat(QImage::Format_ARGB32);
  // Only fully transparent pixels are replaced, and they become opaque. Edge pixels with partial
  // alpha keep it, so the file carries both alpha and mask.
  for (int y = 0; y < out.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < out.width(); ++x)
      if (qAlpha(line[x]) == 0)
        line[x] = kMask;
  }
  return out;
}

// Written to a temporary file and renamed, so a failed run leaves no half file.
bool Save(const QImage& image, const QString& path)
{
  QSaveFile file(path);
  // The steps run in order and stop at the first failure. Without the commit, a file already at
  // path stays untouched.
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    std::fprintf(stderr, "%s: cannot write\n", qPrintable(path));
    return false;
  }
  return true;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const QDir folder(QString::fromLocal8Bit(argv[1]));
  // mkpath also makes missing parent folders.
  if (!folder.exists() && !QDir().mkpath(folder.path())) {
    std::fprintf(stderr, "%s: cannot create\n", argv[1]);
    return 1;
  }
  // If the first strip cannot be written the second is not tried; if the second fails, the first
  // stays in the folder.
  const bool saved = Save(DrawStrip(false), folder.filePath(QStringLiteral("18.png"))) &&
                     Save(DrawStrip(true), folder.filePath(QStringLiteral("1064.png")));
  return saved ? 0 : 1;
}
