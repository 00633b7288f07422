/*
 * Keeps at most one Qt translation installed, dropping the old one before loading the next, so a
 * failed call leaves none.
 */
#include "base/QtTranslation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace platform {

bool useQtTranslation(const QString& localeName)
{
    // The application owns the one translation, so it never outlives it.
    static QPointer<QTranslator> installed;
    // Deleting a translator also uninstalls it. The QPointer is null if the application has
    // already destroyed it, and deleting null does nothing.
    delete installed;
    if (localeName.isEmpty())
        return true;
    QCoreApplication* application = QCoreApplication::instance();
    if (!application)
        return false;
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_") + localeName, QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    installed = translator;
    return true;
}

} // namespace platform
