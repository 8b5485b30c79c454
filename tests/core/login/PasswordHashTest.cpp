// Password hash records: they verify only their own password, carry their
// salt and iteration count, and anything not exactly in their form is refused.
#include "core/login/PasswordHash.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The iteration count is a static setting of CPasswordHash and outlives each test. SetUp therefore
// keeps the count it replaces and TearDown puts it back, also after tests that change it again
// themselves.
class PasswordHash : public ::testing::Test {
protected:
  void SetUp() override { m_iterations = CPasswordHash::SetIterations(CPasswordHash::kMinIterations); }
  void TearDown() override { CPasswordHash::SetIterations(m_iterations); }

private:
  int m_iterations = 0;
};

TEST_F(PasswordHash, ARecordOpensOnlyItsOwnPassword)
{
  const std::string record = CPasswordHash::MakeRecord("Scale-7 pass");
  EXPECT_TRUE(CPasswordHash::IsWellFormed(record));
  // rfind with position 0 can match only at the very start, so this tests the prefix. The 1000 is
  // the minimum count set by SetUp, written into the record.
  EXPECT_EQ(record.rfind("pbkdf2-sha256$1000$", 0), 0u) << record;
  EXPECT_EQ(record.find("Scale-7 pass"), std::string::npos);
  EXPECT_TRUE(CPasswordHash::Verify(record, "Scale-7 pass"));
  // Each is a near miss: other case, one character short, a blank or a line end too many, or
  // nothing. Verify must neither trim nor fold what was typed.
  for (const char* other : {"scale-7 pass", "Scale-7 pas", "Scale-7 pass ", "", "Scale-7 pass\n"})
    EXPECT_FALSE(CPasswordHash::Verify(record, other)) << '"' << other << '"';
}

TEST_F(PasswordHash, EveryRecordHasItsOwnSalt)
{
  // Two records of one password differ, so records cannot be compared as text to see whether
  // passwords are equal; Verify has to work with the salt held in the record.
  const std::string first = CPasswordHash::MakeRecord("same");
  const std::string second = CPasswordHash::MakeRecord("same");
  EXPECT_NE(first, second);
  EXPECT_TRUE(CPasswordHash::Verify(first, "same"));
  EXPECT_TRUE(CPasswordHash::Verify(second, "same"));
}

TEST_F(PasswordHash, RecordsKeepVerifyingAfterTheIterationCountChanges)
{
  const std::string older = CPasswordHash::MakeRecord("kept");
  // SetIterations returns the count that was in force before the call, here still the minimum.
  EXPECT_EQ(CPasswordHash::SetIterations(2000), CPasswordHash::kMinIterations);
  const std::string newer = CPasswordHash::MakeRecord("kept");
  EXPECT_EQ(newer.rfind("pbkdf2-sha256$2000$", 0), 0u) << newer;
  EXPECT_TRUE(CPasswordHash::Verify(older, "kept"));
  EXPECT_TRUE(CPasswordHash::Verify(newer, "kept"));

  // A count outside the bounds is never used for new records.
  CPasswordHash::SetIterations(1);
  // The count was 2000 before, so getting the minimum shows that a value too low is raised to the
  // bound and not just ignored. One too high is likewise lowered to the maximum.
  EXPECT_EQ(CPasswordHash::GetIterations(), CPasswordHash::kMinIterations);
  CPasswordHash::SetIterations(50'000'000);
  EXPECT_EQ(CPasswordHash::GetIterations(), CPasswordHash::kMaxIterations);
}

TEST_F(PasswordHash, RecordsNotExactlyInTheirFormAreRefused)
{
  const std::string good = CPasswordHash::MakeRecord("pw");
  // The scheme's name fills positions 0 to 12 and its "$" is at 13. Searching from 14 finds the
  // "$" after "1000", at 18, so the salt starts at 19.
  const std::size_t saltAt = good.find('$', 14) + 1;
  const std::size_t keyAt = good.rfind('$') + 1;
  const std::string salt = good.substr(saltAt, keyAt - 1 - saltAt);
  const std::string key = good.substr(keyAt);
  const auto with = [](const std::string& scheme, const std::string& count, const std::string& s,
                       const std::string& k) { return scheme + "$" + count + "$" + s + "$" + k; };
  // Shows that with rebuilds the good record exactly, so a row below that alters one field is
  // refused for that field alone.
  ASSERT_EQ(with("pbkdf2-sha256", "1000", salt, key), good);

  // Forty base64 characters give 30 bytes and "AA==" one more: 31, where a SHA-256 key has 32. The
  // last row passes its length, as its zero byte would otherwise end the string early.
  const struct {
    const char* why;
    std::string record;
  } cases[] = {
    {"empty", ""},
    {"another scheme", with("pbkdf2-sha1", "1000", salt, key)},
    {"scheme in capitals", with("PBKDF2-SHA256", "1000", salt, key)},
    {"too few iterations", with("pbkdf2-sha256", "999", salt, key)},
    {"too many iterations", with("pbkdf2-sha256", "1000001", salt, key)},
    {"count with a leading zero", with("pbkdf2-sha256", "01000", salt, key)},
    {"count with a sign", with("pbkdf2-sha256", "+1000", salt, key)},
    {"count with a blank", with("pbkdf2-sha256", " 1000", salt, key)},
    {"count not a number", with("pbkdf2-sha256", "1e3", salt, key)},
    {"count that overflows", with("pbkdf2-sha256", "99999999999999999999", salt, key)},
    {"salt not base64", with("pbkdf2-sha256", "1000", "!!" + salt, key)},
    {"salt too short", with("pbkdf2-sha256", "1000", "AAAAAAAA", key)},
    {"salt too long", with("pbkdf2-sha256", "1000", std::string(48, 'A'), key)},
    {"key one byte short", with("pbkdf2-sha256", "1000", salt, std::string(40, 'A') + "AA==")},
    {"key missing", with("pbkdf2-sha256", "1000", salt, "")},
    {"a field too many", good + "$AAAA"},
    {"a field too few", "pbkdf2-sha256$1000$" + salt},
    {"longer than a record can be", good + std::string(CPasswordHash::kMaxRecordChars, 'A')},
    {"old scrambled bytes", std::string("\x0F\x91\x2A\x00\x17", 5)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(CPasswordHash::IsWellFormed(c.record)) << c.why;
    // "pw" is the right password for the salt and key used here, so a refusal comes from the
    // record's form and not from a wrong password.
    EXPECT_FALSE(CPasswordHash::Verify(c.record, "pw")) << c.why;
  }
}

} // namespace
