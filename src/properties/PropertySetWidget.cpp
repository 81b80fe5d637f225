/*
 * Keeps one property window in a layout and swaps it when a device of another product is chosen.
 * slotDeviceChanged() hands the product and frame to changeDevice(), which builds and loads a new
 * window if needed and then applies the frame; a failure there is shown and ends the application.
 * The remaining slots forward to whichever window is hosted, so the window pointer must stay valid
 * at all times.
 */
#include "PropertySetWidget.h"

#include "AbstractPropertyWin.h"
#include "DlgMessageBox.h"
#include "ModelRegistry.h"

#include <QCoreApplication>
#include <QHBoxLayout>

PropertySetWidget::PropertySetWidget(MSerial *serialPort, const QVariant &productValue, QWidget *parent)
    : QWidget(parent)
    , serial(serialPort)
    , product(productValue)
    , hostLayout(new QHBoxLayout(this))
{
    // The style sheet gives the panel its background by this name.
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("PropertySetWidget"));
    hostLayout->setContentsMargins(0, 2, 0, 0);
    // Until the first device is listed: an empty window, so the panel keeps its look.
    window = new AbstractPropertyWin(serial, product);
    hostLayout->addWidget(window);
    window->setEnabled(false);
}

void PropertySetWidget::setWindowDisabled(bool disabled)
{
    window->setDisabled(disabled);
}

AbstractPropertyWin *PropertySetWidget::createWindow(const QVariant &productValue)
{
    QObject *object = ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial, productValue, nullptr);
    auto *created = qobject_cast<AbstractPropertyWin *>(object);
    // An object of another type is deleted here, since the caller gets only null and could not
    // free it.
    if (!created)
        delete object;
    return created;
}

int PropertySetWidget::changeDevice(const QVariant &productValue, const FrameProtocal &fp, QString &errorText)
{
    if (productValue != product) {
        AbstractPropertyWin *created = createWindow(productValue);
        if (!created) {
            errorText = QStringLiteral("创建propertyWin失败！");
            return -1;
        }
        // Loading comes before the old window is touched, so a failure leaves the panel as it was.
        // The new window has no parent yet and must be deleted by hand.
        if (created->loadProperty(errorText) != 0) {
            delete created;
            return -1;
        }
        delete window;
        window = created;
        // Adding it to the layout makes the panel its parent and so its owner.
        hostLayout->addWidget(window);
        connect(window, &AbstractPropertyWin::propertyChanged, this, &PropertySetWidget::propertyChanged);
    }
    window->applyAllProperties(fp);
    return 0;
}

void PropertySetWidget::slotDeviceChanged(QVariant productValue, FrameProtocal fp)
{
    QString errorText;
    if (changeDevice(productValue, fp, errorText) == 0)
        return;
    DlgMessageBox::error(this, errorText);
    // Ends the event loops; main() then returns -1 and the application shuts down in order.
    QCoreApplication::exit(-1);
}

void PropertySetWidget::doubleClicked()
{
    window->refreshProperty();
}

void PropertySetWidget::getBaseProperty()
{
    window->getBaseProperty();
}

void PropertySetWidget::getOtherProperty()
{
    window->getOtherProperty();
}
