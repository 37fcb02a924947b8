#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the addresses QDesktopServices would open (set it with setUrlHandler and "Open").
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void Open(const QUrl& url) { urls << url; }
};
