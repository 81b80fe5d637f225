#pragma once

#include "PropertyModel.h"

#include <QJsonValue>
#include <QString>
#include <QWidget>

class QHBoxLayout;
class QValidator;

// One value editor of a property row: keeps the value last exchanged with the device
// (the baseline) and whether the shown value differs from it.
class AbstractEditWidget : public QWidget
{
    Q_OBJECT
public:
    enum EditState {
        Unchanged = 0,
        Invalid = 1,
        Changed = 2
    };
    Q_ENUM(EditState)

    explicit AbstractEditWidget(QWidget *parent = nullptr);

    // The editor's rules come from the model's field; an "edit" object is read through the model.
    virtual void init(const PropertyModel::Field &field) = 0;
    void init(const QJsonValue &edit) { init(PropertyModel::fieldFrom(edit)); }
    virtual bool setValue(const QString &value) = 0;
    virtual QString value() const = 0;
    virtual void setState(int state);

    int state() const { return editState; }
    QString baseline() const { return baselineValue; }

    // For text being typed: the rule airlink-cli reads the value with (range, pattern, hex
    // digits, no control characters); none for a read-only line.
    static QValidator *createValidator(const PropertyModel::Field &field, QObject *parent);
    // The file's tool tip of the editor followed by what the editor accepts.
    static QString toolTipFor(const PropertyModel::Field &field);

protected:
    // Puts the inner editor into the row layout, followed by the fixed right-hand gap.
    void setInnerWidget(QWidget *inner);
    // Unchanged/Changed by comparison with the baseline, Invalid when the input is rejected.
    int evaluate(const QString &text, bool acceptable) const;

private:
    QHBoxLayout *layout = nullptr;
    QString baselineValue;
    int editState = Unchanged;
};
