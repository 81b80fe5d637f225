#pragma once

#include <QToolButton>

// A tool button of its own class, so that the style sheet can address the title-row buttons.
class ToolButton : public QToolButton
{
    Q_OBJECT
public:
    explicit ToolButton(QWidget *parent = nullptr);
};
