#pragma once

#include <QString>

// The product's names, in the one place every layer takes them from.
namespace product {

// The name a person sees, and the name of the instance lock and of the per-user store's key.
inline const QString kName = QStringLiteral("Quorly Wallpaper Tessaly");
// The maker's folder and the product's below it, under the user's data and cache folders.
inline const QString kFolder = QStringLiteral("Quorly/Wallpaper Tessaly");

} // namespace product
