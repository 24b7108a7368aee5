/*
 * Warns that the number being dialled, or a phonebook entry, looks international, and lets the
 * user change the prefix that triggers the warning. Only one window exists at a time: a
 * function-local static guarded pointer holds it, and ShowWarningInternational brings an open one
 * forward instead of making another. The window is centred on its screen at every show. While it
 * is visible, the status's question-pending flag is set; hiding the window clears it. OK saves the
 * prefix only when it is made only of digits; otherwise the window stays open.
 */
#include "FormWarningInternational.h"

#include "monitor/Status.h"

#include "common/Dialogs.h"
#include "config/Settings.h"
#include "widgets/Forms.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

QPointer<TfmWarningInternational>& reference()
{
    // A function-local static, created at first use and shared by ShowWarningInternational and
    // OpenedWarningInternational.
    static QPointer<TfmWarningInternational> window;
    return window;
}

// A prefix is a run of digits ("00"); its leading zeros matter, so it is kept as text.
bool isPrefix(const QString& text)
{
    // Only the ASCII digits are accepted: "00" and "0011" pass, while "+39", "00 " before
    // trimming, and "" fail.
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

TfmWarningInternational::TfmWarningInternational(TSettings& settings, TStatus& status, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      m_settings(settings), m_status(status)
{
    setObjectName(u"fmWarningInternational"_s);
    setWindowTitle(u"Vestrel"_s);
    // Centred on the screen, so its place is not remembered.
    setProperty("centred", true);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignTop);

    // The number is taken from the status at construction; ShowEntry replaces the whole text.
    m_warning = new QLabel(u"Attenzione: il numero selezionato "_s + status.DialingNumber() +
                               u" sembra essere un numero internazionale!"_s,
                           this);
    m_warning->setObjectName(u"LabelWarning"_s);
    // Plain text, so an entry name or number is never read as markup.
    m_warning->setTextFormat(Qt::PlainText);
    m_warning->setWordWrap(true);
    // At least three lines tall, so the icon and the wrapped text keep their place.
    m_warning->setMinimumHeight(m_warning->fontMetrics().lineSpacing() * 3);
    m_warning->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_prefix = new QLineEdit(settings.InternationalPrefix(), this);
    m_prefix->setObjectName(u"EditMaskPrefix"_s);
    m_prefix->setMaxLength(8);
    // Wide enough for eight zeros (the maximum length) plus 12 px of frame.
    m_prefix->setFixedWidth(m_prefix->fontMetrics().horizontalAdvance(u"00000000"_s) + 12);
    auto* prefixLabel = new QLabel(u"Avvertimi sempre se il numero inizia con"_s, this);
    prefixLabel->setBuddy(m_prefix);

    m_ok = new QPushButton(u"&OK"_s, this);
    m_ok->setObjectName(u"buOk"_s);
    m_ok->setDefault(true);

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addWidget(m_warning, 1);

    auto* prefix = new QHBoxLayout;
    prefix->addWidget(prefixLabel);
    prefix->addWidget(m_prefix);
    prefix->addStretch();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(prefix);
    layout->addLayout(buttons);
    fitHeight();

    connect(m_ok, &QPushButton::clicked, this, &TfmWarningInternational::accept);
    // The beep comes once per window made, not at every show.
    QApplication::beep();
}

void TfmWarningInternational::ShowEntry(const QString& entry, const QString& number)
{
    m_warning->setText(u"Attenzione: la voce «"_s + entry + u"» della rubrica RAS sembra essere impostata per "_s +
                       u"un numero internazionale: "_s + number);
    // The new text wraps to a different height, so the fixed size is worked out again.
    fitHeight();
}

void TfmWarningInternational::fitHeight()
{
    // A fixed frame, as tall as the wrapped warning needs.
    constexpr int width = 400;
    // The layout is activated first so that totalHeightForWidth reflects the current text; the
    // window then stays 400 px wide with exactly that height.
    layout()->activate();
    setFixedSize(width, layout()->totalHeightForWidth(width));
}

void TfmWarningInternational::accept()
{
    // On a rejected prefix the setting keeps its old value and the dialog stays open with the
    // focus on the prefix field.
    const QString prefix = m_prefix->text().trimmed();
    if (!isPrefix(prefix)) {
        ShowWarningBox(u"Il prefisso inserito non è valido"_s);
        m_prefix->setFocus();
        return;
    }
    m_settings.SetInternationalPrefix(prefix);
    QDialog::accept();
}

void TfmWarningInternational::showEvent(QShowEvent* event)
{
    // Without a screen the window keeps the place it was given.
    if (const QScreen* screen = this->screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    // The flag is set before the base class shows the window and cleared again in hideEvent, so it
    // tracks visibility.
    m_status.SetQuestionPending(true);
    QDialog::showEvent(event);
}

void TfmWarningInternational::hideEvent(QHideEvent* event)
{
    m_status.SetQuestionPending(false);
    QDialog::hideEvent(event);
}

void ShowWarningInternational(TSettings& settings, TStatus& status, const QString& entry, const QString& number)
{
    // A finding while the warning is open brings it to the front instead of opening another.
    if (reference()) {
        // The entry and number of this later call are dropped; the open window keeps its text.
        BringToForeground(reference().data());
        return;
    }
    ShowForm<TfmWarningInternational>(
        reference(), false, [&] { return new TfmWarningInternational(settings, status); },
        [&](TfmWarningInternational* window) {
            // Without an entry, the constructor's text about the number being dialled stays.
            if (!entry.isEmpty())
                window->ShowEntry(entry, number);
        });
}

TfmWarningInternational* OpenedWarningInternational()
{
    return reference().data();
}

} // namespace vestrel
