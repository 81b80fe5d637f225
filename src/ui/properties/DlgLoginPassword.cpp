/*
 * Builds the password prompt from its generated form and ties the two buttons to accept and
 * reject, so the caller reads the outcome from the dialog result and then fetches the text.
 */
#include "DlgLoginPassword.h"

#include "ui_DlgLoginPassword.h"

#include <QPushButton>

DlgLoginPassword::DlgLoginPassword(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgLoginPassword)
{
    ui->setupUi(centerWidget());
    setWindowTitle(QString());
    setTitle(tr("登陆密码"));
    resize(270, 130);

    connect(ui->cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->confirm, &QPushButton::clicked, this, &QDialog::accept);
}

DlgLoginPassword::~DlgLoginPassword()
{
    delete ui;
}

void DlgLoginPassword::setPrompt(const QString &text)
{
    ui->label->setText(text);
}

QString DlgLoginPassword::password() const
{
    return ui->lineEdit->text();
}
