#pragma once
// Pauses of the GUI thread and the processing of pending events, behind a
// service that tests replace with a virtual clock.

namespace platform {

class PauseService {
public:
    virtual ~PauseService() = default;
    // Blocks the calling thread for ms milliseconds; 0 only yields.
    virtual void sleep(int ms) = 0;
    // Lets pending window events run from inside a handler.
    virtual void processEvents() = 0;
};

PauseService& Pauses();
void InstallPauseService(PauseService* service);

inline void Sleep(int ms) {
    Pauses().sleep(ms);
}
inline void DoEvents() {
    Pauses().processEvents();
}

} // namespace platform
