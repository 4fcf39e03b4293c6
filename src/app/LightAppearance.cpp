/*
 * Sets the application's style and then a palette built here from fixed colours, so the widgets
 * that follow the application palette share one light look. It needs an existing QApplication.
 */
#include "app/LightAppearance.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void applyLightAppearance(QApplication& app) {
    // The application takes ownership of the style object.
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette p;
    const QColor window(0xF5, 0xF5, 0xF7);
    const QColor text(0x1D, 0x1D, 0x1F);
    const QColor highlight(0x0A, 0x84, 0xFF);
    // Without a colour group, setColor fills the active, inactive and disabled groups alike.
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::AlternateBase, QColor(0xEE, 0xEE, 0xF0));
    p.setColor(QPalette::ToolTipBase, Qt::white);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0xFB, 0xFB, 0xFD));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, highlight);
    p.setColor(QPalette::Light, Qt::white);
    p.setColor(QPalette::Midlight, QColor(0xE5, 0xE5, 0xEA));
    p.setColor(QPalette::Mid, QColor(0xC7, 0xC7, 0xCC));
    p.setColor(QPalette::Dark, QColor(0x8E, 0x8E, 0x93));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0, 90));
    // Must come after the general text colours, which would otherwise overwrite this grey for
    // disabled widgets.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0xAE, 0xAE, 0xB2));
    // The application keeps its own copy, so the palette has to be complete by now.
    app.setPalette(p);
}
