#pragma once

#include "library/uGetLocalImagesThread.h"

#include <QDialog>
#include <QTimer>

#include <memory>

namespace Ui {
class FmAddFolder;
}
class TLanguageObject;

// The folder import's question: which folder, with or without its sub-folders, and how large a
// picture must at least be. The folder chooser opens by itself right after the dialog shows.
// Accepted (Start) means SearchCriteria is filled; any other end means nothing is to be done.
class TFmAddFolder : public QDialog {
    Q_OBJECT
public:
    TFmAddFolder(QWidget* owner, const TLanguageObject& language);
    ~TFmAddFolder() override;

    // Message 1028; the two ">=" labels keep their text.
    void WMUpdateLanguage();

    Ui::FmAddFolder& ui() { return *m_ui; }
    // The opening of the chooser, 100 ms after the dialog was first shown.
    QTimer Timer1;
    TSearchImageCriteria SearchCriteria;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void btnSelectFolderClick();
    void btnStartClick();

    std::unique_ptr<Ui::FmAddFolder> m_ui;
    const TLanguageObject& m_language;
    bool m_shown = false;
};
