#pragma once
// A video file written frame by frame: pictures and stereo float samples in,
// FFmpeg's encoders and containers out (through the encoders' module). .mp4 holds H.264 and AAC, .mkv and
// .webm VP9 and Opus. Nothing is held beyond the encoders' own look-ahead.
// MP4 is written in fragments, so that a file cut short by a full disk still
// plays up to its last whole fragment.

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace video {

enum class Container { Mp4, Matroska, WebM };

// The container a file name asks for by its extension, or none.
std::optional<Container> ContainerFor(const QString& path);
// The extensions offered, for people: ".mp4, .mkv or .webm".
QString OfferedExtensions();
// Why a file name cannot be recorded to, or nothing.
QString ExtensionRefusal(const QString& path);

struct StreamShape {
    int width = 0;
    int height = 0;
    int fps = 30;
    int sampleRate = 48000;
};

class Encoder;

class VideoWriter {
public:
    VideoWriter();
    ~VideoWriter();
    VideoWriter(const VideoWriter&) = delete;
    VideoWriter& operator=(const VideoWriter&) = delete;

    // Creates the file at path (any name: the container is given).
    bool open(const QString& path, Container container, const StreamShape& shape);
    // The next frame, encoded at the shape's size rounded up to even; a
    // picture of another size is drawn at the top left.
    bool addFrame(const QImage& picture);
    // Interleaved stereo frames at the shape's rate.
    bool addAudio(const float* samples, long long frames);
    // Drains the encoders and closes the file; false when any write failed.
    bool finish();

    // What went wrong first, for people.
    QString error() const;

private:
    std::unique_ptr<Encoder> m_encoder;
    QString m_error;
};

} // namespace video
