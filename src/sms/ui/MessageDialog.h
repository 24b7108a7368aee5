#pragma once

#include <QDialog>
#include <QString>

namespace vestrel {

class TSmsMsgItem;

// "Proprietà - SMS": number, recipient, text, the gateway's answer, date and time, and the error
// on its own tab. "&traduci..." shows the answer in the desktop's browser through a temporary
// file in the data directory, deleted when the dialog closes or before the next one.
class TfmProprietaSms : public QDialog {
public:
    explicit TfmProprietaSms(TSmsMsgItem* message, QWidget* parent = nullptr);
    ~TfmProprietaSms() override;

    // Writes the answer file and opens it; returns its path.
    QString Translate();

private:
    void removeFile();

    TSmsMsgItem* m_message;
    QString m_file;
};

} // namespace vestrel
