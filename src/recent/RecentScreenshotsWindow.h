#pragma once

#include <QWidget>

class ThumbnailLoader;

// The recent screenshots window: made once, brought to the front when asked for, only
// hidden when closed. Its content view is replaced on every refresh.
class RecentScreenshotsWindow final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(RecentScreenshotsWindow)
public:
    static constexpr QSize kInitialSize{620, 460};

    explicit RecentScreenshotsWindow(QWidget* parent = nullptr);
    ~RecentScreenshotsWindow() override;

    // Takes ownership; the former content goes once control returns to the event loop,
    // since one of its buttons may be what asked for the change.
    void setContentView(QWidget* view);
    QWidget* contentView() const;

    // Shows the window in front with the keyboard focus: centred on the screen the user
    // works on the first time, where it was after that.
    void present();

    // Shared by every content view, so rebuilds reuse what was decoded.
    ThumbnailLoader& thumbnails() const;

private:
    QWidget* m_contentView = nullptr;
    ThumbnailLoader* m_thumbnails;
    bool m_placed = false;
};
