/*
 * Holds fixed opaque colours, built on first use and kept in function-local statics. This avoids
 * depending on the initialization order of other static objects, and returning copies keeps
 * callers from altering the shared values.
 */
#include "style/PebbloraPalette.h"

namespace PebbloraPalette {

namespace {

// Components are fractions from 0 to 1, not bytes: 0.28 reads back from red() as 71.
QColor rgb(float red, float green, float blue) {
    return QColor::fromRgbF(red, green, blue, 1.0f);
}

}  // namespace

QColor coral() {
    static const QColor color = rgb(0.07f, 0.52f, 0.95f);
    return color;
}

QColor teal() {
    static const QColor color = rgb(0.0f, 0.7f, 0.62f);
    return color;
}

QColor amber() {
    static const QColor color = rgb(0.98f, 0.82f, 0.26f);
    return color;
}

QColor blue() {
    static const QColor color = rgb(0.28f, 0.67f, 1.0f);
    return color;
}

QColor window() {
    static const QColor color = rgb(0.96f, 0.99f, 1.0f);
    return color;
}

QColor tray() {
    static const QColor color = rgb(0.91f, 0.97f, 1.0f);
    return color;
}

QColor card() {
    static const QColor color = rgb(1.0f, 1.0f, 1.0f);
    return color;
}

QColor cardMuted() {
    static const QColor color = rgb(0.93f, 0.99f, 0.97f);
    return color;
}

QColor primaryText() {
    static const QColor color = rgb(0.06f, 0.13f, 0.22f);
    return color;
}

QColor secondaryText() {
    static const QColor color = rgb(0.29f, 0.38f, 0.49f);
    return color;
}

QColor tertiaryText() {
    static const QColor color = rgb(0.48f, 0.56f, 0.64f);
    return color;
}

}  // namespace PebbloraPalette
