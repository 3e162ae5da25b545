#include "utils/MpegAudio.h"

#include <QByteArray>
#include <QIODevice>

namespace MpegAudio {

int frameLength(QByteArrayView header)
{
    if (header.size() < 4)
        return 0;
    const auto byte = [&header](int i) { return int(static_cast<unsigned char>(header[i])); };
    if (byte(0) != 0xFF || (byte(1) & 0xE0) != 0xE0)
        return 0;
    const int version = (byte(1) >> 3) & 3; // 0 MPEG 2.5, 1 reserved, 2 MPEG 2, 3 MPEG 1
    const int layer = (byte(1) >> 1) & 3;   // 0 reserved, 1 layer III, 2 layer II, 3 layer I
    const int bitRateIndex = byte(2) >> 4;
    const int sampleRateIndex = (byte(2) >> 2) & 3;
    const int padding = (byte(2) >> 1) & 1;
    if (version == 1 || layer == 0 || bitRateIndex == 0 || bitRateIndex == 15 || sampleRateIndex == 3)
        return 0;

    static constexpr int sampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    // kbit/s by bit-rate index 1..14.
    static constexpr int mpeg1Rates[3][14] = {
        {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // layer I
        {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // layer II
        {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // layer III
    };
    static constexpr int mpeg2Rates[2][14] = {
        {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // layer I
        {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // layers II and III
    };
    const bool mpeg1 = version == 3;
    const int sampleRate = sampleRates[mpeg1 ? 0 : version == 2 ? 1 : 2][sampleRateIndex];
    const int layerRow = 3 - layer; // 0 layer I, 1 layer II, 2 layer III
    const int bitRate = 1000 * (mpeg1 ? mpeg1Rates[layerRow][bitRateIndex - 1]
                                      : mpeg2Rates[layerRow == 0 ? 0 : 1][bitRateIndex - 1]);
    if (layerRow == 0)
        return (12 * bitRate / sampleRate + padding) * 4;
    const int samplesPerByte = (layerRow == 2 && !mpeg1) ? 72 : 144;
    return samplesPerByte * bitRate / sampleRate + padding;
}

bool startsWithAudio(QIODevice &device)
{
    if (!device.seek(0))
        return false;
    qint64 start = 0;
    const QByteArray tag = device.read(10);
    if (tag.size() == 10 && tag.startsWith("ID3")) {
        // The tag's size: four 7-bit bytes; a footer adds ten more.
        qint64 size = 0;
        for (int i = 6; i < 10; ++i)
            size = (size << 7) | (static_cast<unsigned char>(tag[i]) & 0x7F);
        start = 10 + size + ((static_cast<unsigned char>(tag[5]) & 0x10) ? 10 : 0);
    }
    if (!device.seek(start))
        return false;
    const int length = frameLength(device.read(4));
    if (length == 0)
        return false;
    if (!device.seek(start + length))
        return true; // the data ends with the first frame
    const QByteArray next = device.read(4);
    return next.size() < 4 || frameLength(next) > 0;
}

} // namespace MpegAudio
