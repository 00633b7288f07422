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

void TPicFile::UpdateWpOptions()
{
    m_config.setWpPosition(FWpOptions.WPPosition);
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

void TPicFile::Next()
{
    const int count = int(CurrentPicList().size());
    if (count == 0)
        return;
    if (m_config.ChangePicRandom()) {
        setItemIndex(randomIndex());
        return;
    }
    const int index = ItemIndex();
    setItemIndex(index < count - 1 ? index + 1 : 0);
}

void TPicFile::previous()
{
    const int count = int(CurrentPicList().size());
    if (count == 0)
        return;
    if (m_config.ChangePicRandom()) {
        setItemIndex(randomIndex());
        return;
    }
    const int index = ItemIndex();
    setItemIndex(index > 0 ? index - 1 : count - 1);
}

void TPicFile::DeleteCurrWallpaper()
{
    DeleteWallpaper(ItemIndex());
}
