#pragma once

#include <QDialog>
#include <QImage>
#include <QSize>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;

namespace vestrel {

class TSkinDesigner;
class TSkinItemEx;

// "Cambia la bitmap del pulsante": a new image for a button; OK needs one.
class TfmButtonImage : public QDialog {
public:
    explicit TfmButtonImage(const QImage& current, QWidget* parent = nullptr);

    QImage Image() const { return m_image; }
    void SetImage(const QImage& image);
    // Checks; false shows the refusal and keeps the dialog.
    bool Apply();
    void accept() override;

private:
    void load();

    QImage m_image;
    QLabel* m_view;
};

// Where a classic skin's size is dragged: from the top-left corner to the pointer.
class TClassicSizeArea : public QWidget {
public:
    explicit TClassicSizeArea(QWidget* parent = nullptr);

    QSize Size() const { return m_size; }
    void SetSize(const QSize& size);
    // A dragged size, taken only when it is acceptable.
    void DragTo(const QPoint& point);
    void SetColor(const QColor& color);

    std::function<void(const QSize&)> OnSizeChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QSize m_size;
    QColor m_color;
};

// "Dati della skin": a new bitmap or classic skin, or the data of an existing one ("Modifica i
// dati della skin " + name). OK runs the designer's operation; a refusal keeps the dialog.
class TfmSkinData : public QDialog {
public:
    TfmSkinData(TSkinDesigner& designer, bool classic, TSkinItemEx* skin, QWidget* parent = nullptr);

    QLineEdit* Name() const { return m_name; }
    QLineEdit* Description() const { return m_description; }
    TClassicSizeArea* SizeArea() const { return m_area; }
    QLabel* SizeText() const { return m_sizeText; }
    void SetPicture(const QImage& picture);
    // Reads a picture file; an unreadable one is said in a box and changes nothing.
    bool LoadPicture(const QString& fileName);
    void SetColor(qint32 color);
    qint32 Color() const { return m_color; }
    // The skin added or changed.
    TSkinItemEx* Skin() const { return m_skin; }

    bool Apply();
    void accept() override;

private:
    TSkinDesigner& m_designer;
    bool m_classic;
    TSkinItemEx* m_skin;
    QLineEdit* m_name;
    QLineEdit* m_description;
    QLabel* m_pictureView = nullptr;
    QImage m_picture;
    TClassicSizeArea* m_area = nullptr;
    QLabel* m_sizeText = nullptr;
    qint32 m_color = 0;
};

} // namespace vestrel
