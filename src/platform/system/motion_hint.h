// Whether the system asks apps for less motion. SDL has no such query: on the web the browser's
// `prefers-reduced-motion`; on desktops GTK's `gtk-enable-animations` setting, where one is written down.
// PLUMBELLE_REDUCED_MOTION=1 (or 0) says it for any system.
#pragma once

#include <optional>

namespace plumbelle {

// What PLUMBELLE_REDUCED_MOTION says, when it is set ("0", "false", "no" and "off" say no).
std::optional<bool> ReducedMotionFromEnvironment();

// `askDesktop` false reads only PLUMBELLE_REDUCED_MOTION (headless runs stay the same on every machine).
bool SystemAsksForReducedMotion(bool askDesktop = true);

}  // namespace plumbelle
