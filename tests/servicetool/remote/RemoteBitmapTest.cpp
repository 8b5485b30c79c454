/*
 * Checks how bitmaps that arrive as a series of replies are collected and then drawn. A
 * BitmapTransfer takes a header and then numbered chunks, answering each with an outcome. Its
 * finished data can go to RemoteBitmapState, which places labels and receipts on images of fixed
 * size, or through monoImageFromBytes to displaypicture::render. The transfer tests drive the
 * first half with replies built by remotetest, the image tests the second half with single bits
 * set by hand. A row is 56 bytes throughout, which makes 448 pixels.
 */
#include "servicetool/remote/DisplayPicture.h"
#include "servicetool/remote/RemoteBitmap.h"
#include "servicetool/remote/RemoteBitmapState.h"
#include "tests/servicetool/remote/RemoteReplies.h"

#include <gtest/gtest.h>

namespace
{
using Outcome = BitmapTransfer::Outcome;

// Feeds every reply after the header as a chunk; the outcome of the last one.
Outcome rbFeed(BitmapTransfer& transfer, const QList<QByteArray>& replies)
{
  // The list must hold at least the header. With nothing after it, the header's own outcome is
  // returned; the outcomes of chunks before the last are dropped, so a test that cares about them
  // has to loop itself.
  Outcome outcome = transfer.Header(replies.first());
  for (qsizetype i = 1; i < replies.size(); ++i)
    outcome = transfer.Chunk(replies[i]);
  return outcome;
}

bool rbPixelIsBlack(const QImage& image, int x, int y)
{
  // pixel() returns the colour behind a pixel, not its index, so the same check serves one-bit
  // images and rendered pictures alike.
  return qGray(image.pixel(x, y)) < 128;
}
} // namespace

// The chunk counts follow from the sizes: a display of 64 rows is 3584 bytes, or 7 chunks of 512,
// and ends with a full chunk. Printed bitmaps come in chunks of 560 bytes, 10 rows each, and end
// with the first chunk that is shorter. So 1165 rows (65240 bytes) take 116 full chunks and a half
// one, and 2700 rows take 270 full chunks and an empty one.
TEST(RemoteBitmapTransfer, WholeTransfersCompleteWithTheirLastChunk)
{
  struct Case
  {
    const char* what;
    BitmapKind kind;
    int rows;
    qsizetype chunks; // after the header
    int chunkCount;   // display only
  };
  const Case cases[] = {
    {"small display: 7 chunks of 512", BitmapKind::Display, 64, 7, 7},
    {"large display: 14 chunks", BitmapKind::Display, 128, 14, 14},
    {"label of 100 rows ends with an empty chunk 011", BitmapKind::Label, 100, 11, 0},
    {"label of 31 rows ends with chunk 004 of 56 bytes", BitmapKind::Label, 31, 4, 0},
    {"label of 30 rows (3 × 560) needs an empty chunk 004", BitmapKind::Label, 30, 4, 0},
    {"tallest label", BitmapKind::Label, 1165, 117, 0},
    {"one-row receipt", BitmapKind::Receipt, 1, 1, 0},
    {"tallest receipt", BitmapKind::Receipt, 2700, 271, 0},
  };
  for (const Case& c : cases)
  {
    // A display transfer is built from the bytes alone, because its header carries no row count;
    // rows() has to come from the total, 3584 / 56 = 64.
    const QByteArray bits = remotetest::noisyBits(qsizetype(c.rows) * 56, quint32(c.rows));
    const QList<QByteArray> replies = c.kind == BitmapKind::Display ? remotetest::displayTransfer(bits)
                                      : c.kind == BitmapKind::Label ? remotetest::labelTransfer(bits, quint32(c.rows))
                                                                    : remotetest::receiptTransfer(bits, quint32(c.rows), true);
    // This checks the replies themselves before the transfer is judged by them, so a wrong split
    // shows up here and not as a wrong outcome below.
    ASSERT_EQ(replies.size() - 1, c.chunks) << c.what;
    BitmapTransfer transfer(c.kind);
    ASSERT_EQ(transfer.Header(replies.first()), Outcome::Pending) << c.what;
    if (c.kind == BitmapKind::Display)
    {
      EXPECT_EQ(transfer.chunkCount(), c.chunkCount) << c.what;
    }
    // The last reply is left out, since each earlier one must leave the transfer waiting. For the
    // label of 30 rows this includes chunk 003, after which all 1680 announced bytes are there but
    // the closing chunk is not.
    for (qsizetype i = 1; i + 1 < replies.size(); ++i)
      ASSERT_EQ(transfer.Chunk(replies[i]), Outcome::Pending) << c.what << " chunk " << i;
    EXPECT_EQ(transfer.Chunk(replies.last()), Outcome::Complete) << c.what;
    EXPECT_FALSE(transfer.active()) << c.what;
    EXPECT_EQ(transfer.rows(), c.rows) << c.what;
    EXPECT_EQ(transfer.data(), bits) << c.what;
    EXPECT_FALSE(transfer.padded()) << c.what;
  }
}

