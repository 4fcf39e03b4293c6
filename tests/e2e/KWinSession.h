#pragma once

#include <QProcess>
#include <QString>

#include "CompositorSession.h"

namespace e2e {

// A virtual KWin Wayland session with XWayland on a D-Bus session bus of its own, for one
// test. The packaged kwin_wayland carries a file capability that a sandbox may refuse to
// run; a plain copy of it, which has none, runs anywhere.
class KWinSession final : public CompositorSession {
public:
    KWinSession();
    ~KWinSession();

    // Brings the window whose resource class is `resourceClass` to the front, as KWin's own
    // scripts do; false when KWin did not take the script.
    bool activate(const QString& resourceClass) const;
    // Runs `script` as a KWin script, with windows() giving every window; false when KWin
    // did not take it.
    bool run(const QString& script) const;

private:
    QProcess m_kwin;
};

}  // namespace e2e
