#pragma once

namespace host {

// Turns SIGTERM, SIGINT and SIGHUP (the session ending, a terminal closing, `kill`) into the
// application's ordinary quit, so that every way of ending takes the same road. Call once,
// on the GUI thread, after the application object exists.
void quitOnTerminationSignals();

}  // namespace host
