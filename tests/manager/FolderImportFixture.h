#pragma once

#include "library/uGetLocalImagesThread.h"
#include "manager/PictureListModel.h"
#include "manager/uFmImageManager.h"
#include "settings/uLanguageObject.h"
#include "tests/engine/EngineFixture.h"
#include "widgets/FileDialogs.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QFile>

// A temporary user with a real library and engine, a folder tree of real pictures to import,
// and the choosers and message boxes answered by the test.
class FolderImportFixture : public EngineFixture {
protected:
    FolderImportFixture()
    {
        MessageBoxes::setShowing(false);
        MessageBoxes::clearHistory();
        FileDialogs::setShowing(false);
        FileDialogs::clearHistory();
    }

    QString scanRoot() const { return home.root() + QStringLiteral("/scan/"); }

    // A JPEG (or `format`) of `size` at `relative` below the scan root.
    // Each path its own file: no two pictures are copies of each other unless copied.
    QString picture(const QString& relative, QSize size, const char* format = "jpeg") const
    {
        return testpictures::write(
            scanRoot() + relative, testpictures::labelled(testpictures::solid(size, Qt::darkGreen), relative), format);
    }

    // `count` pictures, `perFolder` to a folder (album0/, album1/, ...): one small JPEG, each
    // copy with its number after the picture's end (which readers pass over), so that no two
    // are copies of each other; a big tree is made in a moment.
    void manyPictures(int count, int perFolder) const
    {
        const QByteArray original = TempHome::readFile(picture(QStringLiteral("original/one.jpg"), { 16, 12 }));
        for (int i = 0; i < count; ++i) {
            const QString folder = scanRoot() + QStringLiteral("album%1/").arg(i / perFolder);
            if (i % perFolder == 0)
                QDir().mkpath(folder);
            QFile file(folder + QStringLiteral("IMG_%1.jpg").arg(i));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(original + QByteArray::number(i));
        }
    }

    // A whole scan of its own, every batch it handed over.
    static QList<TScanBatch> runScan(const TSearchImageCriteria& criteria)
    {
        TGetLocalImagesThread thread(criteria);
        thread.start();
        QList<TScanBatch> batches;
        while (!thread.wait(10))
            batches += thread.takeBatches();
        batches += thread.takeBatches();
        return batches;
    }

    static QStringList found(const QList<TScanBatch>& batches)
    {
        QStringList paths;
        for (const TScanBatch& batch : batches)
            paths += batch.found;
        return paths;
    }

    static TSearchImageCriteria criteria(const QString& folder, int width = 0, int height = 0, bool subFolders = true)
    {
        TSearchImageCriteria result;
        result.StartFolder = folder;
        result.WidthValue = width;
        result.HeightValue = height;
        result.IncludeSubFolder = subFolders;
        return result;
    }

    // The image manager on the library, with `catalogId` in use; shown, so its catalog is
    // selected.
    TFmImagesManger& openManager(const QString& catalogId)
    {
        // One engine for the test: a second would close the library the first holds.
        if (!m_engine)
            m_engine = &engine(catalogId, 0);
        config.setDftCatalogID(catalogId);
        m_window
            = std::make_unique<TFmImagesManger>(nullptr, config, language, m_engine->catalogs(), [](const QUrl&) {});
        m_window->show();
        return *m_window;
    }
    void closeManager() { m_window.reset(); }
    // The engine the image manager tells about its changes.
    TWallPaper& managerEngine() { return *m_engine; }

    QStringList catalogRows(const QString& catalogId)
    {
        QStringList paths;
        for (const QVariantList& row :
            rows(QStringLiteral("SELECT wpfile FROM wallpapers WHERE catalogid = ? ORDER BY rowid"), { catalogId }))
            paths.append(row.value(0).toString());
        return paths;
    }

    TLanguageObject language;

private:
    TWallPaper* m_engine = nullptr;
    std::unique_ptr<TFmImagesManger> m_window;
};
