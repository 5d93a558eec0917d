#include "speech/OpenJTalk.h"

#include "platform/Clock.h"

#include "audio/AudioEngine.h"
#include "platform/AppInfo.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "speech/Clauses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

namespace speech {
namespace {

const QString VoiceFile = QStringLiteral("mei_normal.htsvoice");
// Where Debian's open-jtalk-mecab-naist-jdic puts it.
const QString DebianDictionary = QStringLiteral("/var/lib/mecab/dic/open-jtalk/naist-jdic");

// The voice is under a megabyte; a clause's sound a few hundred kilobytes.
constexpr qint64 MaxVoiceBytes = qint64(64) << 20;
constexpr qint64 MaxClauseWavBytes = qint64(32) << 20;
constexpr qint64 MaxTraceBytes = qint64(4) << 20;
constexpr int LeadMs = 20;
constexpr int KillWaitMs = 1000;
constexpr int ReadingWaitMs = 30000;
// Clauses are made this far below the chosen volume, and raised to it after,
// since the synthesiser clips what it cannot hold; a clause that clips even
// so is made once more, twice as far below.
constexpr double HeadroomDb = 12.0;

double SynthesisGainDb(const VoiceSettings& voice, int attempt) {
    return voice.volume - HeadroomDb * (attempt + 1);
}

// Goes by the size and the first eight bytes, not the file's name, so a folder, an oversized file
// or one with other contents falls through to the next candidate.
bool IsVoice(const QString& path) {
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > MaxVoiceBytes) {
        return false;
    }
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(8) == "[GLOBAL]";
}

bool IsDictionary(const QString& folder) {
    if (folder.isEmpty()) {
        return false;
    }
    const QDir dir(folder);
    for (const char* name : {"sys.dic", "unk.dic", "matrix.bin", "char.bin"}) {
        if (!QFileInfo(dir.filePath(QLatin1String(name))).isFile()) {
            return false;
        }
    }
    return true;
}

QString FirstOf(const QStringList& candidates, bool (*usable)(const QString&)) {
    for (const QString& c : candidates) {
        if (usable(c)) {
            return c;
        }
    }
    return {};
}

// Gives the shortest digits that read back as the same double, with a decimal point whatever the
// user's locale: 0.55 becomes "0.55".
QString Number(double v) {
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QStringList VoiceCandidates(const VoiceSettings& settings) {
    QStringList list;
    if (!settings.voice.isEmpty()) {
        list << settings.voice;
    }
    const QString exe = platform::ExeFolder();
    list << exe + QLatin1Char('/') + VoiceFile;
    list << exe + QStringLiteral("/voice/mei/") + VoiceFile;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty()) {
        list << cache + QStringLiteral("/kobrela/voice/mei/") + VoiceFile;
    }
    return list;
}

QStringList DictionaryCandidates(const VoiceSettings& settings) {
    QStringList list;
    if (!settings.dictionary.isEmpty()) {
        list << settings.dictionary;
    }
    list << DebianDictionary;
    return list;
}

OpenJTalkPaths FindOpenJTalk(const VoiceSettings& settings) {
    OpenJTalkPaths p;
    p.program = QStandardPaths::findExecutable(QStringLiteral("open_jtalk"));
    if (p.program.isEmpty()) {
        p.program = QStandardPaths::findExecutable(
            QStringLiteral("open_jtalk"),
            {QStringLiteral("/usr/bin"), QStringLiteral("/usr/local/bin")});
    }
    p.dictionary = FirstOf(DictionaryCandidates(settings), IsDictionary);
    p.voice = FirstOf(VoiceCandidates(settings), IsVoice);
    return p;
}

// Runs both when the announcer is created and before each text, so it looks at the disk afresh.
// Only the first thing found wanting is reported.
QString CheckOpenJTalk(const OpenJTalkPaths& paths) {
    if (paths.program.isEmpty() || !QFileInfo(paths.program).isExecutable()) {
        return QStringLiteral("open_jtalk is not installed");
    }
    if (!IsDictionary(paths.dictionary)) {
        return QStringLiteral("no Open JTalk dictionary (naist-jdic)");
    }
    if (!IsVoice(paths.voice)) {
        return QStringLiteral("no voice file (%1)").arg(VoiceFile);
    }
    return {};
}

QString MissingPartHint(const OpenJTalkPaths& paths) {
    if (paths.program.isEmpty() || !QFileInfo(paths.program).isExecutable()) {
        return QStringLiteral("Open JTalk が見つかりません。パッケージ open-jtalk を"
                              "インストールすると使えます。");
    }
    if (!IsDictionary(paths.dictionary)) {
        return QStringLiteral("Open JTalk の辞書が見つかりません。パッケージ "
                              "open-jtalk-mecab-naist-jdic をインストールすると使えます。");
    }
    if (!IsVoice(paths.voice)) {
        return QStringLiteral("音声「Mei」が見つかりません。端末で kobrela-get-voice を"
                              "実行すると取得できます。");
    }
    return {};
}

QStringList OpenJTalkArguments(const OpenJTalkPaths& paths, const VoiceSettings& voice,
                               double gainDb, const QString& wavPath) {
    return {QStringLiteral("-x"), paths.dictionary,    QStringLiteral("-m"),  paths.voice,
            QStringLiteral("-r"), Number(voice.speed), QStringLiteral("-fm"), Number(voice.pitch),
            QStringLiteral("-g"), Number(gainDb),      QStringLiteral("-ow"), wavPath};
}

namespace {

// Starts a child making one clause: the clause goes in on standard input, and
// what it prints is thrown away. One for the announcer and the reading check,
// so that the check hears what the announcer would say. A failure to start
// shows on the child.
void StartClauseChild(QProcess& child, const QString& program, const QStringList& arguments,
                      const QString& clause) {
    child.setProgram(program);
    child.setArguments(arguments);
    child.setStandardOutputFile(QProcess::nullDevice());
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start();
    child.write(clause.toUtf8() + '\n');
    child.closeWriteChannel();
}

// One word of the synthesiser's analysis: as written, and as said.
struct TraceWord {
    QString surface;
    QString said;
};

// The words of a trace. The analysis is one word a line, up to the first
// empty one: surface, part of speech and its three groups, conjugation type
// and form, base form, reading, pronunciation, accent, chain rule and flag.
// The surface may hold a comma, so the fields are counted from the right.
std::vector<TraceWord> WordsOfTrace(const QByteArray& trace) {
    constexpr qsizetype Fields = 13;
    const qsizetype start = trace.indexOf("[Text analysis result]");
    if (start < 0) {
        return {};
    }
    std::vector<TraceWord> words;
    const QList<QByteArray> lines = trace.mid(start).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty()) {
            break;
        }
        const QStringList f = line.split(QLatin1Char(','));
        if (f.size() < Fields) {
            continue;
        }
        const qsizetype n = f.size();
        TraceWord word;
        word.surface = f.mid(0, n - Fields + 1).join(QLatin1Char(','));
        word.said = f[n - 4];
        word.said.remove(QChar(u'\u2019')); // the mark of a voiceless vowel
        // A symbol said as a pause, or one the voice has no word for, is
        // shown as written; a letter is said by its name (Ａ as エイ).
        const bool pause = f[n - 12] == QStringLiteral("記号") && word.said == QStringLiteral("、");
        if (pause || word.said == QLatin1String("*")) {
            word.said = word.surface;
        }
        words.push_back(word);
    }
    return words;
}

