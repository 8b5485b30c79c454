// The library's data exchange helpers over a small dialog of edits: numbers of
// every type saved and loaded, the PLU-number field and the range checks, each
// failure with its translated text, the old value kept and the field in focus.
#include "controls/exchange/DataExchange2.h"
#include "core/app/DDXMessages.h"
#include "platform/ddx/DataExchange.h"
#include "platform/translation/TransLang.h"
#include "tests/support/RecordingPrompt.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <string>

namespace {

constexpr int kEditId = 1200;
constexpr int kOtherId = 1201;

// The edits get their object names from control ids, because the exchange calls below are given an
// id and not a widget. Both are children of the dialog, which deletes them.
class ExchangeDialog : public QDialog {
public:
  ExchangeDialog()
  {
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(DialogControlName(kEditId));
    m_other = new QLineEdit(this);
    m_other->setObjectName(DialogControlName(kOtherId));
  }

  QLineEdit* m_edit;
  QLineEdit* m_other;
};

class DataExchange2 : public ::testing::Test {
protected:
  DataExchange2()
  {
    m_dialog.show();
    // Focus starts on the other edit, so finding it on m_edit afterwards proves that a refusal
    // moved it there.
    m_dialog.m_other->setFocus();
  }

  // Saves text through exchange; the variable is printed as the result.
  template <typename T>
  BOOL Save(const std::string& text, T& value, const std::function<void(CDataExchange*, T&)>& exchange)
  {
    m_dialog.m_edit->setText(QString::fromStdString(text));
    // TRUE means from the dialog into the variable. The value is captured by reference, so the
    // caller can see afterwards whether a refused save left it untouched.
    return UpdateData(&m_dialog, TRUE, [&](CDataExchange* pDX) { exchange(pDX, value); });
  }

  // Gives an empty string when no prompt has been shown, so a missing message fails the comparison
  // instead of reading the back of an empty list.
  std::string LastMessage() const
  {
    const auto calls = m_prompt.Calls();
    return calls.empty() ? std::string() : calls.back().text;
  }

  static std::string Text(unsigned promptId) { return FormatDDXMessage(promptId); }

  // Declared before the dialog, so it is constructed first and still exists while the dialog is
  // destroyed.
  tztest::RecordingPrompt m_prompt;
  ExchangeDialog m_dialog;
};

// Lets rows for different C++ types share one table. The failure trace prints the kind as its
// number, from 0 for Byte to 5 for ULong.
enum class Kind { Byte, Short, Int, UInt, Long, ULong };

struct SaveCase {
  Kind kind;
  std::string text;
  const char* value;  // null: refused, the variable keeps 13
  unsigned promptId;  // the text shown when refused
};

class DataExchange2Numbers : public DataExchange2 {
protected:
  template <typename T>
  std::string SaveNumber(const std::string& text, BOOL& ok)
  {
    // No accepted row yields 13, so reading it back means that nothing was stored.
    T value = 13;
    ok = Save<T>(text, value, [](CDataExchange* pDX, T& v) { DDX_Text2(pDX, kEditId, v); });
    // A BYTE is promoted to int here and prints as a number such as 255, not as a character.
    return std::to_string(value);
  }