// Each case breaks one limit as far as possible on its own. 2800 bytes are 50 whole rows, and 96
// rows lie between the two display heights, so divisibility by 56 is not enough. The counts with
// the top bit set would turn negative if they were read as signed numbers.
TEST(RemoteBitmapTransfer, PeerSizesOutsideWhatTheViewsShowAreRefused)
{
  struct Case
  {
    const char* what;
    BitmapKind kind;
    QByteArray header;
  };
  // The zero byte is appended separately because a plain string literal would end at it when
  // turned into a QByteArray. Behind the verb come the byte total, the row count and one more
  // byte, so the header cut short lacks the last two.
  const QByteArray receiptVerb = ":RECEIPTBMP:000:" + QByteArray(1, '\0');
  using remotetest::be32;
  const Case cases[] = {
    {"display not 64 or 128 rows (2800 bytes)", BitmapKind::Display, remotetest::displayHeader(2800)},
    {"display of 96 whole rows", BitmapKind::Display, remotetest::displayHeader(96 * 56)},
    {"display larger than 128 rows", BitmapKind::Display, remotetest::displayHeader(256 * 56)},
    {"display of nothing", BitmapKind::Display, remotetest::displayHeader(0)},
    {"display count with its top bit set", BitmapKind::Display, remotetest::displayHeader(0x80000000u)},
    {"label taller than 1165 rows", BitmapKind::Label, remotetest::labelHeader(1166 * 56, 1166)},
    {"label total beyond the tallest label", BitmapKind::Label, remotetest::labelHeader(1165 * 56 + 1, 10)},
    {"label of no rows", BitmapKind::Label, remotetest::labelHeader(0, 0)},
    {"label rows with the top bit set", BitmapKind::Label, remotetest::labelHeader(56, 0x80000001u)},
    {"receipt taller than 2700 rows", BitmapKind::Receipt, receiptVerb + be32(2701 * 56) + be32(2701) + '\1'},
    {"receipt total beyond the roll", BitmapKind::Receipt, receiptVerb + be32(2700 * 56 + 1) + be32(1) + '\1'},
    {"receipt of no rows", BitmapKind::Receipt, receiptVerb + be32(56) + be32(0) + '\1'},
    {"header cut short", BitmapKind::Receipt, receiptVerb + be32(56)},
  };
  for (const Case& c : cases)
  {
    // The transfer is first given its header and two chunks, too few to finish any of the three
    // kinds, so the refusal below meets one that already holds bytes.
    BitmapTransfer transfer(c.kind);
    // A refused header also ends a transfer under way.
    ASSERT_EQ(rbFeed(transfer, c.kind == BitmapKind::Display ? remotetest::displayTransfer(QByteArray(3584, 'x')).mid(0, 3)
                              : c.kind == BitmapKind::Label ? remotetest::labelTransfer(QByteArray(5600, 'x'), 100).mid(0, 3)
                                                            : remotetest::receiptTransfer(QByteArray(5600, 'x'), 100, true).mid(0, 3)),
              Outcome::Pending);
    EXPECT_EQ(transfer.Header(c.header), Outcome::Refused) << c.what;
    EXPECT_FALSE(transfer.active()) << c.what;
    // The bytes of the two chunks taken before must be gone too, so nothing of the old bitmap can
    // be drawn after a refusal.
    EXPECT_TRUE(transfer.data().isEmpty()) << c.what;
    EXPECT_FALSE(transfer.refusal().isEmpty()) << c.what;
  }
}