// The pronunciation in a trace: each word's katakana, symbols as written.
QString ReadingOfTrace(const QByteArray& trace) {
    QString reading;
    for (const TraceWord& w : WordsOfTrace(trace)) {
        reading += w.said;
    }
    return reading;
}

} // namespace

std::vector<ClauseReading> ReadAloud(const OpenJTalkPaths& paths, const VoiceSettings& voice,
                                     const QString& text, QString* problem) {
    QString ignored;
    QString& why = problem ? *problem : ignored;
    why = CheckOpenJTalk(paths);
    if (!why.isEmpty()) {
        return {};
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        why = QStringLiteral("no temporary folder");
        return {};
    }
    const QString wav = dir.filePath(QStringLiteral("clause.wav"));
    const QString trace = dir.filePath(QStringLiteral("clause.txt"));
    std::vector<ClauseReading> out;
    for (const QString& clause : SplitClauses(text)) {
        QFile::remove(trace);
        QProcess child;
        StartClauseChild(child, paths.program,
                         OpenJTalkArguments(paths, voice, SynthesisGainDb(voice, 0), wav)
                             << QStringLiteral("-ot") << trace,
                         clause);
        if (!child.waitForStarted()) {
            why = QStringLiteral("open_jtalk does not start");
            return {};
        }
        if (!child.waitForFinished(ReadingWaitMs)) {
            child.kill();
            child.waitForFinished(KillWaitMs);
        }
        ClauseReading reading{clause, {}};
        QByteArray bytes;
        if (child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0 &&
            platform::ReadOrdinaryFile(trace, MaxTraceBytes, bytes) ==
                platform::ReadFailure::None) {
            reading.reading = ReadingOfTrace(bytes);
        }
        out.push_back(reading);
    }
    return out;
}

