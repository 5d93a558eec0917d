#pragma once
// SDL's hints are global and not safe to change while another thread reads
// them, so every user of SDL sets them through this one call first. The
// same goes for SDL's table of sample converters, which its first
// conversion fills without a lock: a second thread could find it marked
// ready and still empty, and refuse to convert.

namespace audio {

void PrepareSdl();

} // namespace audio
