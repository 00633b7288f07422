#pragma once

#include "options/FillPicker.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class FmOptions;
}
class TConfig;
class TLanguageObject;
class CatalogController;

// The global settings: start at logon, change at start, random order, the change interval,
// and the wallpaper options every catalog without its own follows. Filled from the settings
// each time it is shown; Save writes them all, gives the change timer its new interval and
// applies the wallpaper again; Exit, Esc and the close box write nothing.
class TFmOptions : public QDialog {
    Q_OBJECT
public:
    // The interval field's range, in minutes.
    static constexpr int kMinMinutes = 1;
    static constexpr int kMaxMinutes = 100000000;

    // `catalogs` may be null when the library could not be opened: the settings are still
    // saved, and nothing is applied. `setChangeInterval` takes milliseconds.
    TFmOptions(QWidget* owner, TConfig& config, TLanguageObject& language, CatalogController* catalogs,
        std::function<void(qint64 milliseconds)> setChangeInterval, FillPickerOpener openFillPicker = {});
    ~TFmOptions() override;

    // Message 1028: captions and list items from the language texts.
    void WMUpdateLanguage();

    Ui::FmOptions& ui() { return *m_ui; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    // The note on the wallpaper options is for a catalog in use that keeps options of its own,
    // which these do not change.
    bool catalogInUseHasOwnOptions();
    void cboWpPositionChange();
    void chkAutoFillBlankSpaceClick();
    void btnSelFIBSPicClick();
    void btnSaveClick();
    // Writes every setting; throws when one did not reach the file.
    void saveSettings();
    // The timer and the wallpaper follow what was written.
    void applySettings();
    void loadBackgroundPicture();

    std::unique_ptr<Ui::FmOptions> m_ui;
    TConfig& m_config;
    TLanguageObject& m_language;
    CatalogController* m_catalogs;
    std::function<void(qint64)> m_setChangeInterval;
    FillPickerOpener m_openFillPicker;
};
