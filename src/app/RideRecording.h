#pragma once
// A ride rendered into a video file on the virtual clock of its frames: the
// panel as it draws, the sound as the engine mixes it, no window shown.

#include <QString>
#include <atomic>
#include <functional>

namespace audio {
class CaptureAudioOutput;
}

struct RecordRequest {
    QString route;
    int speed = 1;
    QString file;
    int fps = 30;
    bool force = false;
};

// Why the request cannot be started (the extension, a file that is there
// without force), before any work; or nothing.
QString RecordRefusal(const RecordRequest& request);
// Where the file is written until it is complete.
QString RecordPartName(const QString& file);

// Renders the ride with the application already made (offscreen) and the
// audio engine on `capture`; returns the exit status: 0 complete, 1 failed
// or cut short by a full disk, 130 interrupted. `stop` ends it early; the
// file then plays up to where it got. Progress goes to standard error.
int RecordRide(const RecordRequest& request, audio::CaptureAudioOutput& capture,
               const std::atomic<bool>& stop);
