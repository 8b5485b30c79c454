// The machine-data family's XML generations, CMAC_P7000 to CMAC_P7300
// (version indexes 24 to 32): the machine section (MachineFile) of an XML
// data file, with the keyboard family's section beside it, and host tables
// 24, 93 and 94 (and the keyboards) between such a file and a scale. They
// hold what the database generations hold; the record follows the
// converter's generation (76 bytes in P7000, 78 in P7100, 79 from P7200).
// A file of the generation below P7000 is the database file of P6400, read
// and written as the database generations do. The section's form is in
// MachineXmlSection.h; the classes after CMAC_P7000 only name their
// generation.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/machine/MachineDatabaseFamily.h"
#include "convert/machine/MachineXmlSection.h"
#include "convert/systemxml/XmlDataFile.h"

#include <optional>
#include <span>
#include <string>

class TZ418CNV_EXPORT CMAC_P7000 : public CMAC_P6100, public sysxml::IXmlSectionFamily {
  TZ_DECLARE_DYNCREATE(CMAC_P7000)

public:
  CMAC_P7000();
  int Generation() const override;

  // ---- Files -------------------------------------------------------------
  // A file of a database generation through the database load, else the XML
  // load: 0, 6 (a damaged document or row: nothing loaded) or 10 (cancel).
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The generation written is a database one: the database file (P6400,
  // rows 24, 93, 94 and the keyboards); else the XML file. 1 written; 0
  // failed or cancelled, the file at path as it was.
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The sections of the open document, of the family's own generation
  // (LoadFile) or of the one before (ConvertFile): MachineFile to this
  // family, KeyboardFile to the keyboard family, others passed over. 0, or 6
  // and nothing loaded; the families take what the sections gave only when
  // the document was read whole.
  int LoadFile() override;
  int ConvertFile() override;
  // MachineFile in the form of the generation written, then the keyboard
  // family's section. DowngradeSave writes only when the generation below
  // is XML (P7000 writes a database file instead).
  void UpgradeSave() override;
  void DowngradeSave() override;
  // The machine section alone.
  void WriteMachineSection();

  // ---- Host link ---------------------------------------------------------
  // Host: an XML file of the scale's machine data and fixed keyboards, or
  // the file at path sent (an XML or a database file, by its generation).
  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  int OnHostSendAll(CHComms* comms, const char* path) override;
  // Tables 24, 93 and 94 from the scale, the machine section from what
  // came (a table that failed keeps what the family held), then the fixed
  // keyboards. 0; the link lost or the machine parameters not given fail
  // the receive (no file), as does a keyboard read that broke off; other
  // tables' failures are recorded.
  int ReceiveAllData(int expected) override;
  // LoadFile, then tables 24, 93 (when there are hot keys), 94 (when there
  // are menus) and the keyboard family's keyboards. The first failure, 0
  // when all went; -102 when the file cannot be read.
  int SendAllData() override;
  using CMAC_P4000::ReceiveAllData;
  using CMAC_P4000::SendAllData;

  // ---- Sections of a document another family holds, or this one's own -----
  void XmlBeginDocument() override;
  int XmlLoadSection(const std::string& element, bool sameGeneration) override;
  void XmlEndDocument(bool complete) override;

  // An XML file's machine data are its MachineFile section and the keyboard
  // family's KeyboardFile section: a pass hands both on as they stand where
  // the generations' layouts, tables and limits and the keyboards' form are
  // those of the pass before, and no read step runs.
  std::string PassFormOf(int written, bool saving) const override;
  bool TakeDataAsTheyStand(CHostbase& before) override;
  // The machine section, and the keyboards' beside it, worked out without
  // the document; a keyboard the text alone tells (a design file) leaves it
  // to the document.
  bool ProjectDataOf(CHostbase& before, bool convert) override;

protected:
  int ReadXmlFile(bool convert);
  // The converter's limits the section's reader names.
  reclayout::XmlLimits XmlReadLimits() const;
  // How the section is written, and what: the held tables with the record
  // corrected, in the object too, as the scale would be given it.
  machine::MachineXmlWrite SectionWrite() const;
  machine::MACHINE_DATA TablesToWrite();
  // The data of the last reply (after its header).
  std::span<const BYTE> ReplyData();

private:
  std::optional<machine::MACHINE_DATA> m_pending;
};

TZ_DECLARE_MACHINE_CLASS(CMAC_P7100, CMAC_P7000)
TZ_DECLARE_MACHINE_CLASS(CMAC_P7200, CMAC_P7100)
// Serves P7300 to P7700.
TZ_DECLARE_MACHINE_CLASS(CMAC_P7300, CMAC_P7200)
