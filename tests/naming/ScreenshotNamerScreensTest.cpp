// What reaches a name from a real screen: the front window's words first, and none of the
// desktop's chrome (menu bars, panels, prompts, misread marks). Real Tesseract on screens
// rendered here.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QFile>
#include <QPainter>
#include <QThread>

#include "naming/DesktopChrome.h"
#include "naming/ScreenshotNamer.h"
#include "naming/TesseractRecognizer.h"
#include "picture/RenderedPictures.h"
#include "support/TestSupport.h"

namespace {

using rendered_pictures::Screen;
using rendered_pictures::TextBlock;

QUrl saved(const QImage& picture, const char* name) {
    const QString path = testing_support::makeTempDir(QStringLiteral("screen-naming")) +
                         QLatin1Char('/') + QString::fromLatin1(name);
    EXPECT_TRUE(rendered_pictures::save(picture, path, QStringLiteral("png")));
    return QUrl::fromLocalFile(path);
}

QString nameOf(const QImage& picture, const QString& appName, const CaptureContext& context = {}) {
    const ScreenshotNamer namer(std::make_shared<TesseractRecognizer>());
    return namer.suggestFilename(saved(picture, "Screenshot.png"), appName, context);
}

CaptureContext fullHd(QRect workArea, QRect frame = {}, QString title = {}) {
    CaptureContext context;
    context.screens = {{QRect(0, 0, 1920, 1080), workArea}};
    context.windowFrame = frame;
    context.windowTitle = std::move(title);
    return context;
}

TEST(ScreenNaming, AMenuBarIsNotContent) {
    Screen window;
    window.size = QSize(1100, 640);
    window.panels = {QRect(0, 0, 1100, 34)};
    window.blocks = {
        {QPoint(14, 9), {QStringLiteral("File    Edit    View    Go    Bookmarks    Help")}, 15},
        {QPoint(40, 80), {QStringLiteral("Backup archive contents")}, 28, true},
        {QPoint(40, 140), rendered_pictures::bodyLines(12, 4, 9), 16},
    };
    EXPECT_EQ(nameOf(rendered_pictures::screenPicture(window), QStringLiteral("Thunar")),
              QStringLiteral("thunar-backup-archive-contents.png"));

    // Menu lines, and lines that only look like one.
    struct Case {
        const char* line;
        bool menuBar;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"File Edit View Go Bookmarks Help", true},
             {"File Edit Search View Document Help", true},
             {"File Edit Options Help", true},
             {"Activities Mon 10:42", true},
             {"Help", false},
             {"Untitled Document - Microsoft Word File Edit View Insert Format Tools", false},
             {"Network Settings Help", false},
             {"Terminal Preferences", false},
         })
        EXPECT_EQ(DesktopChrome::isMenuBar(QString::fromLatin1(c.line)), c.menuBar) << c.line;
}

TEST(ScreenNaming, ThePromptsLoginAndHostAreNotContent) {
    Screen terminal;
    terminal.size = QSize(1000, 500);
    terminal.background = QColor(30, 30, 30);
    terminal.text = QColor(220, 220, 220);
    terminal.blocks = {{QPoint(12, 12),
                        {QStringLiteral("nobody@vm:~$ cat /etc/hostname"), QStringLiteral("vm"),
                         QStringLiteral("nobody@vm:~$ grep kestrel /etc/passwd"),
                         QStringLiteral("kestrel:x:1001:1001:Harbour Master:/home/kestrel")},
                        18}};
    CaptureContext context;
    context.machineNames = {QStringLiteral("nobody"), QStringLiteral("vm")};
    EXPECT_EQ(nameOf(rendered_pictures::screenPicture(terminal), QStringLiteral("XTerm"), context),
              QStringLiteral("xterm-cat-etc-hostname.png"));

    struct Case {
        const char* token;
        bool machine;
    };
    const QStringList names{QStringLiteral("nobody"), QStringLiteral("vm.example.org")};
    for (const Case& c : std::initializer_list<Case>{{"nobody", true},
                                                     {"nobodyvm", true},
                                                     {"nobodyavm", true},
                                                     {"nobodyvms", true},
                                                     {"example", true},
                                                     {"nobodyish", false},
                                                     {"nobodyvmsxyz", false},
                                                     {"kestrel", false}})
        EXPECT_EQ(ScreenshotNamer::isMachineWord(QString::fromLatin1(c.token), names), c.machine)
            << c.token;
    EXPECT_FALSE(ScreenshotNamer::isMachineWord(QStringLiteral("vmware"), {QStringLiteral("vm")}))
        << "a host name is a word of its own, not a prefix";
}