namespace {

// open_jtalk reads one line of up to 1,024 bytes a run.
constexpr qsizetype MaxLineBytes = 1000;
// Runs at once for a batch: each is one core's work.
constexpr int BatchRuns = 4;
// The analysis does not depend on the sound, so the sound of a batch is made
// at the lowest rate and the highest speed: a tenth of the work.
const QStringList CheapSound = {QStringLiteral("-s"), QStringLiteral("8000"),
                                QStringLiteral("-p"), QStringLiteral("40"),
                                QStringLiteral("-r"), QStringLiteral("4")};

bool EndsSentence(const QString& clause) {
    return clause.endsWith(QChar(u'。')) && clause.indexOf(QChar(u'。')) == clause.size() - 1;
}

} // namespace

QStringList ReadAloudMany(const OpenJTalkPaths& paths, const QStringList& clauses,
                          QString* problem) {
    QString ignored;
    QString& why = problem ? *problem : ignored;
    why = CheckOpenJTalk(paths);
    if (!why.isEmpty()) {
        return {};
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        why = QStringLiteral("no temporary folder");
        return {};
    }
    // Clauses that end a sentence share a line, and the analysis is cut
    // back into clauses at each 。; any other clause has a line of its own.
    struct Line {
        QByteArray text;
        qsizetype first = 0;
        qsizetype count = 0;
        bool shared = false;
    };
    std::vector<Line> lines;
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        QString clause = clauses[i].left(MaxClauseChars);
        for (QChar& c : clause) {
            if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
                c = QChar(u' ');
            }
        }
        const QByteArray bytes = clause.toUtf8();
        const bool shares = EndsSentence(clause);
        if (lines.empty() || !shares || !lines.back().shared ||
            lines.back().text.size() + bytes.size() > MaxLineBytes) {
            lines.push_back(Line{{}, i, 0, shares});
        }
        lines.back().text += bytes;
        ++lines.back().count;
    }

    QStringList said(clauses.size());
    for (size_t first = 0; first < lines.size(); first += BatchRuns) {
        const size_t end = std::min(lines.size(), first + BatchRuns);
        std::vector<std::unique_ptr<QProcess>> children;
        for (size_t l = first; l < end; ++l) {
            auto child = std::make_unique<QProcess>();
            const QString trace = dir.filePath(QStringLiteral("%1.txt").arg(l));
            StartClauseChild(*child, paths.program,
                             QStringList{QStringLiteral("-x"), paths.dictionary,
                                         QStringLiteral("-m"), paths.voice}
                                 << CheapSound
                                 << QStringList{QStringLiteral("-ow"), QProcess::nullDevice(),
                                                QStringLiteral("-ot"), trace},
                             QString::fromUtf8(lines[l].text));
            children.push_back(std::move(child));
        }
        // Each child is handed its line now: a process's input is otherwise
        // written only once it is waited for, and the batch would run one by one.
        for (const auto& child : children) {
            child->waitForBytesWritten(ReadingWaitMs);
        }
        for (size_t l = first; l < end; ++l) {
            QProcess& child = *children[l - first];
            if (!child.waitForStarted()) {
                why = QStringLiteral("open_jtalk does not start");
                return {};
            }
            if (!child.waitForFinished(ReadingWaitMs)) {
                child.kill();
                child.waitForFinished(KillWaitMs);
            }
            QByteArray bytes;
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0 ||
                platform::ReadOrdinaryFile(dir.filePath(QStringLiteral("%1.txt").arg(l)),
                                           MaxTraceBytes, bytes) != platform::ReadFailure::None) {
                continue; // not one of its clauses can be said
            }
            qsizetype at = lines[l].first;
            const qsizetype last = lines[l].first + lines[l].count - 1;
            for (const TraceWord& w : WordsOfTrace(bytes)) {
                said[at] += w.said;
                if (w.surface == QStringLiteral("。") && at < last) {
                    ++at;
                }
            }
        }
    }
    return said;
}

