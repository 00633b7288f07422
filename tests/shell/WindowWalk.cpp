/*
 * Collects what a window shows and what it tells a screen reader, and picks out what is wrong with
 * it. One path goes through the accessibility tree: accessibleNodes flattens it, and the checks
 * for names, check marks and spoken texts filter that list. The other goes through the widgets
 * themselves and gathers their captions, tooltips and items. Both kinds of text can be handed to
 * untranslated, which reports those that still hold Latin letters after the permitted parts are
 * removed. forEachWindow supplies the windows, putting each on the screen only while it is
 * visited.
 */
#include "tests/shell/WindowWalk.h"

#include "engine/uWallPaper.h"
#include "manager/uFmAddFolder.h"
#include "manager/uFmAddWPFromExplorer.h"
#include "manager/uFmImageManager.h"
#include "options/uFmCatalogOption.h"
#include "options/uFmOptions.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/TrayMenu.h"
#include "shell/uFmAbout.h"
#include "shell/uFmAlert.h"
#include "shell/uFmPlayer.h"
#include "tests/shell/MainWindowFixture.h"
#include "ui_uFmOptions.h"
#include "widgets/FileDialogs.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QTreeView>

namespace windowwalk {
namespace {

    // A role without a name in the enum gives an empty text, as valueToKey then returns a null
    // pointer.
    QString roleName(QAccessible::Role role)
    {
        return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
    }

    // Gives for instance: PushButton "Cancel" (btnCancel). The bracket is left out for an element
    // without a QObject of its own, such as a row of a list, and for an object without a name.
    QString describe(QAccessibleInterface* object)
    {
        QString text
            = roleName(object->role()) + QStringLiteral(" \"") + object->text(QAccessible::Name) + QLatin1Char('"');
        if (object->object() && !object->object()->objectName().isEmpty())
            text += QStringLiteral(" (") + object->object()->objectName() + QLatin1Char(')');
        return text;
    }

    // Adds the parent before its children, depth first, and lengthens the path at each step so
    // that a reported problem can be found in the window.
    void walk(QAccessibleInterface* object, const QString& path, QList<Node>& nodes)
    {
        nodes.append({ object, path });
        // A menu item's child is its submenu, which has a walk of its own.
        if (object->role() == QAccessible::MenuItem)
            return;
        const int count = object->childCount();
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* child = object->child(i);
            // An invisible child is skipped together with everything below it. The root itself is
            // not tested.
            if (!child || !child->isValid() || child->state().invisible)
                continue;
            walk(child, path + QStringLiteral(" > ") + describe(child), nodes);
        }
    }

    // What a person works, and so what must have a name.
    bool isControl(QAccessible::Role role)
    {
        switch (role) {
        case QAccessible::PushButton:
        case QAccessible::CheckBox:
        case QAccessible::RadioButton:
        case QAccessible::ComboBox:
        case QAccessible::EditableText:
        case QAccessible::SpinBox:
        case QAccessible::List:
        case QAccessible::ListItem:
        case QAccessible::Tree:
        case QAccessible::TreeItem:
        case QAccessible::Table:
        case QAccessible::Cell:
        case QAccessible::PageTab:
        case QAccessible::ButtonMenu:
        case QAccessible::ButtonDropDown:
        case QAccessible::MenuItem:
        case QAccessible::Slider:
            return true;
        default:
            return false;
        }
    }

    // Takes the markup out, so that the Latin letters of tags and attributes are not mistaken for
    // an English text. Plain text is returned as it is.
    QString plainText(const QString& text)
    {
        if (!Qt::mightBeRichText(text))
            return text;
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }

    // A list of files and folders: the names in it are the user's.
    bool listsFiles(const QAbstractItemView* view)
    {
        const QAbstractItemModel* model = view->model();
        // Looks through the proxy models, which may be stacked, to the model that holds the data.
        // A proxy without a source leaves a null model; the casts accept that, and the last test
        // checks for it.
        while (const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(model))
            model = proxy->sourceModel();
        // QSidebar and QUrlModel are internal classes of Qt without a public header, so they can
        // only be recognized by their class names.
        return qobject_cast<const QFileSystemModel*>(model) || view->inherits("QSidebar")
            || (model && model->inherits("QUrlModel"));
    }

