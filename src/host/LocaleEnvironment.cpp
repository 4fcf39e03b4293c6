/*
 * Reads the four locale variables in the struct's field order; unset ones become null strings.
 */
#include "host/LocaleEnvironment.h"

namespace host {

LocaleEnvironment localeEnvironment() {
    return {qEnvironmentVariable("LANGUAGE"), qEnvironmentVariable("LC_ALL"),
            qEnvironmentVariable("LC_MESSAGES"), qEnvironmentVariable("LANG")};
}

}  // namespace host