// What the GUI thread and the worker share. The generation names the text
// being spoken: a stop or a new text moves it on, and sound made for an older
// one is thrown away. Lock order: this mutex, then the engine's.
struct OpenJTalkAnnouncer::Shared {
    explicit Shared(audio::AudioEngine& e) : engine(e) {}

    audio::AudioEngine& engine;
    mutable std::mutex mutex;
    uint64_t generation = 0;
    bool synthesising = false;
    bool failed = false;
    bool child = false;
    double queuedSeconds = 0;
    // Told, on the GUI thread, when speech was queued or a synthesis ended.
    std::weak_ptr<OpenJTalkAnnouncer::Silence> silence;
};

// Those waiting for the announcer to fall silent, or for its speech to
// reach the engine. GUI thread only.
struct OpenJTalkAnnouncer::Silence {
    std::vector<std::function<void()>> waiting;
    std::vector<std::function<void()>> audible;
    platform::Timer check;
    std::function<void()> recheck;
};

namespace {

// Under the shared mutex, on the worker: the GUI thread looks again.
void TellSpeechChanged(const OpenJTalkAnnouncer::Shared& shared) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [silence = shared.silence] {
            if (const auto s = silence.lock(); s && s->recheck) {
                s->recheck();
            }
        },
        Qt::QueuedConnection);
}

} // namespace

namespace {

// Letters or digits other than the marks that only lengthen or repeat the
// kana before them, which the voice says nothing for alone.
bool HasWords(const QString& clause) {
    return std::any_of(clause.begin(), clause.end(), [](QChar c) {
        return c.isLetterOrNumber() && c != QChar(u'ー') && c != QChar(u'々') &&
               c != QChar(u'ゝ') && c != QChar(u'ゞ') && c != QChar(u'ヽ') && c != QChar(u'ヾ');
    });
}

struct Job {
    uint64_t generation = 0;
    QStringList clauses;
    VoiceSettings voice;
    EnglishLine english;
};

// The silence between the Japanese announcement and the English line after it.
constexpr int EnglishGapMs = 200;

} // namespace

// Lives on the announcer's thread and runs one child at a time.
class OpenJTalkAnnouncer::Worker : public QObject {
public:
    Worker(std::shared_ptr<Shared> shared, OpenJTalkPaths paths, FlitePaths english)
        : m_shared(std::move(shared)), m_paths(std::move(paths)), m_english(std::move(english)) {}
    ~Worker() override { endChild(); }

    void begin(const Job& job) {
        endChild();
        {
            std::lock_guard lock(m_shared->mutex);
            if (job.generation != m_shared->generation) {
                return;
            }
        }
        m_job = job;
        m_next = 0;
        m_attempt = 0;
        m_made = 0;
        m_wordsUnsaid = false;
        m_englishStarted = false;
        startClause();
    }

    void cancel() {
        endChild();
        m_job = Job{};
    }

private:
    // The caller must hold the shared mutex, as the other thread changes the generation.
    bool current() const { return m_job.generation == m_shared->generation; }

    bool englishFollows() const {
        return !m_job.english.isEmpty() && m_job.voice.english && CheckFlite(m_english).isEmpty();
    }

    void startClause() {
        if (m_next >= m_job.clauses.size() && englishFollows() && !m_englishStarted) {
            startEnglish();
            return;
        }
        if (m_next >= m_job.clauses.size()) {
            finish();
            return;
        }
        startJapaneseClause();
    }

