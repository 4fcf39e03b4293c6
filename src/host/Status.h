#pragma once

#include <QString>

namespace host {

// How an operation ended: fine (error 0), or the errno and a reason for the log. An operation
// that also finds something returns a type derived from it with that value. The library whose
// caller tells the user logs it, once; host itself never does.
struct [[nodiscard]] Status {
    int error = 0;    // errno of the failure; EIO when the system gave no errno
    QString message;  // why, for the log
    explicit operator bool() const { return error == 0; }

    // The failure with the system's own description of `error` as its reason.
    static Status failure(int error);
};

// The system's description of an errno, as strerror() words it.
QString errorText(int error);

}  // namespace host
