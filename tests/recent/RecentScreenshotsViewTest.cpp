/*
 * Builds the recent screenshots view from real files and checks its texts, geometry, colours,
 * buttons and thumbnails. The view gets its URLs, a folder and a callback, and a test reads back
 * the cards it made or the actions the callback collected. Thumbnails can arrive after the view is
 * shown, so tests wait for them before looking at pixels. A loader passed in from outside outlives
 * single views, which lets tests count file reads across rebuilds.
 */
#include "recent/RecentScreenshotsView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include "picture/RenderedPictures.h"
#include "picture/ThumbnailLoader.h"
#include "recent/RecentScreenshotRow.h"
#include "style/PebbloraLabel.h"
#include "style/PebbloraPalette.h"
#include "style/PebbloraStyle.h"
#include "style/RoundedImageView.h"
#include "support/FakeWorkspace.h"
#include "support/TestSupport.h"
#include "support/WidgetTestSupport.h"

using namespace testing_support;
using widget_testing::sameColor;
using widget_testing::writePicture;

namespace {

// Holds the folder the pictures go into and the actions sent by the view under test. The callback
// captures the fixture, so a view must not outlive it; the tests keep theirs in local variables.
class RecentView : public ::testing::Test {
protected:
    void SetUp() override { folder = makeTempDir(QStringLiteral("recent")); }

    // The view at the window's size, laid out.
    std::unique_ptr<RecentScreenshotsView> build(const QList<QUrl>& urls,
                                                 ThumbnailLoader* thumbnails = nullptr) {
        // The folder is passed with a trailing slash, but the label is expected to show it without
        // one.
        auto view = std::make_unique<RecentScreenshotsView>(
            urls, QUrl::fromLocalFile(folder + QLatin1Char('/')),
            [this](const RecentScreenshotAction& action) { actions.append(action); }, thumbnails);
        // The geometry checks below rely on these two numbers. Showing the view makes Qt apply the
        // layout, without which positions would not be final.
        view->resize(620, 460);
        view->show();
        return view;
    }
    QUrl picture(const QString& name, QSize size = QSize(320, 200)) {
        return writePicture(folder, name, size);
    }

    ScopedFakeWorkspace workspace;
    QString folder;
    QList<RecentScreenshotAction> actions;
};

// A card has a null image until its thumbnail or icon arrives, so this serves as the condition to
// wait for.
bool thumbnailShown(RecentScreenshotRow* row) {
    return !row->thumbnailView()->image().isNull();
}

}  // namespace

// Files missing at build time count neither in the label nor as cards. The others keep the order
// they were given in: b stays ahead of a.
TEST_F(RecentView, CountsAndCardsFollowTheFilesThatExistWhenBuilt) {
    const QUrl a = picture(QStringLiteral("a.png"));
    const QUrl b = picture(QStringLiteral("b.png"));
    const QUrl gone = picture(QStringLiteral("gone.png"));
    ASSERT_TRUE(QFile::remove(gone.toLocalFile()));
    const struct {
        QList<QUrl> urls;
        const char* count;
        QList<QUrl> rows;
    } cases[] = {
        {{}, "0 items", {}},
        {{gone}, "0 items", {}},
        {{a}, "1 items", {a}},
        {{b, gone, a}, "2 items", {b, a}},
    };
    for (const auto& c : cases) {
        const auto view = build(c.urls);
        EXPECT_EQ(view->countLabel()->text(), QLatin1String(c.count));
        QList<QUrl> shown;
        for (RecentScreenshotRow* row : view->rows()) shown.append(row->url());
        EXPECT_EQ(shown, c.rows) << c.count;
        if (c.rows.isEmpty()) {
            // The empty label exists only when there are no cards. The null check must stop the
            // test here, as the next lines use the pointer.
            ASSERT_NE(view->emptyLabel(), nullptr) << c.count;
            EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No recent screenshots"));
            EXPECT_TRUE(view->emptyLabel()->alignment() & Qt::AlignHCenter);
            EXPECT_EQ(view->emptyLabel()->font().pixelSize(), 15);
            EXPECT_EQ(view->emptyLabel()->font().weight(), QFont::Medium);
            EXPECT_TRUE(
                sameColor(view->emptyLabel()->textColor(), PebbloraPalette::secondaryText()));
        } else {
            EXPECT_EQ(view->emptyLabel(), nullptr);
        }
    }
}

