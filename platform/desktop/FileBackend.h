#pragma once

#include "platform/desktop/DesktopBackend.h"

// The backend of a session without a desktop (a server, a test run): the path is recorded
// in the per-user store and nothing else is touched.
class FileBackend final : public DesktopBackend {
public:
    explicit FileBackend(UserStore& store)
        : DesktopBackend(store)
    {
    }
    QString name() const override { return QStringLiteral("file"); }

protected:
    bool applyToDesktop(const QString&, int) override { return true; }
};
