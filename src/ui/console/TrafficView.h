#pragma once

#include <QString>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTimer>

#include <deque>

#include "SerialData.h"

// A read-only view of serial traffic that holds at most a fixed number of paragraphs.
// Records are collected and appended together ten times a second, so a full line costs one
// layout per batch instead of one per record; the oldest paragraphs leave in one cut.
// Each record is one paragraph, however long (the view wraps it), so the cap counts records.
// In the frame view each frame is
// a link to its own hex text; since the document keeps a character format per link target for
// as long as it lives, the view rebuilds its document from the kept paragraphs whenever it has
// taken as many new targets as it can show, which bounds its memory by the paragraph cap.
class TrafficView : public QTextBrowser
{
    Q_OBJECT
public:
    enum Display { Text, Hex, HexLink };

    explicit TrafficView(QWidget *parent = nullptr);

    static constexpr int MaxParagraphs = 1000;
    static constexpr int BatchIntervalMs = 100;

    // Queues one record; it is shown with the next batch.
    void appendRecord(const SerialData &record, Display display);
    // Shows what is queued now.
    void flushPending();
    void clearTraffic();

    // The time and direction tag that begin a record's paragraph.
    static QString linePrefix(const SerialData &record);
    // The record's bytes as the operator reads them (hex pairs, or text decoded from all bytes).
    static QString bodyText(const QByteArray &data, bool hex);

private:
    struct Paragraph
    {
        QString prefix;
        QString body;
        QString href; // empty: not a link
    };

    void insertParagraphs(const std::deque<Paragraph> &paragraphs);
    void rebuild();

    std::deque<Paragraph> pending;
    std::deque<Paragraph> shown;
    int linksSinceRebuild = 0;
    QTimer batchTimer;
    QTextCharFormat plainFormat;
    QTextCharFormat linkFormat;
};
