#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

namespace e2e {

// A 1280x720 white screen with black DejaVu Sans lines, 70 apart, the first at y = 120.
QImage renderScreenshot(const QStringList& lines, int pixelSize = 40);

// Written under a hidden name and renamed in, as screenshot tools do; false on failure.
bool dropScreenshot(const QString& folder, const QString& name, const QByteArray& file);
// The same with the image as a PNG file.
bool dropScreenshot(const QString& folder, const QString& name, const QImage& image);
QByteArray pngFile(const QImage& image);

// The PNG files of a folder, by name.
QStringList pictures(const QString& folder);

// The harbour inventory screen the desktop tests take: named from it, a file holds "kestrel".
QImage inventoryScreenshot();

// Drops the inventory screen as `name` and waits for the name the application gives it from
// its text; removes that file then, so that the next name comes without a number. Empty when
// no such name came in time.
QString takeInventoryName(const QString& folder, const QString& name);

}  // namespace e2e
