#pragma once
// SDL's hints are global and not safe to change while another thread reads
// them, so every user of SDL sets them through this one call first.

namespace audio {

void PrepareSdl();

} // namespace audio
