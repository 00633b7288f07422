#pragma once

#include "library/CatalogStore.h"
#include "options/FillPicker.h"

#include <QDialog>
#include <QSqlDatabase>

#include <memory>

namespace Ui {
class FmCatalogOption;
}
class TConfig;
class TLanguageObject;

// One catalog's own wallpaper options: whether it uses them, its position, its size mode
// and its fill with its own background picture. Save writes the catalog's row; Cancel, Esc
// and the close box write nothing. Whoever opened it tells the engine afterwards.
class TFmCatalogOption : public QDialog {
    Q_OBJECT
public:
    TFmCatalogOption(QWidget* owner, TConfig& config, TLanguageObject& language, QSqlDatabase db,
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
    CatalogStore m_store;
    FillPickerOpener m_openFillPicker;
    QString FCatalogID;
};
