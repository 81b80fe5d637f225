#include "PropertySetWidget.h"

#include "AbstractPropertyWin.h"
#include "ByteHelpers.h"
#include "CommandCodes.h"
#include "DlgMessageBox.h"
#include "ModelRegistry.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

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
    // The selected device above the tabs: a click in the list only highlights a row, so the
    // operator must be able to see which module reads and saves go to.
    column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    hostLayout->addLayout(column);
    target = new QLabel(this);
    target->setObjectName(QStringLiteral("currentTarget"));
    target->setTextFormat(Qt::PlainText);
    target->setContentsMargins(6, 2, 6, 2);
    target->hide();
    column->addWidget(target);
    // Until the first device is listed: an empty window, so the panel keeps its look.
    window = new AbstractPropertyWin(serial, product);
    column->addWidget(window);
    window->setEnabled(false);
}

QString PropertySetWidget::targetText() const
{
    return target->isHidden() ? QString() : target->text();
}

void PropertySetWidget::showTarget()
{
    const bool remote = currentTarget.isRemote();
    const QByteArray shortAddress = remote ? currentTarget.address() : localShortAddress;
    target->setText(tr("当前设备：%1　产品型号：%2　短地址：%3")
                        .arg(remote ? tr("远程") : tr("本地"),
                             currentTarget.modelKey(), bytesToHexText(shortAddress)));
    target->setEnabled(true);
    target->show();
}

void PropertySetWidget::setTarget(const DeviceTarget &deviceTarget)
{
    currentTarget = deviceTarget;
    window->setTarget(deviceTarget);
}

void PropertySetWidget::setWindowDisabled(bool disabled)
{
    window->setDisabled(disabled);
    target->setDisabled(disabled);
}

AbstractPropertyWin *PropertySetWidget::createWindow(const QVariant &productValue)
{
    QObject *object = ModelRegistry::createWidget(ModelRegistry::PropertyWindows, serial, productValue, nullptr);
    auto *created = qobject_cast<AbstractPropertyWin *>(object);
    if (!created)
        delete object;
    return created;
}

int PropertySetWidget::changeDevice(const QVariant &productValue, const FrameProtocol &fp, QString &errorText)
{
    if (productValue != product) {
        AbstractPropertyWin *created = createWindow(productValue);
        if (!created) {
            errorText = tr("创建propertyWin失败！");
            return -1;
        }
        if (created->loadProperty(errorText) != 0) {
            delete created;
            return -1;
        }
        // A window whose dialog is up has its operation on the stack below this call (the device
        // was read again from inside that dialog's loop): it goes once that has returned.
        disconnect(window, nullptr, this, nullptr);
        if (window->isBusy()) {
            column->removeWidget(window);
            window->retire();
        } else {
            delete window;
        }
        window = created;
        window->setTarget(currentTarget);
        window->setUpgradeFolder(&upgradeFolder);
        column->addWidget(window);
        connect(window, &AbstractPropertyWin::propertyChanged, this, &PropertySetWidget::propertyChanged);
        connect(window, &AbstractPropertyWin::statusMessage, this, &PropertySetWidget::statusMessage);
    }
    // Only the local device is listed with a base reply; remote ones are chosen in the list.
    if (fp.cmd == Command::BasicProperties && fp.kind() == FrameProtocol::KindNormalResponse)
        localShortAddress = basicPropertyMap(fp).value(BasicTag::AddressBlock).mid(1, 2);
    showTarget();
    window->applyAllProperties(fp);
    return 0;
}

void PropertySetWidget::slotDeviceChanged(QVariant productValue, FrameProtocol fp)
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
    showTarget();
    window->refreshProperty();
}

void PropertySetWidget::getBaseProperty()
{
    showTarget();
    window->getBaseProperty();
}

void PropertySetWidget::getOtherProperty()
{
    showTarget();
    window->getOtherProperty();
}
