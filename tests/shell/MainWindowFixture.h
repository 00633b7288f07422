#pragma once

#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/UFmMain.h"
#include "tests/support/TempHome.h"

#include <QList>
#include <QStringList>
#include <QTextDocument>
#include <QUrl>
#include <QWidget>

#include <memory>

// A main window started for real in a temporary home: five sample pictures in the program
// folder, the headless desktop (the applied path is only recorded), message boxes answered by
// the test, and the openers recording what they were given.
class MainWindowFixture {
public:
    MainWindowFixture();
    ~MainWindowFixture();

    TConfigLocations locations() const;
    // Creates the settings object (once) and starts a main window with it.
    TFmMain& start(bool trayAvailable = true);
    void stop();

    TConfig& config();
    QString samplePicture(int number) const;
    // The path the desktop was last given, as recorded in the per-user store once the changes
    // asked for are made.
    QString appliedWallpaper();

    TempHome home;
    TLanguageObject language;
    std::unique_ptr<TConfig> settings;
    std::unique_ptr<TFmMain> main;
    TFmMainServices services;
    QList<QUrl> openedUrls;
    QStringList openedFolders;
    QStringList shownFiles;
};

// A widget's hint as a person reads it.
inline QString toolTipAsShown(const QWidget* widget)
{
    if (!Qt::mightBeRichText(widget->toolTip()))
        return widget->toolTip();
    QTextDocument document;
    document.setHtml(widget->toolTip());
    return document.toPlainText();
}