    void addItemTexts(const QAbstractItemView* view, QStringList& texts)
    {
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const auto* tree = qobject_cast<const QTreeView*>(view);
        // Covers the rows directly below the view's root; children of a tree's rows are not
        // visited.
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            if (tree && tree->isColumnHidden(column))
                continue;
            // Comes before the test for files: the column titles of a file list are the program's
            // texts and are kept, while its rows are skipped.
            if (tree && !tree->isHeaderHidden())
                texts.append(model->headerData(column, Qt::Horizontal).toString());
            if (listsFiles(view))
                continue;
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                const QModelIndex index = model->index(row, column, view->rootIndex());
                texts.append(index.data(Qt::DisplayRole).toString());
                texts.append(plainText(index.data(Qt::ToolTipRole).toString()));
            }
        }
    }

    void addControlTexts(const QWidget* control, QStringList& texts)
    {
        // The tooltip is taken from any widget, whatever its class. The chain below then takes the
        // texts of the first class that fits.
        texts.append(plainText(control->toolTip()));
        if (const auto* label = qobject_cast<const QLabel*>(control))
            texts.append(plainText(label->text()));
        else if (const auto* button = qobject_cast<const QAbstractButton*>(control))
            texts.append(button->text());
        else if (const auto* group = qobject_cast<const QGroupBox*>(control))
            texts.append(group->title());
        else if (const auto* tabs = qobject_cast<const QTabBar*>(control)) {
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << plainText(tabs->tabToolTip(i));
        } else if (const auto* combo = qobject_cast<const QComboBox*>(control); combo && !listsFiles(combo->view())) {
            // All entries count, not just the current one. A combo box whose popup lists files
            // fails the condition above and adds only its tooltip.
            for (int i = 0; i < combo->count(); ++i)
                texts.append(combo->itemText(i));
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(control))
            texts << edit->text() << edit->placeholderText();
        else if (const auto* spin = qobject_cast<const QSpinBox*>(control))
            texts << spin->prefix() << spin->suffix();
        else if (const auto* view = qobject_cast<const QAbstractItemView*>(control))
            addItemTexts(view, texts);
    }

} // namespace

// The interfaces belong to Qt's accessibility cache, not to the list, so the nodes may be used
// only while the window and its children exist. Without an interface for the window the list is
// empty.
QList<Node> accessibleNodes(QWidget* window)
{
    QList<Node> nodes;
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window))
        walk(root, describe(root), nodes);
    return nodes;
}

QStringList unnamedControls(QWidget* window)
{
    // A header without a title shows its section number by default, so a name such as "3" counts
    // as no name.
    static const QRegularExpression number(QStringLiteral("^\\s*\\d+\\s*$"));
    QStringList problems;
    for (const Node& node : accessibleNodes(window)) {
        const QAccessible::Role role = node.object->role();
        const QString name = node.object->text(QAccessible::Name);
        if (isControl(role) && name.trimmed().isEmpty())
            problems.append(node.path);
        else if ((role == QAccessible::ColumnHeader || role == QAccessible::RowHeader) && number.match(name).hasMatch())
            problems.append(node.path);
    }
    return problems;
}

// Compares what a screen reader is told with the real state of the button or action behind the
// node. Nodes without such an object, such as rows of a list, are not compared.
QStringList misreportedCheckMarks(QWidget* window)
{
    QStringList problems;
    for (const Node& node : accessibleNodes(window)) {
        const bool reported = node.object->state().checked;
        if (const auto* button = qobject_cast<const QAbstractButton*>(node.object->object());
            button && button->isCheckable() && button->isChecked() != reported)
            problems.append(node.path);
        if (const auto* action = qobject_cast<const QAction*>(node.object->object());
            action && action->isCheckable() && action->isChecked() != reported)
            problems.append(node.path);
    }
    return problems;
}

