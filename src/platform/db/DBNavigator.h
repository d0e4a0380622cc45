#pragma once
// The data-set navigator: a row of ten buttons (first, prior, next, last, insert, delete, edit, post, cancel,
// refresh) that move and edit the data set of its data source. Its pictures come from an image list (any object
// with the invokable QPixmap Image(int)), starting at FirstImageIndex; each button carries its hint and caption.

#include "platform/db/DataSource.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Control.h"

#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <memory>

namespace db {

enum TNavigateBtn { nbFirst, nbPrior, nbNext, nbLast, nbInsert, nbDelete, nbEdit, nbPost, nbCancel, nbRefresh };
inline constexpr int NavigateButtonCount = 10;

class TDBNavigator;

// One button of a navigator; a component of the navigator, in button order.
class TNavButton : public vcl::TSpeedButton {
    Q_OBJECT
public:
    TNavButton(TDBNavigator* navigator, TNavigateBtn index);
    TNavigateBtn Index() const { return m_index; }

private:
    TNavigateBtn m_index;
};

class TDBNavigator : public QWidget, public vcl::TControl {
    Q_OBJECT
    VCL_CONTROL_PROPERTIES
    Q_PROPERTY(QObject* Images READ Images WRITE SetImages)
    Q_PROPERTY(int FirstImageIndex READ FirstImageIndex WRITE SetFirstImageIndex)
    Q_PROPERTY(QStringList Hints READ Hints WRITE SetHints)
    Q_PROPERTY(QString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool ConfirmDelete READ ConfirmDelete WRITE SetConfirmDelete)
public:
    explicit TDBNavigator(vcl::TComponent* AOwner = nullptr, QWidget* parent = nullptr);
    ~TDBNavigator() override;

    TDataSource* DataSource() const;
    void SetDataSource(TDataSource* value);

    QObject* Images() const { return m_images; }
    void SetImages(QObject* value);
    // Setting it draws the pictures of every button again.
    int FirstImageIndex() const { return m_firstImageIndex; }
    void SetFirstImageIndex(int value);
    // One hint per button in button order; a missing or empty one keeps the built-in hint.
    QStringList Hints() const { return m_hints; }
    using vcl::TControl::Hint;
    void SetHints(const QStringList& value);
    QString Hint(int index) const;
    QString Caption() const { return m_caption; }
    void SetCaption(const QString& value) { m_caption = value; }

    // The delete button asks first and deletes only on yes (on by default).
    bool ConfirmDelete() const { return m_confirmDelete; }
    void SetConfirmDelete(bool value) { m_confirmDelete = value; }

    TNavButton* Buttons(TNavigateBtn index) const { return m_buttons[size_t(index)]; }
    // Acts as the button does: moves or edits the data set.
    void BtnClick(TNavigateBtn index);
    // The picture of button `index` from the image list (null without a list or picture); a button without one
    // shows a built-in picture.
    QPixmap ButtonPicture(int index) const;

protected:
    void changeEvent(QEvent* event) override;
    // Lays the buttons out side by side, then runs OnResize.
    void WidgetResized() override;

private:
    class Link;
    void UpdatePictures();
    void UpdateButtons();
    std::array<TNavButton*, NavigateButtonCount> m_buttons{};
    std::unique_ptr<Link> m_link;
    QPointer<QObject> m_images;
    QMetaObject::Connection m_imagesChange;
    int m_firstImageIndex = 0;
    QStringList m_hints;
    QString m_caption;
    bool m_confirmDelete = true;
};

} // namespace db

// The skinned twin is the same class.
using TsDBNavigator = db::TDBNavigator;
