#pragma once

#include "online/uUpdateCheckThread.h"

// The update check's message boxes for the tray program. The check runs on its own thread;
// the boxes are shown on the application's thread while the check waits for the answer.
class TMessageBoxUpdatePrompt : public TUpdatePrompt {
public:
    Answer ShowHint(const QString& text, Buttons buttons) override;
};
