#pragma once

#include "platform/desktop/DesktopBackend.h"
#include "platform/desktop/DesktopDetection.h"

// The backend of a given kind, talking to the session's own bus and tools.
std::unique_ptr<DesktopBackend> createDesktopBackend(DesktopKind kind);
