// E-mail alerts: the rows 115 and 116 byte for byte in both byte orders, the
// alert-5 slot of P6000 when converting and saving down, the scrambled
// password, and rows too short to read.
#include "convert/framework/GenerationIndexes.h"
#include "convert/layout/BinaryCodec.h"
#include "convert/system/SystemEmailAlerts.h"
#include "platform/xml/XmlTextCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace sysdata;

// Offsets count from the start of the row, whose first 21 bytes come before the record. The port
// at row byte 91 is therefore record byte 70, and the address at 87 is record byte 66.
constexpr std::size_t kPortAt = 91;     // row offset of the port
constexpr std::size_t kAddressAt = 87;  // of the server address
constexpr std::size_t kPasswordAt = 160; // of the password

// Zeroes the whole field first, so no old bytes stay behind a shorter text, then copies at most N
// - 1 bytes so that a NUL is left at the end. A 32-character password just fits a 33-byte field; a
// longer text is cut without notice.
template <std::size_t N>
void Put(char (&field)[N], const std::string& text)
{
  std::memset(field, 0, N);
  std::memcpy(field, text.data(), std::min(text.size(), N - 1));
}

class SystemEmailAlerts : public ::testing::Test {
protected:
  // The order defaults to 'N', high byte first. Each context points at the fixture's own notes, so
  // what several reads and writes report within one test adds up in m_notes, and a test that
  // counts notes depends on its earlier steps having left none.
  RowContext Context(int dataGeneration, int rowGeneration, char order = 'N')
  {
    RowContext context;
    context.dataGeneration = dataGeneration;
    context.rowGeneration = rowGeneration;
    context.byteOrder = order;
    context.notes = &m_notes;
    return context;
  }

  // Builds the clear-text record as the editor holds it. The braces zero everything first, so the
  // alert slots behind the defaults are empty.
  static COMBINED_DETAILS Editor(const std::string& password)
  {
    COMBINED_DETAILS editor{};
    editor.details.serverType = 1;
    Put(editor.details.serverName, "mail.example.net");
    const BYTE address[4] = {192, 168, 1, 20};
    std::copy(std::begin(address), std::end(address), editor.details.serverAddress);
    editor.details.port = 25;
    Put(editor.details.telephone, "0123 456789");
    editor.details.authenticationType = 2;
    Put(editor.details.userName, "scales");
    Put(editor.details.password, password);
    Put(editor.details.sendTo, "manager@example.net");
    Put(editor.details.copyTo, "office@example.net");
    Put(editor.details.replyTo, "noreply@example.net");
    for (std::size_t i = 0; i < P5000AlertDefaults().size(); ++i)
      editor.alerts[i] = P5000AlertDefaults()[i];
    // Slots 3 and 4 get values that differ from the defaults, so a test can see status and limit
    // travel. 0x1234 has two different bytes, which makes a missing or doubled swap visible.
    editor.alerts[3].status = 7;
    editor.alerts[4].triggerLimit = 0x1234;
    return editor;
  }

  // Lists the alert numbers in slot order, zeros for empty slots included, so one comparison
  // checks both which alerts are present and where they stand.
  static std::vector<WORD> Numbers(const EMAIL_ALERTS& data)
  {
    std::vector<WORD> numbers;
    for (const ALERT_SETUP_STRUC& slot : data.alerts)
      numbers.push_back(slot.alertNumber);
    return numbers;
  }

  SystemNotes m_notes;
};

// Compares the details as packed bytes and the alerts field by field, so padding inside the
// structures cannot decide the result. The password is compared as stored, that is scrambled; two
// blocks filled from the same clear text must therefore scramble alike.
bool SameBlock(const EMAIL_ALERTS& a, const EMAIL_ALERTS& b)
{
  // Both sides are packed with the same generation and byte order, so a difference can only come
  // from the values.
  const std::vector<BYTE> left = reclayout::PackRecord(EmailDetailsLayout(), a.details, gen::kP5000, 'N');
  const std::vector<BYTE> right = reclayout::PackRecord(EmailDetailsLayout(), b.details, gen::kP5000, 'N');
  if (left != right)
    return false;
  for (std::size_t i = 0; i < kAlertSlots; ++i)
    if (a.alerts[i].alertNumber != b.alerts[i].alertNumber || a.alerts[i].status != b.alerts[i].status ||
        a.alerts[i].triggerLimit != b.alerts[i].triggerLimit)
      return false;
  return true;
}

