// The general tab's message window: the scale's replies that no feature takes
// for itself, and the optional log of them to a file. The window keeps at
// most about 4000 characters: an append to more than 4000 first cuts it to
// its last 2000. The log receives exactly the appended texts, nothing added.
// Each change says what it did (lastChange), so a view adds only the new
// text and redraws all only after a cut or a clear: a flood of replies costs
// in proportion to what arrives.
#pragma once

#include <QFile>
#include <QObject>
#include <QString>

class MessageWindowModel : public QObject
{
  Q_OBJECT

public:
  static constexpr qsizetype cutAbove = 4000;
  static constexpr qsizetype keepAfterCut = 2000;

  explicit MessageWindowModel(QObject* parent = nullptr);
  ~MessageWindowModel() override;

  void append(const QString& text);
  void clear();
  const QString& content() const { return m_content; }

  // The content was replaced (cut or cleared), or text was added at its end
  // from appendedFrom on.
  struct Change
  {
    bool replaced = true;
    qsizetype appendedFrom = 0;
  };
  const Change& lastChange() const { return m_lastChange; }

  bool logToDiskActive() const { return m_log.isOpen(); }
  // Creates or empties the file and logs from now on; false with the reason
  // in *error when the file cannot be opened (logging stays off).
  bool startLogging(const QString& path, QString* error);
  // Closes the log; false with the reason when the last data could not be
  // written (logging is off either way).
  bool stopLogging(QString* error);

Q_SIGNALS:
  void contentChanged();
  // A write to the log failed; logging has stopped.
  void logFailed(const QString& reason);

private:
  QString m_content;
  Change m_lastChange;
  QFile m_log;
};
