/*
 * Checks which texts become an address to open: web and mail targets pass, some of them completed
 * first, and the other texts in the table give an empty one.
 */
#include "controls/widgets/LinkTarget.h"

#include <gtest/gtest.h>

namespace {

TEST(LinkTarget, OnlyWebAndMailAddressesAreOpened)
{
  struct Case {
    const char* text;
    const char* opened; // empty: refused
  };
  const Case cases[] = {
      {"http://example.com/x", "http://example.com/x"},
      {"HTTPS://example.com", "https://example.com"},
      {"  www.example.com ", "http://www.example.com"},
      {"mailto:support@example.com", "mailto:support@example.com"},
      {"file:///etc/passwd", ""},
      {"/usr/bin/xterm", ""},
      {"C:\\Windows\\system32\\cmd.exe", ""},
      {"javascript:alert(1)", ""},
      {"ftp://example.com", ""},
      {"http://", ""},
      {"mailto:", ""},
      {"", ""},
      {"Support and contact", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LinkTargetOf(QString::fromUtf8(c.text)).toString(), QString::fromUtf8(c.opened)) << c.text;
  EXPECT_FALSE(OpenLinkText(QStringLiteral("file:///bin/sh")));
}

} // namespace
