/*
 * Checks the palette, the styled widgets built from it, the logo and the status icon. Factory
 * results are held in unique_ptr and inspected in two ways: through their properties, and, where a
 * property cannot prove what is drawn, by rendering to a QImage and reading pixels. Child widgets
 * are found by object name, so renaming "icon", "title", "detail", "text" or "mark" in the style
 * code breaks these tests. The tests share no state and can run in any order.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPainter>

#include "host/desktop/SymbolImages.h"
#include "style/PaletteView.h"
#include "style/PebbloraAssets.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "support/WidgetTestSupport.h"

using widget_testing::sameColor;

TEST(PebbloraPalette, ElevenColoursAsGiven) {
    struct Case {
        const char* name;
        QColor color;
        float r, g, b;
    };
    using namespace PebbloraPalette;
    // The expected channels are written as fractions from 0 to 1, the form redF() and its siblings
    // return.
    const Case cases[] = {
        {"coral", coral(), 0.07f, 0.52f, 0.95f},
        {"teal", teal(), 0.0f, 0.7f, 0.62f},
        {"amber", amber(), 0.98f, 0.82f, 0.26f},
        {"blue", blue(), 0.28f, 0.67f, 1.0f},
        {"window", window(), 0.96f, 0.99f, 1.0f},
        {"tray", tray(), 0.91f, 0.97f, 1.0f},
        {"card", card(), 1.0f, 1.0f, 1.0f},
        {"cardMuted", cardMuted(), 0.93f, 0.99f, 0.97f},
        {"primaryText", primaryText(), 0.06f, 0.13f, 0.22f},
        {"secondaryText", secondaryText(), 0.29f, 0.38f, 0.49f},
        {"tertiaryText", tertiaryText(), 0.48f, 0.56f, 0.64f},
    };
    for (const Case& c : cases) {
        // The tolerance allows for rounding to 8 bits but not for a whole step of 1/255, about
        // 0.0039. Coral's red 0.07 is 17.85 of 255; stored as 18 it reads back as 0.0706, which
        // passes, while 19 would read 0.0745 and fail.
        EXPECT_NEAR(c.color.redF(), c.r, 0.003) << c.name;
        EXPECT_NEAR(c.color.greenF(), c.g, 0.003) << c.name;
        EXPECT_NEAR(c.color.blueF(), c.b, 0.003) << c.name;
        EXPECT_EQ(c.color.alpha(), 255) << c.name;
    }
}

TEST(PaletteView, DefaultsToTheWindowColourAndPaintsItsFill) {
    PaletteView view;
    EXPECT_TRUE(sameColor(view.fillColor(), PebbloraPalette::window()));

    view.setFillColor(PebbloraPalette::coral());
    view.setCornerRadius(14);
    view.resize(100, 60);
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so it is cleared first; the corner check below
    // relies on starting from alpha 0.
    image.fill(Qt::transparent);
    // Passing DrawChildren alone leaves out DrawWindowBackground, which would otherwise fill the
    // whole rectangle, corners included, before the view paints itself.
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // The middle carries the fill; a rounded corner stays clear.
    EXPECT_TRUE(sameColor(image.pixelColor(50, 30), PebbloraPalette::coral()));
    // With radius 14 the arc's centre is at (14, 14); the middle of pixel (0, 0) is about 19 away,
    // well outside the arc, so not even antialiasing touches it.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

TEST(PebbloraStyle, PillIsARoundedTintedLabel) {
    std::unique_ptr<PebbloraLabel> pill(
        PebbloraStyle::pill(QStringLiteral("Ready"), PebbloraPalette::teal()));
    EXPECT_EQ(pill->text(), QStringLiteral("Ready"));
    EXPECT_TRUE(sameColor(pill->textColor(), PebbloraPalette::teal()));
    EXPECT_EQ(pill->alignment(), Qt::AlignCenter);
    EXPECT_EQ(pill->cornerRadius(), 10);
    EXPECT_EQ(pill->borderWidth(), 1);
    // Background and border are translucent, so their alpha is compared with a tolerance instead
    // of exactly.
    EXPECT_NEAR(pill->backgroundColor().alphaF(), 0.18, 0.01);
    EXPECT_NEAR(pill->borderColor().alphaF(), 0.24, 0.01);
    EXPECT_EQ(pill->font().pixelSize(), 12);
    EXPECT_EQ(pill->font().weight(), QFont::DemiBold);
}

// An unknown symbol must leave an empty 22x22 icon area, not remove it, so that the texts keep
// their place.
TEST(PebbloraStyle, ReadinessCardWithAnUnknownSymbolKeepsItsTextsAndIconArea) {
    std::unique_ptr<PaletteView> card(PebbloraStyle::readinessCard(
        QStringLiteral("Folder"), QStringLiteral("~/Pictures/Screenshots"),
        QStringLiteral("no.such.symbol"), PebbloraPalette::amber()));
    EXPECT_TRUE(sameColor(card->fillColor(), PebbloraPalette::card()));
    EXPECT_EQ(card->cornerRadius(), 12);
    EXPECT_NEAR(card->borderColor().alphaF(), 0.22, 0.01);
    auto* icon = card->findChild<QLabel*>(QStringLiteral("icon"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->size(), QSize(22, 22));
    EXPECT_TRUE(icon->pixmap().isNull());
    auto* title = card->findChild<PebbloraLabel*>(QStringLiteral("title"));
    auto* detail = card->findChild<PebbloraLabel*>(QStringLiteral("detail"));
    // The pointers are dereferenced below, so a missing child has to end the test here.
    ASSERT_TRUE(title && detail);
    EXPECT_EQ(title->text(), QStringLiteral("Folder"));
    EXPECT_EQ(detail->text(), QStringLiteral("~/Pictures/Screenshots"));
    EXPECT_EQ(detail->elideMode(), Qt::ElideRight);

    // A hidden widget gets its resize event only when shown, so show() has to come before the
    // positions are read. At 140x70 the icon's top is (70 - 22) / 2 = 24 and the title's left edge
    // is 12 + 22 + 10 = 44.
    card->resize(140, 70);
    card->show();
    // The icon sits 12 from the leading edge, centred; the title 10 after it, 15 from the top.
    EXPECT_EQ(icon->geometry(), QRect(12, 24, 22, 22));
    EXPECT_EQ(title->x(), 44);
    EXPECT_EQ(title->y(), 15);
    // A narrow card shortens the detail instead of overflowing.
    EXPECT_TRUE(detail->displayedText().endsWith(QChar(0x2026)));
}

TEST(PebbloraStyle, ChecklistRowJoinsTitleAndDetail) {
    // The detail is optional: with one the row reads "title - detail", without one the title
    // stands alone with no trailing separator. The symbol serves here to label a failure.
    struct Case {
        std::optional<QString> detail;
        bool isDone;
        QString text;
        QString symbol;
    };
    const Case cases[] = {
        {QStringLiteral("on"), true, QStringLiteral("Instant screenshots - on"),
         QStringLiteral("checkmark.circle.fill")},
        {std::nullopt, false, QStringLiteral("Instant screenshots"), QStringLiteral("circle")},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QWidget> row(
            PebbloraStyle::checklistRow(QStringLiteral("Instant screenshots"), c.detail, c.isDone));
        EXPECT_EQ(row->height(), 22);
        auto* text = row->findChild<PebbloraLabel*>(QStringLiteral("text"));
        auto* mark = row->findChild<QLabel*>(QStringLiteral("mark"));
        ASSERT_TRUE(text && mark);
        EXPECT_EQ(text->text(), c.text);
        EXPECT_EQ(text->elideMode(), Qt::ElideMiddle);
        // A finished step recedes into the secondary colour, while one still to do keeps the
        // primary.
        EXPECT_TRUE(sameColor(text->textColor(), c.isDone ? PebbloraPalette::secondaryText()
                                                          : PebbloraPalette::primaryText()));
        EXPECT_EQ(mark->size(), QSize(16, 16));
        EXPECT_FALSE(mark->pixmap().isNull());
        // The mark is the symbol drawn in teal (done) or amber (not yet).
        const QImage drawn = mark->pixmap().toImage();
        const QColor tint = c.isDone ? PebbloraPalette::teal() : PebbloraPalette::amber();
        // One matching pixel is enough. Only pixels with alpha above 200 are compared, since
        // antialiased edges are faint, and each channel may be off by 3 to absorb the rounding of
        // premultiplied alpha.
        bool found = false;
        for (int y = 0; y < drawn.height() && !found; ++y)
            for (int x = 0; x < drawn.width() && !found; ++x)
                if (const QColor pixel = drawn.pixelColor(x, y); pixel.alpha() > 200)
                    found = std::abs(pixel.red() - tint.red()) <= 3 &&
                            std::abs(pixel.green() - tint.green()) <= 3 &&
                            std::abs(pixel.blue() - tint.blue()) <= 3;
        EXPECT_TRUE(found) << c.symbol.toStdString();
    }
}

TEST(PebbloraStyle, SectionLabelAndBodyLabel) {
    std::unique_ptr<PebbloraLabel> section(
        PebbloraStyle::sectionLabel(QStringLiteral("Setup checklist")));
    // The capitals are in the text itself, not just in the font's rendering, so text() returns
    // them.
    EXPECT_EQ(section->text(), QStringLiteral("SETUP CHECKLIST"));
    EXPECT_TRUE(sameColor(section->textColor(), PebbloraPalette::tertiaryText()));
    EXPECT_EQ(section->font().pixelSize(), 11);

    std::unique_ptr<PebbloraLabel> body(
        PebbloraStyle::label(QStringLiteral("Screenshots are renamed.")));
    EXPECT_EQ(body->text(), QStringLiteral("Screenshots are renamed."));
    EXPECT_TRUE(sameColor(body->textColor(), PebbloraPalette::secondaryText()));
    EXPECT_EQ(body->font().pixelSize(), 13);
    EXPECT_EQ(body->font().weight(), QFont::Medium);
}

TEST(PebbloraAssets, LogoFromTheResourceElseTheViewfinderSymbol) {
    const QIcon logo = PebbloraAssets::logoImage();
    ASSERT_FALSE(logo.isNull());
    const QImage logoImage = logo.pixmap(64, 64).toImage();
    EXPECT_FALSE(logoImage.isNull());

    // A resource path that does not exist forces the fallback, which must render the same pixels
    // as the viewfinder symbol.
    const QIcon fallback = PebbloraAssets::logoImage(QStringLiteral(":/NoSuchLogo"));
    ASSERT_FALSE(fallback.isNull());
    EXPECT_EQ(fallback.pixmap(64, 64).toImage(),
              host::symbolImage(QStringLiteral("camera.viewfinder")).pixmap(64, 64).toImage());
    // Without this, a missing logo resource would go unnoticed: the first icon would be the
    // fallback too and still be non-null.
    EXPECT_NE(fallback.pixmap(64, 64).toImage(), logoImage);
}

TEST(PebbloraStyle, TheStatusIconShowsOnDarkAndLightPanels) {
    // swaybar's black, Plasma's dark and light panels, a mid grey, white.
    const QColor panels[] = {QColor(0x00, 0x00, 0x00), QColor(0x31, 0x36, 0x3b),
                             QColor(0xef, 0xf0, 0xf1), QColor(0x80, 0x80, 0x80), Qt::white};
    // How many pixels of a 22 px icon stand out from the panel behind it.
    const auto standingOut = [](const QIcon& icon, const QColor& panel) {
        QImage image(22, 22, QImage::Format_RGB32);
        image.fill(panel);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the pixels are read.
        QPainter(&image).drawPixmap(0, 0, icon.pixmap(22, 22));
        // Each pixel adds 1 when its grey level differs from the panel's by more than 90. On black
        // that means above 90, on white below 165, and on the mid grey 128 either below 38 or
        // above 218. The icon therefore needs both dark and light parts to pass on all the panels,
        // where 40 of the 484 pixels must stand out.
        int count = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x)
                count += std::abs(qGray(image.pixel(x, y)) - qGray(panel.rgb())) > 90;
        return count;
    };
    const QIcon status = PebbloraStyle::statusIcon(QStringLiteral("camera.viewfinder"));
    ASSERT_FALSE(status.isNull());
    for (const QColor& panel : panels)
        EXPECT_GE(standingOut(status, panel), 40) << panel.name().toStdString();
    // The bare symbol is what this mends: on black it all but vanishes.
    EXPECT_LT(standingOut(host::symbolImage(QStringLiteral("camera.viewfinder")), Qt::black), 10);
    // An unknown symbol gives a null icon, not a blank picture.
    EXPECT_TRUE(PebbloraStyle::statusIcon(QStringLiteral("no.such.symbol")).isNull());
}