QStringList checkedNames(QWidget* window)
{
    QStringList names;
    for (const Node& node : accessibleNodes(window)) {
        if (node.object->state().checked)
            names.append(node.object->text(QAccessible::Name));
    }
    return names;
}

QStringList accessibleTexts(QWidget* window)
{
    QStringList texts;
    for (const Node& node : accessibleNodes(window)) {
        // The rows of a list of files are named by the files.
        const QAccessibleInterface* parent = node.object->parent();
        // Only rows that are direct children of the view are skipped; the view's own name is still
        // collected.
        const auto* view = parent ? qobject_cast<const QAbstractItemView*>(parent->object()) : nullptr;
        if (view && listsFiles(view))
            continue;
        for (const QAccessible::Text text : { QAccessible::Name, QAccessible::Description }) {
            const QString said = plainText(node.object->text(text)).trimmed();
            if (!said.isEmpty())
                texts.append(said);
        }
    }
    texts.removeDuplicates();
    return texts;
}

QStringList visibleTexts(QWidget* window)
{
    // The title is read separately because no child widget carries it. The same goes for the
    // entries of a menu below, which are actions and not widgets.
    QStringList texts { window->windowTitle() };
    if (const auto* menu = qobject_cast<const QMenu*>(window)) {
        for (const QAction* action : menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                texts << action->text() << action->toolTip();
        }
    }
    for (const QWidget* control : window->findChildren<QWidget*>()) {
        // Measured against the window, so the test does not depend on the window itself being
        // shown. Controls on a tab page that is not in front are left out.
        if (control->isVisibleTo(window))
            addControlTexts(control, texts);
    }
    QStringList shown;
    for (const QString& text : std::as_const(texts)) {
        // The shortcut marks go before duplicates are removed, so a caption with a mark and the
        // same text without one count once.
        const QString read = WithoutMnemonic(text).trimmed();
        if (!read.isEmpty())
            shown.append(read);
    }
    shown.removeDuplicates();
    return shown;
}

QStringList untranslated(const QStringList& texts, const QStringList& allowed)
{
    // Built once, and applied in this order. The longer product name stands before the shorter
    // one, and addresses stand before host names: if "quorly.com" were removed first, "support@"
    // would remain of the mail address and be reported.
    static const QList<QRegularExpression> allowedParts = [] {
        QList<QRegularExpression> parts;
        for (const char* pattern : {
                 "Quorly Wallpaper Tessaly", "Wallpaper Tessaly", // the product's name
                 "\\b(JPEG|PNG|BMP|GIF|WebP|TIFF)\\b", "\\*\\.\\w+", // picture formats and patterns
                 "\\b\\d+(\\.\\d+)? ?(KB|MB)\\b", "\\b\\d+ x \\d+\\b", // sizes
                 "\\b(https?|file|mailto):\\S*", "[\\w.+-]+@[\\w-]+(\\.[\\w-]+)+", // addresses
                 "(^|\\s)/\\S*", "\\b[\\w-]+(\\.[\\w-]+)+\\b", // paths, file and host names
                 "[(\\x{FF08}][A-Z0-9][)\\x{FF09}]", // an accelerator's key as a screen reader reads it
                 "\\b(Delete|Shift|Ctrl|Alt|Esc|Enter|Tab|F\\d+)\\b", // keys by the names on them
             })
            parts.append(QRegularExpression(QString::fromLatin1(pattern)));
        return parts;
    }();
    static const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
    QStringList found;
    for (const QString& text : texts) {
        // An allowed text, whole or cut short to fit its line.
        const auto isAllowed = [&text](const QString& allowedText) {
            // For a text ending in an ellipsis, the part before it has to be the beginning of an
            // allowed text.
            return text == allowedText || (text.endsWith(QChar(0x2026)) && allowedText.startsWith(text.chopped(1)));
        };
        if (std::any_of(allowed.cbegin(), allowed.cend(), isAllowed))
            continue;
        QString rest = text;
        for (const QRegularExpression& part : allowedParts)
            rest.remove(part);
        if (rest.contains(latin))
            found.append(text);
    }
    return found;
}

