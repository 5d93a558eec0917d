#pragma once
// The audio libraries open when first needed. The program may hold that back
// while it starts: work done ahead (the output's device, the SoundFont,
// chimes decoded before they are asked for) then waits until the windows are
// on the screen. Anything that needs a sound now lets the loading go at once.

namespace audio {

// Loading waits from here on until released, or a few seconds at most.
void HoldLibraryLoading();
// Lets every waiting and later loading go on.
void ReleaseLibraryLoading();

} // namespace audio
