// Thread-local data of our libraries in the initial-exec model. The
// libraries are linked to the programs, never loaded while they run, so a
// look at such data is one load from the thread's own block rather than a
// call into the dynamic loader, which the parser's thread and the record
// pool made for every element and every block.
#pragma once

#define TZ_THREAD_LOCAL [[gnu::tls_model("initial-exec")]] thread_local
