#include "shell/uFmPlayer.h"

#include "settings/uConfig.h"
#include "settings/uLanguageObject.h"
#include "shell/ControllerGeometry.h"
#include "shell/MenuIcons.h"
#include "ui_uFmPlayer.h"
#include "widgets/KeyboardAccess.h"
#include "widgets/MessageBoxes.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>

TFmPlayer::TFmPlayer(TConfig& config, TLanguageObject& language, QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::FmPlayer>())
    , m_config(config)
    , m_language(language)
    , m_editMenu(new QMenu(this))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowOpacity(kOpacity);

    const QImage picture = controllerPicture();
    setFixedSize(picture.size());
    m_ui->Image1->setGeometry(0, 0, picture.width(), picture.height());
    m_ui->Image1->setPixmap(QPixmap::fromImage(picture));
    const QRegion outline = CreateRgnFromBitmap(picture);
    if (!outline.isEmpty())
        setMask(outline);

    m_ui->btnPrior->setIcon(menuIcon(MenuIcon::Previous));
    m_ui->btnNext->setIcon(menuIcon(MenuIcon::Next));
    m_ui->btnRemoveCurrent->setIcon(removeGlyph());
    m_ui->btnWallpaperMgr->setIcon(menuIcon(MenuIcon::ImageManager));
    m_ui->btnWallpaperAction->setIcon(menuIcon(MenuIcon::EditImage));
    m_ui->btnHideController->setIcon(hideGlyph());
    m_ui->btnMenu->setIcon(menuGlyph());
    m_ui->btnMenu->hide();

    connect(m_ui->btnPrior, &QToolButton::clicked, this, &TFmPlayer::priorClicked);
    connect(m_ui->btnNext, &QToolButton::clicked, this, &TFmPlayer::nextClicked);
    connect(m_ui->btnRemoveCurrent, &QToolButton::clicked, this, &TFmPlayer::removeClicked);
    connect(m_ui->btnWallpaperMgr, &QToolButton::clicked, this, &TFmPlayer::managerClicked);
    connect(m_ui->btnWallpaperAction, &QToolButton::clicked, this, &TFmPlayer::btnWallpaperActionClick);
    connect(m_ui->btnHideController, &QToolButton::clicked, this, &TFmPlayer::btnHideControllerClick);
    connect(m_ui->btnMenu, &QToolButton::clicked, this, [this] {
        if (m_trayMenu)
            m_trayMenu->popup(
                MenuPositionOffController(frameGeometry(), m_trayMenu->sizeHint(), screen()->availableGeometry()));
    });

    for (QWidget* handle : { static_cast<QWidget*>(m_ui->Image1), static_cast<QWidget*>(m_ui->Panel1),
             static_cast<QWidget*>(m_ui->Panel3) })
        handle->installEventFilter(this);
    keyboardaccess::makeLinkLabel(m_ui->lblad, [this] { lbladClick(); });
    // With the controller active, Tab goes through its buttons and then the ad line, and
    // Shift+F10 or the Menu key opens the tray menu where the controller carries it.
    keyboardaccess::openContextMenusOnShiftF10();
    keyboardaccess::tabOrder({ m_ui->btnPrior, m_ui->btnNext, m_ui->btnRemoveCurrent, m_ui->btnWallpaperMgr,
        m_ui->btnWallpaperAction, m_ui->btnHideController, m_ui->btnMenu, m_ui->lblad });
    // Next is what the controller is mostly there for; the ad line must not look selected.
    m_ui->btnNext->setFocus(Qt::OtherFocusReason);
    m_noticeTimer.setSingleShot(true);
    connect(&m_noticeTimer, &QTimer::timeout, this, &TFmPlayer::endNotice);

    WMUpdateLanguage();
}

TFmPlayer::~TFmPlayer() = default;

