/*
 * Decodes hex input into a two-column table of field names and values. Text from setHexText() or
 * the user reaches hexTextChanged() through the editor's dataChanged signal; it parses the bytes,
 * then either fills the table through createFrame() or shows the parser's error.
 */
#include "DlgFrameParse.h"
#include "ui_DlgFrameParse.h"

#include "ByteHelpers.h"
#include "FrameDelegate.h"
#include "FrameDescription.h"
#include "FrameProtocolParser.h"

#include <QStandardItemModel>

namespace {
// A value cell: shows its text, and offers command data to the delegate as bytes so that
// the delegate picks the multi-line view for it.
class ValueItem : public QStandardItem
{
public:
    explicit ValueItem(const FrameDescription::Row &row)
        : QStandardItem(row.text())
        , value(row.value)
    {
        setSizeHint(QSize(240, 30));
    }

    // QStandardItem normally treats edit and display data as one value. They are split here so
    // that the cell goes on showing row.text() while the delegate receives the raw value.
    QVariant data(int role) const override
    {
        if (role == Qt::EditRole)
            return value;
        return QStandardItem::data(role);
    }

private:
    QVariant value;
};
}

DlgFrameParse::DlgFrameParse(QWidget *parent)
    : DlgFrameless(parent)
    , ui(new Ui::DlgFrameParse)
    , model(new QStandardItemModel(0, 2, this))
{
    ui->setupUi(centerWidget());
    setTitle(tr("帧解析器"));
    resize(500, 600);

    ui->treeView->setModel(model);
    ui->treeView->setItemDelegate(new FrameDelegate(ui->treeView));
    connect(ui->hexTextEdit, &HexTextEdit::dataChanged, this, &DlgFrameParse::hexTextChanged);
}

DlgFrameParse::~DlgFrameParse()
{
    delete ui;
}

void DlgFrameParse::setHexText(const QString &text)
{
    ui->hexTextEdit->setPlainText(text);
}

void DlgFrameParse::hexTextChanged(const QByteArray &bytes)
{
    ui->byteCount->setText(tr("%nbytes", nullptr, bytes.size()));
    if (bytes.isEmpty()) {
        ui->labelErrorcode->clear();
        return;
    }
    const FrameProtocolParser parser(bytes);
    if (parser.error() != FrameProtocolParser::NoError) {
        // The old rows go first, so that an error never stands beside the fields of an earlier
        // frame.
        model->removeRows(0, model->rowCount());
        ui->labelErrorcode->setText(parser.errorString());
        return;
    }
    createFrame(parser.frame());
    // Only the first frame is decoded; say what follows it rather than drop it unseen.
    const int rest = parser.remaining().size();
    if (rest > 0)
        ui->labelErrorcode->setText(tr("第一帧后还有%n字节", nullptr, rest));
    else
        ui->labelErrorcode->clear();
}

void DlgFrameParse::createFrame(const FrameProtocol &fp)
{
    // Rows are appended below, so without this each decode would add to the last one. The model
    // takes ownership of the items.
    model->removeRows(0, model->rowCount());
    for (const FrameDescription::Row &row : FrameDescription::rows(fp)) {
        auto *name = new QStandardItem(row.name);
        name->setEditable(false);
        model->appendRow({name, new ValueItem(row)});
    }
}

void DlgFrameParse::showEvent(QShowEvent *event)
{
    // Decodes the present text again at each showing, so the byte count and message are set before
    // the base handles the event.
    hexTextChanged(hexTextToBytes(ui->hexTextEdit->toPlainText()));
    DlgFrameless::showEvent(event);
}
