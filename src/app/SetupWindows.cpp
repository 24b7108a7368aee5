/*
 * The installer's user interface for setup mode. A full-screen splash types its title one letter
 * per timer tick, then shows the subtitle and the notes one by one, then places the install dialog
 * near its lower right corner. The dialog inspects the chosen directory on each change to set the
 * warning and the tariff-reset option. Install runs the Installer, hiding the dialog behind a
 * progress dialog once copying starts. OnEnd runs once when the installation ends, the user leaves
 * or the window closes, and the splash passes it on to its own OnEnd.
 */
#include "SetupWindows.h"

#include "VestrelApplication.h"

#include "common/Dialogs.h"
#include "common/Notices.h"
#include "common/ProcessValues.h"
#include "common/Sounds.h"
#include "common/StringHelpers.h"
#include "widgets/Help.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// A short pause that keeps the windows alive.
void pauseProcessing(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    // User input is held back during the pause, so clicks are not handled while the installer
    // runs.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

QLabel* label(const QString& text, QWidget* parent, int pointSize, bool bold, const QString& colour)
{
    auto* l = new QLabel(text, parent);
    QFont font = l->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    l->setFont(font);
    // The transparent background lets the splash's gradient show through the labels.
    l->setStyleSheet(u"color: "_s + colour + u"; background: transparent;"_s);
    l->setWordWrap(true);
    return l;
}

} // namespace

TfmSetupProgress::TfmSetupProgress(QWidget* parent)
    : QDialog(parent), m_step(new QLabel(this)), m_animation(new QLabel(this)), m_bar(new QProgressBar(this))
{
    setObjectName(u"fmSetupProgress"_s);
    setWindowTitle(u"Copia dei file in corso..."_s);
    setModal(true);
    // The bar's range is the installer's step count, so a step number is used as the value
    // directly.
    m_bar->setRange(0, Installer::StepCount);
    m_bar->setValue(0);
    m_animation->setFixedHeight(56);
    m_animation->setMinimumWidth(360);
    auto* close = new QPushButton(u"&Chiudi"_s, this);
    close->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_animation);
    layout->addWidget(m_step);
    layout->addWidget(m_bar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

void TfmSetupProgress::ShowStep(int step, const QString& text)
{
    m_step->setText(ScreenLines(text));
    m_bar->setValue(step);
    // The file flies from the folder on the left to the one on the right as the steps go on.
    QPixmap picture(m_animation->minimumWidth(), m_animation->height());
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        const QIcon folder = style()->standardIcon(QStyle::SP_DirIcon);
        painter.drawPixmap(0, 8, folder.pixmap(40, 40));
        painter.drawPixmap(picture.width() - 40, 8, folder.pixmap(40, 40));
        // The picture is as wide as the label's minimum width, 360, so the icon moves across
        // 360-40-44-32 = 244 px: x is 44 at step 0 and 288 at the last step, ending at 320, where
        // the right folder begins.
        const int x = 44 + (picture.width() - 40 - 44 - 32) * step / Installer::StepCount;
        painter.drawPixmap(x, 12, ProgramIcon().pixmap(32, 32));
    }
    m_animation->setPixmap(picture);
    // The installer runs on this thread from Install, so this pause is what lets the new step be
    // painted.
    pauseProcessing(10);
}

