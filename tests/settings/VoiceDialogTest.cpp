/*
 * Tests the voice dialog first by itself, through its public widgets, and then through AdjustVoice
 * with a real announcer. AdjustVoice does not return until its dialog closes, so each test hands
 * WhenModal the steps to carry out before making the call. Afterwards the announcer's settings,
 * the saved file and the recorded messages tell what OK or Cancel did. The executable path is
 * shared by the whole process and is pointed at a temporary folder for each test.
 */
#include "settings/VoiceDialog.h"
#include "platform/AppInfo.h"
#include "records/OptionNames.h"
#include "reslib/Modal.h"
#include "speech/OpenJTalk.h"
#include "support/Fakes.h"
#include "support/SoundFiles.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using reslib_test::Child;
using reslib_test::WhenModal;
using speech::VoiceDialog;
using speech::VoiceSettings;

namespace {

TEST(VoiceDialog, TheSampleSaysTheValuesAsTheyStand) {
    VoiceSettings start;
    start.voice = QStringLiteral("/my/voice.htsvoice");
    VoiceDialog dialog(nullptr, QStringLiteral("音声の調節"), start);
    std::vector<VoiceSettings> samples;
    // The values are copied, because the reference belongs to the dialog's call and the checks
    // come later.
    dialog.onSample = [&](const VoiceSettings& v) { samples.push_back(v); };

    dialog.spinSpeed->setValue(1.5);
    dialog.spinPitch->setValue(-2);
    dialog.spinVolume->setValue(30); // beyond the range
    // English speech is on in the starting values, so a single click turns it off.
    QTest::mouseClick(dialog.checkEnglish, Qt::LeftButton);
    QTest::mouseClick(dialog.sampleButton, Qt::LeftButton);
    ASSERT_EQ(samples.size(), 1u);
    EXPECT_EQ(samples[0].speed, 1.5);
    EXPECT_EQ(samples[0].pitch, -2);
    // A spin box holds a value beyond its range at the nearest end, so 30 arrives as the maximum.
    EXPECT_EQ(samples[0].volume, speech::VolumeRange.max);
    EXPECT_EQ(samples[0].voice, start.voice);
    EXPECT_FALSE(samples[0].english);

    QTest::mouseClick(dialog.defaultButton, Qt::LeftButton);
    // The default button resets the values but keeps the voice file, so the expected settings are
    // fresh ones with only the voice carried over.
    VoiceSettings defaults;
    defaults.voice = start.voice;
    EXPECT_EQ(dialog.values(), defaults);
}

// The real announcer's dialog; its paths need not work for that.
class AdjustTest : public ::testing::Test {
protected:
    // The announcer borrows audio.engine, so audio must be declared before it. The body runs once
    // all members exist, which is why dir can already supply the path.
    AdjustTest() : announcer(audio.engine, {}, start()) {
        platform::SetExecutablePath(dir.filePath(QStringLiteral("bus.exe")));
    }
    // Resets the process-wide path while the folder still exists, since members are destroyed
    // after this body.
    ~AdjustTest() override { platform::SetExecutablePath(QString()); }
    static VoiceSettings start() {
        VoiceSettings s;
        s.speed = 0.8;
        return s;
    }
    QString voiceFile() const { return dir.filePath(QStringLiteral("bus.voice")); }

    testing_support::RecordingMessages messages;
    testing_support::CapturedAudio audio;
    QTemporaryDir dir;
    QWidget console;
    speech::OpenJTalkAnnouncer announcer;
};

TEST_F(AdjustTest, OkKeepsAndSavesTheValues) {
    WhenModal([&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), QStringLiteral("音声の調節"));
        EXPECT_EQ(modal->parentWidget(), &console);
        auto* speed = Child<QDoubleSpinBox>(modal, voice_names::speedSpin);
        // A failed ASSERT in here leaves only the lambda, not the test around it.
        ASSERT_TRUE(speed);
        EXPECT_EQ(speed->value(), 0.8);
        speed->setValue(1.2);
        Child<QDialogButtonBox>(modal, voice_names::buttons)->button(QDialogButtonBox::Ok)->click();
    });
    speech::AdjustVoice(&console, announcer, QStringLiteral("音声の調節"));
    EXPECT_EQ(announcer.settings().speed, 1.2);
    // Loading again compares what was written with what the announcer now holds, so both the save
    // and the change in memory are checked.
    EXPECT_EQ(speech::LoadVoiceSettings(), announcer.settings());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(AdjustTest, CancelKeepsTheOldValues) {
    WhenModal([&](QWidget* modal) {
        Child<QDoubleSpinBox>(modal, voice_names::pitchSpin)->setValue(5);
        Child<QDialogButtonBox>(modal, voice_names::buttons)
            ->button(QDialogButtonBox::Cancel)
            ->click();
    });
    speech::AdjustVoice(&console, announcer, QStringLiteral("音声の調節"));
    // The pitch of 5 was set in the dialog alone: the announcer keeps its starting values and no
    // settings file appears.
    EXPECT_EQ(announcer.settings(), start());
    EXPECT_FALSE(QFile::exists(voiceFile()));
}

TEST_F(AdjustTest, AFailedSaveIsReported) {
    // Neither the executable's folder nor the configuration folder exists or can be made.
    platform::SetExecutablePath(dir.filePath(QStringLiteral("missing/bus.exe")));
    // A plain file named "file" makes the path file/config impossible to create, since a file
    // cannot contain a folder.
    ASSERT_TRUE(testing_support::WriteFile(dir.filePath(QStringLiteral("file")), "x"));
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    // The guard puts the variable back however the test ends, including an early return from the
    // ASSERT below; later tests in the same process read it too.
    const auto restore = qScopeGuard([&] { qputenv("XDG_CONFIG_HOME", oldConfig); });
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("file/config")).toLocal8Bit());
    WhenModal([&](QWidget* modal) {
        Child<QDialogButtonBox>(modal, voice_names::buttons)->button(QDialogButtonBox::Ok)->click();
    });
    speech::AdjustVoice(&console, announcer, QStringLiteral("音声の調節"));
    ASSERT_EQ(messages.shown.size(), 1u);
    // Only the fixed opening is compared, so the text may go on after it.
    EXPECT_TRUE(
        messages.shown[0].text.startsWith(QStringLiteral("音声の設定を保存できませんでした。")));
}

} // namespace
