/*
 * Lets the user tune the announcer's voice in a modal dialog and then applies and saves the
 * result. AdjustVoice opens the dialog with the announcer's present voice, and the constructor
 * copies that into the controls. From then on the controls hold the edited state, and values()
 * gathers it both for the sample button and after OK. Cancelling leaves the announcer's voice
 * setting and the saved settings alone.
 */
#include "settings/VoiceDialog.h"

#include "platform/MessageBox.h"
#include "records/OptionNames.h"

#include <QDialogButtonBox>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace speech {
namespace {

// The range and decimals must be set before the value, because QDoubleSpinBox clamps and rounds
// what it is given. With two decimals a start value of 1.234 becomes 1.23, and that is what
// values() then returns.
QDoubleSpinBox* Spin(QWidget* parent, QLatin1StringView name, const Range& range, int decimals,
                     const QString& suffix, double value) {
    auto* spin = new QDoubleSpinBox(parent);
    spin->setObjectName(name);
    spin->setRange(range.min, range.max);
    spin->setSingleStep(range.step);
    spin->setDecimals(decimals);
    spin->setSuffix(suffix);
    spin->setValue(value);
    return spin;
}

} // namespace

VoiceDialog::VoiceDialog(QWidget* owner, const QString& title, const VoiceSettings& start)
    : QDialog(owner), m_start(start) {
    setObjectName(voice_names::voiceDialog);
    setWindowTitle(title);
    setModal(true);

    spinSpeed =
        Spin(this, voice_names::speedSpin, SpeedRange, 2, QStringLiteral(" 倍"), start.speed);
    spinPitch =
        Spin(this, voice_names::pitchSpin, PitchRange, 1, QStringLiteral(" 半音"), start.pitch);
    spinVolume =
        Spin(this, voice_names::volumeSpin, VolumeRange, 1, QStringLiteral(" dB"), start.volume);

    // Made without a parent; the dialog's main layout takes ownership when it is added below.
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("速さ"), spinSpeed);
    form->addRow(QStringLiteral("高さ"), spinPitch);
    form->addRow(QStringLiteral("音量"), spinVolume);
    // Both voices take the speed, pitch and volume; the English line can go.
    checkEnglish = new QCheckBox(QStringLiteral("英語の放送"), this);
    checkEnglish->setObjectName(voice_names::englishCheck);
    checkEnglish->setChecked(start.english);
    form->addRow(QString(), checkEnglish);

    sampleButton = new QPushButton(QStringLiteral("試聴"), this);
    sampleButton->setObjectName(voice_names::sampleButton);
    defaultButton = new QPushButton(QStringLiteral("標準に戻す"), this);
    defaultButton->setObjectName(voice_names::defaultButton);
    auto* row = new QHBoxLayout;
    row->addWidget(sampleButton);
    row->addWidget(defaultButton);
    row->addStretch();

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(voice_names::buttons);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(row);
    layout->addWidget(buttons);

    connect(sampleButton, &QPushButton::clicked, this, [this] {
        // The callback is looked up at each click, so it can be set after construction; while it
        // is empty the button does nothing.
        if (onSample) {
            onSample(values());
        }
    });
    connect(defaultButton, &QPushButton::clicked, this, [this] {
        // A default-constructed VoiceSettings supplies the standard values. Only the controls
        // change, so Cancel still discards the reset.
        const VoiceSettings d;
        spinSpeed->setValue(d.speed);
        spinPitch->setValue(d.pitch);
        spinVolume->setValue(d.volume);
        checkEnglish->setChecked(d.english);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

VoiceSettings VoiceDialog::values() const {
    // Starting from the copy given to the constructor carries through any setting that has no
    // control here.
    VoiceSettings v = m_start;
    v.speed = spinSpeed->value();
    v.pitch = spinPitch->value();
    v.volume = spinVolume->value();
    v.english = checkEnglish->isChecked();
    return v;
}

void AdjustVoice(QWidget* owner, Announcer& announcer, const QString& title) {
    VoiceDialog dialog(owner, title, announcer.voice());
    // Capturing the announcer by reference is sound because the dialog, and the callback with it,
    // ends with this function.
    dialog.onSample = [&announcer](const VoiceSettings& voice) {
        announcer.speakWith(SampleSentence, voice);
    };
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const VoiceSettings voice = dialog.values();
    // The new voice is set before saving, so it stays in use for this run even when the save fails
    // and the box appears.
    announcer.setVoice(voice);
    QString problem;
    if (!SaveVoiceSettings(voice, &problem)) {
        platform::MsgBox(QStringLiteral("音声の設定を保存できませんでした。\n") + problem,
                         platform::MsgButtons::Ok, platform::MsgIcon::Exclamation,
                         platform::AppTitle(), owner);
    }
}

} // namespace speech
