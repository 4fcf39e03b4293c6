#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// Local wall-clock time as "yyyyMMdd-HHmmss"; shared by the log and the fallback file names.
QString pebbloraTimestamp(const QDateTime& moment);

// The plain-text diagnostic trace. Writing never fails towards the caller.
namespace PebbloraLog {

// "/tmp/Pebblora.log" unless a test pointed it elsewhere.
QUrl url();

// Appends "<timestamp> <message>\n". Safe from any thread.
void write(const QString& message);

// Tests only: redirect the log (an empty path restores the default).
void setPathForTesting(const QString& path);

}  // namespace PebbloraLog
