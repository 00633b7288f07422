#pragma once

#include <QString>

class QLabel;

// Shows a background picture in the label, stretched to the label's whole area; a missing
// or unreadable file (or no path) leaves the label as it was.
void showBackgroundPicture(QLabel* label, const QString& path);
