#pragma once

#include "updater/UpdateRun.h"

#include <QWidget>

#include <memory>

namespace Ui {
class TFmUpdate;
}

// The updater's one window: lists the files of the server's release that differ from the
// installed one and shows how an update run goes. The run itself (UpdateRun) does the work;
// the window forwards its buttons to it.
class TFmUpdate : public QWidget {
    Q_OBJECT

public:
    explicit TFmUpdate(UpdateRun& run, QWidget* parent = nullptr);
    ~TFmUpdate() override;

    // Starts the run and lists the files due. True when the window is to be shown; false
    // when nothing is due and the program ends.
    bool start();

signals:
    // The update is done: the program ends here, without the steps of closing the window.
    void programEnded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void btnUpdateClick();
    void btnIgnoreTheVersionClick();
    void idHtpUpdateWorkBegin(qint64 expectedBytes);
    void idHtpUpdateWork(qint64 receivedBytes);
    void showRunning(bool running);
    void showNotice(UpdateRun::Notice kind, const QString& text);
    void onFinished(UpdateRun::Outcome outcome);
    void fillList(const QList<TUpdateRow>& rows);

    std::unique_ptr<Ui::TFmUpdate> m_ui;
    UpdateRun& m_run;
};
