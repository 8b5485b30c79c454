// A table definition: creates a table with its fields, or opens an existing
// one to read its fields. Tables of the data files hold host records, so only
// 16- and 32-bit integers, texts and long binaries are offered as field types.
//
// The system uses this class directly (it has no locked wrapper), so each call
// takes the engine lock itself.
#pragma once
#include "tz418L1_export.h"
#include "platform/dao/DaoTypes.h"
#include "platform/runtimeclass/RuntimeClass.h"

#include <string>
#include <vector>

class CDaoDatabase;

class TZ418L1_EXPORT CDaoTableDef : public CObject {
  TZ_DECLARE_DYNAMIC(CDaoTableDef)

public:
  explicit CDaoTableDef(CDaoDatabase* pDatabase);
  ~CDaoTableDef() override;
  CDaoTableDef(const CDaoTableDef&) = delete;
  CDaoTableDef& operator=(const CDaoTableDef&) = delete;

  // Starts a new table: CreateField adds its fields, Append makes it in the
  // database. attributes are kept and not used.
  virtual void Create(const char* name, long attributes = 0);
  // Makes the table: kAlreadyExists when the database has one of that name,
  // kInvalidOperation when no field was added.
  virtual void Append();
  // Opens an existing table; kItemNotFound when there is none of that name.
  virtual void Open(const char* name);
  virtual void Close();
  BOOL IsOpen() const { return m_bOpen; }

  // Adds a field to a table being created. size is the maximum length of a
  // text (1 to 255) and is ignored for the other types; other types give
  // kUnsupported.
  void CreateField(const char* name, short type, long size, long attributes = 0);

  std::string GetName();
  short GetFieldCount();
  void GetFieldInfo(int index, CDaoFieldInfo& info, DWORD options = AFX_DAO_PRIMARY_INFO);
  void GetFieldInfo(const char* name, CDaoFieldInfo& info, DWORD options = AFX_DAO_PRIMARY_INFO);
  long GetRecordCount();

  CDaoDatabase* m_pDatabase;

private:
  friend class CDaoDatabase;
  friend class CDaoRecordset;

  void RequireOpen() const;
  // The fields of an existing table as the file declares them.
  static std::vector<CDaoFieldInfo> ReadFields(CDaoDatabase& database, const std::string& table);

  bool m_bOpen = false;
  bool m_bNew = false; // created, not yet appended
  std::string m_strName;
  std::vector<CDaoFieldInfo> m_fields;
};
