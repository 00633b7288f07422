#include "library/uPicFile.h"

#include "settings/uConfig.h"

#include <QRandomGenerator>

TPicFile::TPicFile(TConfig& config)
    : m_config(config)
{
}

TPicFile::~TPicFile() = default;

void TPicFile::DeleteWallpaper(int index)
{
    if (index >= 0 && index < FPicList.size())
        FPicList.removeAt(index);
}

int TPicFile::ItemIndex() const
{
    const int stored = m_config.CurrentIndex();
    const int last = int(CurrentPicList().size()) - 1;
    return stored > last ? last : stored;
}

void TPicFile::setItemIndex(int value)
{
    m_config.setCurrentIndex(value);
}

int TPicFile::randomIndex() const
{
    return int(QRandomGenerator::global()->bounded(qint64(CurrentPicList().size())));
}

void TPicFile::step(int direction)
{
    const int count = int(CurrentPicList().size());
    if (count == 0)
        return;
    if (m_config.ChangePicRandom()) {
        // A fresh draw over the whole list, the current picture included, either way.
        setItemIndex(randomIndex());
        return;
    }
    // From -1 ("no current picture") forward gives the first, backward the last.
    const int index = ItemIndex();
    if (direction > 0)
        setItemIndex(index < count - 1 ? index + 1 : 0);
    else
        setItemIndex(index > 0 ? index - 1 : count - 1);
}

void TPicFile::Next()
{
    step(+1);
}

void TPicFile::previous()
{
    step(-1);
}

void TPicFile::DeleteCurrWallpaper()
{
    DeleteWallpaper(ItemIndex());
}
