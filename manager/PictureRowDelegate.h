#pragma once

#include <QStyledItemDelegate>

// Paints a picture row of the image manager: whether the file is there is checked at every
// paint, so a picture deleted outside the program turns red as soon as its row is shown.
// Selected rows are white on silver, or red when the file is missing; other rows black, or
// light red when missing, on the window colour.
class PictureRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The colours of a row: text first, background second (an invalid background: the window's).
    static std::pair<QColor, QColor> colours(bool selected, bool exists);
};
