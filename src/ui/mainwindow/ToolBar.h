#pragma once

#include <QWidget>

namespace Ui {
class ToolBar;
}

// The main window's tool bar; it only forwards the clicks of its buttons.
class ToolBar : public QWidget
{
    Q_OBJECT
public:
    explicit ToolBar(QWidget *parent = nullptr);
    ~ToolBar() override;

signals:
    void testClicked();
    void frameEditorClicked();
    void frameAnalyzerClicked();
    void networkAnalysisClicked();
    void infoClicked();

private:
    Ui::ToolBar *ui;
};
