#pragma once
// The command-line tools' waits: a tool has no window to keep alive and
// blocks its thread while a sound plays. Tests replace the service with a
// virtual clock.

namespace tools {

class PauseService {
public:
    virtual ~PauseService() = default;
    // Blocks the calling thread for ms milliseconds.
    virtual void sleep(int ms) = 0;
};

PauseService& Pauses();
void InstallPauseService(PauseService* service);

inline void Sleep(int ms) {
    Pauses().sleep(ms);
}

} // namespace tools
