// Ending a per-scale worker from the window that owns it: the job is asked
// to stop and the thread to quit, and the caller waits, bounded, with its
// events going on. A worker whose thread has not ended by then is never
// freed while it runs: it is kept and deleted once its thread has ended.
#pragma once
#include "platform/types/WinTypes.h"

#include <memory>

class CUpgradeThread;

// True when the thread ended within boundMs and the worker was deleted;
// false when it was handed on to be deleted later.
bool RetireWorker(std::unique_ptr<CUpgradeThread> worker, DWORD boundMs);
// Keeps a worker whose thread has not ended (the caller has asked it to
// quit) and deletes it once the thread has ended.
void KeepUntilThreadEnds(std::unique_ptr<CUpgradeThread> worker);
// Workers still waiting for their threads to end.
int PendingRetiredWorkers();
