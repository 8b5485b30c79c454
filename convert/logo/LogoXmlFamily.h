// The logo family's XML generations, CLGO_P7000 to CLGO_P7200 (the
// converters of P7300 to P7700 use CLGO_P7200): the LogoFile section of an
// XML data file, read and written through the data-file frame, and table 37
// between such a file and a scale.
//
// A P7000 object reads and writes P6400 database files for the generation
// before; from P7100 on the generation before is XML too. What goes into a
// section, to the editor or to a scale is what LogoAllowed accepts: the
// ordinary logos below maxLogos, at most maxLogos of them, and at most
// logoLimit1 nutrition-panel and logoLimit2 safe-handling logos, counted
// afresh for each section, copy and send.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/logo/LogoDatabaseFamily.h"
#include "convert/systemxml/XmlDataFile.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class TZ418CNV_EXPORT CLGO_P7000 : public CLGO_P5200, public sysxml::IXmlSectionFamily {
  TZ_DECLARE_DYNCREATE(CLGO_P7000)

public:
  CLGO_P7000();
  int Generation() const override;

  // Host: an XML file of what the scale sends; the file at path sent (an
  // XML file, or a database file through the database send).
  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  int OnHostSendAll(CHComms* comms, const char* path) override;
  // Own files (flag set) are XML; without the flag a P6400 database file.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Downgrading writes a P6400 database file, else an XML file: 1 saved, 0
  // not (the file at path then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // Asks for references 0 to GetTotalLogoCount() - 1 into the logo map,
  // then writes the section. The last request's result (-1149 for a reply
  // without a whole record head), -1120 counting as 0 once a logo came;
  // -9999 when the total is 0.
  int ReceiveAllData(int expected) override;
  // LoadFile, then SetLogoFiles.
  int SendAllData() override;
  using CLGO_P4000::ReceiveAllData;
  using CLGO_P4000::SendAllData;
  // The LogoFile sections of a document of this generation: 0, or 6 when the
  // document cannot be read whole (nothing is then added).
  int LoadFile() override;
  // The LogoFile section of the logos held (nothing when none are).
  void UpgradeSave() override;
  using CLGO_P4000::DowngradeSave;
  using CLGO_P4000::UpgradeSave;

  // Whether a logo may be written, copied or sent (counting it).
  virtual bool LogoAllowed(BYTE reference, BYTE usage);
  // maxLogos + logoLimit1 + logoLimit2.
  virtual int GetTotalLogoCount();
  // Starts LogoAllowed's counts again.
  void ResetLogoCounts();

  // The reader stands on a LogoFile element: its logos into pending.
  void XmlLoadLogoFile(std::vector<std::unique_ptr<CLogoBmp>>& pending);
  // One Logo element.
  void XmlSaveALogo(const std::string& description, BYTE reference, BYTE usage, std::span<const BYTE> image);
  // Each logo of the map that LogoAllowed accepts as a 'U' request; stops at
  // -1143. The last request's result, 0 when none was sent.
  int SetLogoFiles();
  // Every reference of the scale into the logo map: as ReceiveAllData,
  // without writing.
  int ReceiveLogos();

  // Sections of a document another family holds (and of the family's own files).
  void XmlBeginDocument() override;
  int XmlLoadSection(const std::string& element, bool sameGeneration) override;
  void XmlEndDocument(bool complete) override;

  // An XML file's logos are its LogoFile section, written and read alike in
  // every XML generation with the same places for logos.
  std::string PassFormOf(int written, bool saving) const override;
  // A pass from an XML generation: the logos as the section written by
  // before (with its counts and report) and read here would give them.
  bool ProjectDataOf(CHostbase& before, bool convert) override;

protected:
  // The editor's copies are what LogoAllowed accepts.
  void BeginEditorCopies() override;
  bool EditorAccepts(LOGO_HEAD& head, logo::EditorCounts& counts) override;
  // The document's LogoFile sections: a file of this generation, or of the
  // one before (convert).
  int ReadXmlFile(bool convert);
  void WriteXmlSection();
  // Each logo the section writes, as LogoAllowed counts them afresh; a
  // logo of the map too large for an area is noted as left out.
  using LogoWritten = std::function<void(const std::string& description, BYTE reference, BYTE usage,
                                         std::span<const BYTE> image)>;
  void ForEachLogoWritten(const LogoWritten& visit);
  // The ordinary logos a write may hold: maxLogos, or 2 when an LK-series
  // action saves down to a generation before P7200.
  int OrdinaryLogoPlaces() const;
  // Stores logo under the first key from (logos in the map + first) that
  // holds none.
  void StoreNext(std::unique_ptr<CLogoBmp> logo, WORD first);

private:
  int m_nutritionCount = 0;
  int m_safeHandlingCount = 0;
  int m_ordinaryCount = 0;
  std::vector<std::unique_ptr<CLogoBmp>> m_pending;
};

class TZ418CNV_EXPORT CLGO_P7100 : public CLGO_P7000 {
  TZ_DECLARE_DYNCREATE(CLGO_P7100)

public:
  CLGO_P7100();
  int Generation() const override;
  // The generation before is XML too: every file is.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int ConvertFile() override;
  void DowngradeSave() override;
  using CLGO_P7000::DowngradeSave;
};

TZ_DECLARE_LOGO_CLASS(CLGO_P7200, CLGO_P7100)
