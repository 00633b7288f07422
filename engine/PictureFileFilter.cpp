/*
 * Hands picturefiles::dialogFilter the translated label for all pictures and a function that it
 * can ask for the label of a single format.
 */
#include "engine/PictureFileFilter.h"

#include "decode/PictureFiles.h"
#include "settings/uLanguageObject.h"

QString PictureFilesFilter(const TLanguageObject& language)
{
    using picturefiles::Format;
    return picturefiles::dialogFilter(language.FmImgMgrFilterAll(), [&language](Format format) -> QString {
        switch (format) {
        case Format::Jpeg:
            return language.FmImgMgrFilterJpeg();
        case Format::Png:
            return language.FmImgMgrFilterPng();
        case Format::Bmp:
            return language.FmImgMgrFilterBmp();
        case Format::Gif:
            return language.FmImgMgrFilterGif();
        case Format::WebP:
            return language.FmImgMgrFilterWebP();
        case Format::Tiff:
            return language.FmImgMgrFilterTiff();
        }
        // Each case above returns, so a new Format needs its own case: reaching this point is
        // undefined behaviour.
        Q_UNREACHABLE();
        return QString();
    });
}
