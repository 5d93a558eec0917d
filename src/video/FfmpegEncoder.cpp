// The encoders and containers of FFmpeg behind the writer's encoder: built
// as a module of its own, so that only a recording loads FFmpeg and its
// codec libraries.

#include "video/Encoder.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <algorithm>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace video {
namespace {

// The buffer has the size FFmpeg sets for its messages and starts zeroed, so what is read from it
// is a terminated string.
QString AvText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

// Encoder threads: enough to keep ahead of the drawing, few enough to share
// the machine.
int EncoderThreads() {
    // The thread count may be reported as 0 when the system cannot tell; the clamp turns that into
    // 1. A machine with 16 gives 4.
    return int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
}

// The state of one recording and the steps that work on it. openVideo and openAudio fill the
// pointers, and both need format to be allocated already. The destructor releases whatever was
// reached, so an open that stops halfway needs no cleanup of its own.
struct Writing {
    StreamShape shape;
    QSize size;
    AVFormatContext* format = nullptr;
    AVCodecContext* videoCodec = nullptr;
    AVCodecContext* audioCodec = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVFrame* picture = nullptr;
    AVFrame* sound = nullptr;
    AVPacket* packet = nullptr;
    // Frames and samples handed to the encoders so far; they serve as the next timestamps, in
    // units of 1/fps and 1/sampleRate.
    long long framesOut = 0;
    long long samplesOut = 0;
    std::vector<float> pending; // interleaved stereo not yet a whole codec frame
    // Canvas for pictures that do not fit the encoder's size or format, kept between frames so
    // that it is allocated once.
    QImage padded;
    // True only between a written header and finish; addFrame, addAudio and finish refuse to work
    // outside that span.
    bool headerWritten = false;
    bool failed = false;
    QString error;

    ~Writing() {
        avcodec_free_context(&videoCodec);
        avcodec_free_context(&audioCodec);
        sws_freeContext(scaler);
        swr_free(&resampler);
        av_frame_free(&picture);
        av_frame_free(&sound);
        av_packet_free(&packet);
        if (format) {
            // The file handle was opened by avio_open and is not closed by avformat_free_context,
            // so it is closed here first. After finish it is already null.
            if (format->pb) {
                avio_closep(&format->pb);
            }
            avformat_free_context(format);
        }
    }

    // Keeps only the first failure, since later ones tend to follow from it. It returns false so
    // that a caller can fail and return in one statement; a code of 0 means there is no FFmpeg
    // error text to add.
    bool fail(const QString& what, int code = 0) {
        if (!failed) {
            failed = true;
            error = code ? what + QStringLiteral(": ") + AvText(code) : what;
        }
        return false;
    }

