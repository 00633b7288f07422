/*
 * Shows the repeated pictures of one catalog as a tree with check boxes and removes the checked
 * ones. The constructor starts a FingerprintBackfill for the rows that lack a fingerprint; its
 * finished signal leads to readingEnded, which stores the results and lets showGroups fill the
 * tree from the controller. m_backfill is also the state flag: while it is set, ready() is false
 * and the status line belongs to the reading. A removal is left in m_removed before the dialog
 * accepts, so the opener can read it after exec.
 */
#include "manager/uFmFindDuplicates.h"

#include "settings/uLanguageObject.h"
#include "widgets/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TFmFindDuplicates::TFmFindDuplicates(
    QWidget* owner, TLanguageObject& language, CatalogController& catalogs, const CatalogEntry& catalog)
    : QDialog(owner)
    , m_language(language)
    , m_catalogs(catalogs)
    , m_catalog(catalog)
    , m_status(new QLabel(this))
    , m_groups(new QTreeWidget(this))
    , m_remove(new QPushButton(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Close, this))
{
    setObjectName(QStringLiteral("FmFindDup"));
    setWindowModality(Qt::WindowModal);
    resize(640, 420);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_status->setWordWrap(true);
    m_groups->setObjectName(QStringLiteral("lvGroups"));
    m_groups->setHeaderHidden(true);
    m_groups->header()->setStretchLastSection(true);
    // Stays disabled until showGroups has found at least one group.
    m_groups->setEnabled(false);
    m_status->setBuddy(m_groups);
    m_remove->setObjectName(QStringLiteral("btnRemove"));
    m_remove->setEnabled(false);
    m_buttons->addButton(m_remove, QDialogButtonBox::ActionRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_groups, 1);
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_remove, &QPushButton::clicked, this, [this] { MessageBoxes::guard(this, [this] { removeSelected(); }); });
    // itemChanged fires for each box checked or cleared, so the button is enabled only while
    // something is checked.
    connect(m_groups, &QTreeWidget::itemChanged, this, [this] { m_remove->setEnabled(!selectedPaths().isEmpty()); });
    WMUpdateLanguage();

    // Pictures added before fingerprints were kept are read first.
    m_backfill = std::make_unique<FingerprintBackfill>(m_catalogs.rowsWithoutFingerprint(m_catalog.id));
    const qsizetype total = m_backfill->total();
    connect(m_backfill.get(), &FingerprintBackfill::progress, this,
        [this, total](qsizetype done) { m_status->setText(m_language.FmFindDupReading().arg(done).arg(total)); });
    connect(m_backfill.get(), &FingerprintBackfill::finished, this,
        [this] { MessageBoxes::guard(this, [this] { readingEnded(); }); });
    // Replaces the text WMUpdateLanguage set above, when no backfill existed and ready() was
    // therefore true. It has to stay after that call.
    m_status->setText(m_language.FmFindDupReading().arg(0).arg(total));
    // Started only after both signals are connected, so that no progress or end can be missed.
    m_backfill->start();
}

TFmFindDuplicates::~TFmFindDuplicates() = default;

void TFmFindDuplicates::WMUpdateLanguage()
{
    setWindowTitle(m_language.FmFindDupCaption().arg(m_catalog.name));
    m_remove->setText(m_language.FmFindDupbtnRemove_Caption());
    m_buttons->button(QDialogButtonBox::Close)->setText(m_language.OthersbtnClose_Caption());
    m_groups->setAccessibleName(m_language.FmFindDupCaption().arg(m_catalog.name));
    // During the reading the status line is left alone; the next progress signal writes it in the
    // new language.
    if (ready())
        m_status->setText(
            m_groupCount == 0 ? m_language.FmFindDupNoDuplicates() : m_language.FmFindDupFound().arg(m_groupCount));
}

void TFmFindDuplicates::readingEnded()
{
    // done() may have dropped the backfill already, and then there is nothing to store.
    if (!m_backfill)
        return;
    // The results are taken only once the worker has ended, so nothing still writes to them.
    m_backfill->wait();
    const QList<std::pair<qint64, QString>> fingerprints = m_backfill->take();
    // Reset before showGroups, because ready() must be true for WMUpdateLanguage to write the
    // number of groups.
    m_backfill.reset();
    m_catalogs.setFingerprints(fingerprints);
    showGroups();
}

void TFmFindDuplicates::showGroups()
{
    // Filling the tree would otherwise fire itemChanged for the check boxes and walk the whole
    // tree each time. The button is set once at the end instead.
    const QSignalBlocker quiet(m_groups);
    m_groups->clear();
    const QList<CopyGroup> found = m_catalogs.copyGroups(m_catalog.id);
    m_groupCount = found.size();
    for (const CopyGroup& group : found) {
        auto* row = new QTreeWidgetItem(m_groups, { m_language.FmFindDupGroup().arg(group.size()) });
        // The heading has no check box; selectedPaths looks only at the rows below it.
        row->setFlags(Qt::ItemIsEnabled);
        const QString kept = group.first().second;
        // For the rows (3, a), (7, b), (9, a) the kept path is a: row 3 is shown unchecked, row 7
        // checked, and row 9 is passed over.
        for (const auto& [rowId, path] : group) {
            // The same path twice is one file listed twice, which leaves with its first row.
            if (path == kept && rowId != group.first().first)
                continue;
            auto* picture = new QTreeWidgetItem(row, { path });
            picture->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            picture->setCheckState(0, path == kept ? Qt::Unchecked : Qt::Checked);
            picture->setToolTip(0, path);
        }
    }
    m_groups->expandAll();
    m_groups->setEnabled(m_groupCount > 0);
    m_remove->setEnabled(!selectedPaths().isEmpty());
    WMUpdateLanguage();
}

// Column 0 holds the path exactly as showGroups put it there, so its text can go straight to the
// controller.
QStringList TFmFindDuplicates::selectedPaths() const
{
    QStringList paths;
    for (int i = 0; i < m_groups->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = m_groups->topLevelItem(i);
        for (int j = 0; j < row->childCount(); ++j) {
            if (row->child(j)->checkState(0) == Qt::Checked)
                paths.append(row->child(j)->text(0));
        }
    }
    return paths;
}

void TFmFindDuplicates::removeSelected()
{
    const QStringList paths = selectedPaths();
    if (paths.isEmpty())
        return;
    // If this fails, accept() is not reached: the dialog stays open and m_removed stays empty.
    m_removed = m_catalogs.removePictures(m_catalog.id, paths);
    accept();
}

// accept and reject both end here, so no way of closing leaves the worker running. The stop
// request comes before the wait, which would otherwise last until every picture was read.
void TFmFindDuplicates::done(int result)
{
    if (m_backfill) {
        m_backfill->stop();
        m_backfill->wait();
        m_backfill.reset();
    }
    QDialog::done(result);
}
