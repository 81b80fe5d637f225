#include "TrafficView.h"

#include "ByteHelpers.h"

#include <QColor>
#include <QFont>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {
// Characters that would make the document start a block or frame of its own are shown as
// line breaks or replacement characters: a record stays in its own paragraph.
QString withoutStructure(QString text)
{
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    for (QChar &c : text) {
        const ushort u = c.unicode();
        if (u == '\n' || u == '\r')
            c = QChar::LineSeparator;
        else if (u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1)
            c = QChar::ReplacementCharacter;
    }
    return text;
}
}

TrafficView::TrafficView(QWidget *parent)
    : QTextBrowser(parent)
{
    setReadOnly(true);
    document()->setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(MaxParagraphs);
    // Every record starts with its time and tag, which make a paragraph left-to-right anyway;
    // saying so spares the layout a scan of each paragraph for its direction.
    QTextOption option = document()->defaultTextOption();
    option.setTextDirection(Qt::LeftToRight);
    document()->setDefaultTextOption(option);
    linkFormat.setAnchor(true);
    linkFormat.setForeground(QColor(QStringLiteral("#709918")));
    linkFormat.setFontWeight(QFont::DemiBold);
    linkFormat.setFontUnderline(false);
    batchTimer.setSingleShot(true);
    batchTimer.setInterval(BatchIntervalMs);
    connect(&batchTimer, &QTimer::timeout, this, &TrafficView::flushPending);
}

QString TrafficView::linePrefix(const SerialData &record)
{
    QString prefix;
    prefix.reserve(16);
    // "hh:mm:ss.zzz", put together by hand: the console writes thousands of these a second.
    const QTime &time = record.time;
    if (time.isValid()) {
        const auto digits = [&prefix](int value, int width) {
            for (int unit = width == 3 ? 100 : 10; unit > 0; unit /= 10)
                prefix += QLatin1Char(char('0' + value / unit % 10));
        };
        digits(time.hour(), 2);
        prefix += QLatin1Char(':');
        digits(time.minute(), 2);
        prefix += QLatin1Char(':');
        digits(time.second(), 2);
        prefix += QLatin1Char('.');
        digits(time.msec(), 3);
    }
    if (record.direction == SerialData::Sent)
        prefix += tr("[发送]：");
    else if (record.direction == SerialData::Received)
        prefix += tr("[接收]：");
    return prefix;
}

QString TrafficView::bodyText(const QByteArray &data, bool hex)
{
    if (hex)
        return bytesToHexText(data);
    // All bytes, zero bytes included: the QByteArray overload stops at the first zero.
    return withoutStructure(QString::fromLocal8Bit(data.constData(), data.size()));
}

void TrafficView::appendRecord(const SerialData &record, Display display)
{
    // The frame's link leads to its own hex text, which is also what is shown.
    const QString body = bodyText(record.data, display != Text);
    pending.push_back({linePrefix(record), body, display == HexLink ? body : QString()});
    // More than a view can hold would only be cut again.
    while (pending.size() > size_t(MaxParagraphs))
        pending.pop_front();
    if (!batchTimer.isActive())
        batchTimer.start();
}

void TrafficView::flushPending()
{
    batchTimer.stop();
    if (pending.empty())
        return;
    std::deque<Paragraph> batch;
    batch.swap(pending);

    QScrollBar *bar = verticalScrollBar();
    const bool atBottom = bar->value() >= bar->maximum();
    for (const Paragraph &paragraph : batch) {
        if (!paragraph.href.isEmpty())
            ++linksSinceRebuild;
        shown.push_back(paragraph);
    }
    while (shown.size() > size_t(MaxParagraphs))
        shown.pop_front();

    // Each link target the document has seen stays in it as a format: start a fresh document
    // once as many targets were added as the view shows.
    if (linksSinceRebuild > MaxParagraphs)
        rebuild();
    else
        insertParagraphs(batch);
    if (atBottom)
        bar->setValue(bar->maximum());
}

void TrafficView::insertParagraphs(const std::deque<Paragraph> &paragraphs)
{
    QTextDocument *doc = document();
    QTextCursor cursor(doc);
    cursor.movePosition(QTextCursor::End);
    // One edit: the document drops its oldest paragraphs once, at the end of it.
    cursor.beginEditBlock();
    bool first = doc->isEmpty();
    for (const Paragraph &paragraph : paragraphs) {
        if (!first)
            cursor.insertBlock();
        first = false;
        if (paragraph.href.isEmpty()) {
            // One piece of text: the document splits and formats each insert on its own.
            cursor.insertText(paragraph.prefix + paragraph.body, plainFormat);
        } else {
            cursor.insertText(paragraph.prefix, plainFormat);
            QTextCharFormat format = linkFormat;
            format.setAnchorHref(paragraph.href);
            cursor.insertText(paragraph.body, format);
        }
    }
    cursor.endEditBlock();
}

void TrafficView::rebuild()
{
    linksSinceRebuild = 0;
    // Clearing the document also empties its format table.
    document()->clear();
    insertParagraphs(shown);
}

void TrafficView::clearTraffic()
{
    batchTimer.stop();
    pending.clear();
    shown.clear();
    linksSinceRebuild = 0;
    document()->clear();
}
