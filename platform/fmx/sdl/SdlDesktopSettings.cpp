/*
 * Reads one Boolean from the desktop's GSettings, checking the schema, the key and its type in
 * turn before opening the settings, and answers nullopt at the first check that fails.
 */
#include "platform/fmx/sdl/SdlDesktopSettings.h"

#include <gio/gio.h>

namespace fmx {

std::optional<bool> ReadDesktopFlag(const char* schemaId, const char* key, GSettingsBackend* backend) {
  // g_settings_new and g_settings_get_boolean abort on a missing schema or key, so both are
  // looked up first.
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (!source) return std::nullopt;
  // TRUE searches the parent sources too. The schema comes with a reference, released at the end
  // on every path from here.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, schemaId, TRUE);
  if (!schema) return std::nullopt;
  std::optional<bool> result;
  if (g_settings_schema_has_key(schema, key)) {
    GSettingsSchemaKey* schemaKey = g_settings_schema_get_key(schema, key);
    const bool isBoolean = g_variant_type_equal(g_settings_schema_key_get_value_type(schemaKey), G_VARIANT_TYPE_BOOLEAN);
    g_settings_schema_key_unref(schemaKey);
    if (isBoolean) {
      // Uses the schema already found; the null path means the schema's own.
      GSettings* settings = g_settings_new_full(schema, backend, nullptr);
      result = g_settings_get_boolean(settings, key) != FALSE;
      g_object_unref(settings);
    }
  }
  g_settings_schema_unref(schema);
  return result;
}

}  // namespace fmx
