/*
 * Stacks a label over a QProgressBar and keeps the label's text in step with the bar, which holds
 * the actual range and value.
 */
#include "ProgressBar.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ProgressBar::ProgressBar(QWidget *parent)
    : QWidget(parent)
    , label(new QLabel(this))
    , bar(new QProgressBar(this))
{
    label->setObjectName(QStringLiteral("label"));
    label->setAlignment(Qt::AlignCenter);
    bar->setObjectName(QStringLiteral("progressBar"));
    bar->setTextVisible(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(label);
    layout->addWidget(bar);
}

void ProgressBar::setMaximum(int maximum)
{
    bar->setMaximum(maximum);
    label->setVisible(maximum != bar->minimum());
}

void ProgressBar::setValue(int value)
{
    bar->setValue(value);
    // The bar still composes its text while not displaying it; it must be read after the value is
    // set.
    label->setText(bar->text());
}

int ProgressBar::value() const
{
    return bar->value();
}

int ProgressBar::maximum() const
{
    return bar->maximum();
}

void ProgressBar::reset()
{
    // QProgressBar::reset() would leave the bar without a value or text; this shows a real 0.
    setValue(0);
}
