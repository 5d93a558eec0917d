/*
 * Chooses a container from a file name and passes pictures and sound on to an encoder that is
 * loaded at run time. Opening a writer loads the module on first use, asks its entry point for an
 * encoder and opens that; the other calls forward to it and return false while there is none. The
 * outcome of loading is shared by all writers in the process.
 */
#include "video/VideoWriter.h"

#include "video/Encoder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace video {
namespace {

struct Offer {
    const char* extension;
    Container container;
};
constexpr Offer Offers[] = {
    {"mp4", Container::Mp4},
    {"mkv", Container::Matroska},
    {"webm", Container::WebM},
};

// The encoders' module: beside the program in a build tree, else in the
// installation's library folder, found from the program's own.
MakeEncoder LoadEncoderModule(QString& problem) {
    // Kept for the life of the process: one attempt is made, and later calls get the same function
    // or the same reason.
    static MakeEncoder make = nullptr;
    static QString why;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const QDir bin(QCoreApplication::applicationDirPath());
        for (const QString& candidate :
             {bin.filePath(QStringLiteral("kobrela-video")),
              bin.filePath(QStringLiteral(KOBRELA_MODULES_FROM_BINDIR "/kobrela-video"))}) {
            QLibrary module(QDir::cleanPath(candidate));
            if (!module.load()) {
                why = module.errorString();
                continue;
            }
            // The pointer outlives this QLibrary object, whose destructor does not unload the
            // library.
            make = reinterpret_cast<MakeEncoder>(module.resolve(MakeEncoderEntry));
            if (make) {
                break;
            }
            why = module.errorString();
        }
    }
    problem = why;
    return make;
}

} // namespace

std::optional<Container> ContainerFor(const QString& path) {
    // Only the part after the last dot counts, in any case: "Run.MP4" gives mp4, and a name
    // without a dot matches nothing.
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const Offer& o : Offers) {
        if (suffix == QLatin1String(o.extension)) {
            return o.container;
        }
    }
    return std::nullopt;
}

QString OfferedExtensions() {
    return QStringLiteral(".mp4 (H.264 and AAC), .mkv or .webm (VP9 and Opus)");
}

QString ExtensionRefusal(const QString& path) {
    if (ContainerFor(path)) {
        return QString();
    }
    // Both values go in with one arg call, so a "%2" within the file name is left as it is.
    return QStringLiteral("cannot record to %1: the video files offered are %2")
        .arg(QFileInfo(path).fileName(), OfferedExtensions());
}

VideoWriter::VideoWriter() = default;
VideoWriter::~VideoWriter() = default;

QString VideoWriter::error() const {
    return m_encoder ? m_encoder->error() : m_error;
}

bool VideoWriter::open(const QString& path, Container container, const StreamShape& shape) {
    QString problem;
    const MakeEncoder make = LoadEncoderModule(problem);
    if (!make) {
        m_error = QStringLiteral("video encoding is not installed (%1)").arg(problem);
        return false;
    }
    m_encoder.reset(make());
    return m_encoder->open(path, container, shape);
}

bool VideoWriter::addFrame(const QImage& picture) {
    return m_encoder && m_encoder->addFrame(picture);
}

bool VideoWriter::addAudio(const float* samples, long long frames) {
    return m_encoder && m_encoder->addAudio(samples, frames);
}

bool VideoWriter::finish() {
    return m_encoder && m_encoder->finish();
}

} // namespace video
