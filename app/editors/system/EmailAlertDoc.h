// The e-mail alert settings the system editor edits: one record of the mail
// server, account and addresses, and the alert slots a scale reports. The
// system document owns it; the e-mail details and alert pages edit it. The
// record keeps the password in the clear: the converter scrambles its own
// copy when it stores the settings.
#pragma once
#include "convert/framework/EditLimits.h"
#include "convert/system/SystemEmailRecords.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <string>
#include <vector>

class CAlertDetails;
class CEmailDetails;
class CFileConvert;
class CSystemDoc;

class CEmailAlertDoc : public CObject {
  TZ_DECLARE_DYNAMIC(CEmailAlertDoc)
public:
  static constexpr int kNameCount = 110;
  static constexpr WORD kDefaultPort = 25;
  // The "From" address of the test mail until the user gives another.
  static constexpr const char* kDefaultSender = "scale.alerts@example.com";

  explicit CEmailAlertDoc(CSystemDoc* owner);
  ~CEmailAlertDoc() override;
  CEmailAlertDoc(const CEmailAlertDoc&) = delete;
  CEmailAlertDoc& operator=(const CEmailAlertDoc&) = delete;

  // The converter's settings become the record (also when the file carried
  // none); markChanged for received data. Always 1.
  int LoadFromConverter(CFileConvert& convert, bool fromSystemFile, bool markChanged);
  // The editor generation's defaults, no file; both pages unchanged.
  void Reset();
  // alerts: the default slots of the generation; else the details emptied,
  // the default sender and port 25.
  void SetDefaults(bool alerts);

  // 15 with the alert set that has the service alert, else 14.
  int GetAlertCount() const;
  sysdata::ALERT_SETUP_STRUC GetAlertDefault(int number) const;
  std::string GetAlertName(int number) const;
  void BuildAlertNames();

  // A copy of the record into the converter's system data; 0 when it has
  // none that holds e-mail alerts.
  int PutInto(CFileConvert& convert) const;
  // Without a file name the user names one; the path written, empty when none.
  std::string SaveAlertFile(int targetVersion);
  // The record as an e-mail alert file at path in targetVersion; the error is
  // shown on failure.
  bool WriteAlertFile(const std::string& path, int targetVersion);
  // A combined data file holding the settings was written.
  void DataFileWritten(const std::string& path, bool takeName);

  void ReadDefaultLimits();
  void ShowFileName() const;
  void SetPageModified(int pageId, bool modified);
  // The alert report's preview, from the details page once it exists.
  void Print();

  sysdata::COMBINED_DETAILS& Record() { return *m_pRecord; }
  const sysdata::COMBINED_DETAILS& Record() const { return *m_pRecord; }
  const EDIT_LIMITS& Limits() const { return m_limits; }
  std::string& Sender() { return m_sender; }
  const std::string& FileName() const { return m_fileName; }
  int SourceKind() const { return m_sourceKind; }
  CSystemDoc* Owner() const { return m_pOwner; }

  CEmailDetails* DetailsPage() const { return m_pDetailsPage; }
  void SetDetailsPage(CEmailDetails* page) { m_pDetailsPage = page; }
  CAlertDetails* AlertPage() const { return m_pAlertPage; }
  void SetAlertPage(CAlertDetails* page) { m_pAlertPage = page; }

private:
  // The pages show what the record holds now.
  void RefreshPages();

  EDIT_LIMITS m_limits{};
  sysdata::COMBINED_DETAILS* m_pRecord = nullptr;
  std::string m_sender;
  CSystemDoc* m_pOwner = nullptr;
  std::vector<std::string> m_alertNames;
  CEmailDetails* m_pDetailsPage = nullptr;
  CAlertDetails* m_pAlertPage = nullptr;
  std::string m_fileName;
  int m_sourceKind = 0;
};
