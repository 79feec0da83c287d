// The desktop's own settings where the window system has none: GNOME keeps them in GSettings
// schemas (org.gnome.desktop.interface), read here through GIO. A machine without GNOME's
// schemas simply has no answer; nothing here lets GSettings abort on a schema or key it lacks.
#pragma once

#include <optional>

typedef struct _GSettingsBackend GSettingsBackend;

namespace fmx {

// The schema and key of GNOME's "animate the user interface" setting.
inline constexpr const char* GnomeInterfaceSchema = "org.gnome.desktop.interface";
inline constexpr const char* GnomeAnimationsKey = "enable-animations";

// The Boolean `key` of the installed schema `schemaId`, read from `backend` (GSettings' default,
// the desktop's own store, when nullptr); nullopt when the schema is not installed, has no such
// key, or the key is not a Boolean.
std::optional<bool> ReadDesktopFlag(const char* schemaId, const char* key, GSettingsBackend* backend = nullptr);

}  // namespace fmx