    // Sends a frame (or the end, null) and writes what the encoder gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame) {
        // Every earlier call has emptied the encoder down to EAGAIN, so it has room for this
        // frame.
        int r = avcodec_send_frame(codec, frame);
        if (r < 0) {
            return fail(QStringLiteral("the encoder refused a frame"), r);
        }
        while (true) {
            r = avcodec_receive_packet(codec, packet);
            // EAGAIN means that the encoder wants more input before it gives another packet, which
            // is usual while it looks ahead; EOF comes once a null frame has drained it. Both are
            // a normal end, and one frame may yield no packet or several.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) {
                return true;
            }
            if (r < 0) {
                return fail(QStringLiteral("the encoder failed"), r);
            }
            // Writing the header may change a stream's time base, so it is read anew for each
            // packet. In a stream that counts milliseconds, frame 45 at 30 fps becomes 1500.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer orders the packets of both streams by time. It takes over the packet's
            // data and leaves the packet blank, so the same one can be received into again without
            // an unref.
            r = av_interleaved_write_frame(format, packet);
            if (r < 0) {
                return fail(QStringLiteral("the file could not be written"), r);
            }
        }
    }

    bool openVideo(Container container) {
        // The named encoder is preferred because the options below are its own; failing that,
        // whichever encoder FFmpeg has for the same format is taken.
        const AVCodec* codec = container == Container::Mp4
                                   ? avcodec_find_encoder_by_name("libx264")
                                   : avcodec_find_encoder_by_name("libvpx-vp9");
        if (!codec) {
            codec = avcodec_find_encoder(container == Container::Mp4 ? AV_CODEC_ID_H264
                                                                     : AV_CODEC_ID_VP9);
        }
        if (!codec) {
            return fail(container == Container::Mp4
                            ? QStringLiteral("this FFmpeg has no H.264 encoder")
                            : QStringLiteral("this FFmpeg has no VP9 encoder"));
        }
        videoCodec = avcodec_alloc_context3(codec);
        videoCodec->width = size.width();
        videoCodec->height = size.height();
        videoCodec->time_base = AVRational{1, shape.fps};
        videoCodec->framerate = AVRational{shape.fps, 1};
        videoCodec->pix_fmt = AV_PIX_FMT_YUV420P;
        // A key frame at least every two seconds, 60 frames at 30 fps. In MP4 this also bounds the
        // length of a fragment, as each key frame starts a new one.
        videoCodec->gop_size = shape.fps * 2;
        videoCodec->thread_count = EncoderThreads();
        // The panel is flat colour and sharp edges: a quality that keeps
        // the dot matrix crisp costs few bits.
        if (container == Container::Mp4) {
            // The results are not checked: an encoder found by the fallback may not know these
            // options, and then runs with its defaults.
            av_opt_set(videoCodec->priv_data, "preset", "veryfast", 0);
            av_opt_set(videoCodec->priv_data, "crf", "20", 0);
        } else {
            av_opt_set(videoCodec->priv_data, "deadline", "realtime", 0);
            av_opt_set(videoCodec->priv_data, "cpu-used", "8", 0);
            av_opt_set(videoCodec->priv_data, "row-mt", "1", 0);
            av_opt_set(videoCodec->priv_data, "crf", "30", 0);
            // With libvpx-vp9 a bit rate of zero makes crf a constant quality; the context's
            // default rate would act as a ceiling on it.
            videoCodec->bit_rate = 0;
        }
        // Such containers keep the codec's setup data in their header and not in the packets. The
        // flag must be set before avcodec_open2, which produces that data.
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            videoCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (const int r = avcodec_open2(videoCodec, codec, nullptr); r < 0) {
            return fail(QStringLiteral("the video encoder could not start"), r);
        }
        videoStream = avformat_new_stream(format, nullptr);
        videoStream->time_base = videoCodec->time_base;
        videoStream->avg_frame_rate = videoCodec->framerate;
        // Copied only after the encoder is open, because the setup data the header needs does not
        // exist earlier.
        avcodec_parameters_from_context(videoStream->codecpar, videoCodec);

        picture = av_frame_alloc();
        picture->format = videoCodec->pix_fmt;
        picture->width = size.width();
        picture->height = size.height();
        if (const int r = av_frame_get_buffer(picture, 0); r < 0) {
            return fail(QStringLiteral("no memory for a frame"), r);
        }
        // Source and target sizes are equal, so only the colour format changes and point sampling
        // blurs no edges. BGRA is how a 32-bit QImage lies in memory on a little-endian machine.
        scaler = sws_getContext(size.width(), size.height(), AV_PIX_FMT_BGRA, size.width(),
                                size.height(), AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr,
                                nullptr);
        return scaler ? true : fail(QStringLiteral("no colour conversion"));
    }

    bool openAudio(Container container) {
        const AVCodec* codec = container == Container::Mp4
                                   ? avcodec_find_encoder(AV_CODEC_ID_AAC)
                                   : avcodec_find_encoder_by_name("libopus");
        if (!codec && container != Container::Mp4) {
            codec = avcodec_find_encoder(AV_CODEC_ID_OPUS);
        }
        if (!codec) {
            return fail(container == Container::Mp4 ? QStringLiteral("this FFmpeg has no AAC encoder")
                                                    : QStringLiteral("this FFmpeg has no Opus encoder"));
        }
        audioCodec = avcodec_alloc_context3(codec);
        audioCodec->sample_rate = shape.sampleRate;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&audioCodec->ch_layout, &stereo);
        // The first format the encoder lists is used, or planar float when it lists none; the
        // resampler below converts the writer's interleaved floats to it.
        audioCodec->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        audioCodec->bit_rate = container == Container::Mp4 ? 160'000 : 128'000;
        audioCodec->time_base = AVRational{1, shape.sampleRate};
        if (format->oformat->flags & AVFMT_GLOBALHEADER) {
            audioCodec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        }
        if (const int r = avcodec_open2(audioCodec, codec, nullptr); r < 0) {
            return fail(QStringLiteral("the audio encoder could not start"), r);
        }
        audioStream = avformat_new_stream(format, nullptr);
        audioStream->time_base = audioCodec->time_base;
        avcodec_parameters_from_context(audioStream->codecpar, audioCodec);

        // An encoder that takes blocks of any length may report 0. addAudio cuts its blocks by
        // this number, and with 0 its loop would never end.
        if (audioCodec->frame_size <= 0) {
            audioCodec->frame_size = 1024;
        }
        sound = av_frame_alloc();
        sound->format = audioCodec->sample_fmt;
        sound->sample_rate = audioCodec->sample_rate;
        av_channel_layout_copy(&sound->ch_layout, &audioCodec->ch_layout);
        sound->nb_samples = audioCodec->frame_size;
        if (const int r = av_frame_get_buffer(sound, 0); r < 0) {
            return fail(QStringLiteral("no memory for a frame"), r);
        }
        // The rate is the same on both sides, so this changes only the sample layout and gives out
        // as many samples as it takes in.
        const int r = swr_alloc_set_opts2(&resampler, &audioCodec->ch_layout, audioCodec->sample_fmt,
                                          audioCodec->sample_rate, &stereo, AV_SAMPLE_FMT_FLT,
                                          shape.sampleRate, 0, nullptr);
        if (r < 0 || swr_init(resampler) < 0) {
            return fail(QStringLiteral("no sample conversion"), r);
        }
        return true;
    }

    // Encodes one codec frame of the pending samples (padded with silence
    // when fewer are left).
    bool encodeSound(int count) {
        // The encoder may still hold a reference to the last block's buffer; this gives the frame
        // a fresh one in that case, so that samples in use are not overwritten.
        if (av_frame_make_writable(sound) < 0) {
            return fail(QStringLiteral("no memory for a frame"));
        }
        const int frameSize = audioCodec->frame_size;
        const bool variable = audioCodec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        std::vector<float> block(pending.begin(), pending.begin() + ptrdiff_t(count) * 2);
        // With a codec frame of 1024 and 300 samples left, a fixed-size encoder gets 1024, the
        // last 724 silent; one that allows variable sizes gets just the 300.
        const int samples = variable ? count : frameSize;
        block.resize(size_t(samples) * 2, 0.0f);
        sound->nb_samples = samples;
        const uint8_t* in[] = {reinterpret_cast<const uint8_t*>(block.data())};
        if (swr_convert(resampler, sound->data, samples, in, samples) < 0) {
            return fail(QStringLiteral("the samples could not be converted"));
        }
        // The timestamp is the position of the block's first sample, so the count moves on only
        // after it is set. Padding counts too, since it is encoded.
        sound->pts = samplesOut;
        samplesOut += samples;
        pending.erase(pending.begin(), pending.begin() + ptrdiff_t(count) * 2);
        return encode(audioCodec, audioStream, sound);
    }
};