TEST(ScreenNaming, MisreadMarksDoNotReachTheName) {
    // An address bar: a small house pictogram and the path, as a browser or file manager
    // draws them; the pictogram reads as a mark, never as a word.
    QImage picture = rendered_pictures::screenPicture([] {
        Screen s;
        s.size = QSize(1100, 400);
        s.panels = {QRect(0, 0, 1100, 40)};
        s.blocks = {{QPoint(44, 12), {QStringLiteral("/usr/share/doc/python3")}, 14},
                    {QPoint(40, 90), {QStringLiteral("Harbour tide tables")}, 26, true}};
        return s;
    }());
    QPainter painter(&picture);
    painter.setPen(QPen(QColor(60, 60, 60), 2));
    painter.drawPolyline(QPolygon({QPoint(14, 22), QPoint(22, 12), QPoint(30, 22)}));
    painter.drawRect(16, 21, 12, 10);
    painter.end();
    const QString text = TesseractRecognizer::textInPicture(picture);
    EXPECT_TRUE(text.contains(QStringLiteral("Harbour tide tables"))) << text.toStdString();
    for (const QString& token : ScreenshotNamer::tokens(text))
        EXPECT_TRUE(
            QStringList({QStringLiteral("usr"), QStringLiteral("share"), QStringLiteral("doc"),
                         QStringLiteral("python3"), QStringLiteral("harbour"),
                         QStringLiteral("tide"), QStringLiteral("tables")})
                .contains(token))
            << "junk: " << token.toStdString() << " in " << text.toStdString();
}

// A page filling the screen and a dialog in front of it.
QImage dialogOverPage() {
    Screen screen;
    screen.size = QSize(1920, 1080);
    screen.panels = {QRect(700, 400, 520, 220), QRect(700, 400, 520, 30)};
    screen.blocks = {
        {QPoint(80, 60), {QStringLiteral("Regional sales forecast")}, 34, true},
        {QPoint(80, 130), rendered_pictures::bodyLines(8, 9, 10), 18},
        {QPoint(720, 406), {QStringLiteral("Unable to mount")}, 15, true},
        {QPoint(730, 470), {QStringLiteral("The device is busy."), QStringLiteral("OK")}, 20},
    };
    return rendered_pictures::screenPicture(screen);
}

TEST(ScreenNaming, ADialogIsNamedFromItselfNotFromThePageBehind) {
    const QImage picture = dialogOverPage();
    const CaptureContext context = fullHd(QRect(0, 0, 1920, 1080), QRect(700, 400, 520, 220),
                                          QStringLiteral("Unable to mount"));
    EXPECT_EQ(nameOf(picture, QStringLiteral("Zenity"), context),
              QStringLiteral("zenity-unable-mount-device.png"));
    EXPECT_EQ(nameOf(picture, QStringLiteral("Zenity")),
              QStringLiteral("zenity-regional-sales-forecast.png"))
        << "without the front window, the page as before";
}

TEST(ScreenNaming, TheDesktopsTopBarIsNotContent) {
    // A GNOME-like top bar over a maximized terminal, whose window the desktop does not tell.
    Screen screen;
    screen.size = QSize(1920, 1080);
    screen.background = QColor(30, 30, 30);
    screen.text = QColor(230, 230, 230);
    screen.panels = {QRect(0, 0, 1920, 32)};
    screen.panel = QColor(0, 0, 0);
    screen.blocks = {
        {QPoint(14, 8), {QStringLiteral("Activities      Foot Server")}, 15, true},
        {QPoint(900, 8), {QStringLiteral("Wednesday 10:42")}, 15, true},
        {QPoint(20, 60),
         {QStringLiteral("kestrel harbour inventory"), QStringLiteral("42 crates")},
         20},
    };
    const QImage picture = rendered_pictures::screenPicture(screen);
    EXPECT_EQ(nameOf(picture, QStringLiteral("foot"), fullHd(QRect(0, 32, 1920, 1048))),
              QStringLiteral("foot-kestrel-harbour-inventory.png"));

    // A capture of a region of the same screen is read whole, bar and all.
    EXPECT_EQ(nameOf(picture.copy(0, 0, 1200, 300), QStringLiteral("foot"),
                     fullHd(QRect(0, 32, 1920, 1048))),
              QStringLiteral("foot-server-kestrel-harbour.png"));
}

