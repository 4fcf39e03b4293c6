#pragma once

#include <QDateTime>
#include <QString>

namespace host {

// Local wall-clock time as "yyyyMMdd-HHmmss"; shared by the log and the fallback file names.
QString pebbloraTimestamp(const QDateTime& moment);

// The plain-text diagnostic trace. Writing never fails towards the caller.
namespace PebbloraLog {

// Appends "<timestamp> <message>\n". Safe from any thread. When the log is not ours to use
// (another user's file, a link, not a file), the line goes to this user's own
// "$XDG_STATE_HOME/pebblora/Pebblora.log" instead.
void write(const QString& message);

// A path as a log line shows it: control characters, line and paragraph separators and the
// raw bytes of a name that is not UTF-8 written as \n, \t, \r, \xHH or \uHHHH, a backslash
// doubled, so that a file's name can never start a line of its own.
QString printablePath(const QString& path);

// Tests only: redirect the log (an empty path restores the default).
void setPathForTesting(const QString& path);

}  // namespace PebbloraLog

}  // namespace host
