/*
 * Adds or updates one action in an XML file that Thunar shares with the user's own actions.
 * registerAction picks the file to start from, loads it as a DOM tree, finds or creates the
 * action, and sets its fields through setChildText, whose results add up to whether anything must
 * be written. The outcome goes to the user's file even when the tree came from a system one.
 */
#include "platform/filemanager/ThunarActions.h"

#include "base/AtomicFile.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

namespace thunaractions {

namespace {

    // Looks at the direct children of the root. An action without a unique-id has empty text there
    // and does not match; a null element means none was found.
    QDomElement findOurAction(const QDomElement& root)
    {
        for (QDomElement action = root.firstChildElement(QStringLiteral("action")); !action.isNull();
             action = action.nextSiblingElement(QStringLiteral("action"))) {
            if (action.firstChildElement(QStringLiteral("unique-id")).text() == kUniqueId)
                return action;
        }
        return QDomElement();
    }

    // Sets the text of `action`'s child `name` (created when missing); true when it changed.
    bool setChildText(QDomDocument& document, QDomElement& action, const QString& name, const QString& text)
    {
        QDomElement child = action.firstChildElement(name);
        if (child.isNull())
            child = action.appendChild(document.createElement(name)).toElement();
        // A child just created for an empty text also ends here and reports no change, although
        // the element now exists.
        if (child.text() == text)
            return false;
        // The old content goes first, otherwise the new text would be added behind it.
        while (child.hasChildNodes())
            child.removeChild(child.firstChild());
        child.appendChild(document.createTextNode(text));
        return true;
    }

    QDomElement newAction(QDomDocument& document, QDomElement& root)
    {
        QDomElement action = root.appendChild(document.createElement(QStringLiteral("action"))).toElement();
        // The loop creates the elements in this order. Name, description, command and patterns
        // stay empty here and are filled by registerAction.
        const std::pair<const char*, const char*> fields[] = {
            { "icon", "image-x-generic" },
            { "name", "" },
            { "submenu", "" },
            { "unique-id", "" },
            { "command", "" },
            { "description", "" },
            { "range", "*" },
            { "patterns", "" },
        };
        for (const auto& [name, text] : fields)
            setChildText(document, action, QString::fromLatin1(name), QString::fromLatin1(text));
        setChildText(document, action, QStringLiteral("unique-id"), kUniqueId);
        // An empty element is enough: in Thunar's format its presence turns the action on for
        // picture files.
        action.appendChild(document.createElement(QStringLiteral("image-files")));
        return action;
    }

} // namespace

bool registerAction(const QString& userFile, const QStringList& systemFiles, const QString& menuText,
    const QString& command, const QStringList& patterns)
{
    // An existing user file is always the source, so the system files are not consulted even if it
    // fails to parse.
    QString source = QFileInfo::exists(userFile) ? userFile : QString();
    for (qsizetype i = 0; source.isEmpty() && i < systemFiles.size(); ++i) {
        if (QFileInfo::exists(systemFiles[i]))
            source = systemFiles[i];
    }
    if (source.isEmpty())
        return false;

    QFile input(source);
    QDomDocument document;
    if (!input.open(QIODevice::ReadOnly) || !document.setContent(&input))
        return false;
    QDomElement root = document.documentElement();
    if (root.tagName() != QStringLiteral("actions"))
        return false;

    // Starting from a system file counts as a change, so the user's copy is written even if that
    // file already holds our action.
    bool changed = source != userFile;
    // A QDomElement refers to a node in the document, so setting fields on `action` edits the tree
    // that is saved below.
    QDomElement action = findOurAction(root);
    if (action.isNull()) {
        action = newAction(document, root);
        changed = true;
    }
    if (action.firstChildElement(QStringLiteral("name")).text().isEmpty())
        changed |= setChildText(document, action, QStringLiteral("name"), menuText);
    if (action.firstChildElement(QStringLiteral("description")).text().isEmpty())
        changed |= setChildText(document, action, QStringLiteral("description"), menuText);
    // |= runs its right side even when `changed` is already true; a short-circuiting || would skip
    // the edit itself.
    changed |= setChildText(document, action, QStringLiteral("command"), command);
    changed |= setChildText(document, action, QStringLiteral("patterns"), patterns.join(QLatin1Char(';')));
    if (!changed)
        return true;

    // The Thunar folder may not exist yet when the source was a system file.
    QDir().mkpath(QFileInfo(userFile).absolutePath());
    return writeFileAtomically(userFile, document.toByteArray(2));
}

} // namespace thunaractions
