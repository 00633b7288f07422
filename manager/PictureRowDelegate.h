#pragma once

#include <QPalette>
#include <QStyledItemDelegate>

// Paints a picture row of the image manager: whether the file is there is checked at every
// paint, so a picture deleted outside the program turns red as soon as its row is shown.
// Selected rows take the palette's selection colours, so they read as well as any other
// list's; a missing file's row is written in italics, and in light red while not selected.
class PictureRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colours of a row: text first, background second.
    static std::pair<QColor, QColor> colours(
        const QPalette& palette, QPalette::ColorGroup group, bool selected, bool exists);
};
