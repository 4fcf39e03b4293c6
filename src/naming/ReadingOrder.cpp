#include "naming/ReadingOrder.h"

#include <optional>

#include <QRegion>

namespace {

// A front window smaller than this on the picture is an artefact, not a window to read.
constexpr int kSmallestWindow = 32;

struct Capture {
    QPoint origin;           // the picture's top left on the desktop
    QList<QRect> workAreas;  // picture pixels
};

// Which screens the picture shows, if it is a full-screen capture.
std::optional<Capture> fullScreenCapture(QSize picture, const CaptureContext& context) {
    QRect desktop;
    for (const host::ScreenArea& s : context.screens) desktop |= s.geometry;
    const QPoint frontCentre = context.windowFrame.center();

    // One screen: among screens of the picture's size, the one holding the front window.
    const host::ScreenArea* shown = nullptr;
    for (const host::ScreenArea& s : context.screens) {
        if (s.geometry.size() != picture) continue;
        if (!shown || (!shown->geometry.contains(frontCentre) && s.geometry.contains(frontCentre)))
            shown = &s;
    }
    const auto capture = [](QPoint origin, const QList<host::ScreenArea>& screens) {
        Capture c{origin, {}};
        for (const host::ScreenArea& s : screens) {
            // A work area outside its screen is the desktop's mistake: then the whole screen.
            const QRect work =
                s.workArea.isValid() && s.geometry.contains(s.workArea) ? s.workArea : s.geometry;
            c.workAreas.append(work.translated(-origin));
        }
        return c;
    };
    if (shown) return capture(shown->geometry.topLeft(), {*shown});
    if (!desktop.isEmpty() && desktop.size() == picture)
        return capture(desktop.topLeft(), context.screens);
    return std::nullopt;
}

// The work area of a full-screen capture and the front window's part of it (empty when
// the window is not on it), in picture pixels.
struct Layout {
    QRegion work;
    QRect workBounds;
    QRect front;
    QRect frontContent;  // inside the front window's decorations, where known
};

std::optional<Layout> layoutOf(QSize picture, const CaptureContext& context) {
    const QRect whole(QPoint(0, 0), picture);
    const std::optional<Capture> capture = fullScreenCapture(picture, context);
    if (!capture) return std::nullopt;
    Layout layout;
    for (const QRect& area : capture->workAreas) {
        layout.work += area & whole;
        layout.workBounds |= area & whole;
    }
    if (layout.workBounds.isEmpty()) return std::nullopt;

    // The biggest piece, should the window span screens.
    const QRegion frontOnWork = layout.work & context.windowFrame.translated(-capture->origin);
    QRect& front = layout.front;
    for (const QRect& piece : frontOnWork)
        if (piece.width() * piece.height() > front.width() * front.height()) front = piece;
    if (front.width() < kSmallestWindow || front.height() < kSmallestWindow) front = {};
    const QRect content = context.windowContent.translated(-capture->origin) & front;
    layout.frontContent = content.isEmpty() ? front : content;
    return layout;
}

}  // namespace

bool ReadingOrder::showsFrontWindow(QSize picture, const CaptureContext& context) {
    const std::optional<Layout> layout = layoutOf(picture, context);
    return layout && !layout->front.isEmpty();
}

QList<ReadingRegion> ReadingOrder::regions(QSize picture, const CaptureContext& context) {
    const std::optional<Layout> layout = layoutOf(picture, context);
    if (!layout) return {{QRect(QPoint(0, 0), picture), {}}};
    const QRect& front = layout->front;

    QList<ReadingRegion> regions;
    if (!front.isEmpty()) {
        // A terminal's title bar holds only its title, which is known already.
        if (context.terminalWindow)
            regions.append({layout->frontContent, {}, true});
        else
            regions.append({front, {}});
    }
    const QRegion rest = layout->work - QRegion(front);
    if (rest.isEmpty()) return regions;
    ReadingRegion after{rest.boundingRect(), {}};
    for (const QRect& blank : QRegion(after.area) - rest) after.blanks.append(blank);
    regions.append(after);
    return regions;
}