  // Turns the kind known at run time into the template argument that selects the DDX_Text2
  // overload. A new Kind needs a case here.
  std::string SaveKind(Kind kind, const std::string& text, BOOL& ok)
  {
    switch (kind) {
    case Kind::Byte:
      return SaveNumber<BYTE>(text, ok);
    case Kind::Short:
      return SaveNumber<short>(text, ok);
    case Kind::Int:
      return SaveNumber<int>(text, ok);
    case Kind::UInt:
      return SaveNumber<UINT>(text, ok);
    case Kind::Long:
      return SaveNumber<long>(text, ok);
    case Kind::ULong:
      return SaveNumber<unsigned long>(text, ok);
    }
    // Reached only by a value outside the enumerators. The empty string equals neither 13 nor a
    // number in the table, so such a row fails.
    return std::string();
  }
};

TEST_F(DataExchange2Numbers, SavingAcceptsWholeNumbersOfTheTypeAndRefusesTheRest)
{
  // Values outside the type must be refused, not wrapped: 70000 would turn into 4464 in a 16-bit
  // short and 300 into 44 in a byte. Surrounding blanks and tabs are dropped but a line feed is
  // not, and zero is accepted only without a sign. With 30 blanks the digit is the 31st character
  // and is still read; with 31 it is cut off and only blanks remain. The Long and ULong rows need
  // a 64-bit long.
  const SaveCase cases[] = {
      {Kind::Int, " \t42 \t", "42", 0},
      {Kind::Int, "42x", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "4 2", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "0", "0", 0},
      {Kind::Int, "+0", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "-0", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "+7", "7", 0},
      {Kind::Int, "-7", "-7", 0},
      {Kind::Int, "", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "  ", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "0x10", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "\n5", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, "2147483647", "2147483647", 0},
      {Kind::Int, "2147483648", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Int, std::string(30, ' ') + "5", "5", 0},
      {Kind::Int, std::string(31, ' ') + "5", nullptr, AFX_IDP_PARSE_INT}, // only 31 characters are read
      {Kind::UInt, "-1", nullptr, AFX_IDP_PARSE_UINT},
      {Kind::UInt, "4294967295", "4294967295", 0},
      {Kind::UInt, "4294967296", nullptr, AFX_IDP_PARSE_UINT},
      {Kind::UInt, "+3", "3", 0},
      {Kind::Short, "70000", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Short, "32768", nullptr, AFX_IDP_PARSE_INT},
      {Kind::Short, "-32768", "-32768", 0},
      {Kind::Byte, "300", nullptr, AFX_IDP_PARSE_BYTE},
      {Kind::Byte, "256", nullptr, AFX_IDP_PARSE_BYTE},
      {Kind::Byte, "255", "255", 0},
      {Kind::Byte, "-1", nullptr, AFX_IDP_PARSE_BYTE},
      {Kind::Long, "-9223372036854775808", "-9223372036854775808", 0},
      {Kind::Long, "9223372036854775808", nullptr, AFX_IDP_PARSE_INT},
      {Kind::ULong, "18446744073709551615", "18446744073709551615", 0},
      {Kind::ULong, "18446744073709551616", nullptr, AFX_IDP_PARSE_UINT},
      {Kind::ULong, "-1", nullptr, AFX_IDP_PARSE_UINT},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\" kind " + std::to_string(static_cast<int>(c.kind)));
    // An earlier refused row leaves the focus on m_edit, so it is moved away again before each
    // row.
    m_dialog.m_other->setFocus();
    // The prompt keeps its calls for the whole test, so each row compares against the count before
    // it and not against zero.
    const size_t messagesBefore = m_prompt.Calls().size();
    BOOL ok = TRUE;
    const std::string value = SaveKind(c.kind, c.text, ok);
    if (c.value) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(value, c.value);
      EXPECT_EQ(m_prompt.Calls().size(), messagesBefore);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(value, "13") << "a refused value leaves the variable alone";
      // Fatal on purpose, since the lines below read the last call and would otherwise look at an
      // older row's message or at an empty list.
      ASSERT_EQ(m_prompt.Calls().size(), messagesBefore + 1);
      EXPECT_EQ(LastMessage(), Text(c.promptId));
      EXPECT_EQ(m_prompt.Calls().back().flags, unsigned(TZ_MB_OK | TZ_MB_ICONWARNING));
      EXPECT_EQ(m_dialog.focusWidget(), m_dialog.m_edit) << "the field to correct";
    }
  }
}

TEST_F(DataExchange2Numbers, LoadingPrintsTheValue)
{
  BYTE byte = 200;
  short negative = -5;
  // Above the range of a signed int; printed as signed it would read -1.
  UINT large = 4294967295u;
  long longValue = -1234567890123L;
  // Loads one variable into the edit and returns the text shown there. It uses EXPECT because the
  // fatal ASSERT macros cannot be used in a function that returns a value.
  const auto load = [&](const std::function<void(CDataExchange*)>& exchange) {
    EXPECT_TRUE(UpdateData(&m_dialog, FALSE, exchange));
    return m_dialog.m_edit->text().toStdString();
  };
  EXPECT_EQ(load([&](CDataExchange* pDX) { DDX_Text2(pDX, kEditId, byte); }), "200");
  EXPECT_EQ(load([&](CDataExchange* pDX) { DDX_Text2(pDX, kEditId, negative); }), "-5");
  EXPECT_EQ(load([&](CDataExchange* pDX) { DDX_Text2(pDX, kEditId, large); }), "4294967295");
  EXPECT_EQ(load([&](CDataExchange* pDX) { DDX_Text2(pDX, kEditId, longValue); }), "-1234567890123");
}

