/*
 * Holds the skin designer's dialogs. TfmButtonImage picks a button image. TClassicSizeArea lets
 * the user drag out a classic skin's size and shows its colour. TfmSkinData edits a skin's name
 * and description plus either its background picture (bitmap) or its size and colour (classic),
 * and hands them to TSkinDesigner to create or modify the skin. Both dialogs override accept to
 * run Apply first and close only when it succeeds, so bad input keeps the dialog open.
 */
#include "SkinDialogs.h"

#include "common/Dialogs.h"
#include "skins/SkinConvert.h"
#include "skins/SkinDesigner.h"
#include "widgets/DialogButtons.h"

#include <QBitmap>
#include <QColorDialog>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString ImageFilter = u"Immagini (*.bmp *.png *.jpg *.jpeg *.gif *.xpm);;Tutti i file (*)"_s;

// OK is wired to the virtual accept, so the dialogs' own accept, and with it Apply, runs.
QHBoxLayout* OkCancel(QDialog* dialog)
{
    const OkCancelRow buttons = MakeOkCancelRow(dialog);
    QObject::connect(buttons.ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(buttons.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return buttons.row;
}

} // namespace

TfmButtonImage::TfmButtonImage(const QImage& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(u"fmButtonImage"_s);
    setWindowTitle(u"Cambia la bitmap del pulsante"_s);
    m_view = new QLabel(this);
    m_view->setMinimumSize(64, 64);
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setFrameShape(QFrame::StyledPanel);
    auto* load = new QPushButton(u"Carica..."_s, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 1);
    layout->addWidget(load);
    layout->addLayout(OkCancel(this));
    connect(load, &QPushButton::clicked, this, [this] { this->load(); });
    // The current glyph is shown at once; an empty one leaves the view blank and Apply refuses.
    SetImage(current);
}

void TfmButtonImage::SetImage(const QImage& image)
{
    m_image = image;
    QPixmap pixmap;
    if (!image.isNull()) {
        // Shown as the button will show it: the bottom-left pixel's colour is see-through.
        pixmap = QPixmap::fromImage(image);
        // The same key rule as SetButtonGlyph: pixels with the bottom-left pixel's colour are
        // hidden.
        pixmap.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, image.height() - 1))));
    }
    m_view->setPixmap(pixmap);
}

void TfmButtonImage::load()
{
    const QString file = QFileDialog::getOpenFileName(this, u"Cambia la bitmap del pulsante"_s, QString(), ImageFilter);
    if (file.isEmpty())
        return;
    QString error;
    // On failure ReadSkinPicture returns a null image with a message. The warning is shown and the
    // previous image stays.
    const QImage image = ReadSkinPicture(file, &error);
    if (image.isNull())
        ShowWarningBox(error);
    else
        SetImage(image);
}

bool TfmButtonImage::Apply()
{
    // Without an image, OK is refused and the dialog stays open.
    if (m_image.isNull()) {
        ShowWarningBox(u"Caricare la nuova immagine del pulsante!"_s);
        return false;
    }
    return true;
}

void TfmButtonImage::accept()
{
    if (Apply())
        QDialog::accept();
}

TClassicSizeArea::TClassicSizeArea(QWidget* parent) : QWidget(parent), m_size(InitialClassicSize)
{
    setMinimumSize(480, 240);
    setCursor(Qt::CrossCursor);
    setToolTip(u"Trascina il mouse per dimensionare la skin"_s);
}

void TClassicSizeArea::SetSize(const QSize& size)
{
    m_size = size;
    update();
    // Called on every change, including the first SetSize from TfmSkinData, so the size text is
    // filled from the start.
    if (OnSizeChanged)
        OnSizeChanged(size);
}

void TClassicSizeArea::DragTo(const QPoint& point)
{
    // The point, measured from the area's top-left, becomes the size: a drag to (300,150) asks for
    // 300x150. Sizes AcceptableClassicSize rejects leave the last size.
    const QSize size(point.x(), point.y());
    if (AcceptableClassicSize(size))
        SetSize(size);
}

void TClassicSizeArea::SetColor(const QColor& color)
{
    m_color = color;
    update();
}

void TClassicSizeArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    // The chosen colour fills the rectangle from 0,0 to the size, with a dashed border drawn just
    // inside it.
    painter.fillRect(QRect(QPoint(0, 0), m_size), m_color);
    painter.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
    painter.drawRect(QRect(QPoint(0, 0), m_size).adjusted(0, 0, -1, -1));
}

void TClassicSizeArea::mousePressEvent(QMouseEvent* event)
{
    DragTo(event->position().toPoint());
}

void TClassicSizeArea::mouseMoveEvent(QMouseEvent* event)
{
    // A press with any button sets the size, but dragging resizes only with the left button held.
    if (event->buttons() & Qt::LeftButton)
        DragTo(event->position().toPoint());
}

