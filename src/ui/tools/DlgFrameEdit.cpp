#include "DlgFrameEdit.h"
#include "ui_DlgFrameEdit.h"

#include "ByteHelpers.h"
#include "DlgMessageBox.h"
#include "FrameProtocol.h"
#include "HexLineEdit.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {
// Empty (the local module), a short address "ff ff" or a long one of eight pairs.
const QString AddressPattern =
    QStringLiteral("()|([0-9a-fA-F][0-9a-fA-F ]{4})|([0-9a-fA-F][0-9a-fA-F ]{22})");

// The length field is 16 bits and counts sequence, type and command besides the data.
const int MaxData = 0xFFFF - 3;

QString byteCountText(int count)
{
    return DlgFrameEdit::tr("%nbytes", nullptr, count);
}
}

DlgFrameEdit::DlgFrameEdit(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgFrameEdit)
    , addrValidator(new QRegularExpressionValidator(QRegularExpression(AddressPattern), this))
{
    ui->setupUi(centerWidget());
    setTitle(tr("帧编辑器"));
    resize(500, 600);
    ui->addr->setValidator(addrValidator);

    connect(ui->addr, &QLineEdit::textChanged, this, &DlgFrameEdit::slotAddrTextChanged);
    connect(ui->addr, &QLineEdit::textEdited, this, &DlgFrameEdit::slotAddrTextEdited);
    connect(ui->textBrowser, &QTextBrowser::textChanged, this, &DlgFrameEdit::slotTextBrowserTextChanged);
    connect(ui->send, &QPushButton::clicked, this, &DlgFrameEdit::slotSendClicked);
    for (ExComboBox *box : {ui->comtype, ui->frameType, ui->saveEnable, ui->readwrite})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &DlgFrameEdit::generate);
    for (QSpinBox *box : {ui->frameNumber, ui->cmd})
        connect(box, qOverload<int>(&QSpinBox::valueChanged), this, &DlgFrameEdit::generate);
    connect(ui->textBrowserHexData, &HexTextEdit::dataChanged, this, &DlgFrameEdit::setData);

    generate();
}

DlgFrameEdit::~DlgFrameEdit()
{
    delete ui;
}

void DlgFrameEdit::slotAddrTextChanged(const QString &)
{
    // The field may have been regrouped since the signal took its text: judge what it holds.
    QString text = ui->addr->text();
    int cursor = 0;
    if (addrValidator->validate(text, cursor) == QValidator::Acceptable) {
        ui->addr->setStyleSheet(QString());
        generate();
    } else {
        ui->addr->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid red;}"));
        ui->textBrowser->clear();
    }
}

// A user edit reports textEdited before textChanged, so the address is regrouped here before
// slotAddrTextChanged checks it.
void DlgFrameEdit::slotAddrTextEdited(const QString &arg1)
{
    formatHexLineEdit(ui->addr, arg1);
}

void DlgFrameEdit::slotTextBrowserTextChanged()
{
    const QString shown = ui->textBrowser->toPlainText();
    ui->send->setEnabled(!shown.isEmpty());
    ui->frameCount->setText(byteCountText(shown.split(QLatin1Char(' '), Qt::SkipEmptyParts).size()));
}

void DlgFrameEdit::slotSendClicked()
{
    if (!frame.isEmpty())
        emit sendSerialData(frame);
}

void DlgFrameEdit::setData(const QByteArray &bytes)
{
    const bool wasTooLong = commandData.size() > MaxData;
    commandData = bytes;
    ui->dataCount->setText(byteCountText(commandData.size()));
    generate();
    if (commandData.size() > MaxData && !wasTooLong)
        DlgMessageBox::error(this, tr("数据最多%1字节，帧未生成！").arg(MaxData));
}

void DlgFrameEdit::generate()
{
    ui->textBrowser->clear();
    frame.clear();
    // A longer body would wrap the 16-bit length field: no frame rather than a wrong one.
    const bool dataTooLong = commandData.size() > MaxData;
    ui->textBrowserHexData->setStyleSheet(dataTooLong ? QStringLiteral("QPlainTextEdit{border:1px solid red;}") : QString());
    if (dataTooLong)
        return;

    FrameProtocol fp;
    fp.commType = quint8(ui->comtype->currentIndex());
    fp.setAddress(hexTextToBytes(ui->addr->text()));
    fp.seq = quint8(ui->frameNumber->value());
    fp.frameType = quint8(ui->frameType->currentIndex() * 4 + ui->saveEnable->currentIndex() * 2
                          + ui->readwrite->currentIndex());
    fp.cmd = quint8(ui->cmd->value());
    fp.data = commandData;

    frame = fp.toByteArray();
    ui->textBrowser->setPlainText(bytesToHexText(frame));
}
