#pragma once

#include <QSize>
#include <QString>

// Pictures too big to draw in memory, written row by row straight into the file.
namespace big_pictures {

// A PNG, left half red and right half blue; with alpha, its top quarter is transparent.
// `bitDepth` is 8 or 16 bits a channel. False when it cannot be written.
bool writeStripedPng(const QString& path, QSize size, int bitDepth, bool alpha);

}  // namespace big_pictures
