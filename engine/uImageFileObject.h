#pragma once

#include <QString>
#include <QtGlobal>

// A picture file's pixel size and byte size, as the management windows show them.
struct TImageInfo {
    int ImgWidth = 0; // 0 when unknown
    int ImgHeight = 0; // 0 when unknown
    qint64 FileSize = 0; // bytes; 0 when unknown
};

class TImageFileObject {
public:
    // Never fails: a missing file gives all zeros, an unreadable one size 0, a picture whose
    // header cannot be read width and height 0. Only files with a picture's name (see
    // decode/PictureFiles.h) that hold a picture get a pixel size, reported the way the picture
    // shows (upright). Safe to call from any thread.
    static TImageInfo GetImageInfo(const QString& FileName);
};