TEST(ScreenNaming, TitleWordsOnThePictureComeFirst) {
    Screen window;
    window.size = QSize(1000, 600);
    window.blocks = {
        {QPoint(40, 40), {QStringLiteral("Quarterly tide tables")}, 26, true},
        {QPoint(40, 100), {QStringLiteral("Harbour inventory, north quay")}, 20},
        {QPoint(40, 150), rendered_pictures::bodyLines(6, 2, 8), 16},
    };
    const QImage picture = rendered_pictures::screenPicture(window);
    CaptureContext context;
    context.windowTitle = QStringLiteral("Harbour Inventory — Kestrel Editor");
    EXPECT_EQ(nameOf(picture, QStringLiteral("Kestrel Editor"), context),
              QStringLiteral("kestrel-harbour-inventory-quarterly.png"));

    // A title the picture does not show says nothing of it.
    context.windowTitle = QStringLiteral("Lighthouse maintenance log — Kestrel Editor");
    EXPECT_EQ(nameOf(picture, QStringLiteral("Kestrel Editor"), context),
              QStringLiteral("kestrel-quarterly-tide-tables.png"));
}

// A terminal's title that names its shell or repeats its prompt says nothing of the screen;
// the command after the prompt does, and the prompt's working directory is the prompt's.
TEST(ScreenNaming, ATerminalIsNamedFromItsCommandNotItsShellOrPrompt) {
    const QString text =
        QStringLiteral("robin@vm:/srv$ cat /etc/os-release PRETTY_NAME=Debian robina@vm:/srvs");
    struct Case {
        const char* title;
        QStringList words;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"bash", {"cat", "etc", "release"}},
             {"robin@vm: /srv", {"cat", "etc", "release"}},
             {"robin@vm:~", {"cat", "etc", "release"}},
             {"os-release - Kestrel", {"release", "cat", "etc"}},
         }) {
        CaptureContext context;
        context.windowTitle = QString::fromLatin1(c.title);
        context.machineNames = {QStringLiteral("robin"), QStringLiteral("vm")};
        EXPECT_EQ(ScreenshotNamer::screenWords(text, {QStringLiteral("xterm")}, context), c.words)
            << c.title;
    }
    EXPECT_EQ(
        ScreenshotNamer::screenWords(
            QStringLiteral("mail ana@example.org"), {},
            [] {
                CaptureContext context;
                context.machineNames = {QStringLiteral("robin"), QStringLiteral("vm")};
                return context;
            }()),
        QStringList({QStringLiteral("mail"), QStringLiteral("ana"), QStringLiteral("example")}))
        << "an address elsewhere is not a prompt";
}

// A line of `ls -l` is about its file: the mode before it is no word, whatever its type,
// special bits or access-list mark; a word that only looks a little like one stays.
TEST(ScreenNaming, AListingIsNamedFromItsFilesNotTheirModes) {
    struct Case {
        const char* text;
        QStringList words;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"drwxr-xr-x 3 root root 4096 Sep 22 04:38 apparmor.d -rw-r--r--. 1 root root 833 "
              "Feb 10 2023 appstream.conf",
              {"root", "apparmor", "appstream"}},
             {"lrwxrwxrwx 1 harbour tide 12 pilot -> beacon", {"harbour", "tide", "pilot"}},
             {"drwxrwsr-t+ srwx------ crw--w---- anchor", {"anchor"}},
             {"drwxr-xr harbour", {"drwxr", "harbour"}},
         }) {
        EXPECT_EQ(ScreenshotNamer::screenWords(QString::fromLatin1(c.text), {}), c.words) << c.text;
    }
}

