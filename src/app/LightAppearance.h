#pragma once

class QApplication;

// Fusion with one fixed light palette, whatever the desktop theme says.
void applyLightAppearance(QApplication& app);
