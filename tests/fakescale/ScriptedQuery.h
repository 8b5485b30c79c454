// A command whose queries a test answers itself: for scale behaviour that no
// table models (a walk whose replies carry the key of the next record), or a
// scale that answers wrongly on purpose. The script gets the request's key
// (its prefix) and gives the reply's status, key and record; it runs on the
// scale's thread, once for each block of the reply.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <functional>

namespace fakescale {

struct ScriptedAnswer {
  qint16 status = 0;  // not 0: the reply carries this status and no data
  QByteArray key;     // goes back as the reply's prefix
  QByteArray record;
};

using ScriptedQuery = std::function<ScriptedAnswer(const QByteArray& key)>;

}  // namespace fakescale
