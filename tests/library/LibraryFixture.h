/*
 * Gives each library test its own home folder, settings and SQLite file, with short helpers to
 * write rows and read them back. The library is opened at the first call of db(), through which
 * the other helpers go. Rows inserted here bypass the catalog classes, so a source that has loaded
 * its list shows them only after a reload.
 */
#pragma once

#include "library/LibraryDatabase.h"
#include "library/uLocalSQLitePicFile.h"
#include "settings/uConfig.h"
#include "tests/support/TestConfigLocations.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>

// A temporary user with settings and a real library file.
class LibraryFixture : public ::testing::Test {
protected:
    LibraryFixture()
        : config(testConfigLocations(home))
    {
    }

    QString libraryPath() const { return home.appDataPath() + kLibraryFileName; }

    QSqlDatabase& db()
    {
        if (!m_db.isOpen())
            m_db = openLibraryDatabase(libraryPath());
        return m_db;
    }

    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(db());
        runStatement(query, sql, values);
    }

    // Each row becomes a list of its columns in SELECT order, so rows(...)[0][0] is the first
    // column of the first row; no match gives an empty list.
    QList<QVariantList> rows(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(db());
        runStatement(query, sql, values);
        QList<QVariantList> result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }

    // The two flags are stored as 0 for no and -1 for yes.
    void addCatalog(
        const QString& id, const QString& name, int position = 2, int size = 0, int useBkg = -1, int useOwn = 0)
    {
        exec("INSERT INTO wpcatalog (id, catalogname, wpposition, wpsize, usebkgimg, useownopt) VALUES (?,?,?,?,?,?)",
            { id, name, position, size, useBkg, useOwn });
    }

    void addPictures(const QString& catalogId, const QStringList& paths)
    {
        // The order of the paths becomes the row order, which a catalog's positions follow.
        for (const QString& path : paths)
            exec("INSERT INTO wallpapers (catalogid, wpfile, wpposition, wpsize) VALUES (?,?,-1,-1)",
                { catalogId, path });
    }

    std::unique_ptr<TSQLitePicFile> openSource(const QString& currentId, const QString& defaultName = "Default Catalog",
        const QString& photoName = "My Photos")
    {
        return std::make_unique<TSQLitePicFile>(defaultName, photoName, currentId, db(), config);
    }

    static QStringList numbered(int count)
    {
        QStringList paths;
        for (int i = 0; i < count; ++i)
            paths.append(QStringLiteral("/pictures/%1.jpg").arg(i));
        return paths;
    }

    // Must stay above config, which is constructed from it.
    TempHome home;
    TConfig config;

private:
    QSqlDatabase m_db;
};