// Fixes the look of the view in numbers. QRect::right() and bottom() name the last pixel inside,
// so the checks add 1 to get the edge: a right inset of 24 in a width of 620 puts that edge at
// 596.
TEST_F(RecentView, HeaderAndCardsKeepTheirFontsColoursAndSizes) {
    const auto view = build({picture(QStringLiteral("a.png"))});
    EXPECT_TRUE(sameColor(view->fillColor(), PebbloraPalette::window()));
    const struct {
        PebbloraLabel* label;
        int pixelSize;
        QFont::Weight weight;
        QColor color;
    } labels[] = {
        {view->titleLabel(), 22, QFont::DemiBold, PebbloraPalette::primaryText()},
        {view->countLabel(), 12, QFont::Medium, PebbloraPalette::secondaryText()},
        {view->folderLabel(), 12, QFont::Normal, PebbloraPalette::tertiaryText()},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->font().pixelSize(), l.pixelSize) << l.label->text().toStdString();
        EXPECT_EQ(l.label->font().weight(), l.weight) << l.label->text().toStdString();
        EXPECT_TRUE(sameColor(l.label->textColor(), l.color)) << l.label->text().toStdString();
    }
    EXPECT_EQ(view->titleLabel()->text(), QStringLiteral("Recent Screenshots"));
    EXPECT_TRUE(QFontInfo(view->folderLabel()->font()).fixedPitch());
    EXPECT_TRUE(view->countLabel()->alignment() & Qt::AlignRight);

    // Insets: 22 above the title, 24 at the sides and below the list.
    EXPECT_EQ(view->titleLabel()->x(), 24);
    EXPECT_EQ(view->countLabel()->geometry().right() + 1, 620 - 24);
    // Title and count have different font sizes, so they are compared by their centres and not
    // their tops.
    EXPECT_EQ(view->titleLabel()->geometry().center().y(),
              view->countLabel()->geometry().center().y());
    EXPECT_EQ(view->folderLabel()->y(), view->titleLabel()->geometry().bottom() + 1 + 6);
    const QRect scroll = view->scrollView()->geometry();
    EXPECT_EQ(scroll.top(), view->folderLabel()->geometry().bottom() + 1 + 18);
    EXPECT_EQ(scroll.left(), 24);
    EXPECT_EQ(scroll.right() + 1, 620 - 24);
    EXPECT_EQ(scroll.bottom() + 1, 460 - 24);
    EXPECT_EQ(view->scrollView()->frameShape(), QFrame::NoFrame);

    RecentScreenshotRow* row = view->rows().first();
    EXPECT_EQ(row->height(), 74);
    // Cards fill the viewport, not the outer scroll area, so the check also holds if a scroll bar
    // takes some width.
    EXPECT_EQ(row->width(), view->scrollView()->viewport()->width());
    EXPECT_EQ(row->y(), 2);
    EXPECT_EQ(row->cornerRadius(), 10);
    EXPECT_TRUE(sameColor(row->fillColor(), PebbloraPalette::card()));
    EXPECT_EQ(row->borderWidth(), 1);
    EXPECT_TRUE(
        sameColor(row->borderColor(), PebbloraStyle::withAlpha(PebbloraPalette::amber(), 0.18)));
    EXPECT_EQ(row->thumbnailView()->size(), QSize(64, 48));
    EXPECT_EQ(row->thumbnailView()->cornerRadius(), 8);
    EXPECT_EQ(row->thumbnailView()->x(), 10);
    // The thumbnail starts at 10 and is 64 wide, so the name starts at 10 + 64 + 12 = 86.
    EXPECT_EQ(row->nameLabel()->x(), row->thumbnailView()->geometry().right() + 1 + 12);
    EXPECT_EQ(row->nameLabel()->font().pixelSize(), 13);
    EXPECT_EQ(row->nameLabel()->font().weight(), QFont::DemiBold);
    EXPECT_TRUE(sameColor(row->nameLabel()->textColor(), PebbloraPalette::primaryText()));
    EXPECT_EQ(row->buttonStack()->width(), 110);
    EXPECT_EQ(row->buttonStack()->geometry().right() + 1, row->width() - 10);
}

