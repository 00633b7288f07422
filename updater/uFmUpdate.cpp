/*
 * Shows an update run in a fixed-size window and turns its buttons into calls on that run. start()
 * lets the run look for due files and then fills the table; from there one button starts or stops
 * the run, whose signals drive the status label, both progress bars and the message boxes. Closing
 * goes through closeEvent(), which puts it off while an update is running. A run that ends as
 * Installed emits programEnded instead, on which main() leaves the event loop.
 */
#include "updater/uFmUpdate.h"

#include "ui_uFmUpdate.h"
#include "updater/uUpdaterTexts.h"
#include "widgets/MessageBoxes.h"
#include "widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QHeaderView>

// The run is held by reference and must outlive the window. Its signals are connected here, before
// start(), so that nothing it reports while starting is missed.
TFmUpdate::TFmUpdate(UpdateRun& run, QWidget* parent)
    : QWidget(parent)
    , m_ui(std::make_unique<Ui::TFmUpdate>())
    , m_run(run)
{
    m_ui->setupUi(this);
    // CustomizeWindowHint drops the default decorations, so the window has no minimise or maximise
    // button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(444, 385);
    centerWindow(this);

    // The run has chosen the texts for the system's language.
    m_ui->btnUpdate->setText(TextUpdate);
    m_ui->btnCanel->setText(TextCancel);
    m_ui->btnIgnoreTheVersion->setText(TextIgnore);
    m_ui->lvFileList->setHorizontalHeaderLabels(
        { TextFileName, TextLocalVersion, TextNewVersion, TextFileSize, QStringLiteral("MD5") });
    const int widths[] = { 120, 80, 80, 60, 80 };
    for (int column = 0; column < 5; ++column)
        m_ui->lvFileList->setColumnWidth(column, widths[column]);
    // Rows as compact as a report-view list's.
    m_ui->lvFileList->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_ui->btnUpdate->setEnabled(false);

    connect(m_ui->btnUpdate, &QPushButton::clicked, this, &TFmUpdate::btnUpdateClick);
    connect(m_ui->btnCanel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_ui->btnIgnoreTheVersion, &QPushButton::clicked, this, &TFmUpdate::btnIgnoreTheVersionClick);
    connect(&m_run, &UpdateRun::statusChanged, m_ui->lblStatus, &QLabel::setText);
    connect(&m_run, &UpdateRun::runningChanged, this, &TFmUpdate::showRunning);
    connect(&m_run, &UpdateRun::transferStarted, this, &TFmUpdate::idHtpUpdateWorkBegin);
    connect(&m_run, &UpdateRun::transferProgress, this, &TFmUpdate::idHtpUpdateWork);
    connect(&m_run, &UpdateRun::filesDone, this, [this](int done, int total) {
        // The maximum goes first: QProgressBar ignores a value outside its range, so 5 of 5 would
        // be lost on a bar still ending at 3.
        m_ui->pbTotal->setMaximum(total);
        m_ui->pbTotal->setValue(done);
    });
    connect(&m_run, &UpdateRun::notice, this, &TFmUpdate::showNotice);
    connect(&m_run, &UpdateRun::finished, this, &TFmUpdate::onFinished);
}

// Defined here because unique_ptr can delete Ui::TFmUpdate only where that type is complete.
TFmUpdate::~TFmUpdate() = default;

bool TFmUpdate::start()
{
    if (!m_run.start())
        return false;
    fillList(m_run.rows());
    return true;
}

void TFmUpdate::fillList(const QList<TUpdateRow>& rows)
{
    QTableWidget* list = m_ui->lvFileList;
    list->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        const TUpdateRow& r = rows[row];
        // Same order as the header labels and widths in the constructor. The table takes ownership
        // of the items.
        const QString cells[] = { r.FileName, r.LocalVersion, r.NewVersion, r.FileSize, r.MD5Value };
        for (int column = 0; column < 5; ++column)
            list->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    m_ui->btnUpdate->setEnabled(!rows.isEmpty());
}

void TFmUpdate::btnUpdateClick()
{
    if (m_run.isRunning())
        m_run.stop();
    else
        m_run.run();
}

void TFmUpdate::showRunning(bool running)
{
    m_ui->btnUpdate->setText(running ? TextStop : TextUpdate);
    m_ui->btnIgnoreTheVersion->setEnabled(!running);
}

void TFmUpdate::showNotice(UpdateRun::Notice kind, const QString& text)
{
    const QMessageBox::Icon icon = kind == UpdateRun::Notice::Information ? QMessageBox::Information
        : kind == UpdateRun::Notice::Error                                ? QMessageBox::Critical
                                                                          : QMessageBox::NoIcon;
    MessageBoxes::show(this, icon, QString(), text);
}

void TFmUpdate::onFinished(UpdateRun::Outcome outcome)
{
    if (outcome == UpdateRun::Outcome::Installed) {
        emit programEnded();
        return;
    }
    m_ui->pbFile->setValue(0);
    m_ui->pbTotal->setValue(0);
}

void TFmUpdate::btnIgnoreTheVersionClick()
{
    if (m_run.ignoreRelease())
        close();
}

void TFmUpdate::closeEvent(QCloseEvent* event)
{
    // Closed during an update: stop it first; the window closes once the run has wound down.
    if (m_run.isRunning()) {
        // Connected before stop(), so a finish reported during that call is still caught. Queued,
        // the close runs after the emission has returned; unique, repeated clicks leave one
        // pending close; single-shot, a later run does not close the window again.
        connect(&m_run, &UpdateRun::finished, this, &QWidget::close,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection | Qt::UniqueConnection));
        m_run.stop();
        event->ignore();
        return;
    }
    m_run.close();
    event->accept();
}

void TFmUpdate::idHtpUpdateWorkBegin(qint64 expectedBytes)
{
    // The bar counts in int: 3,000,000,000 expected bytes become 2,147,483,647. idHtpUpdateWork()
    // cuts the received count to the same maximum, so the bar then stays full.
    m_ui->pbFile->setMaximum(int(qMin<qint64>(expectedBytes, std::numeric_limits<int>::max())));
    m_ui->pbFile->setValue(0);
}

void TFmUpdate::idHtpUpdateWork(qint64 receivedBytes)
{
    m_ui->pbFile->setValue(int(qMin<qint64>(receivedBytes, m_ui->pbFile->maximum())));
}
