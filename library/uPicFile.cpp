/*
 * Moves the current position through a list whose pictures a subclass supplies. Both directions go
 * through step, which wraps at the ends when pictures are shown in order and asks the subclass
 * when they are random.
 */
#include "library/uPicFile.h"

#include "settings/uConfig.h"

TPicFile::TPicFile(TConfig& config)
    : m_config(config)
{
}

TPicFile::~TPicFile() = default;

int TPicFile::ItemIndex() const
{
    const int stored = m_config.CurrentIndex();
    const int last = count() - 1;
    // With five pictures a stored 9 gives 4; an empty list turns a stored 3 into -1.
    return stored > last ? last : stored;
}

void TPicFile::setItemIndex(int value)
{
    m_config.setCurrentIndex(value);
    currentMoved();
}

void TPicFile::step(int direction)
{
    const int pictures = count();
    if (pictures == 0)
        return;
    if (m_config.ChangePicRandom()) {
        if (const std::optional<int> index = randomStep(direction))
            setItemIndex(*index);
        return;
    }
    // From -1 ("no current picture") forward gives the first, backward the last.
    const int index = ItemIndex();
    if (direction > 0)
        setItemIndex(index < pictures - 1 ? index + 1 : 0);
    else
        setItemIndex(index > 0 ? index - 1 : pictures - 1);
    // Called after the position is stored, so an override already sees the new picture as current.
    movedInOrder();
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

QString TPicFile::CurrentPicFileName() const
{
    return pathAt(ItemIndex());
}