// For printed bitmaps the byte total and the row count may disagree as long as each is within its
// limit. The total decides when the transfer ends, the row count how much is drawn: 1700 bytes are
// 3 × 560 + 20, while 30 rows need 1680 and 31 rows need 1736.
TEST(RemoteBitmapTransfer, PrintedTotalsOtherThanTheirRowsAreDrawnFromWhatCame)
{
  struct Case
  {
    const char* what;
    qsizetype total;
    int rows;
    qsizetype chunks; // after the header
  };
  const Case cases[] = {
    {"1700 bytes of 30 rows: chunk 004 carries 20 bytes, not drawn", 1700, 30, 4},
    {"1700 bytes of 31 rows: the rest of the last row white", 1700, 31, 4},
    {"100 rows announced, 10 rows' bytes sent", 560, 100, 2},
    {"10 rows announced, 100 rows' bytes sent", 5600, 10, 11},
  };
  for (const Case& c : cases)
  {
    const QByteArray bits = remotetest::noisyBits(c.total, quint32(c.total));
    const QList<QByteArray> replies = remotetest::labelTransfer(bits, quint32(c.rows));
    ASSERT_EQ(replies.size() - 1, c.chunks) << c.what;
    BitmapTransfer transfer(BitmapKind::Label);
    ASSERT_EQ(transfer.Header(replies.first()), Outcome::Pending) << c.what << ": " << transfer.refusal().toStdString();
    for (qsizetype i = 1; i + 1 < replies.size(); ++i)
      ASSERT_EQ(transfer.Chunk(replies[i]), Outcome::Pending) << c.what << " chunk " << i;
    ASSERT_EQ(transfer.Chunk(replies.last()), Outcome::Complete) << c.what;
    EXPECT_EQ(transfer.data(), bits) << c.what;
    EXPECT_FALSE(transfer.padded()) << c.what;

    RemoteBitmapState state;
    state.buildLabelBitmap(transfer.data(), transfer.rows());
    const QImage& label = state.labelBitmap();
    // A label stands on the bottom edge of the 1165-row image, so one of 30 rows starts at y 1135.
    const int top = 1165 - c.rows;
    for (int y = 0; y < c.rows; ++y)
      for (int x = 0; x < 448; ++x)
      {
        const qsizetype byte = qsizetype(y) * 56 + x / 8;
        // The size is compared first, so dotAt is not asked for a dot beyond the bytes that came;
        // such dots are expected white. With 1700 bytes and 31 rows, that starts at byte 20 of the
        // last row, x 160.
        const bool black = byte < bits.size() && remotetest::dotAt(bits, x, y);
        ASSERT_EQ(rbPixelIsBlack(label, x, top + y), black) << c.what << " at " << x << "," << y;
      }
  }

  // A receipt of 57 bytes for one row: turned whole, as it came, then one row drawn.
  BitmapTransfer receipt(BitmapKind::Receipt);
  QByteArray bits(57, '\0');
  bits[0] = '\x01';
  EXPECT_EQ(rbFeed(receipt, remotetest::receiptTransfer(bits, 1, false)), Outcome::Complete);
  // The transfer hands out all 57 bytes in the order they came. Turning them and cutting them to
  // one row is left to the drawing.
  EXPECT_EQ(receipt.data(), bits);
}

TEST(RemoteBitmapTransfer, ChunkSequenceAndInconsistentData)
{
  // 30 rows fill three chunks exactly, so replies holds the header at 0, full chunks at 1 to 3 and
  // the empty closing chunk at 4.
  const QByteArray bits = remotetest::noisyBits(30 * 56, 7);
  const QList<QByteArray> replies = remotetest::labelTransfer(bits, 30);

  BitmapTransfer withoutHeader(BitmapKind::Label);
  EXPECT_EQ(withoutHeader.Chunk(replies[1]), Outcome::Ignored) << "a chunk without a header";

  BitmapTransfer outOfOrder(BitmapKind::Label);
  outOfOrder.Header(replies[0]);
  EXPECT_EQ(outOfOrder.Chunk(replies[1]), Outcome::Pending);
  // An ignored chunk changes nothing: its bytes are not kept and the expected number stays at 002,
  // which is why the same chunk 003 is accepted two steps later.
  EXPECT_EQ(outOfOrder.Chunk(replies[3]), Outcome::Ignored) << "003 while 002 is expected";
  EXPECT_EQ(outOfOrder.Chunk(replies[2]), Outcome::Pending) << "002 still taken";
  EXPECT_EQ(outOfOrder.Chunk(replies[3]), Outcome::Pending);
  EXPECT_EQ(outOfOrder.Chunk(replies[4]), Outcome::Complete);
  EXPECT_EQ(outOfOrder.data(), bits);

  BitmapTransfer badNumber(BitmapKind::Label);
  badNumber.Header(replies[0]);
  // The damage is done to a copy, because replies[1] is needed intact further down. An unreadable
  // number is ignored like a wrong one and does not refuse the transfer.
  QByteArray garbled = replies[1];
  garbled[12] = 'x';
  EXPECT_EQ(badNumber.Chunk(garbled), Outcome::Ignored);

  BitmapTransfer abandoned(BitmapKind::Label);
  abandoned.Header(replies[0]);
  abandoned.Chunk(replies[1]);
  abandoned.Abandon();
  EXPECT_EQ(abandoned.Chunk(replies[2]), Outcome::Ignored) << "a tab change abandons the transfer";

  // More bytes than announced can never make a bitmap: refused, not collected on.
  BitmapTransfer overlong(BitmapKind::Label);
  // The header announces 56 bytes and the first chunk brings 560. The limit is the announced byte
  // total; more bytes than the rows need are accepted, as the label of 10 rows with 5600 bytes
  // shows.
  overlong.Header(remotetest::labelHeader(56, 1));
  EXPECT_EQ(overlong.Chunk(replies[1]), Outcome::Refused);
  EXPECT_FALSE(overlong.active());
}