TEST_F(SystemEmailAlerts, LayoutsHaveTheRecordSizesAndHideThePassword)
{
  for (const reclayout::Layout* layout : {&EmailDetailsLayout(), &AlertSetupLayout(), &CombinedDetailsLayout()})
    EXPECT_TRUE(reclayout::CheckLayout(*layout).empty()) << layout->name;
  EXPECT_EQ(reclayout::RecordSize(EmailDetailsLayout(), gen::kP5000), kEmailDetailsLength);
  EXPECT_EQ(reclayout::RecordSize(AlertSetupLayout(), gen::kP6400), kAlertSetupLength);
  // The 20 alert slots of five bytes take 100 of the 467, which leaves 367 for the details.
  EXPECT_EQ(reclayout::RecordSize(CombinedDetailsLayout(), gen::kP6000), 467u);

  const COMBINED_DETAILS editor = Editor("Sesame42");
  const std::string details = reclayout::DescribeValues(EmailDetailsLayout(), editor.details, gen::kP5000);
  const std::string combined = reclayout::DescribeValues(CombinedDetailsLayout(), editor, gen::kP5000);
  // The combined record contains the details, so it could show the password even when the details
  // alone hide it. Both descriptions are searched, and the user name must still appear, or an
  // empty text would pass.
  for (const std::string& text : {details, combined}) {
    EXPECT_EQ(text.find("Sesame42"), std::string::npos) << text;
    EXPECT_NE(text.find("password=<hidden>"), std::string::npos) << text;
    EXPECT_NE(text.find("scales"), std::string::npos) << "other fields are shown";
  }
}

TEST_F(SystemEmailAlerts, DetailsRowFollowsTheByteOrderOnlyInThePort)
{
  EMAIL_ALERTS data;
  CopyEmailFromEditor(data, Editor("Sesame42"));
  // Port 25 is 0x0019, so 'N' stores 00 19 and 'I' stores 19 00. An order of '\0' is expected to
  // act like 'I'.
  const struct {
    char order;
    BYTE port[2];
  } cases[] = {{'N', {0x00, 0x19}}, {'I', {0x19, 0x00}}, {'\0', {0x19, 0x00}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.order);
    SystemRows rows;
    WriteEmailDetailsRows(data, Context(gen::kP5000, gen::kP5000, c.order), rows);
    ASSERT_EQ(rows.size(), 1u);
    const SystemRow& row = rows[0];
    EXPECT_EQ(row.tableId, kEmailDetailsTable);
    EXPECT_EQ(row.cvn, 5000);
    ASSERT_EQ(row.data.size(), kEmailDetailsRowLength);
    // The writer leaves the 21 bytes before the record zero; the record itself starts at byte 21
    // with the server type.
    EXPECT_TRUE(std::all_of(row.data.begin(), row.data.begin() + 21, [](BYTE b) { return b == 0; }));
    EXPECT_EQ(row.data[21], 1);
    EXPECT_EQ(row.data[kPortAt], c.port[0]);
    EXPECT_EQ(row.data[kPortAt + 1], c.port[1]);
    EXPECT_EQ(std::vector<BYTE>(row.data.begin() + kAddressAt, row.data.begin() + kAddressAt + 4),
              (std::vector<BYTE>{192, 168, 1, 20}))
      << "the address keeps network order";
    EXPECT_EQ(row.data[126], 2) << "authentication type";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[127])), "scales");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&row.data[323])), "noreply@example.net");
    // The row carries the password as the object holds it: scrambled.
    EXPECT_EQ(std::memcmp(&row.data[kPasswordAt], data.details.password, sizeof data.details.password), 0);
    EXPECT_NE(std::string(reinterpret_cast<const char*>(&row.data[kPasswordAt])), "Sesame42");

    // Reading with the order used for writing must give 25 again. The password must come back byte
    // for byte, so the row reader neither scrambles nor unscrambles it.
    EMAIL_ALERTS back;
    ASSERT_TRUE(ReadEmailDetailsRow(back, Context(gen::kP5000, gen::kP5000, c.order), row.data.data(),
                                    row.data.size()));
    EXPECT_EQ(back.details.port, 25);
    EXPECT_EQ(std::memcmp(back.details.password, data.details.password, sizeof data.details.password), 0);
    // A details row carries no alerts, so they are copied over before the whole blocks are
    // compared.
    std::copy(std::begin(data.alerts), std::end(data.alerts), back.alerts);
    EXPECT_TRUE(SameBlock(back, data));
  }
}

