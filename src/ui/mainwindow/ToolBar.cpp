/*
 * Builds the buttons from the form and connects each click signal to signal, with no slot between;
 * setupUi must run first because it creates the buttons, which Qt deletes as children while ui
 * itself is deleted here.
 */
#include "ToolBar.h"

#include "ui_ToolBar.h"

ToolBar::ToolBar(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::ToolBar)
{
    ui->setupUi(this);
    // A plain widget subclass paints its style-sheet background only when asked to.
    setAttribute(Qt::WA_StyledBackground);

    connect(ui->test, &QToolButton::clicked, this, &ToolBar::testClicked);
    connect(ui->frameEditor, &QToolButton::clicked, this, &ToolBar::frameEditorClicked);
    connect(ui->frameAnalyzer, &QToolButton::clicked, this, &ToolBar::frameAnalyzerClicked);
    connect(ui->networkAnalysis, &QToolButton::clicked, this, &ToolBar::networkAnalysisClicked);
    connect(ui->info, &QToolButton::clicked, this, &ToolBar::infoClicked);
}

ToolBar::~ToolBar()
{
    delete ui;
}