TEST(RemoteBitmapTransfer, ShortLastChunkIsPaddedWithBlankBytes)
{
  const QByteArray bits = remotetest::noisyBits(64 * 56, 3);
  QList<QByteArray> replies = remotetest::displayTransfer(bits);
  // The seventh chunk shrinks from 512 to 412 bytes. It is still the last one by number, so the
  // transfer completes with 3484 bytes received and fills the missing 100 with zeros, which draw
  // as white.
  replies.last().chop(100); // the line went quiet in the middle of the last chunk
  BitmapTransfer transfer(BitmapKind::Display);
  EXPECT_EQ(rbFeed(transfer, replies), Outcome::Complete);
  EXPECT_TRUE(transfer.padded());
  EXPECT_EQ(transfer.receivedBytes(), 3584 - 100);
  ASSERT_EQ(transfer.data().size(), 3584);
  EXPECT_EQ(transfer.data().left(3484), bits.left(3484));
  EXPECT_EQ(transfer.data().mid(3484), QByteArray(100, '\0'));
}

TEST(RemoteBitmapImages, BitOrderTurningAndPadding)
{
  // The table maps a byte to the one with its bits in opposite order, for example 11111110 (254)
  // to 01111111 (127).
  const std::array<uchar, 256> reverse = remotebitmap::makeBitReverseTable();
  EXPECT_EQ(reverse[1], 128);
  EXPECT_EQ(reverse[254], 127);
  EXPECT_EQ(reverse[0x0f], 0xf0);

  // A receipt row that comes turned: its first byte 1 ends up as the last byte 128.
  QByteArray row(56, '\0');
  row[0] = 1;
  QByteArray expected(56, '\0');
  expected[55] = char(128);
  // Turning by 180 degrees reverses the order of the bytes and also the bits within each, hence
  // both the move from byte 0 to byte 55 and the change from 1 to 128.
  EXPECT_EQ(remotebitmap::turnedReceiptBytes(row, reverse), expected);

  // The most significant bit is the leftmost pixel; a 1 bit is black.
  QByteArray bits(2 * 56, '\0');
  bits[0] = char(0x80);
  bits[56 + 55] = 0x01;
  // Three rows are asked for with bytes for only two, so the image must not read past the array
  // for row 2.
  const QImage image = remotebitmap::monoImageFromBytes(bits, 3);
  ASSERT_EQ(image.size(), QSize(448, 3));
  EXPECT_TRUE(rbPixelIsBlack(image, 0, 0));
  EXPECT_FALSE(rbPixelIsBlack(image, 1, 0));
  EXPECT_TRUE(rbPixelIsBlack(image, 447, 1));
  for (int x = 0; x < 448; ++x)
    ASSERT_FALSE(rbPixelIsBlack(image, x, 2)) << "missing bytes are blank, x " << x;

  // 2800 / 512 is about 5.47 and rounds down as usual. Only exact halves are special: they go to
  // the even neighbour, so 2.5 gives 2 while 3.5 gives 4.
  EXPECT_EQ(remotebitmap::roundHalfEven(2800.0 / 512), 5);
  EXPECT_EQ(remotebitmap::roundHalfEven(2.5), 2);
  EXPECT_EQ(remotebitmap::roundHalfEven(3.5), 4);
}

