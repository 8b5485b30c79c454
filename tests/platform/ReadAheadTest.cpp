// Reading a device ahead of its taker: the chunks in order, the end and a
// failing read told once and then again, and a reader let go of early.
#include "platform/xml/ReadAhead.h"

#include <QBuffer>
#include <QByteArray>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// A buffer whose reads fail once failAt bytes have been read.
class FailingBuffer : public QBuffer {
public:
  explicit FailingBuffer(qint64 failAt) : m_failAt(failAt) {}

protected:
  qint64 readData(char* data, qint64 maxSize) override
  {
    if (m_given >= m_failAt)
      return -1;
    const qint64 got = QBuffer::readData(data, std::min(maxSize, m_failAt - m_given));
    m_given += std::max<qint64>(got, 0);
    return got;
  }

private:
  qint64 m_failAt;
  qint64 m_given = 0;
};

std::unique_ptr<QIODevice> Device(const QByteArray& bytes, qint64 failAt = -1)
{
  auto device = failAt < 0 ? std::make_unique<QBuffer>() : std::make_unique<FailingBuffer>(failAt);
  device->setData(bytes);
  device->open(QIODevice::ReadOnly);
  return device;
}

QByteArray Counting(int size)
{
  QByteArray bytes;
  for (int i = 0; i < size; ++i)
    bytes.append(static_cast<char>(i * 31 % 251));
  return bytes;
}

TEST(ReadAhead, ChunksComeInOrderThenTheEndOrTheFailureForGood)
{
  const struct {
    const char* name;
    int size;
    qint64 failAt; // -1: none
    long long last;
  } cases[] = {
    {"empty", 0, -1, 0},
    {"one short chunk", 5, -1, 0},
    {"whole chunks", 4 * 16, -1, 0},
    {"many chunks, the last short", 1000, -1, 0},
    {"failing at once", 100, 0, -1},
    {"failing after some chunks", 1000, 300, -1},
  };
  // Read on a thread of its own, or by the taker itself.
  for (const std::size_t ahead : {3, 0}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (ahead == 0 ? ", read by the taker" : ", read ahead"));
      const QByteArray bytes = Counting(c.size);
      ReadAhead reader(Device(bytes, c.failAt), 16, ahead);
      QByteArray taken;
      std::vector<char> chunk;
      long long got;
      while ((got = reader.Next(chunk)) > 0) {
        ASSERT_LE(got, 16);
        taken.append(chunk.data(), static_cast<qsizetype>(got));
      }
      EXPECT_EQ(got, c.last);
      EXPECT_EQ(reader.Next(chunk), c.last);
      EXPECT_EQ(taken, c.failAt < 0 ? bytes : bytes.left(static_cast<qsizetype>(c.failAt)));
    }
  }
}

TEST(ReadAhead, LettingGoBeforeTheEndStopsTheReading)
{
  for (const int taken : {0, 1, 5}) {
    SCOPED_TRACE(taken);
    ReadAhead reader(Device(Counting(100000)), 16, 2);
    std::vector<char> chunk;
    for (int i = 0; i < taken; ++i)
      ASSERT_EQ(reader.Next(chunk), 16);
  }
}

} // namespace
