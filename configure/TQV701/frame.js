// TQV701 (channels in the 470 MHz band, as its property data lists them): property values <-> command payloads.
//
// Every function receives one array. write_ and read_ get the value strings of the property
// editors and return the payload to send: [sequence, frame type, command, data...]. readNR_
// gets a reply payload in the same layout and returns the value strings, one per editor of
// the command; it returns [] when the reply does not fit, so the window leaves the editors
// as they were. Combo boxes exchange the index of the selected item.
var TQV701 = (function () {
    var READ = 0x00;
    var WRITE = 0x01;
    var WRITE_SAVE = 0x03; // write and keep the value over a reset

    var model = {};

    function dataOf(payload) {
        return Array.prototype.slice.call(payload, 3);
    }

    function number(text, min, max) {
        var value = parseInt(String(text), 10);
        if (isNaN(value))
            value = min;
        return Math.min(max, Math.max(min, value));
    }

    function hexPair(b) {
        return (b < 16 ? "0" : "") + b.toString(16);
    }

    function hexToBytes(text) {
        var digits = String(text).replace(/[^0-9a-fA-F]/g, "");
        var bytes = [];
        for (var i = 0; i < digits.length; i += 2)
            bytes.push(parseInt(digits.substr(i, 2), 16));
        return bytes;
    }

    function utf8Encode(text) {
        var s = String(text);
        var bytes = [];
        for (var i = 0; i < s.length; ++i) {
            var c = s.charCodeAt(i);
            if (c >= 0xd800 && c < 0xdc00 && i + 1 < s.length) {
                var low = s.charCodeAt(i + 1);
                if (low >= 0xdc00 && low < 0xe000) {
                    c = 0x10000 + ((c - 0xd800) << 10) + (low - 0xdc00);
                    ++i;
                }
            }
            if (c < 0x80)
                bytes.push(c);
            else if (c < 0x800)
                bytes.push(0xc0 | (c >> 6), 0x80 | (c & 0x3f));
            else if (c < 0x10000)
                bytes.push(0xe0 | (c >> 12), 0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
            else
                bytes.push(0xf0 | (c >> 18), 0x80 | ((c >> 12) & 0x3f),
                           0x80 | ((c >> 6) & 0x3f), 0x80 | (c & 0x3f));
        }
        return bytes;
    }

    // A broken sequence shows as U+FFFD instead of losing the whole name.
    function utf8Decode(bytes) {
        var out = "";
        var i = 0;
        while (i < bytes.length) {
            var b = bytes[i];
            var need = b < 0x80 ? 0 : (b & 0xe0) === 0xc0 ? 1 : (b & 0xf0) === 0xe0 ? 2
                     : (b & 0xf8) === 0xf0 ? 3 : -1;
            var c = need > 0 ? b & (0x3f >> need) : b;
            var ok = need >= 0 && i + need < bytes.length;
            for (var k = 1; ok && k <= need; ++k) {
                ok = (bytes[i + k] & 0xc0) === 0x80;
                c = (c << 6) | (bytes[i + k] & 0x3f);
            }
            if (!ok) {
                out += "\ufffd";
                ++i;
                continue;
            }
            i += need + 1;
            if (c >= 0x10000) {
                c -= 0x10000;
                out += String.fromCharCode(0xd800 + (c >> 10), 0xdc00 + (c & 0x3ff));
            } else {
                out += String.fromCharCode(c);
            }
        }
        return out;
    }

    // Field codecs: decode(data) -> value strings ([] when the data does not fit),
    // encode(values) -> data bytes.

    // Bytes shown as hex pairs ("12 34"); length 0 means any length.
    function hexField(length) {
        return {
            decode: function (d) {
                return length && d.length !== length ? [] : [d.map(hexPair).join(" ")];
            },
            encode: function (v) {
                var bytes = hexToBytes(v[0]);
                while (length && bytes.length < length)
                    bytes.unshift(0);
                return length ? bytes.slice(bytes.length - length) : bytes;
            }
        };
    }

    var textField = {
        decode: function (d) { return [utf8Decode(d)]; },
        encode: function (v) { return utf8Encode(v[0]); }
    };

    // Unsigned big-endian number of size bytes, shown in decimal.
    function uintField(size, min, max) {
        return {
            decode: function (d) {
                if (d.length !== size)
                    return [];
                var value = 0;
                for (var i = 0; i < size; ++i)
                    value = value * 256 + d[i];
                return [String(value)];
            },
            encode: function (v) {
                var value = number(v[0], min, max);
                var bytes = [];
                for (var i = 0; i < size; ++i) {
                    bytes.unshift(value % 256);
                    value = Math.floor(value / 256);
                }
                return bytes;
            }
        };
    }

    // One byte holding the entry of a table; the editor shows the table index. The table
    // entries may be negative (signed bytes).
    function tableField(table) {
        return {
            decode: function (d) {
                if (d.length !== 1)
                    return [];
                var value = d[0] > 127 && table.some(function (t) { return t < 0; }) ? d[0] - 256 : d[0];
                var index = table.indexOf(value);
                return index < 0 ? [] : [String(index)];
            },
            encode: function (v) {
                return [table[number(v[0], 0, table.length - 1)] & 0xff];
            }
        };
    }

    // One byte holding the item index itself.
    function indexField(count) {
        var table = [];
        for (var i = 0; i < count; ++i)
            table.push(i);
        return tableField(table);
    }

    // Address block of the module: 02, short address, 08, long address.
    var addressField = {
        decode: function (d) {
            var parts = [];
            var i = 0;
            while (i < d.length) {
                var length = d[i];
                if (i + 1 + length > d.length)
                    return [];
                parts.push(d.slice(i + 1, i + 1 + length).map(hexPair).join(" "));
                i += 1 + length;
            }
            return parts.length === 2 ? parts : [];
        }
    };

    // Several fields laid out one after the other, one editor each.
    function sequence(fields, sizes) {
        return {
            decode: function (d) {
                var total = sizes.reduce(function (a, b) { return a + b; }, 0);
                if (d.length !== total)
                    return [];
                var values = [];
                var at = 0;
                for (var i = 0; i < fields.length; ++i) {
                    var part = fields[i].decode(d.slice(at, at + sizes[i]));
                    if (part.length !== 1)
                        return [];
                    values.push(part[0]);
                    at += sizes[i];
                }
                return values;
            },
            encode: function (v) {
                var bytes = [];
                for (var i = 0; i < fields.length; ++i)
                    bytes = bytes.concat(fields[i].encode([v[i]]));
                return bytes;
            }
        };
    }

    // A property command: read request, reply decoder and, unless read-only, write request.
    function property(code, field, readOnly) {
        var hex = code.toString(16);
        model["read_" + hex] = function () { return [0, READ, code]; };
        model["readNR_" + hex] = function (payload) { return field.decode(dataOf(payload)); };
        if (!readOnly)
            model["write_" + hex] = function (values) { return [0, WRITE_SAVE, code].concat(field.encode(values)); };
    }

    // A key the module accepts but never gives back.
    function writeOnly(code, field) {
        model["write_" + code.toString(16)] = function (values) {
            return [0, WRITE_SAVE, code].concat(field.encode(values));
        };
    }

    // Basic properties (0x0F), reset (0x11) and factory restore (0x12) carry no data.
    model.read_f = function () { return [0, READ, 0x0f]; };
    model.write_11 = function () { return [0, WRITE, 0x11]; };
    model.write_12 = function () { return [0, WRITE, 0x12]; };

    var ReadOnly = true;
    property(0x01, hexField(8), ReadOnly);     // unique code
    property(0x04, textField);                 // device name, UTF-8
    property(0x06, addressField, ReadOnly);    // short and long address
    property(0x0d, textField, ReadOnly);       // model name
    property(0x0e, hexField(2));               // network number
    property(0x22, uintField(4, 1200, 921600)); // serial baud rate
    property(0x24, sequence([uintField(2, 0, 65535), indexField(3)], [2, 1])); // sleep period, unit
    property(0x25, uintField(1, 0, 15));       // retries
    writeOnly(0x2a, hexField(16));             // network key, 128 bits
    property(0x2b, textField, ReadOnly);       // firmware version
    property(0x2c, textField, ReadOnly);       // hardware version
    property(0x30, indexField(3));             // serial parity: none, odd, even
    property(0x33, indexField(2));             // indicator light off/on

    property(0x0b, indexField(3));             // device type: gateway, relay, end node
    property(0x20, indexField(96));            // channel n: 470.3 + 0.2 n MHz
    property(0x21, tableField([11, 14, 17, 20, 22])); // transmit power, dBm
    property(0x23, indexField(6));             // air data rate, 0.3 to 19.2 kbps
    property(0x31, uintField(1, 0, 7));        // relay levels
    property(0x34, indexField(4));             // coding rate 4/5 to 4/8

    // Login: a read asks whether access is granted (data byte 0 = 1); a write sends the
    // values "1" and the password as 01 followed by the password's UTF-8 bytes.
    model.read_19 = function () { return [0, READ, 0x19]; };
    model.readNR_19 = function (payload) {
        var d = dataOf(payload);
        return d.length ? [String(d[0])] : [];
    };
    model.write_19 = function (values) {
        var password = values.length > 1 ? values[1] : "";
        return [0, WRITE, 0x19, number(values[0], 0, 255)].concat(utf8Encode(password));
    };

    // New password as UTF-8; an empty one clears it.
    model.write_5 = function (values) {
        return [0, WRITE_SAVE, 0x05].concat(utf8Encode(values.length ? values[0] : ""));
    };

    return model;
})();
