#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QStringList>

// The picture paths of one list, for a list view that paints only the rows it shows, so a
// catalog of 100,000 pictures fills and scrolls at once. Paths are compared exactly: on Linux
// IMG_1.JPG and img_1.jpg are two files.
class PictureListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // What a screen reader says of a row whose file is missing (nothing when empty).
    void setMissingFileDescription(const QString& text) { m_missingFile = text; }

    const QStringList& paths() const { return m_paths; }
    void setPaths(QStringList paths);
    void clear() { setPaths({}); }
    void append(const QStringList& paths);
    bool contains(const QString& path) const { return m_counts.contains(path); }
    // Removes the given rows (any order); other rows of the same path stay.
    void removeRowSet(QList<int> rows);
    // Removes every row of each path.
    void removePaths(const QStringList& paths);

private:
    void count(const QString& path, int delta);

    QStringList m_paths;
    QHash<QString, int> m_counts;
    QString m_missingFile;
};
