#include "SimFrameReader.h"

#include "FrameProtocalParser.h"

namespace {
constexpr char Header = char(0x7E);
}

QList<SimFrameReader::Frame> SimFrameReader::append(const QByteArray &bytes)
{
    buffer.append(bytes);
    return decodeAll();
}

QList<SimFrameReader::Frame> SimFrameReader::dropStale()
{
    const int head = buffer.indexOf(Header);
    buffer = head < 0 ? QByteArray() : buffer.mid(head + 1);
    return decodeAll();
}

QList<SimFrameReader::Frame> SimFrameReader::decodeAll()
{
    QList<Frame> frames;
    while (!buffer.isEmpty()) {
        const FrameProtocalParser parser(buffer);
        switch (parser.error()) {
        case FrameProtocalParser::NoError:
            frames.append({parser.frame(), parser.frameBytes().size()});
            buffer = parser.remaining();
            break;
        case FrameProtocalParser::ChecknumError:
            // Resynchronise on the next header, which may start inside the damaged frame.
            buffer = buffer.mid(buffer.indexOf(Header) + 1);
            break;
        case FrameProtocalParser::IncompleteError:
            buffer = buffer.mid(buffer.indexOf(Header));
            if (skipToLaterFrame())
                break;
            if (buffer.size() > MaxPending) {
                buffer.remove(0, 1);
                break;
            }
            return frames;
        case FrameProtocalParser::HeadError:
        case FrameProtocalParser::UnknownError:
            buffer.clear();
            break;
        }
    }
    return frames;
}

// A stray header byte makes the parser wait for a frame that never comes; when a complete,
// valid frame already follows it, the stray start is noise and is dropped.
bool SimFrameReader::skipToLaterFrame()
{
    for (int at = buffer.indexOf(Header, 1); at > 0; at = buffer.indexOf(Header, at + 1)) {
        if (FrameProtocalParser(buffer.mid(at)).error() == FrameProtocalParser::NoError) {
            buffer.remove(0, at);
            return true;
        }
    }
    return false;
}
