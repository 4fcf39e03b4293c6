#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "CompositorSession.h"

namespace e2e {

// A headless GNOME Shell on Wayland with one 1920x1080 virtual monitor and XWayland, on a
// session bus and a system bus of its own, its settings in a key file, for one test.
// `dataHome` is where it looks for user extensions.
class GnomeSession final : public CompositorSession {
public:
    GnomeSession(const QString& dataHome, const QStringList& enabledExtensions);
    ~GnomeSession();

private:
    QString m_systemBusAddress;
    QProcess m_shell;
};

}  // namespace e2e
