#pragma once
// A check that a file holds MPEG audio (the recordings the audio Bible downloads are MP3 files): an
// error page or noise saved in a chapter's place is told apart before it is kept.

#include <QByteArrayView>

class QIODevice;

namespace MpegAudio {

// The length in bytes of the frame whose 4-byte header starts the bytes; 0 when they are no valid
// MPEG audio frame header (no sync, a reserved version, layer, bit rate or sample rate, free format).
int frameLength(QByteArrayView header);

// Whether the device holds MPEG audio from its start: after an ID3v2 tag, if there is one, a valid
// frame header, and another one where that frame ends (unless the data ends first).
bool startsWithAudio(QIODevice &device);

} // namespace MpegAudio
