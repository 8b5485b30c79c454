// A pass over many records that do not depend on one another, shared among
// the cores the process may run on: a conversion in memory steps each
// record of a large file through several generations, and one core would
// leave the others idle.
#pragma once
#include "TZ418CNV_export.h"

#include <cstddef>
#include <functional>

namespace recthreads {

// Records a thread takes at a time: few enough that the threads end close
// together, many enough that taking one costs nothing beside its work.
constexpr std::size_t kChunk = 512;

// The threads for count records: one per chunk, at most as many as the
// cores the process may run on (and kMaxThreads); 1 for a small pass.
constexpr std::size_t kMaxThreads = 4;
TZ418CNV_EXPORT std::size_t ThreadsFor(std::size_t count);

// work(thread, begin, end) over every chunk of [0, count), on threads
// threads; the caller's thread is thread 0 and the only one that calls
// look(done), between its chunks, with the records done so far (events,
// progress and cancel live on it). The first exception thrown by work or
// look stops every thread before its next chunk, and is thrown again on the
// caller's thread once all have ended. threads 1 runs everything in order
// on the caller's thread.
using ChunkWork = std::function<void(std::size_t thread, std::size_t begin, std::size_t end)>;
TZ418CNV_EXPORT void RunInChunks(std::size_t count, std::size_t threads, std::size_t chunk, const ChunkWork& work,
                                 const std::function<void(std::size_t done)>& look);

} // namespace recthreads
