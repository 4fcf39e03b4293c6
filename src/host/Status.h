#pragma once

#include <QString>

namespace host {

// How a file-system operation ended: fine (error 0), or the errno and a reason for the log.
// An operation that also finds something returns a type derived from it with that value.
struct Status {
    int error = 0;    // errno of the failure
    QString message;  // why, for the log
    explicit operator bool() const { return error == 0; }
};

}  // namespace host
