#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (the session ending, a plain `kill`), SIGINT and SIGHUP end the event loop the way
// the Exit command does, so that the program closes its library and removes its socket
// instead of dying where it stands. The signal only writes a byte to a pipe; the quit
// itself happens on the event loop. One object at a time; the default handling comes back
// when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void quit();

    QSocketNotifier* m_notifier = nullptr;
};