    void finish() {
        {
            std::lock_guard lock(m_shared->mutex);
            if (current()) {
                m_shared->synthesising = false;
                // Not one clause could be made, though one had words: the
                // synthesiser is broken. A text of symbols alone (♪) is
                // silence.
                m_shared->failed = m_made == 0 && m_wordsUnsaid;
                TellSpeechChanged(*m_shared);
            }
        }
    }

    // Each stop without an English name is said as the Japanese voice reads
    // it, in Latin letters.
    QString englishText() {
        bool named = true;
        const QString text = m_job.english.text([&](const QString& written) {
            QString kana;
            for (const ClauseReading& c : ReadAloud(m_paths, m_job.voice, written)) {
                kana += c.reading;
            }
            const QString latin = RomanisedReading(kana);
            named = named && !latin.isEmpty();
            return latin;
        });
        return named ? text : QString();
    }

    // The job's synthesis child, not yet started: made(ok) once it has
    // ended, cannotStart() if it never ran. A child given up on says nothing.
    QProcess* startChild(std::function<void(bool)> made, std::function<void()> cannotStart) {
        auto* child = new QProcess(this);
        m_child = child;
        connect(child, &QProcess::finished, this,
                [this, child, made](int code, QProcess::ExitStatus how) {
                    if (child == m_child) {
                        made(code == 0 && how == QProcess::NormalExit);
                    }
                });
        connect(child, &QProcess::errorOccurred, this,
                [this, child, cannotStart](QProcess::ProcessError e) {
                    if (child == m_child && e == QProcess::FailedToStart) {
                        cannotStart();
                    }
                });
        std::lock_guard lock(m_shared->mutex);
        m_shared->child = true;
        return child;
    }

    void startEnglish() {
        m_englishStarted = true;
        const QString text = englishText();
        if (text.isEmpty() || !m_dir.isValid() || !current()) {
            finish();
            return;
        }
        m_wav = m_dir.filePath(QStringLiteral("english.wav"));
        QFile::remove(m_wav);
        QProcess* child = startChild([this](bool ok) { englishMade(ok); },
                                     [this] {
                                         endChild();
                                         finish();
                                     });
        child->setProgram(m_english.program);
        child->setArguments(FliteArguments(m_english, m_job.voice, text, m_wav));
        child->setStandardInputFile(QProcess::nullDevice());
        child->setStandardOutputFile(QProcess::nullDevice());
        child->setStandardErrorFile(QProcess::nullDevice());
        child->start();
    }

    void englishMade(bool ok) {
        endChild();
        Pcm pcm;
        QFile f(m_wav);
        if (ok && f.open(QIODevice::ReadOnly) && f.size() <= MaxClauseWavBytes &&
            ReadPcm16Wav(f.readAll(), pcm)) {
            // The voice's own level moved by the volume, never past the ceiling.
            Amplify(pcm, m_job.voice.volume);
            TrimSilence(pcm, LeadMs, 0);
            std::lock_guard lock(m_shared->mutex);
            if (current() && !pcm.samples.empty()) {
                m_shared->engine.queueSpeech(pcm.samples.data(), pcm.frames(), pcm.channels,
                                             pcm.rate);
                m_shared->queuedSeconds += double(pcm.frames()) / pcm.rate;
            }
        }
        finish();
    }

    void startJapaneseClause() {
        if (!m_dir.isValid()) {
            fail();
            return;
        }
        m_wav = m_dir.filePath(QStringLiteral("clause.wav"));
        QFile::remove(m_wav);

        QProcess* child = startChild([this](bool ok) { clauseMade(ok); }, [this] { fail(); });
        StartClauseChild(
            *child, m_paths.program,
            OpenJTalkArguments(m_paths, m_job.voice, SynthesisGainDb(m_job.voice, m_attempt), m_wav),
            m_job.clauses[m_next]);
    }