TfmSetup::TfmSetup(QWidget* parent, const QString& directory, const QString& sourceExecutable)
    : QDialog(parent), m_source(sourceExecutable), m_directory(new QLineEdit(this)),
      m_resetTariffs(new QCheckBox(u"Imposta la configurazione predefinita per le tariffe"_s, this)),
      m_warning(new QLabel(this))
{
    setObjectName(u"fmSetup"_s);
    setWindowTitle(InstallDialogCaption());
    m_resetTariffs->setToolTip(u"Ripristina la configurazione predefinita eleiminando le impostazioni attuali"_s);
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(u"color: #8b0000;"_s);

    auto* browse = new QPushButton(u"..."_s, this);
    browse->setToolTip(u"Scegli la directory per Vestrel"_s);
    auto* install = new QPushButton(u"&Installa"_s, this);
    auto* cancel = new QPushButton(u"&Annulla"_s, this);
    auto* help = new QPushButton(u"&Guida"_s, this);
    install->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(u"Directory di installazione:"_s, this));
    auto* row = new QHBoxLayout;
    row->addWidget(m_directory, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(m_resetTariffs);
    layout->addWidget(m_warning);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch();
    buttons->addWidget(install);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    setMinimumWidth(520);

    // A cancelled choice returns an empty string and leaves the directory as it was.
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString folder = QFileDialog::getExistingDirectory(this, u"Scegli la directory per Vestrel"_s,
                                                                 m_directory->text());
        if (!folder.isEmpty())
            SetDirectory(InstallDirectoryIn(folder));
    });
    connect(install, &QPushButton::clicked, this, &TfmSetup::Install);
    connect(cancel, &QPushButton::clicked, this, &TfmSetup::AskToLeave);
    connect(help, &QPushButton::clicked, this, [] { OpenHelp(u"setup"_s); });
    // A directory typed by hand is inspected when editing ends, just as one set through
    // SetDirectory.
    connect(m_directory, &QLineEdit::editingFinished, this, &TfmSetup::inspect);
    SetDirectory(directory);
}

void TfmSetup::SetDirectory(const QString& directory)
{
    m_directory->setText(directory);
    inspect();
}

void TfmSetup::inspect()
{
    const InstalledProgram installed = InspectTarget(m_directory->text().trimmed());
    // The reset option shows only over existing taxations, and it is unchecked when hidden.
    m_resetTariffs->setVisible(installed.hasTaxations);
    if (!installed.hasTaxations)
        m_resetTariffs->setChecked(false);
    m_warning->setText(ScreenLines(InstallDialogWarning(installed)));
}

void TfmSetup::Install()
{
    Installer installer;
    TfmSetupProgress* progress = nullptr;
    // The progress dialog exists only from the start of copying; steps reported before that are
    // ignored while progress is null.
    installer.OnCopyStart = [this, &progress] {
        hide();
        progress = new TfmSetupProgress(parentWidget());
        progress->show();
    };
    installer.OnStep = [&progress](int step, const QString& text) {
        if (progress)
            progress->ShowStep(step, text);
    };
    const InstallOutcome outcome =
        installer.Install({m_directory->text(), m_resetTariffs->isChecked(), m_source});
    delete progress;
    // BackToDialog keeps the setup open; any other outcome ends it.
    if (outcome != InstallOutcome::BackToDialog)
        end();
}

void TfmSetup::AskToLeave()
{
    if (AskYesNo(u"Esci dal programma di installazione di Vestrel?"_s) == DialogAnswer::Yes)
        end();
}

void TfmSetup::closeEvent(QCloseEvent* event)
{
    // Closing the window ends the setup without the question asked by "&Annulla" and Escape.
    event->accept();
    end();
}

void TfmSetup::reject()
{
    // Escape asks like "&Annulla".
    AskToLeave();
}

void TfmSetup::end()
{
    // end can be reached from Install, the question and the close event; the flag lets OnEnd run
    // only once.
    if (m_ended)
        return;
    m_ended = true;
    hide();
    if (OnEnd)
        OnEnd();
}

