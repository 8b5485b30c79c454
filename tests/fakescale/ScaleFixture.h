// A simulated scale listening on 127.0.0.1 and one raw client connected to it.
#pragma once

#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/RawHostClient.h"

#include <gtest/gtest.h>

namespace fakescale::test {

class ScaleFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(scale.StartHostProtocol());
    ASSERT_TRUE(client.Connect(scale.Address(), scale.HostProtocolPort()));
  }

  // Bytes that differ from position to position, so a misplaced slice shows.
  static QByteArray Pattern(int size, int seed = 0)
  {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
      bytes[i] = char((i * 7 + seed) % 251);
    return bytes;
  }

  static Request Make(char action, QByteArray body = {}, quint8 block = 1, quint8 count = 1)
  {
    Request r;
    r.action = action;
    r.body = std::move(body);
    r.block = block;
    r.count = count;
    return r;
  }

  FakeScale scale;
  RawHostClient client;
};

}  // namespace fakescale::test
