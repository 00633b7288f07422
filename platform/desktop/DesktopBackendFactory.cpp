#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/DesktopBackendFactory.h"
#include "platform/desktop/DesktopDetection.h"
#include "platform/desktop/FileBackend.h"

std::unique_ptr<DesktopBackend> createDesktopBackend(DesktopKind kind, UserStore& store)
{
    switch (kind) {
    case DesktopKind::File:
    default:
        return std::make_unique<FileBackend>(store);
    }
}

std::unique_ptr<DesktopBackend> createDesktopBackend(UserStore& store)
{
    return createDesktopBackend(detectDesktop(QProcessEnvironment::systemEnvironment()), store);
}
