// The keyboard family's XML generations, CKEY_P7000 to CKEY_P7300 (P7000 to
// P7700): key layouts in the KeyboardFile section of an XML data file
// (KeyboardXmlSection.h) through the data-file frame
// (convert/systemxml/XmlDataFile.h), and host tables 120 and 119 between
// such a file and a scale. A file of a database generation (P6400, the one
// below P7000) is read and written as the database generations do; from
// P7100 on the generation below is XML too. What is read and written follows
// the converter's generation; the classes after CKEY_P7000 only name theirs.
//
// In a document another family holds (a system or machine file), the
// family reads its section through IXmlSectionFamily and writes it through
// UpgradeSave/DowngradeSave into the shared writer. The machine family of
// the XML generations sends the keyboards of its file with SetKeyboardFiles
// and receives the fixed keyboards with ReceiveAllData(1).
#pragma once
#include "TZ418CNV_export.h"
#include "convert/keyboard/KeyboardFamily.h"
#include "convert/systemxml/XmlDataFile.h"

#include <string>

class TZ418CNV_EXPORT CKEY_P7000 : public CKEY_P6400, public sysxml::IXmlSectionFamily {
  TZ_DECLARE_DYNCREATE(CKEY_P7000)

public:
  CKEY_P7000();
  int Generation() const override;

  // A file of a database generation through the database load, else the XML
  // load: 0, 6 (a damaged document or row: nothing loaded) or 10 (cancel).
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The generation written is a database one: the database file; else the
  // XML file. 1 written; 0 failed or cancelled, the file at path as it was.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The KeyboardFile sections of the open document, of the family's own
  // generation (LoadFile) or of the one before (ConvertFile): 0, or 6 and
  // nothing loaded. The bucket takes them when the document was read whole.
  int LoadFile() override;
  int ConvertFile() override;
  // The section of the bucket, in the generation written; for the LK
  // series (conversion actions 6, 9, 10, 11) only the fixed keyboards.
  // DowngradeSave writes only when the generation below is XML.
  void UpgradeSave() override;
  void DowngradeSave() override;

  // Host: an XML file of the scale's keyboards, or the file at path sent
  // (an XML or a database file, by its generation).
  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  int OnHostSendAll(CHComms* comms, const char* path) override;
  // The fixed keyboards (which 1), the touch keyboards (0) or both, fixed
  // first (any other value; a converter of scale type 2 reads only the
  // fixed ones), then the section of the bucket. 0 when every kind asked
  // for ended with the scale's "no further keyboard"; else the first failure
  // (-1149 for a reply without a whole head), nothing written and the
  // bucket as it was.
  int ReceiveAllData(int which) override;
  // LoadFile, then SetKeyboardFiles; -102 when the file cannot be loaded.
  int SendAllData() override;
  using CKEY_P5200::ReceiveAllData;
  using CKEY_P5200::SendAllData;
  // Every keyboard of the bucket to the scale: its head (with the key of its
  // whole kind and NumberOfButtons 0), then, for a keyboard of Type other
  // than 0, its buttons from position 0 that are written while each goes.
  // Every keyboard is sent; the first failure, 0 when all went.
  int SetKeyboardFiles();
  // The keyboards of one kind from the scale into into: 0 at the scale's end
  // of them (at most 256), else the failure.
  int GetKeyboardFiles(BYTE kind, KEYBucket& into);

  // Sections of a document another family holds (or this family's own).
  void XmlBeginDocument() override;
  int XmlLoadSection(const std::string& element, bool sameGeneration) override;
  void XmlEndDocument(bool complete) override;

  // An XML file's keyboards are its KeyboardFile section, written and read
  // alike where the generations' tables and the series agree.
  std::string PassFormOf(int written, bool saving) const override;
  // A pass from an XML generation: the keyboards as the section written by
  // before and read here would give them.
  bool ProjectDataOf(CHostbase& before, bool convert) override;

protected:
  int ReadXmlFile(bool convert);
  // An LK-series action (6, 9, 10, 11): the section holds the fixed keyboards only.
  bool FixedOnly() const;

private:
  KEYBucket m_pending;
};

TZ_DECLARE_KEYBOARD_CLASS(CKEY_P7100, CKEY_P7000)
TZ_DECLARE_KEYBOARD_CLASS(CKEY_P7200, CKEY_P7100)
TZ_DECLARE_KEYBOARD_CLASS(CKEY_P7300, CKEY_P7200)