// Checks the order of calls and leaves the encoding to Writing. open must succeed before pictures
// and samples are taken, which may then come in any interleaving, and finish ends the recording
// for good.
class FfmpegEncoder final : public Encoder {
public:
    bool open(const QString& path, Container container, const StreamShape& shape) override;
    bool addFrame(const QImage& picture) override;
    bool addAudio(const float* samples, long long frames) override;
    bool finish() override;
    QString error() const override { return m->error; }

private:
    std::unique_ptr<Writing> m = std::make_unique<Writing>();
};

bool FfmpegEncoder::open(const QString& path, Container container, const StreamShape& shape) {
    // The encoders' statistics are no business of the terminal; errors come
    // back through error().
    av_log_set_level(AV_LOG_ERROR);
    m->shape = shape;
    // The chroma planes of YUV420P have half the width and height, so both sides must be even: 641
    // becomes 642, and 640 stays.
    m->size = QSize((shape.width + 1) & ~1, (shape.height + 1) & ~1);
    const char* name = container == Container::Mp4        ? "mp4"
                       : container == Container::Matroska ? "matroska"
                                                          : "webm";
    const QByteArray file = QFile::encodeName(path);
    if (const int r = avformat_alloc_output_context2(&m->format, nullptr, name, file.constData());
        r < 0) {
        return m->fail(QStringLiteral("no %1 container").arg(QLatin1String(name)), r);
    }
    m->packet = av_packet_alloc();
    // Both streams must exist, with their parameters, before the header is written. The file is
    // created only afterwards, so a missing encoder leaves no empty file behind.
    if (!m->openVideo(container) || !m->openAudio(container)) {
        return false;
    }
    if (const int r = avio_open(&m->format->pb, file.constData(), AVIO_FLAG_WRITE); r < 0) {
        return m->fail(QStringLiteral("cannot create %1").arg(path), r);
    }
    AVDictionary* options = nullptr;
    if (container == Container::Mp4) {
        // An index without samples is written at the start and the media follows in fragments that
        // describe themselves, so playback does not depend on an index written at the end.
        av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    }
    const int r = avformat_write_header(m->format, &options);
    // The muxer takes out the options it used and leaves the others in the dictionary, which has
    // to be freed on success and failure alike.
    av_dict_free(&options);
    if (r < 0) {
        return m->fail(QStringLiteral("cannot write %1").arg(path), r);
    }
    m->headerWritten = true;
    return true;
}

