#include "sound/mdlSndAPI.h"

namespace mdlSndAPI {

// The audio engine is not wired yet: the channels stay silent.
void SndPlay(const QString&, const QString&, int16_t, int16_t) {}

void SndCloseAll() {}

} // namespace mdlSndAPI
