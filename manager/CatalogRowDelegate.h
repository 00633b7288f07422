#pragma once

#include <QStyledItemDelegate>

// Paints a catalog row: the in-use mark is the row's icon. The row's check state says the same
// to screen readers and gets no check box of its own.
class CatalogRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features &= ~QStyleOptionViewItem::HasCheckIndicator;
    }
};
