#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// A thin progress bar with its percentage in a label above it.
class ProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit ProgressBar(QWidget *parent = nullptr);

    // The label shows only when the range is not empty; 0..0 is a busy indicator.
    void setMaximum(int maximum);
    void setValue(int value);
    int value() const;
    int maximum() const;
    void reset();

private:
    QLabel *label;
    QProgressBar *bar;
};
