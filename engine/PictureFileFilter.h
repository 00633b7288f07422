#pragma once

#include <QString>

class TLanguageObject;

// The filter of the file choosers that pick pictures, in the chosen language: every picture
// first, then one entry a format ("所有图片 (*.jpg ...);;JPEG 图像文件 (*.jpg *.jpeg *.jpe);;...").
QString PictureFilesFilter(const TLanguageObject& language);
