#pragma once

#include <QString>

#include <functional>

class QWidget;
class TConfig;
class TLanguageObject;

// What the alert dialog answered: its result (TFmAlert::kResultYes, ...) and its box.
struct TAlertAnswer {
    int result = 0;
    bool doNotShowAgain = false;
};

// Shows the alert dialog modally with `message` and reads its answer. It asks through the
// message boxes' seam, so a test answers it like any box.
TAlertAnswer AskWithAlertDialog(QWidget* owner, const QString& message, TLanguageObject& language);

// Rotate and flip rewrite the picture file itself, so they ask first while the setting
// ShowImgEditAlert is on: `operation` runs only on Yes, and the dialog's box decides whether
// the question comes again, whatever the answer. True when the operation ran; throws, after
// it, when that choice could not be saved.
bool RunConfirmedImageEdit(TConfig& config, QWidget* owner, const QString& message, TLanguageObject& language,
    const std::function<void()>& operation);
