// The PLU family's XML generations, CPLU_P7000 to CPLU_P7700 (the converters
// of P7400 and P7500 use CPLU_P7300): PLU data kept in the product section
// of an XML data file (PluXmlSection.h), moved to and from a scale one
// record per host message of table 13 as the database generations move them
// (the panel in its XML-generation order).
//
// A P7000 handler reads and writes P6400 database files for the generation
// before; from P7100 on the generation before is XML too. What a generation
// reads and writes follows the converter that owns the handler; the classes
// from P7200 on only name themselves, their differences being rows and
// steps of PluXmlLayouts.cpp.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/plu/PluDatabaseFamily.h"
#include "convert/systemxml/XmlDataFile.h"

#include <cstddef>
#include <string>
#include <vector>

namespace plu {
// What the user is told of products an XML save left out.
TZ418CNV_EXPORT std::string LeftOutOnSaveText(int leftOut);
} // namespace plu

class TZ418CNV_EXPORT CPLU_P7000 : public CPLU_P6000, public sysxml::IXmlSectionFamily {
  TZ_DECLARE_DYNCREATE(CPLU_P7000)

public:
  CPLU_P7000();
  int Generation() const override;

  // Own files (flag set) are XML; without the flag a P6400 database file is
  // read into P7000 records.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Downgrading writes a P6400 database file; else an XML file: 1 written,
  // 0 when it could not be written or the user cancelled (the file at path
  // then as it was). Products the generation written cannot hold are left
  // out and the user is told how many (LeftOutOnSave).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The ProductFile sections of the document, as a file of this generation:
  // 0, or 6 (the user told why, nothing loaded) for a section that cannot be
  // taken as written.
  int LoadFile() override;
  // The product section of the bucket in the generation written.
  void UpgradeSave() override;
  int LeftOutOnSave() const { return m_leftOutOnSave; }

  // Host: an XML file of what the scale sends, or the file at path sent
  // (an XML or a database file, by its generation).
  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  int OnHostSendAll(CHComms* comms, const char* path) override;
  // Every PLU of the scale, written as the product section once the scale
  // says it has no further one: 0; -1203 when it sent none (no file is
  // made of an empty store); -1149 for a reply without a whole record;
  // -1150 when the receive cap is met first; else the failing result. On
  // a failure nothing is written and the bucket is as it was.
  int ReceiveAllData(int expected) override;
  // LoadFile, then SetProductFiles; -102 when the file cannot be loaded.
  int SendAllData() override;
  using CPLU_P4000::ReceiveAllData;
  using CPLU_P4000::SendAllData;
  // The bucket to the scale in ascending PLU number, after a clear of its
  // store when the overwrite option is set (a failed clear is returned at
  // once, nothing sent). Every record is sent; the result is the first
  // failure, 0 when all went.
  int SetProductFiles();
  // One record as a 'U' message: the host result.
  virtual int SendAnXmlPLU(const CPLUItem& record);
  // A reply's record into bucket (replacing one of its number); false when
  // the reply holds no whole record.
  virtual bool AddFromHost(const std::vector<BYTE>& reply, char order, PLUBucket& bucket);

  // Passes between XML generations step their products in memory too, as do
  // those of database and block files (PluXmlMemorySteps.cpp).
  bool CanStepInMemory(BYTE letter, int written) const override;
  bool StepInMemory(CHostbase& before, bool convert) override;

  // Sections of a document that another family holds.
  void XmlBeginDocument() override;
  int XmlLoadSection(const std::string& element, bool sameGeneration) override;
  void XmlEndDocument(bool complete) override;

protected:
  // The document's product sections into the bucket: a file of this
  // generation, or of the one before (convert).
  int ReadXmlFile(bool convert);
  // The XML save of OpenFileToSaveTo (downgrade: the generation before).
  int SaveXmlFile(const char* path, CGradProgressCtrl* progress, bool downgrade);
  // The search key over every PLU of the converter's departments at record
  // index, in the byte order, into the send buffer.
  void PutXmlSearchKey(BYTE byteOrder, DWORD recordIndex);
  // A pass between XML generations without its file: the products source's
  // section would write, read as this handler reads them. False, with
  // source as it was, when only the file can tell.
  bool StepProductsInMemory(CPLU_P7000& source, bool convert);

private:
  PLUBucket m_pending;
  int m_leftOutOnSave = 0;
};

class TZ418CNV_EXPORT CPLU_P7100 : public CPLU_P7000 {
  TZ_DECLARE_DYNCREATE(CPLU_P7100)

public:
  CPLU_P7100();
  int Generation() const override;
  // The generation before is XML too: every file is.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int ConvertFile() override;
  void DowngradeSave() override;
};

TZ_DECLARE_PLU_CLASS(CPLU_P7200, CPLU_P7100)
TZ_DECLARE_PLU_CLASS(CPLU_P7300, CPLU_P7200)
TZ_DECLARE_PLU_CLASS(CPLU_P7501, CPLU_P7300)
TZ_DECLARE_PLU_CLASS(CPLU_P7600, CPLU_P7501)
TZ_DECLARE_PLU_CLASS(CPLU_P7700, CPLU_P7600)