    void clauseMade(bool ok) {
        endChild();
        Pcm pcm;
        QFile f(m_wav);
        if (!ok || !f.open(QIODevice::ReadOnly) || f.size() > MaxClauseWavBytes ||
            !ReadPcm16Wav(f.readAll(), pcm)) {
            // A clause the voice cannot say (a lone symbol, say) is left out
            // and the rest of the text goes on.
            m_wordsUnsaid = m_wordsUnsaid || HasWords(m_job.clauses[m_next]);
            nextClause();
            return;
        }
        if (Clipped(pcm) && m_attempt == 0) {
            ++m_attempt;
            startClause();
            return;
        }
        Amplify(pcm, m_job.voice.volume - SynthesisGainDb(m_job.voice, m_attempt));
        ++m_made;
        const QString& clause = m_job.clauses[m_next];
        const double speed = std::max(m_job.voice.speed, SpeedRange.min);
        int tail = int(PauseAfterMs(clause) / speed);
        if (m_next + 1 == m_job.clauses.size() && englishFollows()) {
            tail = std::min(tail, EnglishGapMs - LeadMs);
        }
        TrimSilence(pcm, LeadMs, tail);
        {
            std::lock_guard lock(m_shared->mutex);
            if (!current()) {
                return;
            }
            if (!pcm.samples.empty()) {
                m_shared->engine.queueSpeech(pcm.samples.data(), pcm.frames(), pcm.channels,
                                             pcm.rate);
                m_shared->queuedSeconds += double(pcm.frames()) / pcm.rate;
                TellSpeechChanged(*m_shared);
            }
        }
        nextClause();
    }

    void nextClause() {
        ++m_next;
        m_attempt = 0;
        startClause();
    }

    void fail() {
        endChild();
        std::lock_guard lock(m_shared->mutex);
        if (current()) {
            m_shared->failed = true;
            m_shared->synthesising = false;
            TellSpeechChanged(*m_shared);
        }
    }

    // Also called from the child's own signals, so it is deleted later.
    void endChild() {
        if (QProcess* child = m_child) {
            // Cleared and disconnected before the kill, so the finished signal that comes while
            // waiting cannot reach clauseMade.
            m_child = nullptr;
            child->disconnect(this);
            if (child->state() != QProcess::NotRunning) {
                child->kill();
                child->waitForFinished(KillWaitMs);
            }
            child->deleteLater();
        }
        std::lock_guard lock(m_shared->mutex);
        m_shared->child = false;
    }

    std::shared_ptr<Shared> m_shared;
    OpenJTalkPaths m_paths;
    FlitePaths m_english;
    bool m_englishStarted = false;
    QTemporaryDir m_dir;
    QString m_wav;
    Job m_job;
    qsizetype m_next = 0;
    int m_attempt = 0;
    int m_made = 0;
    bool m_wordsUnsaid = false;
    QProcess* m_child = nullptr;
};

OpenJTalkAnnouncer::OpenJTalkAnnouncer(audio::AudioEngine& engine, OpenJTalkPaths paths,
                                       VoiceSettings settings, FlitePaths english)
    : m_shared(std::make_shared<Shared>(engine)), m_thread(std::make_unique<QThread>()),
      m_paths(std::move(paths)), m_settings(std::move(settings)), m_english(std::move(english)) {
    m_thread->setObjectName(QStringLiteral("speech"));
    m_worker = new Worker(m_shared, m_paths, m_english);
    m_silence = std::make_shared<Silence>();
    m_silence->recheck = [this] {
        checkAudible();
        checkSilence();
    };
    m_shared->silence = m_silence;
}

