#pragma once

#include "library/CatalogController.h"
#include "library/FingerprintBackfill.h"

#include <QDialog>

#include <memory>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class TLanguageObject;

// "Find duplicates" for one catalog: the pictures it holds twice or more under other paths,
// known by their content, in groups. The oldest of each group is kept and the others are
// selected for removal; the person may change the selection. Pictures that have no
// fingerprint yet are read first, off the window's thread. Modal; what it removed is left for
// the opener to offer its undo.
class TFmFindDuplicates : public QDialog {
    Q_OBJECT
public:
    TFmFindDuplicates(
        QWidget* owner, TLanguageObject& language, CatalogController& catalogs, const CatalogEntry& catalog);
    ~TFmFindDuplicates() override;

    // Message 1028: captions from the language texts.
    void WMUpdateLanguage();

    // The groups shown: one row per group, the group's pictures below it, checked when they
    // are to be removed.
    QTreeWidget& groups() { return *m_groups; }
    QPushButton& removeButton() { return *m_remove; }
    QLabel& status() { return *m_status; }
    // The reading of pictures without fingerprints has ended and the groups are shown.
    bool ready() const { return !m_backfill; }
    // What "Remove Selected" removed; empty when nothing was.
    const RemovedPictures& removed() const { return m_removed; }

    // Stops the reading and waits for its end before closing.
    void done(int result) override;

private:
    void readingEnded();
    void showGroups();
    void removeSelected();
    QStringList selectedPaths() const;

    TLanguageObject& m_language;
    CatalogController& m_catalogs;
    const CatalogEntry m_catalog;
    QLabel* m_status;
    QTreeWidget* m_groups;
    QPushButton* m_remove;
    QDialogButtonBox* m_buttons;
    qsizetype m_groupCount = 0;
    RemovedPictures m_removed;
    std::unique_ptr<FingerprintBackfill> m_backfill;
};
