/*
 * Runs openbox as a child process for as long as the object lives. The constructor blocks until
 * the window manager has announced itself on the root window of `x` and leaves the outcome in
 * `running`, which a test has to check; the destructor ends the process.
 */
#include "WindowManager.h"

#include <cstdlib>

#include "X11Display.h"
#include "support/TestSupport.h"

namespace e2e {

WindowManager::WindowManager(X11Display& x, const QString& display) {
    m_process.setProgram(QStringLiteral("openbox"));
    m_process.setArguments({QStringLiteral("--sm-disable")});
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With these two unset, the default XDG directories apply.
    env.remove(QStringLiteral("XDG_CONFIG_DIRS"));
    env.remove(QStringLiteral("XDG_DATA_DIRS"));
    if (!display.isEmpty()) env.insert(QStringLiteral("DISPLAY"), display);
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.start();
    const xcb_atom_t check = x.atom("_NET_SUPPORTING_WM_CHECK");
    running = x.c && m_process.waitForStarted(5000) && testing_support::waitUntil([&] {
                  auto* reply = xcb_get_property_reply(
                      x.c, xcb_get_property(x.c, 0, x.root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
                  // An unset property gives a reply with no items, so the reply alone proves
                  // nothing; one window id is needed.
                  const bool present = reply && reply->value_len == 1;
                  free(reply);
                  return present;
              });
}

WindowManager::~WindowManager() {
    m_process.terminate();
    // A polite request first, a kill after three seconds; the last wait collects the killed
    // process.
    if (!m_process.waitForFinished(3000)) m_process.kill();
    m_process.waitForFinished(3000);
}

}  // namespace e2e