// Makes 13 visits, the options dialog counting twice. EveryWindowShowsAndTellsOnlyChinese expects
// that number, so it has to change along with a window added here.
void forEachWindow(MainWindowFixture& fixture, const std::function<void(const QString& name, QWidget& window)>& visit)
{
    TFmMain& main = *fixture.main;
    TConfig& config = fixture.config();
    TLanguageObject& language = fixture.language;
    CatalogController& catalogs = main.wallPaper()->catalogs();
    // Does nothing when called, like the other callbacks passed below.
    const FillPickerOpener picker = [](QWidget*, const QString&) {};
    FileDialogs::setShowing(false);
    const auto shown = [&visit](const QString& name, QWidget& window) {
        // The events are processed before the visit so that the window is laid out and its show
        // handlers have run.
        window.show();
        QApplication::processEvents();
        visit(name, window);
        window.hide();
    };

    main.ShowController();
    shown(QStringLiteral("controller"), *main.controller());

    TTrayMenu& tray = main.trayMenu();
    for (QMenu* menu : { tray.PopupMenu1, tray.ools1, tray.mnuCatalog, tray.mnuFileAndPath }) {
        // Opening the menu fills its catalog submenu.
        if (menu == tray.PopupMenu1)
            main.PopupMenu1Popup();
        // popup() returns at once, whereas exec() would wait for a choice.
        menu->popup(QPoint(10, 10));
        QApplication::processEvents();
        visit(QStringLiteral("tray menu ") + menu->objectName(), *menu);
        menu->hide();
    }

    TFmAbout about(&main, config, language, [](const QUrl&) {});
    shown(QStringLiteral("about"), about);

    TFmAlert alert(&main, language);
    alert.setMessage(language.FmMainImgEditAlert());
    shown(QStringLiteral("alert"), alert);

    {
        // The dialogs in this block are local objects with the manager as parent. Being declared
        // after it, they are destroyed before it, so the parent never deletes an object on the
        // stack.
        TFmImagesManger manager(
            &main, config, language, catalogs, [](const QUrl&) {}, picker);
        shown(QStringLiteral("image manager"), manager);

        // The manager opens these over itself.
        TFmAddFolder addFolder(&manager, language);
        shown(QStringLiteral("add folder"), addFolder);

        TFmCatalogOption catalogOptions(&manager, config, language, catalogs, picker);
        const CatalogEntry catalog = manager.selectedCatalog();
        // The dialog gets the id, name and title of the selected catalog before it is shown, so
        // that its texts are filled in when they are read.
        catalogOptions.setCatalogID(catalog.id);
        catalogOptions.Catalogname = catalog.name;
        catalogOptions.setWindowTitle(language.FmOptCaption() + QStringLiteral(" [") + catalog.name + QLatin1Char(']'));
        shown(QStringLiteral("catalog options"), catalogOptions);
    }

    // The add dialog frees itself when it closes.
    auto* addDialog = new TFmAddWPFromExplorer(&main, config, language, catalogs);
    addDialog->appendPath(fixture.samplePicture(1));
    addDialog->appendPath(fixture.samplePicture(2));
    shown(QStringLiteral("add dialog"), *addDialog);
    // Needed because shown() only hides the dialog, which does not count as closing. The pointer
    // must not be used after this.
    addDialog->close();

    TFmOptions options(
        &main, config, language, &catalogs, [](qint64) {}, picker);
    shown(QStringLiteral("options, first tab"), options);
    // The walk leaves out the page that is not in front, so the dialog is visited once for each of
    // these two tabs.
    options.ui().PageControl1->setCurrentIndex(1);
    shown(QStringLiteral("options, second tab"), options);
}

} // namespace windowwalk
