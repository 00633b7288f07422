#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opens the fill-image picker modally over `owner`; a picture picked there replaces the
// background picture `localFile` under "images/" at once. The options windows ask through
// this so that they do not carry the picker (and its web engine) themselves; without one
// their picker buttons stay disabled.
using FillPickerOpener = std::function<void(QWidget* owner, const QString& localFile)>;
