#pragma once
// What the video writer hands its pictures and samples to. The one that
// writes files through FFmpeg is a module of its own (kobrela-video), loaded
// when a recording starts, so that the program loads FFmpeg and its codec
// libraries only to record.

#include "video/VideoWriter.h"

namespace video {

class Encoder {
public:
    virtual ~Encoder() = default;
    virtual bool open(const QString& path, Container container, const StreamShape& shape) = 0;
    virtual bool addFrame(const QImage& picture) = 0;
    virtual bool addAudio(const float* samples, long long frames) = 0;
    virtual bool finish() = 0;
    virtual QString error() const = 0;
};

// The module's one entry point, by this name: a new encoder the caller owns.
using MakeEncoder = Encoder* (*)();
inline constexpr char MakeEncoderEntry[] = "kobrela_make_video_encoder";

} // namespace video