TEST_F(SystemEmailAlerts, AlertRowSwapsNumbersAndLimitsAndKeepsEmptySlots)
{
  EMAIL_ALERTS data;
  CopyEmailFromEditor(data, Editor("x"));
  // Number 0 marks an empty slot, yet its status 9 and limit 0x0203 must still be written and read
  // back. A writer that skipped or cleared empty slots would fail here.
  data.alerts[17] = {0, 9, 0x0203}; // an empty slot that holds something
  for (const char order : {'N', 'I'}) {
    SCOPED_TRACE(order);
    SystemRows rows;
    WriteAlertSetupRows(data, Context(gen::kP5200, gen::kP5200, order), rows);
    ASSERT_EQ(rows.size(), 1u);
    const std::vector<BYTE>& row = rows[0].data;
    EXPECT_EQ(rows[0].tableId, kAlertSetupTable);
    // A P5200 row carries 5000 here, the same cvn as the P5000 details row above.
    EXPECT_EQ(rows[0].cvn, 5000);
    ASSERT_EQ(row.size(), kAlertSetupRowLength);
    // A slot is five bytes: number in two, status in one, limit in two. Slot 4 starts at 21 + 20 =
    // 41 and slot 17 at 21 + 85 = 106.
    const std::size_t slot4 = 21 + 4 * 5; // alert 100, limit 0x1234
    const std::size_t slot17 = 21 + 17 * 5;
    if (order == 'N') {
      EXPECT_EQ(std::vector<BYTE>(row.begin() + slot4, row.begin() + slot4 + 5),
                (std::vector<BYTE>{0x00, 100, 0, 0x12, 0x34}));
      EXPECT_EQ(std::vector<BYTE>(row.begin() + slot17, row.begin() + slot17 + 5),
                (std::vector<BYTE>{0, 0, 9, 0x02, 0x03}));
    } else {
      EXPECT_EQ(std::vector<BYTE>(row.begin() + slot4, row.begin() + slot4 + 5),
                (std::vector<BYTE>{100, 0x00, 0, 0x34, 0x12}));
      EXPECT_EQ(std::vector<BYTE>(row.begin() + slot17, row.begin() + slot17 + 5),
                (std::vector<BYTE>{0, 0, 9, 0x03, 0x02}));
    }
    // Slot 3 starts at byte 36, and its status follows the two number bytes, at byte 38.
    EXPECT_EQ(row[21 + 3 * 5 + 2], 7) << "the status byte is never swapped";

    EMAIL_ALERTS back;
    back.details = data.details;
    ASSERT_TRUE(ReadAlertSetupRow(back, Context(gen::kP5200, gen::kP5200, order), row.data(), row.size()));
    EXPECT_TRUE(SameBlock(back, data));
  }
}