bool FfmpegEncoder::addFrame(const QImage& picture) {
    if (m->failed || !m->headerWritten) {
        return false;
    }
    const QImage* source = &picture;
    if (picture.size() != m->size ||
        (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32 &&
         picture.format() != QImage::Format_ARGB32_Premultiplied)) {
        if (m->padded.size() != m->size) {
            m->padded = QImage(m->size, QImage::Format_RGB32);
        }
        // Cleared each time, so that nothing of an earlier picture shows around a smaller one.
        m->padded.fill(Qt::black);
        QPainter p(&m->padded);
        p.drawImage(0, 0, picture);
        p.end();
        source = &m->padded;
    }
    // An encoder that looks ahead may still refer to the previous picture's buffer; drawing into
    // it would change frames not yet encoded.
    if (av_frame_make_writable(m->picture) < 0) {
        return m->fail(QStringLiteral("no memory for a frame"));
    }
    const uint8_t* planes[] = {source->constBits()};
    const int strides[] = {int(source->bytesPerLine())};
    sws_scale(m->scaler, planes, strides, 0, m->size.height(), m->picture->data,
              m->picture->linesize);
    m->picture->pts = m->framesOut++;
    return m->encode(m->videoCodec, m->videoStream, m->picture);
}

bool FfmpegEncoder::addAudio(const float* samples, long long frames) {
    if (m->failed || !m->headerWritten) {
        return false;
    }
    m->pending.insert(m->pending.end(), samples, samples + frames * 2);
    const int frameSize = m->audioCodec->frame_size;
    // Less than one codec frame stays behind for the next call. With a frame of 1024, five calls
    // of 240 samples make 1200: one block is encoded and 176 wait.
    while (m->pending.size() >= size_t(frameSize) * 2) {
        if (!m->encodeSound(frameSize)) {
            return false;
        }
    }
    return true;
}

bool FfmpegEncoder::finish() {
    if (!m->headerWritten) {
        return false;
    }
    // Cleared before anything else, so the trailer is written once and later calls to add or
    // finish return false.
    m->headerWritten = false;
    if (!m->failed) {
        if (!m->pending.empty()) {
            m->encodeSound(int(m->pending.size() / 2));
        }
        // A null frame drains the packets still held for look-ahead. Both encoders must be empty
        // before the trailer, after which no packet may be written.
        m->encode(m->videoCodec, m->videoStream, nullptr);
        m->encode(m->audioCodec, m->audioStream, nullptr);
    }
    // The trailer is tried even after a failed write: what was written
    // before still plays.
    const int r = av_write_trailer(m->format);
    if (r < 0) {
        m->fail(QStringLiteral("the file could not be completed"), r);
    }
    if (m->format->pb) {
        // Writes are buffered, so a full disk may show only when the last bytes are flushed; the
        // error has to be read before the handle is closed.
        avio_flush(m->format->pb);
        if (m->format->pb->error < 0) {
            m->fail(QStringLiteral("the file could not be written"), m->format->pb->error);
        }
        avio_closep(&m->format->pb);
    }
    return !m->failed;
}

} // namespace

} // namespace video

// C linkage keeps the name unmangled, so that it can be looked up in the loaded module. The caller
// owns the encoder; VideoWriter puts it in a unique_ptr.
extern "C" Q_DECL_EXPORT video::Encoder* kobrela_make_video_encoder() {
    return new video::FfmpegEncoder;
}
