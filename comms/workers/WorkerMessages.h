// The messages between a per-scale worker and the window that runs it: the
// job messages posted to the worker, and what the worker sends or posts back.
#pragma once
#include "platform/messages/AppMessage.h"
#include "platform/types/WinTypes.h"

// Jobs (posted to the worker).
inline constexpr UINT WM_BACKUP_DATA = WM_APP + 500;
inline constexpr UINT WM_UPDATE_BOOT = WM_APP + 501;
inline constexpr UINT WM_UPDATE_APP = WM_APP + 502;
inline constexpr UINT WM_RESTORE_DATA = WM_APP + 503;  // wParam: host socket handle
inline constexpr UINT WM_RECONNECT = WM_APP + 504;     // wParam: phase; the worker's own
inline constexpr UINT WM_QUIT_THREAD = WM_APP + 505;
inline constexpr UINT WM_CONNECT_TO_SCALE = WM_APP + 507;
inline constexpr UINT WM_WARM_BOOT = WM_APP + 508;

// Host-protocol jobs: wParam a host socket handle, lParam the job's argument.
inline constexpr UINT WM_HOST_PLU_RECEIVE_ALL = WM_APP + 509;
inline constexpr UINT WM_HOST_SYSTEM_RECEIVE_ALL = WM_APP + 510;
inline constexpr UINT WM_HOST_TOTALS_RECEIVE_ALL = WM_APP + 511;
inline constexpr UINT WM_HOST_LABELS_RECEIVE_ALL = WM_APP + 512;
inline constexpr UINT WM_HOST_MACHINE_RECEIVE_ALL = WM_APP + 513;
inline constexpr UINT WM_HOST_LOGOS_RECEIVE_ALL = WM_APP + 514;
inline constexpr UINT WM_HOST_WIZARD_RECEIVE_ALL = WM_APP + 515;
inline constexpr UINT WM_HOST_CARCASS_RECEIVE_ALL = WM_APP + 516;
inline constexpr UINT WM_HOST_NUTRI_RECEIVE_ALL = WM_APP + 517;
inline constexpr UINT WM_HOST_EMAIL_ALERT_RECEIVE_ALL = WM_APP + 518;
inline constexpr UINT WM_HOST_KEYBOARD_RECEIVE_ALL = WM_APP + 519;
inline constexpr UINT WM_HOST_PLU_SEND_ALL = WM_APP + 520;
inline constexpr UINT WM_HOST_SYSTEM_SEND_ALL = WM_APP + 521;
inline constexpr UINT WM_HOST_LABELS_SEND_ALL = WM_APP + 523;
inline constexpr UINT WM_HOST_MACHINE_SEND_ALL = WM_APP + 524;
inline constexpr UINT WM_HOST_LOGOS_SEND_ALL = WM_APP + 525;
inline constexpr UINT WM_HOST_WIZARD_SEND_ALL = WM_APP + 526;
inline constexpr UINT WM_HOST_CARCASS_SEND_ALL = WM_APP + 527;
inline constexpr UINT WM_HOST_NUTRI_SEND_ALL = WM_APP + 528;
inline constexpr UINT WM_HOST_EMAIL_ALERT_SEND_ALL = WM_APP + 529;
inline constexpr UINT WM_HOST_KEYBOARD_SEND_ALL = WM_APP + 530;
inline constexpr UINT WM_HOST_LOGOS_DELETE_ALL = WM_APP + 531;
inline constexpr UINT WM_HOST_KEYBOARD_RESET = WM_APP + 532;
inline constexpr UINT WM_HOST_CANCEL_TRANSFER = WM_APP + 533;

// The worker's timers post this to the worker: wParam the timer id.
inline constexpr UINT WM_WIZARD_TIMER = WM_APP + 105;

// To the notify window: the tag of a status record (WM_COPYDATA), and the
// result of a host job (posted; wParam the result code, lParam 0).
inline constexpr UINT WM_THREAD_STATUS = WM_APP + 506;
inline constexpr UINT WM_HOST_FINAL_STATUS = WM_APP + 534;
