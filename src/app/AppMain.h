#pragma once
// The whole run of the program: the application object, the fonts, the three
// windows and the event loop. main() only calls it; the start-up benchmark
// runs the same start-up through it.

#include <functional>

class Kobrela;

// `created` sees the windows once they exist, before start-up shows them.
int RunKobrela(int argc, char* argv[], const std::function<void(Kobrela&)>& created = {});
