// What a creator hands a per-scale worker, and the status records the worker
// sends back (as the data of WM_COPYDATA), with their codes and phases.
#pragma once
#include "platform/types/WinTypes.h"

#include <QtGlobal>

#include <cstddef>
#include <string>

class QObject;

// Handed to CUpgradeThread::SetLocalData.
struct THREAD_IP_DATA {
  QObject* hWnd = nullptr;          // notify window
  DWORD dwIPAddress = 0;            // the scale's IPv4 address, network byte order
  std::string strAppPath;           // application image
  std::string strBootPath;          // boot loader image
  std::string strBackupFolder;
  std::string strBaseName;          // empty: the scale's address
  int nVersionIndex = -1;           // the scale's protocol version index
  int nSaveFirst = 0;               // firmware jobs first store the scale's program on the PC
  int nScaleType = 0;               // 0 Q series, 1 HN series, 2 LK series
  qintptr hSocket = -1;             // a host socket handle, or -1
  DWORD dwCvnSpecifics = 0;         // passed to restores' conversions
};

#pragma pack(push, 1)
// 5036 bytes.
struct THREAD_STATUS_DATA {
  DWORD dwTag;          // WM_THREAD_STATUS
  DWORD dwStatus;       // USTAT
  char szAddress[20];   // the scale's address, NUL-terminated
  DWORD dwPort;         // 0 (the worker's reply record: the peer port)
  DWORD dwPhase;        // UPHASE
  char szText[5000];    // NUL-terminated; empty when none
};
#pragma pack(pop)
static_assert(sizeof(THREAD_STATUS_DATA) == 5036 && offsetof(THREAD_STATUS_DATA, dwPhase) == 32 &&
                offsetof(THREAD_STATUS_DATA, szText) == 36,
              "the record travels byte for byte");

enum USTAT : DWORD {
  USTAT_SUCCESS = 0,
  USTAT_FAILED = 1,
  USTAT_ALIVE = 3,
  USTAT_BOOT_LOADER_RUNS = 4,   // ":NARROWEXE:" to the mode query
  USTAT_NO_VERSION_CHANNEL = 5,
  USTAT_NO_MODE_REPLY = 6,
  USTAT_UNREACHABLE = 7,
  USTAT_NO_VERSION_REPLY = 8,
  USTAT_NO_TIMER = 9,
  USTAT_MESSAGE = 10,
};

enum UPHASE : DWORD {
  UPHASE_IDLE = 0,
  UPHASE_MODE_QUERY = 2,
  UPHASE_VERSION_QUERY = 3,
  UPHASE_BACKUP_STARTED = 5,
  UPHASE_BACKUP_MACHINE = 6,
  UPHASE_BACKUP_SYSTEM = 7,
  UPHASE_BACKUP_WIZARD = 8,
  UPHASE_BACKUP_ENDED = 9,
  UPHASE_SAVE_BOOT = 11,
  UPHASE_BOOT_MODE_QUERY = 12,
  UPHASE_BOOT_RESTART = 13,
  UPHASE_PROGRAM_BOOT = 14,
  UPHASE_SAVE_APP = 16,
  UPHASE_APP_MODE_QUERY = 17,
  UPHASE_APP_RESTART = 18,
  UPHASE_PROGRAM_APP = 19,
  UPHASE_RESTART_AFTER_PROGRAM = 20,
  UPHASE_RESTORE_STARTED = 21,
  UPHASE_RESTORE_MACHINE = 22,
  UPHASE_RESTORE_SYSTEM = 23,
  UPHASE_RESTORE_WIZARD = 24,
  UPHASE_RESTORE_ENDED = 25,
};

// The first argument of CUpgradeThread::ReportError.
enum THREAD_ERROR : int {
  TERR_USER_CANCELLED = -13,
  TERR_SERVER_OFF_LINE = -12,
  TERR_FLASH_PROGRAM = -11,
  TERR_CANT_DETERMINE_MODE = -10,
  TERR_TFTP = -9,
  TERR_DCU_SCALE = -8,
  TERR_FAILED_TO_RESTORE = -7,
  TERR_NOT_A_VALID_DCU_FILE = -6,
  TERR_COULD_NOT_OPEN_FILE = -5,
  TERR_LAST_ERROR = -4,
  TERR_INTERNAL = -3,
  TERR_FAILED_TO_BACKUP = -2,
  TERR_SOCKET = -1,
};

// Link kinds of a worker.
enum : int {
  kLinkSerial = 0,
  kLinkTcp = 1,
  kLinkUnknown = 2,
  kLinkHost = 5,
};