TfmSkinData::TfmSkinData(TSkinDesigner& designer, bool classic, TSkinItemEx* skin, QWidget* parent)
    : QDialog(parent), m_designer(designer), m_classic(classic), m_skin(skin)
{
    setObjectName(u"fmSkinData"_s);
    setWindowTitle(skin ? u"Modifica i dati della skin "_s + skin->Nome() : u"Dati della skin"_s);
    m_name = new QLineEdit(skin ? skin->Nome() : QString(), this);
    m_description = new QLineEdit(skin ? skin->Descrizione() : QString(), this);
    auto* form = new QFormLayout;
    form->addRow(u"Nome"_s, m_name);
    form->addRow(u"Descrizione"_s, m_description);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    // Only one set of widgets exists: m_area is null for bitmap skins and m_pictureView for
    // classic ones, which SetPicture and SetColor check.
    if (!classic) {
        m_pictureView = new QLabel(this);
        m_pictureView->setAlignment(Qt::AlignCenter);
        auto* scroll = new QScrollArea(this);
        scroll->setWidget(m_pictureView);
        scroll->setWidgetResizable(true);
        scroll->setMinimumSize(360, 160);
        auto* load = new QPushButton(u"Carica l'immagine di sfondo..."_s, this);
        layout->addWidget(scroll, 1);
        layout->addWidget(load);
        connect(load, &QPushButton::clicked, this, [this] {
            const QString file = QFileDialog::getOpenFileName(this, u"Immagine di sfondo"_s, QString(), ImageFilter);
            if (!file.isEmpty())
                LoadPicture(file);
        });
        // The picture is preloaded only when this skin is the one edited in the designer and its
        // component is present. Otherwise m_picture stays null until one is loaded.
        if (skin && designer.Edited() == skin && designer.EditedComponent())
            SetPicture(designer.EditedComponent()->Picture().Image());
    } else {
        m_area = new TClassicSizeArea(this);
        m_sizeText = new QLabel(this);
        auto* color = new QPushButton(u"Colore..."_s, this);
        auto* titleBar = new QPushButton(u"Usa il colore della barra del titolo di windows"_s, this);
        auto* row = new QHBoxLayout;
        row->addWidget(m_sizeText, 1);
        row->addWidget(color);
        row->addWidget(titleBar);
        layout->addWidget(m_area, 1);
        layout->addLayout(row);
        // Set before SetSize below, so the size label shows the first size.
        m_area->OnSizeChanged = [this](const QSize& size) { m_sizeText->setText(ClassicSizeText(size)); };
        connect(color, &QPushButton::clicked, this, [this] {
            const QColor chosen = QColorDialog::getColor(ToQColor(m_color), this);
            if (chosen.isValid())
                SetColor(FromQColor(chosen));
        });
        connect(titleBar, &QPushButton::clicked, this, [this] { SetColor(TitleBarColor); });
        const TSkinFileEx* file = skin ? &skin->SkinFileEx() : nullptr;
        // An existing skin starts from its stored size and colour; a new one starts from
        // InitialClassicSize and clNavy.
        m_area->SetSize(file ? QSize(file->WidthForm(), file->HeightForm()) : InitialClassicSize);
        SetColor(file ? file->ColorForm() : clNavy);
    }
    layout->addLayout(OkCancel(this));
}

void TfmSkinData::SetPicture(const QImage& picture)
{
    m_picture = picture;
    if (m_pictureView)
        m_pictureView->setPixmap(picture.isNull() ? QPixmap() : QPixmap::fromImage(picture));
}

bool TfmSkinData::LoadPicture(const QString& fileName)
{
    QString error;
    const QImage image = ReadSkinPicture(fileName, &error);
    if (image.isNull()) {
        ShowWarningBox(error);
        return false;
    }
    SetPicture(image);
    return true;
}

void TfmSkinData::SetColor(qint32 color)
{
    m_color = color;
    if (m_area)
        m_area->SetColor(ToQColor(color));
}

bool TfmSkinData::Apply()
{
    const QString name = m_name->text();
    const QString description = m_description->text();
    if (m_classic) {
        // Modifying reports success directly. m_skin is not changed, so Skin() still returns the
        // modified skin.
        if (m_skin)
            return m_designer.ModifyClassicSkin(m_skin, name, description, m_area->Size(), m_color);
        // A null result means creation failed and the dialog stays open. m_skin stays null, so the
        // next OK tries to create again.
        m_skin = m_designer.NewClassicSkin(name, description, m_area->Size(), m_color);
        return m_skin != nullptr;
    }
    if (m_skin)
        return m_designer.ModifyBitmapSkin(m_skin, name, description, m_picture);
    m_skin = m_designer.NewBitmapSkin(name, description, m_picture);
    return m_skin != nullptr;
}

void TfmSkinData::accept()
{
    if (Apply())
        QDialog::accept();
}

} // namespace vestrel