// A terminal is a grid of characters: laid out as a page, `ls -l` gives a column for each
// field, and every owner is read before the first file. Its window is read line by line,
// inside its decorations.
TEST(ScreenNaming, ATerminalIsReadLineByLineInsideItsDecorations) {
    QImage picture(1920, 1080, QImage::Format_RGB32);
    picture.fill(QColor(58, 93, 125));
    const QRect frame(100, 100, 900, 620), content(101, 121, 898, 594);
    const QStringList files{QStringLiteral("harbour"), QStringLiteral("pilot"),
                            QStringLiteral("tide"),    QStringLiteral("beacon"),
                            QStringLiteral("anchor"),  QStringLiteral("lantern")};
    {
        QPainter painter(&picture);
        painter.fillRect(frame, QColor(150, 180, 220));
        painter.fillRect(content, Qt::white);
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        mono.setStyleHint(QFont::Monospace);
        mono.setPixelSize(15);
        painter.setFont(mono);
        painter.setPen(Qt::black);
        painter.drawText(QRect(frame.left(), frame.top(), frame.width(), 20), Qt::AlignCenter,
                         QStringLiteral("Kestrel roster"));
        for (int row = 0; row < 30; ++row)
            painter.drawText(content.left() + 2, content.top() + 16 + row * 19,
                             QStringLiteral("drwxr-xr-x  2 root     root     4096 Jan  2 04:27 ") +
                                 files[row % files.size()]);
    }
    CaptureContext context = fullHd(QRect(0, 0, 1920, 1080), frame, QStringLiteral("bash"));
    context.windowContent = content;
    context.terminalWindow = true;
    const QString text =
        TesseractRecognizer().recognizedText(saved(picture, "Screenshot.png"), {}, context);
    const qsizetype first = text.indexOf(files[0]), second = text.indexOf(files[1]);
    ASSERT_GE(first, 0) << qPrintable(text);
    ASSERT_GT(second, first) << qPrintable(text);
    EXPECT_TRUE(text.mid(first, second - first).contains(QStringLiteral("root")))
        << "the second line's fields come between the first file and the second: "
        << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("Kestrel"))) << "the title bar is not read";
}

// On a full-screen capture the front window's title bar is on the picture, however faint:
// its words lead even where the recognizer cannot read them. A region capture needs them read.
TEST(ScreenNaming, AFullScreenCaptureShowsTheFrontWindowsTitle) {
    Screen screen;
    screen.size = QSize(1920, 1080);
    screen.panels = {QRect(300, 200, 900, 600)};
    screen.blocks = {{QPoint(340, 260), {QStringLiteral("Quarterly tide tables")}, 26, true},
                     {QPoint(340, 320), rendered_pictures::bodyLines(6, 3, 8), 16}};
    const QImage picture = rendered_pictures::screenPicture(screen);
    const CaptureContext context = fullHd(QRect(0, 0, 1920, 1080), QRect(300, 200, 900, 600),
                                          QStringLiteral("harbour - Kestrel"));
    EXPECT_EQ(nameOf(picture, QStringLiteral("Kestrel"), context),
              QStringLiteral("kestrel-harbour-quarterly-tide.png"));
    EXPECT_EQ(nameOf(picture.copy(0, 0, 1600, 900), QStringLiteral("Kestrel"), context),
              QStringLiteral("kestrel-quarterly-tide-tables.png"));

    // A title of three words names the screen without any reading.
    const QUrl url = saved(picture, "Screenshot.png");
    CaptureContext titled = context;
    titled.windowTitle = QStringLiteral("Harbour pilot roster - Kestrel");
    EXPECT_EQ(ScreenshotNamer(std::make_shared<TesseractRecognizer>())
                  .suggestFilename(url, QStringLiteral("Kestrel"), titled),
              QStringLiteral("kestrel-harbour-pilot-roster.png"));
    EXPECT_TRUE(TesseractRecognizer()
                    .recognizedText(
                        url, [](const QString&) { return true; }, titled)
                    .isEmpty())
        << "read although nothing was needed";
}

// The title decides before the picture is read, from the picture's size: a file still being
// written, without its size yet, is named the same once it is whole.
TEST(ScreenNaming, AFullScreenStillBeingWrittenIsNamedFromItsTitleOnceWhole) {
    Screen screen;
    screen.size = QSize(1920, 1080);
    screen.blocks = {{QPoint(340, 260), {QStringLiteral("Nothing of the title here")}, 26}};
    const QUrl url = saved(rendered_pictures::screenPicture(screen), "Screenshot.png");
    QFile file(url.toLocalFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(whole.left(8));  // the signature, not yet the header with the size
    file.flush();

    const CaptureContext context = fullHd(QRect(0, 0, 1920, 1080), QRect(300, 200, 900, 600),
                                          QStringLiteral("Harbour pilot roster - Kestrel"));
    TesseractRecognizer::Options options;
    options.completionWait = std::chrono::seconds(30);  // however loaded the machine
    QString name;
    // Off the GUI thread, where the recognizer waits for a file that is not whole yet.
    std::thread naming([&] {
        name = ScreenshotNamer(std::make_shared<TesseractRecognizer>(options))
                   .suggestFilename(url, QStringLiteral("Kestrel"), context);
    });
    QThread::msleep(300);  // the rest comes a while later, as a slow writer's would
    file.write(whole.mid(8));
    file.close();
    naming.join();
    EXPECT_EQ(name, QStringLiteral("kestrel-harbour-pilot-roster.png"));
}

}  // namespace