OpenJTalkAnnouncer::~OpenJTalkAnnouncer() {
    stop();
    if (!m_started) {
        delete m_worker;
        return;
    }
    // The child process belongs to the worker's thread, so the worker is deleted there. The call
    // waits its turn behind the cancel that stop posted, and the loop quits only afterwards, as
    // nothing would run the call once it had.
    Worker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

// Most starts of the program say nothing before the windows are up, and
// starting a thread is a good part of what making the announcer costs.
OpenJTalkAnnouncer::Worker* OpenJTalkAnnouncer::worker() {
    if (!m_started) {
        m_started = true;
        m_worker->moveToThread(m_thread.get());
        m_thread->start();
    }
    return m_worker;
}

void OpenJTalkAnnouncer::speak(const QString& text) {
    speakWith(text, m_settings);
}

void OpenJTalkAnnouncer::speakInTurn(const QString& japanese, const EnglishLine& english) {
    speakJob(japanese, m_settings, english);
}

void OpenJTalkAnnouncer::speakWith(const QString& text, const VoiceSettings& voice) {
    speakJob(text, voice, {});
}

void OpenJTalkAnnouncer::speakJob(const QString& text, const VoiceSettings& voice,
                                  const EnglishLine& english) {
    Job job;
    job.clauses = SplitClauses(text);
    job.voice = voice;
    job.english = english;
    // The files can go while the program runs; then the speech fails at once.
    const bool usable = CheckOpenJTalk(m_paths).isEmpty();
    {
        std::lock_guard lock(m_shared->mutex);
        job.generation = ++m_shared->generation;
        m_shared->engine.stopSpeech();
        m_shared->failed = !usable;
        m_shared->synthesising = usable && !job.clauses.isEmpty();
        m_shared->queuedSeconds = 0;
    }
    Worker* worker = this->worker();
    if (usable && !job.clauses.isEmpty()) {
        QMetaObject::invokeMethod(worker, [worker, job] { worker->begin(job); });
    } else {
        QMetaObject::invokeMethod(worker, [worker] { worker->cancel(); });
    }
}

void OpenJTalkAnnouncer::stop() {
    {
        std::lock_guard lock(m_shared->mutex);
        ++m_shared->generation;
        m_shared->engine.stopSpeech();
        m_shared->synthesising = false;
        m_shared->failed = false;
    }
    // A worker that never started has nothing to cancel.
    if (m_started) {
        Worker* worker = m_worker;
        QMetaObject::invokeMethod(worker, [worker] { worker->cancel(); });
    }
    if (!m_silence->waiting.empty() || !m_silence->audible.empty()) {
        m_silence->check.start(0, m_silence->recheck);
    }
}

void OpenJTalkAnnouncer::whenSilent(std::function<void()> then) {
    if (state() != Speaking) {
        if (then) {
            then();
        }
        return;
    }
    m_silence->waiting.push_back(std::move(then));
    checkSilence();
}

void OpenJTalkAnnouncer::whenAudible(std::function<void()> then) {
    if (audible()) {
        if (then) {
            then();
        }
        return;
    }
    m_silence->audible.push_back(std::move(then));
}

bool OpenJTalkAnnouncer::audible() const {
    return state() != Speaking || m_shared->engine.isSpeaking();
}

void OpenJTalkAnnouncer::checkAudible() {
    if (m_silence->audible.empty() || !audible()) {
        return;
    }
    for (const auto& then : std::exchange(m_silence->audible, {})) {
        if (then) {
            then();
        }
    }
}

void OpenJTalkAnnouncer::checkSilence() {
    if (m_silence->waiting.empty()) {
        return;
    }
    if (state() == Speaking) {
        // While clauses are still made, their end is told; once all are
        // queued, what is left plays out.
        if (!synthesising()) {
            m_silence->check.start(int(m_shared->engine.speechRemainingMs()) + 1,
                                   [this] { checkSilence(); });
        }
        return;
    }
    const auto waiting = std::exchange(m_silence->waiting, {});
    for (const auto& then : waiting) {
        if (then) {
            then();
        }
    }
}

int32_t OpenJTalkAnnouncer::state() const {
    std::lock_guard lock(m_shared->mutex);
    // A failure outranks sound still playing from earlier clauses, and lasts until the next text
    // or stop.
    if (m_shared->failed) {
        return StopAgain;
    }
    return m_shared->synthesising || m_shared->engine.isSpeaking() ? Speaking : Silent;
}

bool OpenJTalkAnnouncer::synthesising() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->synthesising;
}

bool OpenJTalkAnnouncer::childRunning() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->child;
}

double OpenJTalkAnnouncer::queuedSeconds() const {
    std::lock_guard lock(m_shared->mutex);
    return m_shared->queuedSeconds;
}

std::unique_ptr<Announcer> CreateOpenJTalkAnnouncer(audio::AudioEngine& engine,
                                                    const VoiceSettings& settings,
                                                    QString& problem) {
    OpenJTalkPaths paths = FindOpenJTalk(settings);
    problem = CheckOpenJTalk(paths);
    if (!problem.isEmpty()) {
        return nullptr;
    }
    return std::make_unique<OpenJTalkAnnouncer>(engine, std::move(paths), settings, FindFlite());
}

} // namespace speech
