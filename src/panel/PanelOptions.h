#pragma once
// The options as the panel shows them.

#include "records/Settings.h"

#include <functional>

class FareDisplayWindow;

// The ticket labels (their texts also while hidden, and the colour of
// backlight state `backlight`, black for none), the digits' and the clock's
// colours, the strip's style and face; last the backlight state is switched
// again through `switchBacklight`, so that its picture follows the options.
void ApplyOptions(FareDisplayWindow& panel, const settings::Options& o, int backlight,
                  const std::function<void(int)>& switchBacklight);
