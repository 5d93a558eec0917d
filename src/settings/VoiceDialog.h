#pragma once
// "音声の調節": the announcer's speed, pitch and volume, with a button that
// says a sample sentence as set.

#include "speech/Announcer.h"
#include "speech/VoiceSettings.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QPushButton;
class QDialogButtonBox;

namespace speech {

class VoiceDialog : public QDialog {
public:
    VoiceDialog(QWidget* owner, const QString& title, const VoiceSettings& start);

    // The start values with the dialog's speed, pitch and volume.
    VoiceSettings values() const;

    // Called by the sample button with the values as they stand.
    std::function<void(const VoiceSettings&)> onSample;

    QDoubleSpinBox* spinSpeed = nullptr;
    QDoubleSpinBox* spinPitch = nullptr;
    QDoubleSpinBox* spinVolume = nullptr;
    QCheckBox* checkEnglish = nullptr;
    QPushButton* sampleButton = nullptr;
    QPushButton* defaultButton = nullptr;
    QDialogButtonBox* buttons = nullptr;

private:
    VoiceSettings m_start;
};

// "音声の調節" for the announcer, owned by owner: the sample is said with
// the dialog's values; OK gives the announcer the new voice and saves it,
// with a message box when it cannot be saved.
void AdjustVoice(QWidget* owner, Announcer& announcer, const QString& title);

} // namespace speech
