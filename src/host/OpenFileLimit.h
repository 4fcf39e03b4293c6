#pragma once

namespace host {

// Raises this process's soft limit of open files to its hard limit: the folder watcher, the
// recognizers and the single-instance socket's clients must never run out at the usual
// 1,024. Returns the soft limit now in force.
long raiseOpenFileLimit();

}  // namespace host
