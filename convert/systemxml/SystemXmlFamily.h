// The system-data family of the XML generations, CSIS_P7000 to CSIS_P7700
// (the P7600 converter uses CSIS_P7501): in memory and on the host link the
// records of the database generations, plus what SystemXmlRecords.h adds; on
// disk an XML data file, whose whole document this family drives (the
// sections of the other families included, XmlDataFile.h).
//
// What a generation reads and writes follows the converter that owns the
// object (GetDataGeneration), never the class: the forms of the system
// section's items are one table (SystemXmlSection.h), and the items tell
// their forms apart by the generation they read or write. A P7000 object
// reads and writes P6400 database files for the generation before; from
// P7100 the generation before is XML too.
#pragma once
#include "TZ418CNV_export.h"
#include "convert/system/SystemDatabaseGenerations.h"
#include "convert/systemxml/XmlDataFile.h"

#include <functional>

class TZ418CNV_EXPORT CSIS_P7000 : public CSIS_P6400 {
  TZ_DECLARE_DYNCREATE(CSIS_P7000)

public:
  CSIS_P7000();
  int Generation() const override;

  // Own files (flag set) are XML; converting up a P7000 object reads a P6400
  // database file, later ones the XML file of the generation before.
  int OpenFileToLoadFrom(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // XML, or for a P7000 object saving down the P6400 database file: 1
  // written, 0 not (the file at path then as it was).
  int OpenFileToSaveTo(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveJustCarcass(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveJustNutri(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  int OpenFileToSaveJustEmailAlerts(const char* path, CGradProgressCtrl* progress, int downgrade) override;
  // The root's sections of the open document, in the generation before
  // (ConvertFile) or the object's own (LoadFile): 0, or the first failure
  // (nothing of the document is kept then).
  int ConvertFile() override;
  int LoadFile() override;
  // Every section the data-kind flags select, in the object's form or the
  // generation before's.
  void UpgradeSave() override;
  void DowngradeSave() override;

  // ---- Host link (SystemXmlHost.cpp) ----
  // An XML file of what the scale sends (the sections the data-kind flags
  // select), put at path only when the receive worked.
  int OnHostReceiveAll(CHComms* comms, const char* path) override;
  int OnHostCarcassReceiveAll(CHComms* comms, const char* path) override;
  int OnHostNutriReceiveAll(CHComms* comms, const char* path) override;
  int OnHostEmailAlertReceiveAll(CHComms* comms, const char* path) override;
  // The file at path to the scale: an XML file section by section, a
  // database file as the database generations send it; -102 for a file that
  // is neither. Every section the file holds is sent; the data-kind flags
  // (all, carcass, nutrient or e-mail alerts) choose what an overwriting
  // send clears first.
  int OnHostSendAll(CHComms* comms, const char* path) override;
  int OnHostCarcassSendAll(CHComms* comms, const char* path) override;
  int OnHostNutriSendAll(CHComms* comms, const char* path) override;
  int OnHostEmailAlertSendAll(CHComms* comms, const char* path) override;
  // Every item the flags select, each written as it arrives: 0 when the
  // link held and at least one query was answered; else the lost link's
  // result or the first failure (the framework then keeps no file).
  int ReceiveAllData(int expected) override;
  // The open document to the scale: 0, the first failure (a clear that
  // failed sends nothing), or -9999 for a file without a known section.
  int SendAllData() override;
  using CSIS_P4000::ReceiveAllData;
  using CSIS_P4000::SendAllData;

  // The generation whose form a save writes or a load reads.
  int WriteForm() const;
  int ReadForm(bool sameGeneration) const;

  // A P7000 object hands on and takes the rows of P6400 in its passes in
  // memory, through the forms of P6400 as its database save and load do.
  bool StepsAsRows() const override;
  bool RowsToSave(std::vector<TableRow>& rows) override;
  int LoadRows(const std::vector<TableRow>& rows, bool convert) override;

protected:
  // The document's sections into the data (kept only when read whole).
  int ReadDocument(bool sameGeneration);
  void WriteDocument(bool older);
  // The database file of P6400, from a copy in its forms.
  int SaveDatabaseForm(const std::function<int()>& save);
  // What save gives of a copy of the data in the forms of P6400, the
  // object's own kept; std::invalid_argument when the forms cannot be made.
  int InDatabaseForms(const std::function<int()>& save);
  // The forms of P6400 the rows left in the data into this generation's;
  // std::invalid_argument when the security levels cannot be.
  void TakeDatabaseForms();

private:
  int ReceiveWithFlags(int dataKinds, CHComms* comms, const char* path);
  int SendWithFlags(int dataKinds, CHComms* comms, const char* path, const std::function<int()>& databaseSend);
  // One data kind's file: XML, or for a P7000 object saving down what
  // databaseSave writes (the P6400 save, called non-virtually).
  int SaveJust(int dataKind, const char* path, CGradProgressCtrl* progress, int downgrade,
               const std::function<int()>& databaseSave);

  sysdata::SYSTEM_DATA* m_reading = nullptr; // the data a document is read into
};

#define TZ_DECLARE_SIS_XML_CLASS(class_name, base_class_name)                                          \
  class TZ418CNV_EXPORT class_name : public base_class_name {                                          \
    TZ_DECLARE_DYNCREATE(class_name)                                                                   \
                                                                                                       \
  public:                                                                                              \
    class_name();                                                                                      \
    int Generation() const override;                                                                   \
  };

TZ_DECLARE_SIS_XML_CLASS(CSIS_P7100, CSIS_P7000)
TZ_DECLARE_SIS_XML_CLASS(CSIS_P7200, CSIS_P7100)
TZ_DECLARE_SIS_XML_CLASS(CSIS_P7300, CSIS_P7200)
TZ_DECLARE_SIS_XML_CLASS(CSIS_P7400, CSIS_P7300)
TZ_DECLARE_SIS_XML_CLASS(CSIS_P7500, CSIS_P7400)
TZ_DECLARE_SIS_XML_CLASS(CSIS_P7501, CSIS_P7500)
TZ_DECLARE_SIS_XML_CLASS(CSIS_P7700, CSIS_P7501)

#undef TZ_DECLARE_SIS_XML_CLASS