// Follows one table up from P5300 to P6000 and down again. Going up, alert 5 is put in slot 4 and
// the later slots move back by one; going down undoes this on the way into the row. The steps
// build on each other: data is filled by the first read and used to the end.
TEST_F(SystemEmailAlerts, P6000PutsAlertFiveInSlotFourAndTakesItOutSavingDown)
{
  // A P5300 table: alerts 1 to 4, 100 to 109, and something in the last slot.
  EMAIL_ALERTS older;
  for (std::size_t i = 0; i < P5000AlertDefaults().size(); ++i)
    older.alerts[i] = P5000AlertDefaults()[i];
  // The last slot has nowhere to go when the others move back, so 999 is what the insertion pushes
  // out.
  older.alerts[19] = {999, 0, 1};
  SystemRows rows;
  WriteAlertSetupRows(older, Context(gen::kP5300, gen::kP5300), rows);
  ASSERT_EQ(rows.size(), 1u);

  EMAIL_ALERTS data;
  ASSERT_TRUE(ReadAlertSetupRow(data, Context(gen::kP6000, gen::kP5300), rows[0].data.data(), rows[0].data.size()));
  const std::vector<WORD> converted = {1, 2, 3, 4, 5, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 0, 0, 0, 0, 0};
  EXPECT_EQ(Numbers(data), converted) << "the last slot's alert is dropped";
  // Alert 5 arrives with its default limit of 1, and alert 100 keeps its limit of 30 after moving
  // from slot 4 to slot 5. Limits thus move together with their numbers.
  EXPECT_EQ(data.alerts[4].triggerLimit, 1);
  EXPECT_EQ(data.alerts[5].triggerLimit, 30);

  // Saving down gives the order it had, the last slot empty; the object keeps alert 5.
  SystemRows down;
  WriteAlertSetupRows(data, Context(gen::kP6000, gen::kP5300, 'I'), down);
  ASSERT_EQ(down.size(), 1u);
  EMAIL_ALERTS again;
  ASSERT_TRUE(ReadAlertSetupRow(again, Context(gen::kP5300, gen::kP5300, 'I'), down[0].data.data(),
                                down[0].data.size()));
  // Alert 999 was lost on the way up and cannot return, so the expected table has its last slot
  // cleared before the comparison.
  older.alerts[19] = ALERT_SETUP_STRUC{};
  EXPECT_TRUE(SameBlock(again, older));
  EXPECT_EQ(Numbers(data), converted);
  // Neither the dropped last slot nor taking out alert 5 is reported. The count of one note
  // further down relies on this.
  EXPECT_TRUE(m_notes.empty());

  // Rows of P6000 itself, or an object of P6100 converting them, move nothing.
  for (const int objectGeneration : {gen::kP6000, gen::kP6100, gen::kP6400}) {
    SystemRows own;
    WriteAlertSetupRows(data, Context(objectGeneration, gen::kP6000), own);
    EMAIL_ALERTS loaded;
    ASSERT_TRUE(ReadAlertSetupRow(loaded, Context(objectGeneration, gen::kP6000), own[0].data.data(),
                                  own[0].data.size()));
    EXPECT_EQ(Numbers(loaded), converted) << objectGeneration;
  }

  // An alert other than 5 in slot 4 cannot go down: the user is told.
  data.alerts[4].alertNumber = 42;
  SystemRows lost;
  WriteAlertSetupRows(data, Context(gen::kP6000, gen::kP5300), lost);
  ASSERT_EQ(m_notes.size(), 1u);
  EXPECT_NE(m_notes[0].find("42"), std::string::npos);
}

TEST_F(SystemEmailAlerts, NoRowsForGenerationsBeforeP5000)
{
  EMAIL_ALERTS data;
  CopyEmailFromEditor(data, Editor("x"));
  SystemRows rows;
  // Both writers add to the same list, so one check at the end shows that neither wrote a row for
  // P4100.
  WriteEmailDetailsRows(data, Context(gen::kP5000, gen::kP4100), rows);
  WriteAlertSetupRows(data, Context(gen::kP5000, gen::kP4100), rows);
  EXPECT_TRUE(rows.empty());
}

TEST_F(SystemEmailAlerts, ShortRowsAreRefusedAndChangeNothing)
{
  EMAIL_ALERTS data;
  CopyEmailFromEditor(data, Editor("Sesame42"));
  const EMAIL_ALERTS before = data;
  // One byte short of a full row is the closest length that must still be refused. The 0x41
  // filling differs from the stored values, so even a partial read would show up in SameBlock.
  std::vector<BYTE> details(kEmailDetailsRowLength - 1, 0x41);
  std::vector<BYTE> alerts(kAlertSetupRowLength - 1, 0x41);
  const RowContext context = Context(gen::kP6000, gen::kP5300);
  EXPECT_FALSE(ReadEmailDetailsRow(data, context, details.data(), details.size()));
  EXPECT_FALSE(ReadAlertSetupRow(data, context, alerts.data(), alerts.size()));
  // A null pointer must be refused even when the length given is right, so the length alone does
  // not decide.
  EXPECT_FALSE(ReadEmailDetailsRow(data, context, nullptr, kEmailDetailsRowLength));
  EXPECT_FALSE(ReadAlertSetupRow(data, context, nullptr, kAlertSetupRowLength));
  EXPECT_TRUE(SameBlock(data, before));

  // Texts that fill their field without a NUL are ended inside it.
  details.push_back(0x41);
  ASSERT_TRUE(ReadEmailDetailsRow(data, context, details.data(), details.size()));
  EXPECT_EQ(std::strlen(data.details.serverName), sizeof data.details.serverName - 1);
  EXPECT_EQ(std::strlen(data.details.replyTo), sizeof data.details.replyTo - 1);
}

