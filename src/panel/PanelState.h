#pragma once

#include <cstdint>

// Where the panel window stands, in twips of screen coordinates.
struct PanelState {
    int32_t PanelLeft = 0;
    int32_t PanelTop = 0;
};
