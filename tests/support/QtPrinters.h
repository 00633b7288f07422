/*
 * PrintTo overloads that GoogleTest finds by argument-dependent lookup, so they must stay in the
 * namespace of the Qt types and be included before the assertions that print such values.
 */
#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <ostream>

// Readable values in GoogleTest's failure messages.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

inline void PrintTo(const QStringList& value, std::ostream* out)
{
    *out << '[' << value.join(QStringLiteral(", ")).toStdString() << ']';
}

inline void PrintTo(const QPoint& value, std::ostream* out)
{
    *out << '(' << value.x() << ", " << value.y() << ')';
}

inline void PrintTo(const QRect& value, std::ostream* out)
{
    *out << value.width() << 'x' << value.height() << " at ";
    // A 30 by 40 rectangle at (1, 2) prints as "30x40 at (1, 2)".
    PrintTo(value.topLeft(), out);
}
