#pragma once
// The object names of the fare display window's controls, by which the tests
// find them: a name changed here breaks the build of whatever still uses the
// old one, not a test at run time.

#include <QLatin1StringView>

namespace panel_names {

inline constexpr QLatin1StringView fareDisplayWindow{"fareDisplayWindow"};
inline constexpr QLatin1StringView stopNameStrip{"stopNameStrip"};
// Arrays: element i is named "name(i)".
inline constexpr QLatin1StringView fareDigit{"fareDigit"};
inline constexpr QLatin1StringView clockDigit{"clockDigit"};
inline constexpr QLatin1StringView ticketLabel{"ticketLabel"};

} // namespace panel_names
