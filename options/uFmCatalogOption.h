#pragma once

#include "library/CatalogStore.h"
#include "options/FillPicker.h"

#include <QDialog>

#include <memory>

namespace Ui {
class FmCatalogOption;
}
class CatalogController;
class TConfig;
class TLanguageObject;

// One catalog's own wallpaper options: whether it uses them, its position, its size mode
// and its fill with its own background picture. Save writes the catalog's row through the
// catalogs, which show the wallpaper again when the catalog is in use; Cancel, Esc and the
// close box write nothing.
class TFmCatalogOption : public QDialog {
    Q_OBJECT
public:
    TFmCatalogOption(QWidget* owner, TConfig& config, TLanguageObject& language, CatalogController& catalogs,
        FillPickerOpener openFillPicker = {});
    ~TFmCatalogOption() override;

    // Writing loads the catalog's row and its background picture; a missing catalog throws.
    const QString& CatalogID() const { return FCatalogID; }
    void setCatalogID(const QString& id);
    QString Catalogname;

    // Message 1028: captions and list items from the language texts.
    void WMUpdateLanguage();

    Ui::FmCatalogOption& ui() { return *m_ui; }

private:
    void OnCboWPPosChange();
    void chkuseownoptClick();
    void setGroupControlsEnabled(bool enabled);
    void btnSelFIBSPicClick();
    void btnSaveClick();
    void loadBackgroundPicture();

    std::unique_ptr<Ui::FmCatalogOption> m_ui;
    TConfig& m_config;
    TLanguageObject& m_language;
    CatalogController& m_catalogs;
    FillPickerOpener m_openFillPicker;
    QString FCatalogID;
};
