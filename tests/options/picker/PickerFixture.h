#pragma once

#include "options/picker/FillImagePickerRequest.h"
#include "tests/support/HttpTestServer.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

// A program folder with a background picture and the shipped tiles, and a web site on the
// local test server that holds "images/fill_blank_bkg/sea.jpg".
class PickerFixture {
public:
    PickerFixture();

    QString imagesFolder() const { return m_app.path() + QStringLiteral("/images/"); }
    QString target() const { return imagesFolder() + QStringLiteral("fill_in_blank_space.jpg"); }
    QString tilesFolder() const { return imagesFolder() + QStringLiteral("fill_blank_bkg/"); }
    QString siteRoot() const { return m_site.path(); }
    QByteArray targetBytes() const;
    static QByteArray bytesOf(const QString& path);

    // A selection page on the site that runs `script` once loaded.
    void serveSelectionPage(const QString& script);
    FillImagePickerRequest request(const QUrl& site);

    QTemporaryDir m_app;
    QTemporaryDir m_site;
    QByteArray m_original;
    QByteArray m_sea;
    HttpTestServer m_server;
    QString m_chosenFile; // what the file chooser answers
};
