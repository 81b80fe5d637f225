#pragma once

#include <QComboBox>

// The program's combo box: a list popup of at most five rows, and a mouse wheel that never
// changes the selection (forms scroll under the pointer without editing values by accident).
class ExComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit ExComboBox(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;
};
