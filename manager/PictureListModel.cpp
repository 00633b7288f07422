/*
 * Keeps a list of paths together with a tally of how often each path occurs, so that a membership
 * test is a hash lookup and not a scan. The list changes in setPaths, append and removeRowSet,
 * which update the tally between the begin and end calls that views rely on; removePaths only
 * gathers row numbers and hands them to removeRowSet.
 */
#include "manager/PictureListModel.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

int PictureListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_paths.size());
}

QVariant PictureListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_paths.size())
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_paths.at(index.row());
    // Asked only for the rows a screen reader reaches, so the file is looked at then.
    if (role == Qt::AccessibleDescriptionRole && !m_missingFile.isEmpty()
        && !QFileInfo::exists(m_paths.at(index.row())))
        return m_missingFile;
    return QVariant();
}

void PictureListModel::count(const QString& path, int delta)
{
    int& n = m_counts[path];
    n += delta;
    // A path that drops to zero must leave the hash, because contains looks for the key and
    // ignores its number.
    if (n <= 0)
        m_counts.remove(path);
}

void PictureListModel::setPaths(QStringList paths)
{
    beginResetModel();
    m_paths = std::move(paths);
    m_counts.clear();
    m_counts.reserve(m_paths.size());
    for (const QString& path : std::as_const(m_paths))
        count(path, +1);
    endResetModel();
}

void PictureListModel::append(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    const int first = int(m_paths.size());
    beginInsertRows(QModelIndex(), first, first + int(paths.size()) - 1);
    m_paths.append(paths);
    for (const QString& path : paths)
        count(path, +1);
    endInsertRows();
}

void PictureListModel::removeRowSet(QList<int> rows)
{
    std::sort(rows.begin(), rows.end());
    // A row given twice would otherwise be removed twice, the second time taking the row that had
    // moved into its place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // From the end, one contiguous run at a time: selecting everything is one removal.
    int end = int(rows.size());
    // Rows 2, 3, 4 and 7 go as 7 first, then 2 to 4; working from the end keeps the smaller row
    // numbers valid.
    while (end > 0) {
        int start = end - 1;
        while (start > 0 && rows.at(start - 1) == rows.at(start) - 1)
            --start;
        const int first = rows.at(start);
        const int last = rows.at(end - 1);
        if (first >= 0 && last < m_paths.size()) {
            beginRemoveRows(QModelIndex(), first, last);
            for (int row = first; row <= last; ++row)
                count(m_paths.at(row), -1);
            m_paths.erase(m_paths.begin() + first, m_paths.begin() + last + 1);
            endRemoveRows();
        }
        end = start;
    }
}

void PictureListModel::removePaths(const QStringList& paths)
{
    const QSet<QString> gone(paths.cbegin(), paths.cend());
    QList<int> rows;
    for (int row = 0; row < m_paths.size(); ++row) {
        if (gone.contains(m_paths.at(row)))
            rows.append(row);
    }
    removeRowSet(std::move(rows));
}
