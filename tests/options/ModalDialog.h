#pragma once

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Runs `act` on the modal dialog of type Dialog once a command has opened it. When none comes
// within about five seconds the test fails and whatever is modal is closed, so that the
// command's own modal loop ends instead of hanging the test.
template <class Dialog> void onModalDialog(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, tries, act] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            poll->stop();
            act(*dialog);
            return;
        }
        if (++*tries < 500)
            return;
        poll->deleteLater();
        poll->stop();
        ADD_FAILURE() << "the dialog did not open";
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    poll->start(10);
}
