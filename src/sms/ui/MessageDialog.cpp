/*
 * Shows the read-only properties of one SMS on tabs: general data, the gateway's HTTP answer, and
 * an error tab only when the message has error text. Translate writes the raw answer to a
 * timestamped file in the data directory and opens it with the desktop. removeFile deletes that
 * file before the next write, when the dialog finishes, and in the destructor, so each dialog
 * leaves at most one such file at a time.
 */
#include "MessageDialog.h"

#include <QDateTime>
#include "common/ProcessValues.h"
#include "sms/SmsData.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

TfmProprietaSms::TfmProprietaSms(TSmsMsgItem* message, QWidget* parent) : QDialog(parent), m_message(message)
{
    setObjectName(u"fmPropSms"_s);
    setWindowTitle(u"Proprietà - SMS"_s);
    resize(460, 360);
    auto readOnly = [this](const QString& text) {
        auto* edit = new QLineEdit(text, this);
        edit->setReadOnly(true);
        return edit;
    };
    auto memo = [this](const QString& text) {
        auto* edit = new QPlainTextEdit(text, this);
        edit->setReadOnly(true);
        return edit;
    };
    auto* tabs = new QTabWidget(this);
    auto* general = new QWidget(tabs);
    auto* form = new QFormLayout(general);
    // The number is shown as "0", then I, Z and Number separated by spaces.
    form->addRow(u"Numero"_s, readOnly(u"0"_s + message->I() + u" "_s + message->Z() + u" "_s + message->Number()));
    form->addRow(u"Destinatario"_s, readOnly(message->R()));
    form->addRow(u"Messaggio"_s, memo(message->T()));
    form->addRow(u"Data"_s, readOnly(message->DateText() + u"  "_s + message->TimeText()));
    tabs->addTab(general, u"Generale"_s);
    auto* answer = new QWidget(tabs);
    auto* answerLayout = new QVBoxLayout(answer);
    answerLayout->addWidget(memo(message->ResultHTTP()));
    auto* translate = new QPushButton(u"&traduci..."_s, answer);
    answerLayout->addWidget(translate, 0, Qt::AlignRight);
    tabs->addTab(answer, u"Risposta"_s);
    // An empty error text means no "Errore" tab at all.
    if (!message->E().isEmpty())
        tabs->addTab(memo(message->E()), u"Errore"_s);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(translate, &QPushButton::clicked, this, [this] { Translate(); });
    // finished covers OK, Escape and closing the window. The destructor covers a dialog destroyed
    // without finishing. removeFile clears m_file, so the second call does nothing.
    connect(this, &QDialog::finished, this, [this] { removeFile(); });
}

TfmProprietaSms::~TfmProprietaSms() { removeFile(); }

void TfmProprietaSms::removeFile()
{
    if (!m_file.isEmpty())
        QFile::remove(m_file);
    m_file.clear();
}

QString TfmProprietaSms::Translate()
{
    removeFile();
    // The timestamp runs seconds, minutes, hours, day, month and four-digit year. Two calls in the
    // same second give the same name, which is harmless because the old file has just been
    // removed.
    const QString name = u"@"_s + QDateTime::currentDateTime().toString(u"ssmmhhddMMyyyy"_s) + u"ResultSms.htm"_s;
    m_file = QDir(DataDirectory()).filePath(name);
    QFile file(m_file);
    // If the file cannot be opened, nothing is written, but the path is still opened and returned.
    if (file.open(QIODevice::WriteOnly))
        file.write(m_message->ResultHTTP().toUtf8());
    file.close();
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_file));
    return m_file;
}

} // namespace vestrel
