#pragma once

#include "AbstractEditWidget.h"
#include "FrameEditBase.h"

#include <QPointer>

// A binding that shows its value in an editor widget in column 1 of its row.
class FrameEditWidget : public FrameEditBase
{
    Q_OBJECT
public:
    ~FrameEditWidget() override;

    using FrameEditBase::init;
    void init(QTreeWidgetItem *item, const PropertyModel::Field &field) override;
    bool setValue(const QString &value) override;
    QString value() const override;
    void setState(int state) override;
    bool isChanged() const override;
    bool isInvalid() const override;

    AbstractEditWidget *editor() const { return widget; }

protected:
    FrameEditWidget(AbstractEditWidget *editor, QObject *parent);

private:
    // Once placed in a row the tree owns the editor, so it may go first.
    QPointer<AbstractEditWidget> widget;
};
