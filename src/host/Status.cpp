#include "host/Status.h"

#include <cstring>

namespace host {

Status Status::failure(int error) {
    return Status{error, errorText(error)};
}

QString errorText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace host