TfmSetupSplash::TfmSetupSplash(const QString& directory, const QString& sourceExecutable)
    : QWidget(nullptr, Qt::FramelessWindowHint), m_timer(new QTimer(this)),
      m_title(label(QString(), this, 40, true, u"#ffd8a8"_s)),
      m_subtitle(label(QString(), this, 22, false, u"#ffffff"_s)),
      m_dialog(new TfmSetup(this, directory, sourceExecutable)),
      m_installed(InspectTarget(directory)), m_fullTitle(SplashTitle())
{
    setObjectName(u"fmSetupSplash"_s);
    setWindowTitle(u"Installazione di Vestrel"_s);
    m_dialog->setWindowFlag(Qt::Dialog);
    m_dialog->OnEnd = [this] {
        if (OnEnd)
            OnEnd();
    };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(160, 80, 80, 80);
    layout->addWidget(m_title);
    layout->addWidget(m_subtitle);
    layout->addSpacing(24);
    // The notes start hidden; tick reveals them one at a time.
    for (const QString& text : SplashNotes()) {
        QLabel* note = label(u"• "_s + text, this, 13, false, u"#e7f5ff"_s);
        note->setVisible(false);
        m_notes.append(note);
        layout->addWidget(note);
    }
    layout->addStretch();
    m_timer->setInterval(300);
    connect(m_timer, &QTimer::timeout, this, &TfmSetupSplash::tick);
    const QString notice = OldSmsNotice(m_installed);
    // A balloon is shown only when OldSmsNotice returns text.
    if (!notice.isEmpty())
        ShowNotice(Balloon::Notice, notice);
}

void TfmSetupSplash::Start()
{
    // Without a primary screen the splash still goes full screen, without setting its geometry
    // first.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->geometry());
    showFullScreen();
    m_timer->start();
}

// Runs the remaining ticks at once, including the letters not yet typed. The tick that reveals the
// last note also shows the dialog and stops the loop.
void TfmSetupSplash::Finish()
{
    m_timer->stop();
    while (m_notesShown < int(m_notes.size()))
        tick();
}

// Three phases, one step per tick: a letter of the title, then the subtitle, then a note. With a
// 10-letter title and 3 notes, the dialog appears on tick 14, about 4.2 s at 300 ms.
void TfmSetupSplash::tick()
{
    if (m_typed < m_fullTitle.size()) {
        const QChar letter = m_fullTitle.at(m_typed++);
        m_title->setText(m_fullTitle.left(m_typed));
        if (!letter.isSpace())
            PlayEvent(u"MsgType"_s);
        return;
    }
    if (m_notesShown < 0) {
        m_subtitle->setText(SplashSubtitle(m_installed));
        PlayEvent(u"MsgBell"_s);
        m_notesShown = 0;
        return;
    }
    if (m_notesShown < m_notes.size()) {
        m_notes.at(m_notesShown++)->setVisible(true);
        PlayEvent(u"Laser"_s);
        // Only the last note falls through, so the dialog appears in the same tick as that note.
        if (m_notesShown < m_notes.size())
            return;
    }
    m_timer->stop();
    // One above the note count, so Finish's loop no longer runs.
    m_notesShown = int(m_notes.size()) + 1;
    m_dialog->show();
    const QRect area = rect();
    // 80 px from the splash's right and bottom edges, mapped to global coordinates because the
    // dialog is its own window.
    m_dialog->move(mapToGlobal(QPoint(area.width() - m_dialog->width() - 80, area.height() - m_dialog->height() - 80)));
    m_dialog->raise();
    m_dialog->activateWindow();
}

void TfmSetupSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0x0b, 0x2a, 0x4a));
    gradient.setColorAt(1, QColor(0x1c, 0x6e, 0x8c));
    painter.fillRect(rect(), gradient);
    // The icon spans x 24 to 136, inside the layout's 160 px left margin, so it does not overlap
    // the text.
    painter.drawPixmap(24, 80, ProgramIcon().pixmap(112, 112));
}

void TfmSetupSplash::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    // The menu calls the dialog's own slots, the same ones its Install and Cancel buttons call.
    menu.addAction(u"&Installa Vestrel"_s, m_dialog, &TfmSetup::Install);
    menu.addAction(u"I&nterrompi l'installazione di Vestrel"_s, m_dialog, &TfmSetup::AskToLeave);
    menu.addAction(u"&Guida di Vestrel"_s, this, [] { OpenHelp(u"setup"_s); });
    menu.exec(event->globalPos());
}

} // namespace vestrel
