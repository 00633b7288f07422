#pragma once

#include "options/picker/PickerCall.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

// The picker program, run by the tray program: started directly with its arguments as a list
// (no shell), watched through its lines and its exit status. The caller's windows go on
// working while it runs.
class PickerProcess : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Replaced, // at least one pick replaced the picture
        Cancelled, // closed without a replacement
        Failed, // ended with a reason of its own (reason())
        Crashed, // died of a signal, or ended in a way the picker never ends
        NotStarted, // could not be started (reason())
    };

    PickerProcess(QString program, const pickercall::Call& call, QObject* parent = nullptr);
    ~PickerProcess() override;

    // Runs the picker and returns when it has ended, taking events meanwhile (no busy wait).
    // When the application's event loop is told to quit meanwhile, the picker is asked to
    // close and this returns once it has.
    Outcome run();
    // The picker's own reason for a failure, or the system's for a start that failed.
    QString reason() const { return m_reason; }
    // The picker's process id while it runs, else 0.
    qint64 processId() const { return m_process.processId(); }
    // Asks the running picker to close, as its close box does.
    void close();

signals:
    // A pick's transfer ended: with a new picture in place, or with the old one kept.
    void pickEnded(bool replaced);
    // A selection page finished loading: the site's, or the built-in one.
    void pageShown(bool builtIn);

private:
    void readOutput();
    void readErrors();

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_errors;
    QString m_reason;
};