TEST_F(RecentView, EachButtonSendsItsActionWithTheCardsFile) {
    const QUrl a = picture(QStringLiteral("a.png"));
    const QUrl b = picture(QStringLiteral("b.png"));
    const auto view = build({a, b});
    // The second card is used so that a button sending the first card's file, or a fixed one,
    // would fail.
    RecentScreenshotRow* second = view->rows().at(1);
    const struct {
        QPushButton* button;
        const char* tooltip;
        RecentScreenshotAction sent;
    } buttons[] = {
        {second->copyButton(), "Copy", RecentScreenshotAction::copy(b)},
        {second->revealButton(), "Show in Folder", RecentScreenshotAction::reveal(b)},
        {second->trashButton(), "Move to Trash", RecentScreenshotAction::trash(b)},
    };
    for (const auto& each : buttons) {
        // Cleared for each button, so the size check below proves that one click sends exactly one
        // action.
        actions.clear();
        EXPECT_EQ(each.button->toolTip(), QLatin1String(each.tooltip));
        EXPECT_EQ(each.button->size(), QSize(32, 28));
        EXPECT_FALSE(each.button->icon().isNull()) << each.tooltip;
        each.button->click();
        ASSERT_EQ(actions.size(), 1) << each.tooltip;
        EXPECT_EQ(actions.first(), each.sent) << each.tooltip;
    }
}

// The labels keep the full text and shorten only what they display, so both ends stay readable:
// the start of the path or name, and the last folder or the file extension.
TEST_F(RecentView, LongFolderPathsAndNamesAreCutInTheMiddle) {
    const QString deep = folder + QStringLiteral("/a-rather-long-folder/with-more-inside/") +
                         QStringLiteral("and-then-some-more-levels/of-screenshots/of-2024");
    ASSERT_TRUE(QDir().mkpath(deep));
    // From here the picture helper writes into the deep folder and build passes it to the view, so
    // it has to exist already.
    folder = deep;
    const QUrl longName =
        picture(QStringLiteral("chrome-quarterly-revenue-report-for-the-board-meeting-with-every-"
                               "regional-figure-and-the-forecast.png"));
    const auto view = build({longName});

    EXPECT_EQ(view->folderLabel()->text(), QStringLiteral("Folder: ") + deep);
    EXPECT_EQ(view->folderLabel()->toolTip(), deep);
    const QString folderShown = view->folderLabel()->displayedText();
    EXPECT_TRUE(folderShown.startsWith(QStringLiteral("Folder: /"))) << folderShown.toStdString();
    // U+2026 is the ellipsis character that marks the cut.
    EXPECT_TRUE(folderShown.contains(QChar(0x2026))) << folderShown.toStdString();
    EXPECT_TRUE(folderShown.endsWith(QStringLiteral("2024"))) << folderShown.toStdString();
    // A long path must not push the label past the right inset.
    EXPECT_LE(view->folderLabel()->geometry().right() + 1, 620 - 24);

    const QString nameShown = view->rows().first()->nameLabel()->displayedText();
    EXPECT_TRUE(nameShown.startsWith(QStringLiteral("chrome-"))) << nameShown.toStdString();
    EXPECT_TRUE(nameShown.contains(QChar(0x2026))) << nameShown.toStdString();
    EXPECT_TRUE(nameShown.endsWith(QStringLiteral(".png"))) << nameShown.toStdString();
}

TEST_F(RecentView, ThumbnailsArePicturesAtThumbnailSizeOrTheFilesIcon) {
    const QUrl big = picture(QStringLiteral("big.png"), QSize(2560, 1600));
    const QUrl notAPicture = QUrl::fromLocalFile(folder + QStringLiteral("/notes.png"));
    // The name ends in .png but the content is plain text, so decoding fails and the card has to
    // fall back to the file's icon.
    ASSERT_TRUE(writeFile(notAPicture.toLocalFile(), "just some text, no picture"));
    const auto view = build({big, notAPicture});
    RecentScreenshotRow* picture = view->rows().at(0);
    RecentScreenshotRow* text = view->rows().at(1);
    // Both cards are awaited together, as neither is sure to be filled first.
    ASSERT_TRUE(waitUntil([&] { return thumbnailShown(picture) && thumbnailShown(text); }));

    // Decoded at no more than twice the slot, never at full size.
    const QImage thumbnail = picture->thumbnailView()->image();
    // The slot is 64 by 48, so the limit is 128 by 96. A picture of 2560 by 1600 scaled to fit
    // becomes 128 by 80.
    EXPECT_LE(thumbnail.width(), 128);
    EXPECT_LE(thumbnail.height(), 96);
    EXPECT_EQ(thumbnail.pixelColor(thumbnail.rect().center()), QColor(40, 120, 200));

    // Asks the same fake workspace for the icon at 48 by 48, the slot's height, to have something
    // to compare with.
    const QImage icon =
        workspace->iconForFile(notAPicture.toLocalFile()).pixmap(QSize(48, 48)).toImage();
    EXPECT_EQ(text->thumbnailView()->image().size(), icon.size());
    // Comparing two QImages also compares their formats, so both are brought to the same one
    // first.
    EXPECT_EQ(text->thumbnailView()->image().convertToFormat(QImage::Format_ARGB32),
              icon.convertToFormat(QImage::Format_ARGB32));
}

