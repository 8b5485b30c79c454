// What the e-mail alert tests share: settings written as a real e-mail alert
// file of a generation through the front door and read back from a file on
// disk, and a started program whose system view shows the alert pages.
#pragma once
#include "app/editors/system/AlertDetails.h"
#include "app/editors/system/EmailAlertDoc.h"
#include "app/editors/system/EmailDetails.h"
#include "platform/messages/AppMessages.h"
#include "controls/widgets/IntegerEdit.h"
#include "convert/framework/Conv.h"
#include "convert/framework/FileConvert.h"
#include "convert/framework/GenerationIndexes.h"
#include "convert/system/SystemDatabaseGenerations.h"
#include "core/text/FixedText.h"
#include "platform/ddx/DataExchange.h"
#include "tests/app/editors/system/SystemTestSupport.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <cstring>
#include <optional>
#include <string>

namespace emailtest {

inline sysdata::COMBINED_DETAILS SampleSettings()
{
  sysdata::COMBINED_DETAILS record{};
  sysdata::EMAIL_DETAILS_STRUC& d = record.details;
  d.serverType = 0;
  CopyFixedText(d.serverName, "mail.shop.test");
  d.port = 587;
  CopyFixedText(d.telephone, "0123 456789");
  d.authenticationType = 1;
  CopyFixedText(d.userName, "scale7");
  CopyFixedText(d.password, "L7rD2J");
  CopyFixedText(d.sendTo, "manager@shop.test");
  CopyFixedText(d.copyTo, "service@shop.test");
  CopyFixedText(d.replyTo, "noreply@shop.test");
  const sysdata::ALERT_SETUP_STRUC alerts[] = {{1, 1, 1}, {2, 0, 1}, {100, 1, 45}, {101, 0, 60}, {109, 1, 7}};
  std::copy(std::begin(alerts), std::end(alerts), record.alerts);
  return record;
}

// The record as an e-mail alert file of generation (Q series).
inline bool WriteAlertFile(const std::string& path, int generation, const sysdata::COMBINED_DETAILS& record)
{
  CFileConvert convert(std::string(), path, generation, 0, 'N');
  convert.SuppressDialogs(1);
  return convert.SaveBucketToFile('E', generation, 0, [&record](CConv_00001& converter) {
           if (auto* family = dynamic_cast<CSIS_P5000*>(converter.GetFamily(FamilySlot::System)))
             family->FillEmailBucket(record);
         }) == 1;
}

// The settings of a data file of kind ('E' alert file, 'S' system file), as
// the editor reads them: the password in the clear.
inline std::optional<sysdata::COMBINED_DETAILS> ReadAlertFile(const std::string& path, const char* kinds = "E")
{
  CFileConvert convert(path, true);
  if (convert.Create(kinds) != 1)
    return std::nullopt;
  const auto* family = dynamic_cast<const CSIS_P5000*>(convert.GetFamily(FamilySlot::System));
  if (!family)
    return std::nullopt;
  sysdata::COMBINED_DETAILS record{};
  family->FillEmailEditBucket(record);
  return record;
}

inline std::string Text(const char* field)
{
  return field;
}

// A started program whose system view shows the e-mail alert pages.
class EmailAlertRoadTest : public systemtest::SystemViewTest {
protected:
  void SetUp() override
  {
    systemtest::SystemViewTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    m_road->SelectEditorPage('E', true);
    m_details = dynamic_cast<CEmailDetails*>(m_view->GetEmailPage());
    m_alerts = dynamic_cast<CAlertDetails*>(m_view->GetAlertPage());
    ASSERT_NE(m_details, nullptr);
    ASSERT_NE(m_alerts, nullptr);
  }

  CEmailAlertDoc& Settings() { return m_system->EmailAlerts(); }

  void ShowDetails()
  {
    m_road->SelectEditorPage('E', true);
    m_view->SelectPage(2, 0);
    ASSERT_EQ(m_view->GetActivePage(), m_details);
  }
  void ShowAlerts()
  {
    m_road->SelectEditorPage('E', true);
    m_view->SelectPage(2, 1);
    ASSERT_EQ(m_view->GetActivePage(), m_alerts);
  }

  template <class T = QLineEdit>
  T* Field(int id) const
  {
    T* field = m_details->findChild<T*>(DialogControlName(id));
    EXPECT_NE(field, nullptr) << id;
    return field;
  }

  // Typed into an edit as a user does: the old text selected and replaced.
  void Type(int id, const QString& text)
  {
    QLineEdit* edit = Field(id);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
  }

  void ChooseAuthentication(int index)
  {
    auto* combo = Field<QComboBox>(CEmailDetails::IDC_AUTH);
    ASSERT_NE(combo, nullptr);
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
  }

  void SetPort(int port)
  {
    auto* edit = Field<CIntegerEdit>(CEmailDetails::IDC_PORT);
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, QString::number(port));
    ASSERT_EQ(edit->GetValue(), port);
  }

  bool DetailsChanged() const { return m_system->IsPageModified(CSystemDoc::kEmailPage); }
  bool AlertsChanged() const { return m_system->IsPageModified(CSystemDoc::kAlertPage); }

  CEmailDetails* m_details = nullptr;
  CAlertDetails* m_alerts = nullptr;
};

} // namespace emailtest