TEST(RemoteBitmapImages, LabelSitsAtTheBottomAndReceiptsRollUp)
{
  RemoteBitmapState state;
  QByteArray label(300 * 56, '\0');
  label[0] = char(0x80);            // top-left dot
  label[299 * 56 + 55] = 0x01;      // bottom-right dot
  // 300 rows on an image of 1165 start at y 865, so y 864 is the last row left blank above the
  // label.
  state.buildLabelBitmap(label, 300);
  ASSERT_EQ(state.labelBitmap().size(), QSize(448, 1165));
  EXPECT_TRUE(rbPixelIsBlack(state.labelBitmap(), 0, 865));
  EXPECT_FALSE(rbPixelIsBlack(state.labelBitmap(), 0, 864));
  EXPECT_TRUE(rbPixelIsBlack(state.labelBitmap(), 447, 1164));

  // Two receipts of 40 and 60 rows, each all black: the second at the bottom, the first above it.
  state.buildReceiptBitmap(QByteArray(40 * 56, char(0xff)), 40, true);
  // This pushes the first receipt up by 60 rows: it now covers y 2600 to 2639, and the new one
  // 2640 to 2699.
  state.buildReceiptBitmap(QByteArray(60 * 56, char(0x0f)), 60, true);
  const QImage& roll = state.receiptRoll();
  ASSERT_EQ(roll.size(), QSize(448, 2700));
  EXPECT_FALSE(rbPixelIsBlack(roll, 0, 2599));
  EXPECT_TRUE(rbPixelIsBlack(roll, 0, 2600));
  EXPECT_TRUE(rbPixelIsBlack(roll, 0, 2639));
  EXPECT_FALSE(rbPixelIsBlack(roll, 0, 2640)) << "0x0f: the left four pixels blank";
  EXPECT_TRUE(rbPixelIsBlack(roll, 4, 2699));

  // A turned one-row receipt whose first byte is 1: the dot lands bottom right.
  QByteArray turned(56, '\0');
  turned[0] = 1;
  state.buildReceiptBitmap(turned, 1, false);
  // Its byte 1 (pixel 7) turned by 180 degrees is pixel 447 - 7.
  EXPECT_TRUE(rbPixelIsBlack(state.receiptRoll(), 440, 2699));
  EXPECT_FALSE(rbPixelIsBlack(state.receiptRoll(), 7, 2699));
  EXPECT_FALSE(rbPixelIsBlack(state.receiptRoll(), 447, 2699));
  EXPECT_TRUE(rbPixelIsBlack(state.receiptRoll(), 4, 2698)) << "the 60-row receipt moved up one row";
}

// A bitmap of 64 rows shows x 128 to 319 at double size, 192 × 2 = 384 wide. One of 128 rows shows
// x 64 to 383 pixel for pixel, 320 wide. Both pictures end up 128 high.
TEST(RemoteDisplayPicture, PanelsShowTheirPartOfTheBitmap)
{
  // One dot at the corners of each panel's area.
  QByteArray small(64 * 56, '\0');
  small[128 / 8] = char(0x80);            // x 128, y 0
  small[63 * 56 + 319 / 8] = 0x01;        // x 319, y 63
  const QImage smallPicture = displaypicture::render(remotebitmap::monoImageFromBytes(small, 64));
  ASSERT_EQ(smallPicture.size(), QSize(384, 128));
  EXPECT_TRUE(rbPixelIsBlack(smallPicture, 0, 0));
  EXPECT_TRUE(rbPixelIsBlack(smallPicture, 1, 1)) << "doubled";
  // Picture pixel 2 is the first one of source column 129, so the dot covers exactly two pixels
  // across.
  EXPECT_FALSE(rbPixelIsBlack(smallPicture, 2, 0));
  EXPECT_TRUE(rbPixelIsBlack(smallPicture, 383, 127));

  QByteArray large(128 * 56, '\0');
  large[64 / 8] = char(0x80);             // x 64, y 0
  large[127 * 56 + 383 / 8] = 0x01;       // x 383, y 127
  const QImage largePicture = displaypicture::render(remotebitmap::monoImageFromBytes(large, 128));
  ASSERT_EQ(largePicture.size(), QSize(320, 128));
  EXPECT_TRUE(rbPixelIsBlack(largePicture, 0, 0));
  EXPECT_FALSE(rbPixelIsBlack(largePicture, 1, 1));
  EXPECT_TRUE(rbPixelIsBlack(largePicture, 319, 127));

  int row = -1;
  int column = -1;
  // A touch cell is 40 pixels wide and 16 high in an 8 by 8 grid over the picture: 45 / 40 gives
  // column 1 and 20 / 16 gives row 1, cell 9.
  EXPECT_TRUE(displaypicture::touchedCell(45, 20, row, column));
  EXPECT_EQ(row * 8 + column, 9);
  EXPECT_TRUE(displaypicture::touchedCell(319, 127, row, column));
  EXPECT_EQ(row * 8 + column, 63);
  EXPECT_FALSE(displaypicture::touchedCell(320, 0, row, column)) << "the small panel's extra columns";
  EXPECT_FALSE(displaypicture::touchedCell(0, 128, row, column));
  EXPECT_FALSE(displaypicture::touchedCell(-1, 5, row, column));
}
