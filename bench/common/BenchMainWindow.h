#pragma once

#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/UFmMain.h"
#include "widgets/MessageBoxes.h"

#include <QDir>
#include <QTemporaryDir>

// The tray program's main window as the window benchmarks measure it: in a temporary home
// with a program folder of its own, on the desktop backend `desktop`, with a tray, without the
// ad feed, and with no message box that would wait for a click.
struct BenchMainWindow {
    explicit BenchMainWindow(const char* desktop)
        : locations(locationsIn(home, desktop))
        , config(locations)
        , services(benchServices())
        , main(config, language, services)
    {
        MessageBoxes::setShowing(false);
    }

    QTemporaryDir home;
    TConfigLocations locations;
    TConfig config;
    TLanguageObject language;
    TFmMainServices services;
    TFmMain main;

private:
    static TConfigLocations locationsIn(const QTemporaryDir& home, const char* desktop)
    {
        qputenv("MIREVO_DESKTOP", desktop);
        TConfigLocations locations;
        locations.appPath = home.path() + "/app/";
        locations.appDataRoot = home.filePath("data");
        locations.configHome = home.filePath("config");
        locations.executablePath = locations.appPath + "Mirevo";
        QDir().mkpath(locations.appPath + "wallpaper");
        return locations;
    }
    static TFmMainServices benchServices()
    {
        TFmMainServices services;
        services.fetchAds = false;
        services.trayAvailable = true;
        return services;
    }
};
