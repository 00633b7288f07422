/*
 * Draws a whole row by itself, background, path and focus frame, without calling the base class.
 * paint finds out the file's presence and the colour group, and colours turns them into the text
 * and background pair.
 */
#include "manager/PictureRowDelegate.h"

#include <QFileInfo>
#include <QPainter>

std::pair<QColor, QColor> PictureRowDelegate::colours(
    const QPalette& palette, QPalette::ColorGroup group, bool selected, bool exists)
{
    if (selected)
        return { palette.color(group, QPalette::HighlightedText), palette.color(group, QPalette::Highlight) };
    return { exists ? palette.color(group, QPalette::Text) : QColor(0xFF, 0x80, 0x80),
        palette.color(group, QPalette::Base) };
}

void PictureRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString path = index.data(Qt::DisplayRole).toString();
    const bool exists = QFileInfo::exists(path);
    // Disabled is tested first, so a disabled row in the active window still gets the disabled
    // colours.
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (option.state & QStyle::State_Active)                                ? QPalette::Active
                                                                               : QPalette::Inactive;
    const auto [text, background] = colours(option.palette, group, option.state & QStyle::State_Selected, exists);
    // The view goes on using this painter for other rows, so the pen and font set here must not
    // carry over.
    painter->save();
    painter->fillRect(option.rect, background);
    QFont font = option.font;
    font.setItalic(!exists);
    painter->setPen(text);
    painter->setFont(font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, path);
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(text, 1, Qt::DotLine);
        painter->setPen(focus);
        // A one-pixel outline reaches one pixel beyond the given width and height, so a 100 x 20
        // row is framed with 99 x 19 to stay inside it.
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
