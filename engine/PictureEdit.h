#pragma once

#include <QString>

// The in-place edits of a picture file. The picture is turned as the user sees it (upright,
// after its EXIF orientation) and saved in its own format under its own name. The new file
// replaces the old one atomically, so the user's photo is never half-written;
// a JPEG keeps its EXIF block and colour profile, with the orientation set back to normal.
enum class PictureEdit {
    RotateClockwise, // a quarter turn clockwise
    RotateCounterClockwise, // a quarter turn counter-clockwise
    MirrorLeftRight,
    MirrorTopBottom,
};

// False, with the file untouched and the reason in `error` when given, when the name has no
// encoder or the picture cannot be read or written (a full disk).
bool editPictureFile(const QString& path, PictureEdit edit, QString* error = nullptr);
