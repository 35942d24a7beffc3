#pragma once

namespace orvane {

/// Whether a Secret Service (the desktop keyring) can be reached at all: a
/// D-Bus session bus is connected and "org.freedesktop.secrets" is running
/// or can be started on it. A keyring that is there but locked counts as
/// reachable.
bool secretServiceReachable();

}  // namespace orvane