TEST_F(RecentView, HeicPicturesGetARealThumbnail) {
    // Writing HEIC depends on the encoders installed with libheif, so the test is skipped where
    // there is none.
    if (!rendered_pictures::canWriteHeic()) GTEST_SKIP() << "libheif cannot write HEIC here";
    QImage picture(640, 400, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString path = folder + QStringLiteral("/shot.heic");
    ASSERT_TRUE(rendered_pictures::save(picture, path, QStringLiteral("heic")));
    const auto view = build({QUrl::fromLocalFile(path)});
    RecentScreenshotRow* row = view->rows().first();
    ASSERT_TRUE(waitUntil([&] { return thumbnailShown(row); }));
    const QImage thumbnail = row->thumbnailView()->image();
    // 640 by 400 is scaled by the smaller of 128/640 = 0.2 and 96/400 = 0.24, which gives 128 by
    // 80.
    EXPECT_EQ(thumbnail.size(), QSize(128, 80));
    const QColor centre = thumbnail.pixelColor(thumbnail.rect().center());
    // HEVC at lossy quality shifts colours slightly, so each channel gets a tolerance of 12.
    EXPECT_NEAR(centre.red(), 200, 12);
    EXPECT_NEAR(centre.green(), 40, 12);
}

TEST_F(RecentView, RebuildsReuseThumbnailsUntilTheFileChanges) {
    // Declared before the views, so it is destroyed after those that use it. Its cache is what
    // links one build to the next.
    ThumbnailLoader thumbnails(QSize(128, 96));
    const QUrl a = picture(QStringLiteral("a.png"));
    {
        const auto first = build({a}, &thumbnails);
        ASSERT_TRUE(waitUntil([&] { return thumbnailShown(first->rows().first()); }));
    }
    EXPECT_EQ(thumbnails.readsStarted(), 1);

    // Shown at once, without another read.
    const auto second = build({a}, &thumbnails);
    // Checked without waiting: a cached thumbnail must be in place when build returns.
    EXPECT_TRUE(thumbnailShown(second->rows().first()));
    EXPECT_EQ(thumbnails.readsStarted(), 1);

    // The same name with other contents is read again.
    ASSERT_TRUE(writePicture(folder, QStringLiteral("a.png"), QSize(300, 300), Qt::red).isValid());
    // Moves the date clearly past the first write, so the change shows even where both writes fall
    // within the same tick of the file clock.
    setModificationTime(a.toLocalFile(), QDateTime::currentDateTime().addSecs(5));
    const auto third = build({a}, &thumbnails);
    // Waits for the red pixel as well, so an old cached picture cannot pass. The shown check comes
    // first because a null image has no pixels to read. 300 by 300 becomes 96 by 96, so 10,10 lies
    // inside.
    ASSERT_TRUE(waitUntil([&] {
        return thumbnailShown(third->rows().first()) &&
               third->rows().first()->thumbnailView()->image().pixelColor(10, 10) ==
                   QColor(Qt::red);
    }));
    EXPECT_EQ(thumbnails.readsStarted(), 2);
}

TEST_F(RecentView, AViewGoneBeforeItsThumbnailsArriveIsLeftAlone) {
    ThumbnailLoader thumbnails(QSize(128, 96));
    // A large picture makes it likely that the read is still running when the view is destroyed on
    // the next line.
    const QUrl a = picture(QStringLiteral("a.png"), QSize(3000, 2000));
    build({a}, &thumbnails).reset();
    // The read ends after the view is gone; the next view gets the cached picture.
    ASSERT_TRUE(waitUntil([&] {
        // Each try builds a new view and drops it again, so several may come and go during the one
        // read. The count below shows that they neither start a second read nor lose the first
        // one's result.
        const auto view = build({a}, &thumbnails);
        return thumbnailShown(view->rows().first());
    }));
    EXPECT_EQ(thumbnails.readsStarted(), 1);
}
