#include "manager/PictureRowDelegate.h"

#include <QFileInfo>
#include <QPainter>

std::pair<QColor, QColor> PictureRowDelegate::colours(bool selected, bool exists)
{
    if (selected)
        return { exists ? QColor(Qt::white) : QColor(0xFF, 0x00, 0x00), QColor(0xC0, 0xC0, 0xC0) };
    return { exists ? QColor(Qt::black) : QColor(0xFF, 0x80, 0x80), QColor() };
}

void PictureRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString path = index.data(Qt::DisplayRole).toString();
    const auto [text, background] = colours(option.state & QStyle::State_Selected, QFileInfo::exists(path));
    painter->save();
    painter->fillRect(option.rect, background.isValid() ? background : option.palette.color(QPalette::Base));
    painter->setPen(text);
    painter->setFont(option.font);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, path);
    if (option.state & QStyle::State_HasFocus) {
        QPen focus(text, 1, Qt::DotLine);
        painter->setPen(focus);
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    }
    painter->restore();
}
