#pragma once

// How the wallpaper uses several screens, as the setting SeveralScreens and a catalog's own
// column wpscreens store it (-1 in the column: not set, the setting applies).
enum class ScreensMode : int {
    SamePicture = 0, // each screen shows the one picture, composed for its own size
    DifferentPictures = 1, // each screen shows its own picture
    OnePictureAcross = 2, // one picture over the bounding box of all screens
};

// A stored code; any code this version does not know shows the same picture everywhere.
constexpr ScreensMode screensModeFromCode(int code)
{
    return code == int(ScreensMode::DifferentPictures) || code == int(ScreensMode::OnePictureAcross)
        ? ScreensMode(code)
        : ScreensMode::SamePicture;
}