void TFmPlayer::showLine(const QString& text)
{
    // The line has a fixed width: a longer text ends in "…", and the tooltip holds all of it.
    QLabel* line = m_ui->lblad;
    line->ensurePolished(); // the style sheet's font decides the width
    line->setText(line->fontMetrics().elidedText(text, Qt::ElideRight, line->width()));
    // Marked as rich text so that the escaped text shows exactly as it stands.
    m_ui->lblad->setToolTip(QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>"));
}

void TFmPlayer::setAdText(const QString& text)
{
    m_adText = text;
    if (!m_noticeTimer.isActive())
        showLine(text);
}

void TFmPlayer::showNotice(const QString& text, std::function<void()> onClick)
{
    m_noticeClick = std::move(onClick);
    m_noticeTimer.start(kNoticeMs);
    showLine(text);
}

void TFmPlayer::endNotice()
{
    m_noticeTimer.stop();
    m_noticeClick = nullptr;
    showLine(m_adText);
}

QString TFmPlayer::adText() const
{
    return m_adText;
}

void TFmPlayer::setEditActions(const QList<QAction*>& actions)
{
    m_editMenu->clear();
    m_editMenu->addActions(actions);
}

void TFmPlayer::setTrayMenu(QMenu* menu)
{
    m_trayMenu = menu;
    m_ui->btnMenu->setVisible(menu != nullptr);
    m_ui->btnHideController->setVisible(menu == nullptr);
}

void TFmPlayer::WMUpdateLanguage()
{
    // The title is never drawn, but the window lists and screen readers name the window by it.
    setWindowTitle(m_language.FmPlayerCaption());
    // The buttons show only their pictures: the hint, and the name a screen reader says.
    const auto hint = [](QToolButton* button, const QString& text) {
        button->setToolTip(WithoutMnemonic(text));
        button->setAccessibleName(WithoutMnemonic(text));
    };
    hint(m_ui->btnPrior, m_language.FmMainmnuPrevPic_Caption());
    hint(m_ui->btnNext, m_language.FmMainmnuNextPic_Caption());
    hint(m_ui->btnRemoveCurrent, m_language.FmMainactRemoveCurrPic_Caption());
    hint(m_ui->btnWallpaperMgr, m_language.FmMainactImgManager_Caption());
    hint(m_ui->btnWallpaperAction, m_language.FmMainactEditImage_Caption());
    hint(m_ui->btnHideController, m_language.FmMainactShowController_Hide());
    hint(m_ui->btnMenu, m_language.FmPlayerbtnMenu_Hint());
    m_ui->lblad->setAccessibleDescription(m_language.OthersAdLink_Description());
}

QRect TFmPlayer::workArea() const
{
    const QScreen* current = screen();
    return current ? current->availableGeometry() : QRect();
}

void TFmPlayer::showEvent(QShowEvent* event)
{
    move(ControllerHomePosition(workArea(), size()));
    QWidget::showEvent(event);
}

void TFmPlayer::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    const QRect area = workArea();
    if (area.isEmpty())
        return;
    const QPoint inside = ClampToWorkArea(pos(), size(), area);
    if (inside != pos())
        move(inside);
}

void TFmPlayer::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_trayMenu)
        m_trayMenu->popup(event->globalPos());
}

void TFmPlayer::lbladClick()
{
    // A click on a notice does what it offers and puts the ad back; only the ad itself opens
    // its address.
    if (m_noticeTimer.isActive()) {
        const std::function<void()> click = m_noticeClick;
        endNotice();
        if (click)
            click();
    } else {
        emit adClicked();
    }
}

bool TFmPlayer::eventFilter(QObject*, QEvent* event)
{
    // The background and the two separators move the window.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton && m_trayMenu)
            return false; // leaves the right click to the menu
        m_dragging = true;
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            const QPoint proposed = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - m_dragOffset;
            move(ClampToWorkArea(proposed, size(), workArea()));
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

void TFmPlayer::btnWallpaperActionClick()
{
    const QWidget* button = m_ui->btnWallpaperAction;
    m_editMenu->popup(mapToGlobal(QPoint(button->x() + button->width() + 2, -2)));
}

void TFmPlayer::btnHideControllerClick()
{
    MessageBoxes::guard(this, [this] { m_config.requireWritten(m_config.setShowController(false)); });
    close();
}
