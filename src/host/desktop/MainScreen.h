#pragma once

#include <optional>

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <QRect>

class QScreen;

namespace host {

// The screen the user works on: the one holding the window in front (most of its frame),
// else the one under the pointer, else the primary. Null without screens.
QScreen* mainScreen();

// Of screens given in device pixels, the index of the one holding most of `frame`; none
// for an empty frame or one on no screen.
std::optional<int> screenHoldingMost(const QList<QRect>& screens, const QRect& frame);

// The part of `screen` that no panel or dock covers, in Qt's coordinates. With one screen
// Qt's available geometry; with several (where Qt 6.4 gives each whole screen) the monitor
// less the docks' struts on it, read from X11.
QRect visibleFrame(const QScreen* screen);

// A screen's rectangle in device pixels and back: Qt keeps a screen's origin in device
// pixels and scales sizes and offsets from it.
QRect devicePixels(const QRect& logical, const QScreen* screen);
QRect logicalPixels(const QRect& device, const QScreen* screen);

// Tells when a screen comes, goes or changes, or a panel appears, moves or goes, so that
// what is placed on the visible frames can be placed again.
class ScreenChanges final : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScreenChanges)
public:
    explicit ScreenChanges(QObject* parent = nullptr);
    ~ScreenChanges() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

Q_SIGNALS:
    // Once per burst of changes, from the event loop.
    void changed();

private:
    void watch(QScreen* screen);
    void schedule();

    bool m_pending = false;
    unsigned m_root = 0;
    unsigned m_workAreaAtom = 0;
    unsigned m_clientListAtom = 0;
};

}  // namespace host
