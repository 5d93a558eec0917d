#include "support/FakeSpeech.h"

namespace testing_support {
namespace {

class RecordingAnnouncer final : public speech::Announcer {
public:
    explicit RecordingAnnouncer(FakeSpeech& log) : m_log(log) { ++m_log.alive; }
    ~RecordingAnnouncer() override { --m_log.alive; }

    void speak(const QString& text) override {
        m_state = m_log.stateAfterSpeak;
        m_log.record(QStringLiteral("speak ") + text);
    }
    void speakInTurn(const QString& japanese, const speech::EnglishLine& english) override {
        speak(japanese);
        // A stop the voice would still have to read shows as [its written form].
        m_log.english << english.text([](const QString& w) { return '[' + w + ']'; });
    }
    void stop() override {
        m_state = Silent;
        m_log.record(QStringLiteral("stop"));
    }
    int32_t state() const override {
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
    FakeSpeech& m_log;
    int32_t m_state = Silent;
    speech::VoiceSettings m_voice;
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
            texts << c.mid(6);
        }
    }
    return texts;
}

void FakeSpeech::record(const QString& call) {
    calls << call;
    if (onCall) {
        onCall(call);
    }
}

} // namespace testing_support