TEST_F(SystemEmailAlerts, EditorCopiesKeepThePasswordClearOnlyInTheEditor)
{
  // The cases are a plain text, an empty one, one that fills the field up to its NUL, and one with
  // control bytes and bytes above 0x7F.
  const std::string passwords[] = {"Sesame42", "", std::string(32, 'p'), "\xE9t\xE9 \x7F\x01~"};
  for (const std::string& password : passwords) {
    SCOPED_TRACE(password);
    const COMBINED_DETAILS editor = Editor(password);
    EMAIL_ALERTS data;
    CopyEmailFromEditor(data, editor);
    EXPECT_EQ(std::strlen(data.details.password), password.size()) << "scrambling keeps the length";
    // An empty password has no bytes to scramble, so its stored form is equal to the clear one and
    // the check would fail.
    if (!password.empty()) {
      EXPECT_NE(std::string(data.details.password), password);
    }
    EXPECT_EQ(std::string(editor.details.password), password) << "the editor's record is left clear";

    // Filling twice from the same record stores the same.
    EMAIL_ALERTS twice;
    CopyEmailFromEditor(twice, editor);
    CopyEmailFromEditor(twice, editor);
    EXPECT_TRUE(SameBlock(twice, data));

    COMBINED_DETAILS back{};
    CopyEmailToEditor(data, back);
    EXPECT_EQ(std::string(back.details.password), password);
    EXPECT_EQ(back.details.port, 25);
    EXPECT_EQ(std::string(back.details.sendTo), "manager@example.net");
    EXPECT_EQ(back.alerts[4].triggerLimit, 0x1234);
  }

  // A password filling its field without a NUL is cut to the field's text.
  COMBINED_DETAILS full = Editor("");
  // All 33 bytes are 'q', so the copy must stop at 32 by itself instead of searching for a NUL
  // beyond the field.
  std::memset(full.details.password, 'q', sizeof full.details.password);
  EMAIL_ALERTS data;
  CopyEmailFromEditor(data, full);
  COMBINED_DETAILS back{};
  CopyEmailToEditor(data, back);
  EXPECT_EQ(std::string(back.details.password), std::string(32, 'q'));
}

TEST_F(SystemEmailAlerts, ScrambledPasswordsSurviveTheScaleTextEncoding)
{
  // Every byte a password may hold, 32 at a time: scrambled, none becomes the
  // terminator, and the stored bytes come back from the XML forms' text.
  for (int first = 1; first < 256; first += 32) {
    std::string password;
    for (int b = first; b < first + 32 && b < 256; ++b)
      password += static_cast<char>(b);
    EMAIL_ALERTS data;
    CopyEmailFromEditor(data, Editor(password));
    // The string is built up to the first NUL, so a byte scrambled to zero would shorten it and
    // fail the size check.
    const std::string stored(data.details.password);
    ASSERT_EQ(stored.size(), password.size()) << first;
    EXPECT_EQ(DecodeKwUnicode(EncodeKwUnicode(stored)), stored) << first;
  }
}

TEST_F(SystemEmailAlerts, P6000DefaultsAreP5000sWithAlertFive)
{
  const auto p5000 = P5000AlertDefaults();
  const auto p6000 = P6000AlertDefaults();
  ASSERT_EQ(p5000.size(), 14u);
  ASSERT_EQ(p6000.size(), 15u);
  const auto same = [](const ALERT_SETUP_STRUC& a, const ALERT_SETUP_STRUC& b) {
    return a.alertNumber == b.alertNumber && a.status == b.status && a.triggerLimit == b.triggerLimit;
  };
  // The lists agree for the first four alerts; from there on, entry i of P5000 is entry i + 1 of
  // P6000. This is the same shift that the conversion of alert rows makes, so defaults and
  // converted tables line up.
  EXPECT_TRUE(std::equal(p5000.begin(), p5000.begin() + 4, p6000.begin(), same));
  EXPECT_TRUE(same(p6000[4], ALERT_SETUP_STRUC{5, 0, 1}));
  EXPECT_TRUE(std::equal(p5000.begin() + 4, p5000.end(), p6000.begin() + 5, same));
  EXPECT_TRUE(std::all_of(p6000.begin(), p6000.end(), [](const ALERT_SETUP_STRUC& a) { return a.status == 0; }));
  // Alerts 1 to 4 take entries 0 to 3 and 100 starts at entry 4, so entry 8 is alert 104 and entry
  // 13 is alert 109.
  EXPECT_EQ(p5000[8].triggerLimit, 1000) << "alert 104";
  EXPECT_EQ(p5000[13].triggerLimit, 5) << "alert 109";
}

} // namespace
