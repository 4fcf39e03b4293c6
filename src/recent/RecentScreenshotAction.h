#pragma once

#include <QUrl>

// What a card of the recent window asks its owner to do, with the card's file.
struct RecentScreenshotAction {
    enum class Kind { copy, reveal, trash };

    Kind kind;
    QUrl url;

    static RecentScreenshotAction copy(const QUrl& url) { return {Kind::copy, url}; }
    static RecentScreenshotAction reveal(const QUrl& url) { return {Kind::reveal, url}; }
    static RecentScreenshotAction trash(const QUrl& url) { return {Kind::trash, url}; }

    friend bool operator==(const RecentScreenshotAction&, const RecentScreenshotAction&) = default;
};
