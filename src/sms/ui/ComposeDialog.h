#pragma once

#include "SmsContext.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QTreeWidget;

namespace vestrel {

class TSmsMsgItem;
class TSmsNumbersItem;

// "Componi il messaggio": the gateway, the text within its maximum length, the ticked
// recipients; "&Invia" sends at once, "&Accoda" queues. Opened on a message to edit, for a
// contact, or for a group.
class TfmComponi : public QDialog {
public:
    TfmComponi(const SmsContext& context, TSmsMsgItem* message, TSmsNumbersItem* contact, const QString& group,
               QWidget* parent = nullptr);

    // False when there is no gateway at all (the help page for that case has been opened).
    bool Ready() const { return m_ready; }
    // The checks of both buttons, then the messages; true when the dialog closes.
    bool Send(bool now);
    QList<TSmsNumbersItem*> Recipients() const;

    QComboBox* GatewayBox() const { return m_gateway; }
    QPlainTextEdit* Text() const { return m_text; }
    QTreeWidget* RecipientTree() const { return m_tree; }
    QLabel* Status() const { return m_status; }
    QPushButton* SendButton() const { return m_send; }
    QPushButton* QueueButton() const { return m_queue; }
    int MaxLength() const { return m_maxLength; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTree(const QList<TSmsNumbersItem*>& ticked);
    void onGatewayChanged();
    void onTextChanged();
    void onTicksChanged();

    SmsContext m_ctx;
    TSmsMsgItem* m_message;
    QComboBox* m_gateway;
    QPlainTextEdit* m_text;
    QTreeWidget* m_tree;
    QLabel* m_caption;
    QLabel* m_status;
    QPushButton* m_send;
    QPushButton* m_queue;
    QToolButton* m_sound;
    int m_maxLength = 0;
    bool m_ready = true;
    bool m_cutting = false;
};

} // namespace vestrel
