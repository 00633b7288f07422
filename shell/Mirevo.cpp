// The tray program: one instance per user; a second start hands its "-addfile" path over.
#include "platform/instance/InstanceServer.h"
#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/MenuIcons.h"
#include "shell/UFmMain.h"
#include "shell/uProgramEntry.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Closing a dialog or the controller never ends a tray program; "Exit" does.
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(applicationIcon());
    return RunProgramEntry(app.arguments(), [](InstanceServer& channel) -> std::unique_ptr<QObject> {
        auto FmMain = std::make_unique<TFmMain>(GetConfig(), GetLanguage(), TFmMainServices::fromSystem());
        QObject::connect(&channel, &InstanceServer::copyDataReceived, FmMain.get(), &TFmMain::MyCopyDataMsg);
        QObject::connect(&channel, &InstanceServer::messageReceived, FmMain.get(), &TFmMain::handleMessage);
        return FmMain;
    });
}
