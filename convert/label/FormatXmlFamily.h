// The label-format family's XML generations, CFMT_P7000 and CFMT_P7100 (the
// converters of P7200 to P7700 use CFMT_P7100): formats kept in the
// LabelFile section of an XML data file (FormatXmlSection.h), read through
// the data-file frame, and moved to and from a scale one format per host
// message of table 29, as the database generations move them.
//
// A P7000 object reads and writes P6400 database files for the generation
// before; from P7100 on the generation before is XML too. A document's
// formats take the bucket's place only when the document was read whole.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/label/FormatDatabaseFamily.h"
#include "convert/systemxml/XmlDataFile.h"

#include <string>

class TZ418CNV_EXPORT CFMT_P7000 : public CFMT_P5200, public sysxml::IXmlSectionFamily {
  TZ_DECLARE_DYNCREATE(CFMT_P7000)

public:
  CFMT_P7000();
  int Generation() const override;

  // Own files (flag set) are XML; without the flag a P6400 database file.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Downgrading writes a P6400 database file; else the XML file: 1 written,
  // 0 not (the file at path then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The LabelFile sections of the document, as a file of this generation: 0.
  int LoadFile() override;
  // The LabelFile section of the bucket (XmlSaveLabelFile).
  void UpgradeSave() override;
  using CFMT_P4000::DowngradeSave;
  using CFMT_P4000::UpgradeSave;

  // Host: an XML file of what the scale sends, or the file at path sent
  // (an XML or a database file, by its generation; anything else -102).
  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  int OnHostSendAll(CHComms* comms, const char* path) override;
  // Asks the scale for formats 0 to maxLabelFormats, taking each that
  // arrives (a failure does not end the asking, a lost link does), then
  // writes the section: the result of the last format asked.
  int ReceiveAllData(int expected) override;
  // LoadFile, then SetLabelFiles.
  int SendAllData() override;
  using CFMT_P4000::ReceiveAllData;
  using CFMT_P4000::SendAllData;
  // Sends the formats numbered 0 to maxLabelFormats in ascending number,
  // each as a 'U' message, until one fails: 0, or that failure.
  int SetLabelFiles();

  void XmlSaveLabelFile();
  // The reader stands on a LabelFile element: its formats into formats.
  void XmlLoadLabelFile(FormatBucket& formats);

  // Sections of a document that another family holds.
  void XmlBeginDocument() override;
  int XmlLoadSection(const std::string& element, bool sameGeneration) override;
  void XmlEndDocument(bool complete) override;

  // An XML file's formats are its LabelFile section, written and read
  // alike in every XML generation up to the highest number kept.
  std::string PassFormOf(int written, bool saving) const override;
  // A pass from an XML generation: the formats as the section written by
  // before and read here would give them.
  bool ProjectDataOf(CHostbase& before, bool convert) override;

protected:
  // The document's LabelFile sections into the bucket: a file of this
  // generation, or of the one before (convert).
  int ReadXmlFile(bool convert);
  // The byte order of the link, else the output's.
  char LinkByteOrder() const;

private:
  FormatBucket m_pending;
};

class TZ418CNV_EXPORT CFMT_P7100 : public CFMT_P7000 {
  TZ_DECLARE_DYNCREATE(CFMT_P7100)

public:
  CFMT_P7100();
  int Generation() const override;
  // The generation before is XML too: every file is.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int ConvertFile() override;
  // Both directions write the same section.
  void DowngradeSave() override;
  using CFMT_P7000::DowngradeSave;
};
