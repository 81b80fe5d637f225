#include "SimFrameReader.h"

#include "FrameProtocolParser.h"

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
        const FrameProtocolParser parser(buffer);
        switch (parser.error()) {
        case FrameProtocolParser::NoError:
            frames.append({parser.frame(), parser.frameBytes().size()});
            buffer = parser.remaining();
            break;
        case FrameProtocolParser::ChecknumError:
            // Resynchronise on the next header, which may start inside the damaged frame.
            buffer = buffer.mid(buffer.indexOf(Header) + 1);
            break;
        case FrameProtocolParser::IncompleteError:
            buffer = buffer.mid(buffer.indexOf(Header));
            if (skipToLaterFrame())
                break;
            if (buffer.size() > MaxPending) {
                buffer.remove(0, 1);
                break;
            }
            return frames;
        case FrameProtocolParser::HeadError:
        case FrameProtocolParser::UnknownError:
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
        if (FrameProtocolParser(buffer.mid(at)).error() == FrameProtocolParser::NoError) {
            buffer.remove(0, at);
            return true;
        }
    }
    return false;
}