TEST_F(DataExchange2, PLUNumberFieldTakesOneTo9999999999999)
{
  const std::string invalid = GetDefaultLangText(5569);
  const auto exchange = [](CDataExchange* pDX, ULONGLONG& n) { DDX_PLUEditNum(pDX, kEditId, n); };
  const struct {
    std::string text;
    // Zero can serve as the mark because 0 is itself outside the accepted range and is never
    // stored.
    ULONGLONG stored; // 0: refused
  } cases[] = {
      {"1", 1},
      {" 9999999999999\t", 9999999999999ULL},
      {"10000000000000", 0},
      {"0", 0},
      {"-5", 0},
      {"12abc", 0},
      {"", 0},
      {"99999999999999999999999", 0},
      {std::string(27, ' ') + "5", 5},
      {std::string(28, ' ') + "5", 0}, // only 28 characters are read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    // 77 lies inside the accepted range and no row stores it, so it shows that a refused save
    // changed nothing.
    ULONGLONG number = 77;
    const size_t messagesBefore = m_prompt.Calls().size();
    const BOOL ok = Save<ULONGLONG>(c.text, number, exchange);
    // The BOOL is compared with a bool, so success has to be exactly 1.
    EXPECT_EQ(ok, c.stored != 0);
    EXPECT_EQ(number, c.stored != 0 ? c.stored : 77u);
    EXPECT_EQ(m_prompt.Calls().size(), messagesBefore + (c.stored != 0 ? 0 : 1));
    if (c.stored == 0) {
      EXPECT_EQ(LastMessage(), invalid);
    }
  }

  // A number outside the range is not an error on loading: UpdateData still succeeds, and the
  // field keeps the text it had.
  const struct {
    ULONGLONG number;
    const char* shown;
  } loads[] = {{1, "1"}, {9999999999999ULL, "9999999999999"}, {0, "kept"}, {10000000000000ULL, "kept"}};
  for (const auto& l : loads) {
    m_dialog.m_edit->setText(QStringLiteral("kept"));
    // The exchange takes a non-const reference, so it gets a copy of the constant row.
    ULONGLONG number = l.number;
    EXPECT_TRUE(UpdateData(&m_dialog, FALSE, [&](CDataExchange* pDX) { exchange(pDX, number); }));
    EXPECT_EQ(m_dialog.m_edit->text().toStdString(), l.shown) << l.number;
  }
}

TEST_F(DataExchange2, RangeChecksRefuseOnSavingOnly)
{
  // Both limits belong to the range, as 20 in 10 to 20 and 7 in 7 to 7 show. The large limits
  // check that the message prints them unsigned; as a signed 32-bit number 3000000000 would read
  // -1294967296. The last row holds two characters in four UTF-8 bytes, so counting bytes would
  // refuse it against the maximum of 2.
  const struct {
    const char* name;
    std::function<void(CDataExchange*)> check;
    std::string refusal; // empty: accepted
  } cases[] = {
      {"byte below", [](CDataExchange* pDX) { DDV_MinMaxByte2(pDX, 5, 10, 20); }, "Enter a whole number from 10 to 20."},
      {"byte above", [](CDataExchange* pDX) { DDV_MinMaxByte2(pDX, 21, 10, 20); }, "Enter a whole number from 10 to 20."},
      {"byte at the limits", [](CDataExchange* pDX) { DDV_MinMaxByte2(pDX, 20, 10, 20); }, ""},
      {"uint above",
       [](CDataExchange* pDX) { DDV_MinMaxUInt2(pDX, 4000000000u, 0, 3000000000u); },
       "Enter a whole number from 0 to 3000000000."},
      {"uint inside", [](CDataExchange* pDX) { DDV_MinMaxUInt2(pDX, 7, 7, 7); }, ""},
      {"dword below", [](CDataExchange* pDX) { DDV_MinMaxDWord2(pDX, 1, 2, 4294967295u); },
       "Enter a whole number from 2 to 4294967295."},
      {"chars empty", [](CDataExchange* pDX) { DDV_MinMaxChars(pDX, "", 1, 16); }, "Enter from 1 to 16 characters."},
      {"chars too long", [](CDataExchange* pDX) { DDV_MinMaxChars(pDX, std::string(17, 'x'), 1, 16); },
       "Enter from 1 to 16 characters."},
      {"chars counted as characters", [](CDataExchange* pDX) { DDV_MinMaxChars(pDX, "\xC3\xA9\xC3\xA9", 1, 2); }, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t messagesBefore = m_prompt.Calls().size();
    const auto exchange = [&](CDataExchange* pDX) {
      // The range checks take no control id, so the field they belong to has to be set first.
      pDX->PrepareEditCtrl(kEditId);
      c.check(pDX);
    };
    // Runs the same out-of-range values that the next line expects to be refused, so only the
    // direction differs.
    EXPECT_TRUE(UpdateData(&m_dialog, FALSE, exchange)) << "loading never checks";
    EXPECT_EQ(UpdateData(&m_dialog, TRUE, exchange), c.refusal.empty());
    EXPECT_EQ(m_prompt.Calls().size(), messagesBefore + (c.refusal.empty() ? 0 : 1));
    if (!c.refusal.empty()) {
      EXPECT_EQ(LastMessage(), c.refusal);
      EXPECT_EQ(m_prompt.Calls().back().flags, unsigned(TZ_MB_OK | TZ_MB_ICONWARNING));
    }
  }
}

TEST_F(DataExchange2, LoadingLimitsTheLastEditToTheMaximumCharacters)
{
  std::string text = "name";
  EXPECT_TRUE(UpdateData(&m_dialog, FALSE, [&](CDataExchange* pDX) {
    // Must come before the length check, which has no id of its own and puts its limit on the edit
    // exchanged last.
    DDX_Text(pDX, kEditId, text);
    DDV_MinMaxChars(pDX, text, 1, 16);
  }));
  EXPECT_EQ(m_dialog.m_edit->maxLength(), 16);
  // A fresh edit supplies the toolkit's default length, which the untouched field must still have.
  EXPECT_EQ(m_dialog.m_other->maxLength(), QLineEdit().maxLength());
}

} // namespace
