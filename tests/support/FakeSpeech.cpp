/*
 * Installs an announcer factory whose products write each call into one shared log instead of
 * speaking. If lastsMs is set, a text is heard for that long on the clock service, and callbacks
 * given to whenSilent() wait for its end or for stop(). The announcers hold a reference to the
 * log, so they must be gone before it is.
 */
#include "support/FakeSpeech.h"

#include "platform/Clock.h"

#include <utility>
#include <vector>

namespace testing_support {
namespace {

class RecordingAnnouncer final : public speech::Announcer {
public:
    explicit RecordingAnnouncer(FakeSpeech& log) : m_log(log) { ++m_log.alive; }
    ~RecordingAnnouncer() override { --m_log.alive; }

    void speak(const QString& text) override {
        // Set before the call is recorded, so that an onCall hook that asks for the state gets the
        // new one.
        m_state = m_log.stateAfterSpeak;
        m_log.record(QStringLiteral("speak ") + text);
        m_speaking = bool(m_log.lastsMs);
        if (m_speaking) {
            m_heard.start(m_log.lastsMs(text), [this] {
                // Cleared before the waiting callbacks run, so that a whenSilent() made from one
                // of them is answered at once.
                m_speaking = false;
                m_state = Silent;
                m_log.record(QStringLiteral("silent"));
                fall();
            });
        }
    }
    void speakInTurn(const QString& japanese, const speech::EnglishLine& english) override {
        speak(japanese);
        // A stop the voice would still have to read shows as [its written form].
        m_log.english << english.text([](const QString& w) { return '[' + w + ']'; });
    }
    void stop() override {
        m_state = Silent;
        m_log.record(QStringLiteral("stop"));
        m_speaking = false;
        m_heard.stop();
        if (!m_waiting.empty()) {
            // The callbacks come from a timer of 0 ms, not from within stop(), so the caller
            // finishes its own work first; "silent" is not recorded on this path.
            m_heard.start(0, [this] { fall(); });
        }
    }
    void whenSilent(std::function<void()> then) override {
        if (!m_speaking) {
            if (then) {
                then();
            }
            return;
        }
        m_waiting.push_back(std::move(then));
    }
    int32_t state() const override {
        // Even a question is logged, so asking for the state adds an entry to calls.
        m_log.record(QStringLiteral("state"));
        return m_state;
    }
    speech::VoiceSettings voice() const override {
        m_log.record(QStringLiteral("voice"));
        return m_voice;
    }
    void speakWith(const QString& text, const speech::VoiceSettings&) override {
        m_log.record(QStringLiteral("sample ") + text);
    }
    void setVoice(const speech::VoiceSettings& voice) override {
        m_voice = voice;
        m_log.record(QStringLiteral("setVoice"));
    }

private:
    void fall() {
        // Empties the list before calling, since a callback may speak and wait again; its new
        // entry then goes to the fresh list, not the one being walked.
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& then : waiting) {
            if (then) {
                then();
            }
        }
    }

    FakeSpeech& m_log;
    int32_t m_state = Silent;
    speech::VoiceSettings m_voice;
    bool m_speaking = false;
    platform::Timer m_heard;
    std::vector<std::function<void()>> m_waiting;
};

} // namespace

FakeSpeech::FakeSpeech() {
    m_previous = speech::InstallAnnouncerFactory(
        [this](QString* problem) -> std::unique_ptr<speech::Announcer> {
            if (!creatable) {
                if (problem) {
                    *problem = QStringLiteral("no speech in this test");
                }
                return nullptr;
            }
            // Counts only announcers really made; a refused request leaves it as it was.
            ++created;
            return std::make_unique<RecordingAnnouncer>(*this);
        });
}

FakeSpeech::~FakeSpeech() {
    speech::InstallAnnouncerFactory(std::move(m_previous));
}

QStringList FakeSpeech::spoken() const {
    QStringList texts;
    for (const QString& c : calls) {
        if (c.startsWith(QLatin1String("speak "))) {
            // Cuts the six characters of "speak ", so "speak abc" gives "abc"; samples are left
            // out.
            texts << c.mid(6);
        }
    }
    return texts;
}

void FakeSpeech::record(const QString& call) {
    calls << call;
    // The entry is already in calls when the hook sees it.
    if (onCall) {
        onCall(call);
    }
}

} // namespace testing_support
