// The echo means as test parameters. A means this machine refuses is skipped,
// unless TZ_TEST_REQUIRE_ICMP_METHOD names it: the run in a network namespace
// of its own, which allows ICMP datagram sockets, sets it so that the
// datagram path cannot pass by being skipped.
#pragma once
#include "core/netdiag/IcmpEcho.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

namespace tztest {

inline const char* IcmpMethodName(IcmpMethod method)
{
  switch (method) {
  case IcmpMethod::Auto:
    return "Auto";
  case IcmpMethod::DatagramSocket:
    return "DatagramSocket";
  case IcmpMethod::RawSocket:
    return "RawSocket";
  case IcmpMethod::SystemPing:
    return "SystemPing";
  }
  return "?";
}

inline auto AllIcmpMethods()
{
  return ::testing::Values(IcmpMethod::Auto, IcmpMethod::DatagramSocket, IcmpMethod::RawSocket,
                           IcmpMethod::SystemPing);
}

inline std::string IcmpMethodParamName(const ::testing::TestParamInfo<IcmpMethod>& info)
{
  return IcmpMethodName(info.param);
}

inline bool IcmpMethodRequired(IcmpMethod method)
{
  const char* required = std::getenv("TZ_TEST_REQUIRE_ICMP_METHOD");
  return required && std::strcmp(required, IcmpMethodName(method)) == 0;
}

} // namespace tztest

// Test names and listings show the means by name.
inline void PrintTo(IcmpMethod method, std::ostream* out)
{
  *out << tztest::IcmpMethodName(method);
}

// In SetUp of a fixture over the methods: skips, or fails when required,
// unless the method opens here.
#define TZ_SKIP_UNLESS_ICMP_METHOD_OPENS(method)                                                                \
  do {                                                                                                          \
    CIcmpEcho probe_;                                                                                           \
    if (!probe_.Open(method)) {                                                                                 \
      if (tztest::IcmpMethodRequired(method))                                                                   \
        FAIL() << tztest::IcmpMethodName(method) << " must work here (error " << probe_.LastError() << ")";     \
      GTEST_SKIP() << tztest::IcmpMethodName(method) << " is not allowed here (error " << probe_.LastError()    \
                   << ")";                                                                                      \
    }                                                                                                           \
  } while (false)
